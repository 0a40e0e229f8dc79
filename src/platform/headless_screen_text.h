#pragma once
// The screen as plain text, as the headless console prints it at the end of a run and
// the terminal console writes it to standard output when it draws on /dev/tty.

#include <string>

#include "toolkit/screen_model.h"

// The screen as UTF-8 text: one line per row, each ended by LF, trailing blanks
// removed, trailing empty rows left out.
std::string headlessScreenText(const ScreenModel& model);
