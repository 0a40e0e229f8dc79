#pragma once
// The terminal's keys as DOS key codes: the table of special keys, the xterm
// spellings bound where the terminal's entry has gaps, and the decoding of what
// the curses key reader returns.

#include <functional>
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
  std::vector<std::pair<int, int>> scanCodes;   // curses key code, scan code
  std::vector<std::pair<int, int>> characters;  // curses key code, character (the keypad)
};

// How long curses waits after an ESC for the rest of a sequence: short, so that a
// lone ESC answers at once.
constexpr int EscapeDelayMs = 25;

// Looks the extended keys up in the terminal's entry and binds the xterm spellings
// where nothing is bound yet, and the keypad's application-mode spellings to the
// characters they type; the mouse's spelling is unbound, so that a mouse report is
// read whole with its bytes (terminal_key_decoder.h). Needs the terminal set up and
// keypad on; returns the run-time codes it found or assigned.
RuntimeKeys bindTerminalKeys();

// Sets the current curses terminal up for reading keys as the program does: raw
// (Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are keys), Enter as 13, keypad on, the short
// ESC delay, and the key table bound. Returns the run-time codes.
RuntimeKeys prepareTerminalKeys();

// The PC scan code of Alt with a letter (either case) or a digit, if `character` is one.
std::optional<int> altScanCode(int character);

// The character the keypad types in application mode for `sequence` (ESC O y is 9),
// if it is one of the keypad's spellings.
std::optional<int> keypadCharacter(std::string_view sequence);

// How a read for one key ended.
enum class KeyReadEnd {
  Key,      // `key` was read
  Nothing,  // no key came in time, or what came is no key (a mouse event)
  Resized,  // the terminal changed its size
  Refused,  // a character with no code page 437 byte: no key, and the bell rings
};

struct TerminalKeyRead {
  KeyReadEnd end = KeyReadEnd::Nothing;
  KeyPress key;
};

// Reads one key from the current curses terminal, waiting at most `timeoutMs` for its
// first unit, the rest of it as decodeKeyUnits (terminal_key_decoder.h) reads it: an
// ESC and the sequence it begins is one key, however its bytes were split across reads.
TerminalKeyRead readTerminalKey(int timeoutMs, const RuntimeKeys& runtime);

// The DOS key for what was read: `value` is a curses key code when `isKeyCode`, else
// a character. Nothing for events that are not keys (resize, mouse) and characters
// outside code page 437; NUL (Ctrl-Space) is code 0 with scan code 3, as on a PC; a
// key code no table names is the one key no screen uses.
std::optional<KeyPress> decodeTerminalKey(int value, bool isKeyCode, const RuntimeKeys& runtime);
