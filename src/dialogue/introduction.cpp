#include "dialogue/introduction.h"

#include <string>

#include "toolkit/colours.h"
#include "toolkit/key_reader.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_text.h"

namespace {

struct IntroductionLine {
  int row;
  int column;
  int attribute;
  const char* text;
};

// The wording, spelling and spacing are the program's own; users know this screen.
constexpr IntroductionLine IntroductionLines[] = {
    {6, 12, Colour::GreyOnBlack, "This program will 'Strip' Spacebars, Nulls and Blank Spaces"},
    {7, 12, Colour::GreyOnBlack, "from the 'RIGHT END' of every line of text in an ASCII text"},
    {8, 12, Colour::GreyOnBlack, "file.  This usually shortens  a file's size  without making"},
    {9, 12, Colour::GreyOnBlack, "visable changes to any of the Text in the file. Some other"},
    {10, 12, Colour::GreyOnBlack, "optional features will allow you to......,"},
    {12, 14, Colour::YellowOnBlack, "- Insert a 'Page Offset' which will move the text to the"},
    {13, 16, Colour::YellowOnBlack, "right, making room for report covers & punched holes."},
    {15, 14, Colour::YellowOnBlack, "- Remove a 'Page Offset' from a Text file."},
    {17, 14, Colour::YellowOnBlack, "- Remove excessive 'Blank Lines' from a text file."},
    {19, 14, Colour::YellowOnBlack, "- Convert 'Wordstar High-Bit' Files to ASCII Text files."},
    {21, 14, Colour::YellowOnBlack, "- 'Un-Justify' Lines Of Text (Remove Double Spacebars)"},
};

}  // namespace

void showIntroduction(Toolkit& tk) {
  beginScreen(tk);
  // The title bar's ESC hint does not belong here: ESC only moves on.
  printAt(tk, std::string(20, ' '), 25, 0, Colour::GreyOnBlue);
  drawBox(tk, 5, 9, 22, 74, Colour::WhiteOnCyan, Colour::WhiteOnBlack);
  for (const IntroductionLine& line : IntroductionLines) {
    printAt(tk, line.text, line.row, line.column, line.attribute);
  }
  printAt(tk, "Hit ANY Key To Continue...", 24, 0, Colour::GreyOnBlue, TextCursor::After);
  // Only a key typed after the screen is shown moves on.
  awaitAnyKey(tk);
}
