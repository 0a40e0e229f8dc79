/*
 * Tests the end of a file name for two refused forms and draws the matching notices; the tests
 * touch no screen.
 */
#include "run/name_notices.h"

bool endsInBadWildcard(std::string_view fileSpec) {
  // The empty test comes first because back() needs a character.
  return !fileSpec.empty() && (fileSpec.back() == '*' || fileSpec.back() == '?');
}

bool endsInExecutableName(std::string_view fileSpec) {
  return fileSpec.ends_with(".EXE") || fileSpec.ends_with(".COM");
}

void showBadWildcardNotice(Toolkit& tk) {
  alertBeep(tk);
  drawBox(tk, 6, 10, 14, 70, 79, 15);
  printAt(tk, "<<<<<   BAD WILDCARD IN FILE NAME   >>>>>", 8, 0, 15, 0);
  printAt(tk, "'*.DOC', '*.TXT' or '*.EXT' Are Okay,", 10, 0, 14, 0);
  // The question marks are escaped so that no compiler reads them as a trigraph.
  printAt(tk, "'*.*', 'FILENAME.*' or 'FILENAME.?\?\?' Are NOT Okay: ", 12, 0, 14, 1);
  // pollKey returns empty text while no key is there, so this loops until one comes.
  while (pollKey(tk).empty()) {
  }
}

void showExecutableNameNotice(Toolkit& tk) {
  alertBeep(tk);
  questionPopup(tk, "FILE NAMES WITH .EXE or .COM ARE NOT TEXT FILES: ", 11, 0);
}
