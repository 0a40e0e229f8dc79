/*
 * Tells the user why a file name was refused or its file skipped: a beep, a message, then a wait
 * for a key whose value is dropped. The wildcard notice leaves its box standing, while the other
 * two put the screen back. The bad-file notice takes its text from badFilePrompt, then saves,
 * draws, waits and restores by itself.
 */
#include "dialogue/name_notices.h"

#include <vector>

#include "ascii/ascii_case.h"
#include "platform/screen_name.h"
#include "toolkit/colours.h"
#include "toolkit/key_reader.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_rect.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

// The caller must redraw afterwards; enterFileSpec does so by leaving its inner loop.
void showBadWildcardNotice(Toolkit& tk, std::string_view name) {
  alertBeep(tk);
  drawBox(tk, 6, 10, 14, 70, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  printAt(tk, "<<<<<   BAD WILDCARD IN FILE NAME   >>>>>", 8, 0, Colour::WhiteOnBlack);
  printAt(tk, "'*.DOC', '*.TXT' or '*.EXT' Are Okay,", 10, 0, Colour::YellowOnBlack);
  // The question marks are escaped so that no compiler reads them as a trigraph.
  printAt(tk, "'*.*', 'FILENAME.*' or 'FILENAME.?\?\?' Are NOT Okay: ", 12, 0,
          Colour::YellowOnBlack, TextCursor::After);
  awaitAnyKey(tk, name);
}

void showExecutableNameNotice(Toolkit& tk, std::string_view name) {
  alertBeep(tk);
  questionPopup(tk, "FILE NAMES WITH .EXE or .COM ARE NOT TEXT FILES: ", 11, 0, name);
}

namespace {

// The longest prompt a centred popup holds whole (see questionPopup).
constexpr std::string::size_type LongestPrompt = 71;

}  // namespace

std::string badFilePrompt(const std::string& failure, const std::string& name) {
  const std::string before = " " + upperAsciiCopy(failure) + ": \"", after = "\" SKIPPED: ";
  std::string::size_type fixed = before.size() + after.size();
  // The name gets what the fixed words leave: PERMISSION DENIED takes 21 + 11 = 32, so 39 cells
  // remain. The sizes are unsigned, so without the test a long failure text would wrap round to a
  // huge room.
  return before + screenName(name, fixed < LongestPrompt ? LongestPrompt - fixed : 0) + after;
}

void showBadFileNotice(Toolkit& tk, const std::string& failure, const std::string& name) {
  alertBeep(tk);
  // Drawn as questionPopup draws its frame; any key closes it, since nothing is asked.
  const std::string padded = " " + badFilePrompt(failure, name).substr(0, LongestPrompt) + "  ";
  const int row = 22, length = static_cast<int>(padded.size());
  const int column = centredColumn(length), end = column + length;
  std::vector<Cell> saved;
  saved.reserve(PopupBufferCells);
  // Has to precede drawBox, with the same corners as restoreRect below.
  saveRect(tk, saved, row - 1, column - 2, row + 1, end + 3);
  drawBox(tk, row - 1, column - 2, row + 1, end + 3, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  printAt(tk, padded, row, column, Colour::WhiteOnBlack);
  // The column end is one past the text, so end - 2 is the first of the two padding blanks.
  placeCursor(tk, CursorPlacement{.row = row, .column = end - 2, .visible = true});
  awaitAnyKey(tk, name);
  restoreRect(tk, saved, row - 1, column - 2, row + 1, end + 3);
}
