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
// characters they type. Needs the terminal set up and keypad on; returns the
// run-time codes it found or assigned.
RuntimeKeys bindTerminalKeys();

// Sets the current curses terminal up for reading keys as the program does: raw
// (Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are keys), Enter as 13, keypad on, the short
// ESC delay, and the key table bound. Returns the run-time codes.
RuntimeKeys prepareTerminalKeys();

// One thing read from the terminal: a key code when `isKeyCode` (a curses KEY_*
// code), else a character (a Unicode code point), or bytes that begin no valid
// character when `invalid`.
struct KeyItem {
  int value = 0;
  bool isKeyCode = false;
  bool invalid = false;
};

// The character whose encoding in the current locale begins with the byte `first`:
// `next` gives the byte after the ones taken so far (nothing when none is waiting),
// `pushBack` hands a byte or key code back, to be read again as what follows. Bytes
// that begin no valid character (255 alone, a sequence cut short) are one invalid
// item; the byte that showed it goes back, unless it was the first.
KeyItem characterFromBytes(int first, const std::function<std::optional<int>()>& next,
                           const std::function<void(int)>& pushBack);

// The PC scan code of Alt with a letter (either case) or a digit, if `character` is one.
std::optional<int> altScanCode(int character);

// The one key an ESC begins, given what followed it at once: `next` returns the next
// item already read from the terminal, or nothing when none is there. A lone ESC is
// ESC; ESC and a letter or digit is Alt with it; the keypad's application spellings
// are their characters; a named spelling is its key; anything else (Alt with any
// other key, a sequence no table names, bytes of no character) is the one key no
// screen uses. Takes only the items of that one sequence.
KeyPress keyAfterEscape(const std::function<std::optional<KeyItem>()>& next);

// Reads one key from the current curses terminal, waiting at most `timeoutMs`, an ESC
// and the bytes that came with it as one key. Nothing on a time-out, a resize (then
// `resized` is set) or a key without a DOS code.
std::optional<KeyPress> readTerminalKey(int timeoutMs, const RuntimeKeys& runtime, bool& resized);

// The DOS key for what was read: `value` is a curses key code when `isKeyCode`, else
// a character. Nothing for events that are not keys (resize, mouse) and characters
// outside code page 437; NUL (Ctrl-Space) is code 0 with scan code 3, as on a PC; a
// key code no table names is the one key no screen uses.
std::optional<KeyPress> decodeTerminalKey(int value, bool isKeyCode, const RuntimeKeys& runtime);
