#pragma once
// The notices that tell the user why a file name was refused (see dos_name_checks.h).
// Shown by the file-entry screen and by run control for a name from the command line.

#include "toolkit/toolkit.h"

// Beeps, draws the notice box over whatever is on the screen (nothing is restored)
// and waits for any key, which is thrown away.
void showBadWildcardNotice(Toolkit& tk);

// Beeps and asks in a popup that restores the screen under it; the answer is ignored.
void showExecutableNameNotice(Toolkit& tk);
