#pragma once
// The choice-key reader: every single-key answer of the program.

#include <string_view>

#include "toolkit/toolkit.h"

// The allowed keys of a yes/no question: Enter counts as Y only with this set.
inline constexpr std::string_view YesNoEnter = "YN\r";

// Waits at the cursor for a key of `allowed` (a key is accepted when its upper-cased
// text occurs in allowed), or ESC, F1 or F10; refused keys beep. Sets LastKey and
// KeyText and echoes "Yes" or "No " for Y and N. Only a key typed after the question
// is shown answers it (see QuestionShown); `about` names the file it concerns, or is
// empty.
void askChoice(Toolkit& tk, std::string_view allowed, std::string_view about = {});
