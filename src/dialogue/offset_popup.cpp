#include "dialogue/offset_popup.h"

#include <string>
#include <vector>

#include "dialogue/options_form.h"
#include "toolkit/choice.h"
#include "toolkit/colours.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_rect.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {

struct OffsetPopupLayout {
  const char* prompt;
  int length;
  int row;
  int column;
};

// The insert popup stands over field 1, the remove popup low on the form so that the
// field it answers (row 12) stays in sight.
constexpr OffsetPopupLayout InsertLayout = {" Offset How Many Spaces? (0 to 9): ", 35, 10, 20};
constexpr OffsetPopupLayout RemoveLayout = {" Remove How Many Spaces? (0 to 9):  ", 36, 20, 20};

}  // namespace

bool askOffsetAmount(Toolkit& tk, RunSettings& settings, OffsetPopup popup, int fieldRow,
                     std::string_view about) {
  const OffsetPopupLayout& layout = popup == OffsetPopup::Insert ? InsertLayout : RemoveLayout;
  const int top = layout.row - 1;
  const int left = layout.column - 2;
  const int bottom = layout.row + 1;
  const int right = layout.column + layout.length + 3;

  settings.OffsetAmount = 0;
  alertBeep(tk);
  std::vector<Cell> saved;
  saved.reserve(PopupBufferCells);
  saveRect(tk, saved, top, left, bottom, right);
  drawBox(tk, top, left, bottom, right, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  printAt(tk, layout.prompt, layout.row, layout.column, Colour::WhiteOnBlack);
  CursorPlacement answerPlace;
  answerPlace.row = layout.row;
  answerPlace.column = layout.column + layout.length - 1;
  answerPlace.visible = true;
  placeCursor(tk, answerPlace);
  const Choice choice = askChoice(tk, "1234567890", about);
  restoreRect(tk, saved, top, left, bottom, right);
  if (choice.end == ChoiceEnd::Escape) return true;

  // F1 and F10 end the wait like a digit; they count as 0 so that the amount stays
  // 0 to 9 and the answer fits the seven cells of the answer column.
  const std::string digit = choice.end == ChoiceEnd::Answered ? choice.KeyText : std::string("0");
  settings.OffsetAmount = digit[0] - '0';
  printAt(tk, "Yes - " + digit, fieldRow, AnswerColumn, Colour::WhiteOnBlack);
  return false;
}
