#pragma once
// Keys as the screens read them from the console: the poll and the waiting read, and
// the keyboard's Insert toggle, which flips here as each Insert key is read, whichever
// screen reads it, as a PC keyboard flips it when Insert is pressed.

#include <optional>
#include <string>

#include "toolkit/toolkit.h"

// How long a poll waits for a key before it finds none, so that a polling loop does
// not spin the processor.
constexpr int PollWaitMs = 30;

// The console's next key, waiting at most `timeoutMs` (-1: until one comes); nothing
// when none came. An Insert key flips tk.insertMode before it is returned.
std::optional<KeyPress> readKey(Toolkit& tk, int timeoutMs);
// The next key as text, waiting at most PollWaitMs: "" when none is there.
std::string pollKey(Toolkit& tk);
// Waits for the next key.
KeyPress waitKey(Toolkit& tk);

// A key as text: one character, or "\0" followed by the scan code for a special key.
std::string keyText(const KeyPress& key);
