#include "dialogue/introduction.h"

#include <string>

namespace {

struct IntroductionLine {
  int row;
  int column;
  int attribute;
  const char* text;
};

// The wording, spelling and spacing are the program's own; users know this screen.
constexpr IntroductionLine IntroductionLines[] = {
    {6, 12, 7, "This program will 'Strip' Spacebars, Nulls and Blank Spaces"},
    {7, 12, 7, "from the 'RIGHT END' of every line of text in an ASCII text"},
    {8, 12, 7, "file.  This usually shortens  a file's size  without making"},
    {9, 12, 7, "visable changes to any of the Text in the file. Some other"},
    {10, 12, 7, "optional features will allow you to......,"},
    {12, 14, 14, "- Insert a 'Page Offset' which will move the text to the"},
    {13, 16, 14, "right, making room for report covers & punched holes."},
    {15, 14, 14, "- Remove a 'Page Offset' from a Text file."},
    {17, 14, 14, "- Remove excessive 'Blank Lines' from a text file."},
    {19, 14, 14, "- Convert 'Wordstar High-Bit' Files to ASCII Text files."},
    {21, 14, 14, "- 'Un-Justify' Lines Of Text (Remove Double Spacebars)"},
};

}  // namespace

void showIntroduction(Toolkit& tk) {
  setColors(tk, 15, 1, 9);
  clearScreen(tk);
  showTitleBar(tk);
  // The title bar's ESC hint does not belong here: ESC only moves on.
  printAt(tk, std::string(20, ' '), 25, 0, 23, 0);
  drawBox(tk, 5, 9, 22, 74, 63, 15);
  for (const IntroductionLine& line : IntroductionLines) {
    printAt(tk, line.text, line.row, line.column, line.attribute, 0);
  }
  printAt(tk, "Hit ANY Key To Continue...", 24, 0, 23, 1);
  while (pollKey(tk).empty()) {
  }
}
