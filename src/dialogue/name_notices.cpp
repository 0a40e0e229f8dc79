#include "dialogue/name_notices.h"

#include "toolkit/colours.h"
#include "toolkit/key_reader.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

void showBadWildcardNotice(Toolkit& tk, std::string_view name) {
  alertBeep(tk);
  drawBox(tk, 6, 10, 14, 70, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  printAt(tk, "<<<<<   BAD WILDCARD IN FILE NAME   >>>>>", 8, 0, Colour::WhiteOnBlack, 0);
  printAt(tk, "'*.DOC', '*.TXT' or '*.EXT' Are Okay,", 10, 0, Colour::YellowOnBlack, 0);
  // The question marks are escaped so that no compiler reads them as a trigraph.
  printAt(tk, "'*.*', 'FILENAME.*' or 'FILENAME.?\?\?' Are NOT Okay: ", 12, 0,
          Colour::YellowOnBlack, 1);
  awaitAnyKey(tk, name);
}

void showExecutableNameNotice(Toolkit& tk, std::string_view name) {
  alertBeep(tk);
  questionPopup(tk, "FILE NAMES WITH .EXE or .COM ARE NOT TEXT FILES: ", 11, 0, name);
}
