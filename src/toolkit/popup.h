#pragma once
// The yes/no question popup.

#include <cstddef>
#include <string_view>

#include "toolkit/choice.h"
#include "toolkit/toolkit.h"

// The cells a popup reserves for the screen under it.
inline constexpr std::size_t PopupBufferCells = 700;

// What a question popup read, and the column it used for the padded prompt.
struct PopupAnswer {
  Choice choice;
  int column = 0;
};

// Asks a yes/no question in a red framed popup on row `row` and puts the screen back
// afterwards; the answer as askChoice(YesNoEnter) gives it, and the column used for
// the padded prompt (centred when column is 0). A popup that would not fit is kept on
// the screen: the row is held to 2-24, the prompt cut to 71 characters and the
// column moved so that the frame fits. `about` names the file the question concerns,
// or is empty.
PopupAnswer questionPopup(Toolkit& tk, std::string_view prompt, int row, int column,
                          std::string_view about = {});
