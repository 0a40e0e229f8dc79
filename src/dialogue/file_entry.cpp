#include "dialogue/file_entry.h"

#include <string>

#include "ascii/ascii_case.h"
#include "dialogue/name_notices.h"
#include "platform/dos_name_checks.h"
#include "platform/dos_output_name.h"
#include "toolkit/choice.h"
#include "toolkit/colours.h"
#include "toolkit/field_editor.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {

constexpr int NameRow = 8;
constexpr int PreviewRow = 10;
constexpr int HelpRow = 13;
constexpr int FieldColumn = 51;
constexpr int FieldLength = 12;

// Both labels are 46 characters, so centred they start at column 17 and their dashes
// or blanks cover columns 51 to 62: redrawing a label wipes the value of a pass before.
constexpr const char* NameLabel = "ENTER NAME OF 'ASCII' INPUT FILE: ------------";
constexpr const char* PreviewLabel = "NAME OF OUTPUT FILE(s) WILL BE..:             ";
constexpr const char* HelpLine = "(Use 'FILENAME.EXT' or '*.DOC' or '*.TXT' or '*.EXT')";
constexpr const char* Question = " ABOVE ENTRIES CORRECT? (Y/N): ";

void buildEntryScreen(Toolkit& tk) {
  beginScreen(tk);
  drawBox(tk, 6, 9, 15, 74, Colour::WhiteOnCyan, Colour::WhiteOnBlack);
}

}  // namespace

bool enterFileSpec(Toolkit& tk, FileEntry& entry) {
  for (;;) {
    buildEntryScreen(tk);
    for (;;) {
      printAt(tk, NameLabel, NameRow, 0, Colour::YellowOnBlack);
      printAt(tk, PreviewLabel, PreviewRow, 0, Colour::YellowOnBlack);
      printAt(tk, HelpLine, HelpRow, 0, Colour::GreyOnBlack);

      // A name of an earlier pass is never offered again.
      entry.FileSpec.clear();
      const ExitKey ended = editField(tk, entry.FileSpec, FieldLength, NameRow, FieldColumn, -1,
                                      false, Colour::WhiteOnBlack);
      if (ended == ExitKey::Escape) return false;
      // Enter, F1, the arrows and the other keys that end the edit all take the text.
      if (entry.FileSpec.empty()) {
        errorBuzz(tk);
        continue;
      }
      upperAsciiInPlace(entry.FileSpec);
      printAt(tk, entry.FileSpec, NameRow, FieldColumn, Colour::WhiteOnBlack);
      if (endsInExecutableName(entry.FileSpec)) {
        showExecutableNameNotice(tk, entry.FileSpec);
        continue;
      }

      printAt(tk, PreviewLabel, PreviewRow, 0, Colour::YellowOnBlack);
      entry.OutputName = previewOutputName(entry.FileSpec);
      printAt(tk, entry.OutputName, PreviewRow, FieldColumn, Colour::WhiteOnBlack);

      printAt(tk, std::string(58, ' '), HelpRow, 0, Colour::WhiteOnBlack);
      printAt(tk, Question, HelpRow, 0, Colour::WhiteOnBlack, TextCursor::After);
      alertBeep(tk);
      if (askChoice(tk, YesNoEnter, entry.FileSpec).is('N')) {
        printAt(tk, std::string(35, ' '), HelpRow, 0, Colour::WhiteOnBlack);
        continue;
      }
      // Y, Enter, and also ESC, F1 and F10 accept: only N rejects.
      if (endsInBadWildcard(entry.FileSpec)) {
        showBadWildcardNotice(tk, entry.FileSpec);
        break;
      }
      return true;
    }
  }
}
