#pragma once
// One key from what the terminal sends: the bytes of a character put together, and
// every escape sequence read whole, whatever its parameters (CSI and SS3 with
// parameters and modifiers, OSC, DCS and the other strings up to their terminator, an
// X10 mouse report with its three bytes), so that no byte of a sequence is ever taken
// for a key of its own. Nothing here reads the terminal: the units come from a source,
// which the terminal console fills from curses and the tests from a script.

#include <functional>
#include <optional>
#include <string>

#include "platform/terminal_keys.h"
#include "toolkit/console.h"

// How long the rest of a sequence or character that has begun may take to come: its
// bytes can arrive in separate reads. Whether an ESC begins anything at all is decided
// by the ESC delay (EscapeDelayMs), which curses spends before it hands the ESC over.
constexpr int SequenceWaitMs = 250;

// One thing read from the terminal: a key code when `isKeyCode` (a curses KEY_*
// code), else a character (a Unicode code point), or bytes that begin no valid
// character when `invalid`.
struct KeyItem {
  int value = 0;
  bool isKeyCode = false;
  bool invalid = false;
};

// The character whose encoding in the current locale begins with the byte `first`:
// `next` gives the byte after the ones taken so far (nothing when none comes),
// `pushBack` hands a byte or key code back, to be read again as what follows. Bytes
// that begin no valid character (255 alone, a sequence cut short) are one invalid
// item; the byte that showed it goes back, unless it was the first.
KeyItem characterFromBytes(int first, const std::function<std::optional<int>()>& next,
                           const std::function<void(int)>& pushBack);

// Where the units of one key come from. A unit is a byte (0-255) or a curses key code
// (above 255, for a sequence curses has matched itself).
struct KeyUnits {
  // The next unit, nothing when none comes in time. With `wait` false, only a unit that
  // is already there (asked right after the ESC that begins a key: the ESC delay has
  // been spent on it); with true, up to SequenceWaitMs for the rest of what has begun.
  std::function<std::optional<int>(bool wait)> next;
  // Hands a unit back, to be read again first (the last one handed back comes first).
  std::function<void(int)> giveBack;
  // The curses key code the terminal's key table binds a whole sequence to, 0 for
  // none; may be empty. A sequence split across reads is matched here, since curses
  // only matches the ones that come whole within the ESC delay.
  std::function<int(const std::string&)> binding;
  // The run-time codes that binding may give.
  const RuntimeKeys* runtime = nullptr;
};

// The one key that begins with the unit `first`, the rest of it taken from `units`.
// A lone ESC is ESC; ESC and a letter or digit is Alt with it; an escape sequence is
// read whole and is the key it spells (the keypad's application spellings are their
// characters), or else the one key no screen uses (Scan::Unnamed): Alt with any other
// key, a sequence no table names, a string, a mouse report, bytes of no character. A
// unit that cannot belong to the sequence ends it: an ESC or a key code is given back
// to begin the next key, anything else is taken with the sequence. Every call takes
// at least `first`.
TerminalKeyRead decodeKeyUnits(int first, const KeyUnits& units);
