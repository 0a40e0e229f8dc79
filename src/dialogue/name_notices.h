#pragma once
// The notices that tell the user why a file name was refused (see dos_name_checks.h).
// Shown by the file-entry screen and by run control for a name from the command line.

#include <string_view>

#include "toolkit/toolkit.h"

// Both wait for a key typed after they are shown; `name`, the name refused, is told
// to a console that tells its questions in words (the screens do not show it).

// Beeps, draws the notice box over whatever is on the screen (nothing is restored)
// and waits for any key, which is thrown away.
void showBadWildcardNotice(Toolkit& tk, std::string_view name = {});

// Beeps and asks in a popup that restores the screen under it; the answer is ignored.
void showExecutableNameNotice(Toolkit& tk, std::string_view name = {});
