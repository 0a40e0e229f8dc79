#pragma once
// The one-line field editor: insert and overtype, the PC editing keys and the
// control-key stand-ins, exit codes for the key that ended the edit.

#include <string>
#include <string_view>

#include "toolkit/screen_toolkit.h"

// fill's first character becomes the fill character (empty leaves it); each integer
// switches its option on when not 0.
void setEditorOptions(Toolkit& tk, std::string_view fill, int exitOnOtherKeys, int beepOnInvalid,
                      int beepWhenFull, int noRetraceWait);

// Edits buffer (its length is the field length) in place at the cursor's position;
// n is the text length in and out; exitCode receives 13, 27, minus a scan code, 9 or 0.
void editText(Toolkit& tk, std::string& buffer, int& n, int classMask, int mustFill,
              int attribute, int& exitCode);

// The program's entry: edits text in a field of `length` at (row, column).
void editField(Toolkit& tk, std::string& text, int length, int row, int column, int classMask,
               int mustFill, int attribute, int& exitCode);
