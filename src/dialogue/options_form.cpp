#include "dialogue/options_form.h"

#include <string>

#include "dialogue/offset_popup.h"
#include "toolkit/choice.h"
#include "toolkit/colours.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {

// Each label is 44 characters, columns 18 to 61; the answers follow from column 64.
constexpr int LabelColumn = 18;
struct FieldLabel {
  int row;
  const char* text;
};
constexpr FieldLabel FieldLabels[] = {
    {InsertOffsetRow, "INSERT A PAGE OFFSET? (Y/N)................:"},
    {RemoveOffsetRow, "REMOVE A PAGE OFFSET? (Y/N)................:"},
    {LimitBlankLinesRow, "REMOVE EXCESSIVE BLANK LINES? (Y/N)........:"},
    {ClearHighBitRow, "CONVERT WordStar TO ASCII TEXT? (Y/N)......:"},
    {UnjustifyRow, "REMOVE JUSTIFYING DOUBLE SPACEBARS? (Y/N)..:"},
    {StripControlsRow, "REMOVE ESCAPE CODES <Form Feed, Etc> (Y/N).:"},
};

constexpr const char* ExitHint = "   ESC = EXIT PROGRAM   ";
constexpr const char* TopFieldHint = "  ESC = TOP FIELD   ";
constexpr int TopFieldHintColumn = 31;
constexpr const char* Confirmation = "Are ALL Of Your Entries Okay? (Y/N):";

enum class FieldAnswer { Yes, No, Escape };

void buildOptionsForm(Toolkit& tk) {
  beginScreen(tk);
  drawBox(tk, 6, 9, 22, 74, Colour::WhiteOnCyan, Colour::WhiteOnBlack);
  printAt(tk, "OPTIONAL PROGRAM FEATURES", 8, 0, Colour::WhiteOnBlack);
  for (const FieldLabel& label : FieldLabels) {
    printAt(tk, label.text, label.row, LabelColumn, Colour::YellowOnBlack);
  }
}

void blankAnswer(Toolkit& tk, int row) {
  printAt(tk, std::string(AnswerWidth, ' '), row, AnswerColumn, Colour::WhiteOnBlack);
}

// Y and N echo "Yes" or "No "; F1 and F10 end the wait unechoed and count as no.
FieldAnswer askField(Toolkit& tk, int row, std::string_view entry) {
  blankAnswer(tk, row);
  CursorPlacement answerPlace;
  answerPlace.row = row;
  answerPlace.column = AnswerColumn;
  placeCursor(tk, answerPlace);
  const Choice choice = askChoice(tk, "YN", entry);
  if (choice.end == ChoiceEnd::Escape) return FieldAnswer::Escape;
  return choice.is('Y') ? FieldAnswer::Yes : FieldAnswer::No;
}

enum class PassEnd { Confirmed, Rejected, Left };

// One pass from field 1 to the confirmation. ESC past field 1 starts the pass again
// without redrawing, so earlier answers stay shown until their field is asked again.
PassEnd passOverFields(Toolkit& tk, RunSettings& settings, std::string_view entry) {
  for (;;) {
    printAt(tk, ExitHint, 25, 0, Colour::GreyOnBlue);
    FieldAnswer answer = askField(tk, InsertOffsetRow, entry);
    if (answer == FieldAnswer::Escape) return PassEnd::Left;
    settings.InsertOffset = answer == FieldAnswer::Yes;
    if (settings.InsertOffset) {
      if (askOffsetAmount(tk, settings, OffsetPopup::Insert, InsertOffsetRow, entry)) {
        return PassEnd::Left;
      }
      // Inserting and removing an offset exclude each other: field 2 is not asked.
      settings.RemoveOffset = false;
      blankAnswer(tk, RemoveOffsetRow);
      printAt(tk, TopFieldHint, 25, TopFieldHintColumn, Colour::WhiteOnBlack);
    } else {
      printAt(tk, TopFieldHint, 25, TopFieldHintColumn, Colour::WhiteOnBlack);
      answer = askField(tk, RemoveOffsetRow, entry);
      if (answer == FieldAnswer::Escape) continue;
      settings.RemoveOffset = answer == FieldAnswer::Yes;
      if (settings.RemoveOffset &&
          askOffsetAmount(tk, settings, OffsetPopup::Remove, RemoveOffsetRow, entry)) {
        continue;
      }
    }

    answer = askField(tk, LimitBlankLinesRow, entry);
    if (answer == FieldAnswer::Escape) continue;
    settings.LimitBlankLines = answer == FieldAnswer::Yes;

    answer = askField(tk, ClearHighBitRow, entry);
    if (answer == FieldAnswer::Escape) continue;
    settings.ClearHighBit = answer == FieldAnswer::Yes;

    answer = askField(tk, UnjustifyRow, entry);
    if (answer == FieldAnswer::Escape) continue;
    settings.Unjustify = answer == FieldAnswer::Yes;

    answer = askField(tk, StripControlsRow, entry);
    if (answer == FieldAnswer::Escape) continue;
    settings.StripControls = answer == FieldAnswer::Yes;

    alertBeep(tk);
    const Choice choice = questionPopup(tk, Confirmation, 6, 21, entry).choice;
    // Only N and ESC reject; Y, Enter, F1 and F10 confirm.
    if (choice.is('N') || choice.end == ChoiceEnd::Escape) return PassEnd::Rejected;
    return PassEnd::Confirmed;
  }
}

}  // namespace

bool runOptionsForm(Toolkit& tk, RunSettings& settings, std::string_view entry) {
  for (;;) {
    buildOptionsForm(tk);
    switch (passOverFields(tk, settings, entry)) {
      case PassEnd::Confirmed: return true;
      case PassEnd::Left: return false;
      case PassEnd::Rejected: break;  // the whole form is drawn anew and every field asked again
    }
  }
}
