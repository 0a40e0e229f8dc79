#pragma once
// DOS key codes as the consoles deliver them: one character, or code 0 followed by
// the PC scan code.

namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int CtrlBackspace = 127;
}  // namespace Key

namespace Scan {
constexpr int ShiftTab = 15;
constexpr int F1 = 59;
constexpr int F2 = 60;
constexpr int F10 = 68;
constexpr int Home = 71;
constexpr int Up = 72;
constexpr int PageUp = 73;
constexpr int Left = 75;
constexpr int Right = 77;
constexpr int End = 79;
constexpr int Down = 80;
constexpr int PageDown = 81;
constexpr int Insert = 82;
constexpr int Delete = 83;
constexpr int CtrlLeft = 115;
constexpr int CtrlRight = 116;
constexpr int CtrlEnd = 117;
constexpr int F11 = 133;
constexpr int F12 = 134;
// A key that no screen uses: Alt or Shift with a cursor key, and any escape sequence
// the terminal sends that no table names. It ends a field edit and a Y/N question
// beeps at it, as at any other unused key.
constexpr int Unnamed = 255;
}  // namespace Scan
