#pragma once
// The terminal's keys as DOS key codes: the table of special keys, the xterm
// spellings bound where the terminal's entry has gaps, and the decoding of what
// the curses key reader returns.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/console.h"

// One escape sequence a terminal may send for a special key, and the key's scan code.
struct KeySpelling {
  std::string_view sequence;
  int scanCode = 0;
};

// The usual xterm spellings of the special keys, bound where nothing is bound yet.
const std::vector<KeySpelling>& xtermSpellings();

// The scan code of the key that `sequence` spells in xtermSpellings(), if any.
std::optional<int> scanCodeForSpelling(std::string_view sequence);

// Key codes that are assigned while the program runs (the terminal's extended keys
// such as Ctrl-Left, and the sequences bound by bindTerminalKeys), with the scan
// code each stands for.
struct RuntimeKeys {
  std::vector<std::pair<int, int>> scanCodes;  // curses key code, scan code
};

// Looks the extended keys up in the terminal's entry and binds the xterm spellings
// where nothing is bound yet. Needs the terminal set up and keypad on; returns the
// run-time codes it found or assigned.
RuntimeKeys bindTerminalKeys();

// The DOS key for what the curses wide-character key reader returned: `value` is a
// key code when `isKeyCode` (KEY_CODE_YES), else a character. Nothing for keys with
// no DOS code (mouse events, characters outside code page 437, NUL).
std::optional<KeyPress> decodeTerminalKey(int value, bool isKeyCode, const RuntimeKeys& runtime);
