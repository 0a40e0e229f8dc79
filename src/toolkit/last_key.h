#pragma once
// The values of the shared LastKey cell (Toolkit::LastKey), named once. askChoice
// leaves Answered, Escape, F1 or F10; the field editor leaves its exit code; run
// control keeps the result of its last directory-search step there (Found, or the
// file services' code for what went wrong: NoMoreFiles at the end of a file set), and
// Escape after a notice that refused the file name.

#include "toolkit/keys.h"

namespace LastKeyValue {

// askChoice: a key of the allowed set (KeyText tells which).
constexpr int Answered = 0;
// ESC, from askChoice or the field editor.
constexpr int Escape = Key::Escape;

// The field editor: Enter or Tab ended the edit, or it ended by itself (a field of
// length 0, or full with exit-when-full on). Any other key that ends an edit gives
// minus its scan code.
constexpr int Enter = Key::Enter;
constexpr int Tab = Key::Tab;
constexpr int Filled = 0;
constexpr int special(int scanCode) { return -scanCode; }

// askChoice, and the field editor as any special key: F1 and F10.
constexpr int F1 = special(Scan::F1);
constexpr int F10 = special(Scan::F10);

// Run control: the last search step found a file, or found no further one.
constexpr int Found = 0;
constexpr int NoMoreFiles = 18;

}  // namespace LastKeyValue
