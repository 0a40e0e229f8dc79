#pragma once
// Keys as the screens read them from the console: the poll and the waiting read, and
// the keyboard's Insert toggle, which flips here as each Insert key is read, whichever
// screen reads it, as a PC keyboard flips it when Insert is pressed.

#include <optional>
#include <string>
#include <string_view>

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

// While one of these lives, the console knows that a question is shown and waits for
// its answer (Console::questionShown, with what the question is about); its end
// tells the console that the wait is over.
struct QuestionShown {
  QuestionShown(Toolkit& tk, std::string_view about);
  ~QuestionShown();
  QuestionShown(const QuestionShown&) = delete;
  QuestionShown& operator=(const QuestionShown&) = delete;
  Toolkit& tk;
};

// Waits for any key, which is thrown away: what closes a notice or the introduction.
// The screen shows a question meanwhile, so only a key typed after it was shown
// closes it; `about` names the file it concerns, or is empty.
void awaitAnyKey(Toolkit& tk, std::string_view about = {});

// A key as text: one character, or "\0" followed by the scan code for a special key.
std::string keyText(const KeyPress& key);
