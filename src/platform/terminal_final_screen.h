#pragma once
// The screen the run ends on, as text for the terminal's normal screen: the rows in
// colour (SGR sequences), so that it stays readable, and in the scrollback, after
// the program has left full-screen mode.

#include <string>

#include "platform/terminal_colours.h"
#include "toolkit/screen_model.h"

// Rows 1 to N of the model, each ended by a reset and LF, N being the last row with
// anything visible or the row above the cursor, whichever is lower on the screen;
// so the shell prompt comes on the cursor's row. Cells past the last visible one
// of a row are left out. `utf8` false writes plain ASCII look-alikes.
std::string finalScreenText(const ScreenModel& model, ColourMode mode, bool utf8);
