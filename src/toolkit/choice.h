#pragma once
// The choice-key reader: every single-key answer of the program.

#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

// The allowed keys of a yes/no question: Enter counts as Y only with this set.
inline constexpr std::string_view YesNoEnter = "YN\r";

// How a wait for a choice ended: a key of the allowed set, or one of the three keys
// that end every wait unanswered.
enum class ChoiceEnd { Answered, Escape, F1, F10 };

// What askChoice read.
struct Choice {
  ChoiceEnd end = ChoiceEnd::Answered;
  // The key read, upper-cased, Enter turned into "Y" for yes/no; for an unanswered
  // end the key itself ("\x1b", or "\0" and the scan code).
  std::string KeyText;

  // True when the answer was the key `letter`.
  bool is(char letter) const {
    return end == ChoiceEnd::Answered && KeyText.size() == 1 && KeyText[0] == letter;
  }
};

// Waits at the cursor for a key of `allowed` (a key is accepted when its upper-cased
// text occurs in allowed), or ESC, F1 or F10; refused keys beep. Echoes "Yes" or
// "No " for Y and N. Only a key typed after the question is shown answers it (see
// QuestionShown); `about` names the file it concerns, or is empty.
Choice askChoice(Toolkit& tk, std::string_view allowed, std::string_view about = {});
