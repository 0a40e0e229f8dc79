#pragma once
// The notices that tell the user why a file name was refused (see dos_name_checks.h).
// Shown by the file-entry screen and by run control for a name from the command line.

#include <string>

#include "toolkit/toolkit.h"

// Beeps, draws the notice box over whatever is on the screen (nothing is restored)
// and waits for any key, which is thrown away.
void showBadWildcardNotice(Toolkit& tk);

// Beeps and asks in a popup that restores the screen under it; the answer is ignored.
void showExecutableNameNotice(Toolkit& tk);

// The text of the notice for a file that failed on its own (` PERMISSION DENIED:
// "SECRET.TXT" SKIPPED: `); a name too long for the popup keeps its end, the file
// part, as in "UNABLE TO LOCATE".
std::string badFilePrompt(const std::string& failure, const std::string& name);

// Beeps and shows that notice in a popup on row 22 in the style of "UNABLE TO
// LOCATE", closed by any key; the screen under it is put back.
void showBadFileNotice(Toolkit& tk, const std::string& failure, const std::string& name);
