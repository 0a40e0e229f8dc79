#pragma once
// The one-line field editor: insert and overtype, the PC editing keys and the
// control-key stand-ins, exit codes for the key that ended the edit.

#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

// fill's first character becomes the fill character (empty leaves it); each integer
// switches its option on when not 0. noRetraceWait is taken and has nothing to switch:
// the field is written straight into the screen model.
void setEditorOptions(Toolkit& tk, std::string_view fill, int exitOnOtherKeys, int beepOnInvalid,
                      int beepWhenFull, int noRetraceWait);

// Edits buffer (its length is the field length) in place; the field starts at the
// logical cursor position (cursorRow/cursorColumn). n is the text length in and out,
// held to 0..length. exitCode receives 13 (Enter), 27 (ESC), minus a scan code, 9
// (Tab exit) or 0 (empty field, exit when full). Keys come from waitKey; the insert
// state is tk.insertMode, which Insert and Ctrl-V flip. The cursor shape and visibility found at the
// start are put back; the cursor stays in the field.
void editText(Toolkit& tk, std::string& buffer, int& n, int classMask, int mustFill,
              int attribute, int& exitCode);

// The program's entry: edits text in a field of `length` at (row, column) with fill
// "-", exit on other special keys and both bells on. text comes back as typed (ESC
// included), cut to the field when it was longer.
void editField(Toolkit& tk, std::string& text, int length, int row, int column, int classMask,
               int mustFill, int attribute, int& exitCode);
