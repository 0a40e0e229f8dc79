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

// The prompt of the "UNABLE TO LOCATE" popup for a name that matched nothing; a name
// too long for the popup keeps its end, the file part.
std::string unableToLocatePrompt(const std::string& fileSpec);

// Beeps and asks in a popup on row 22 that no file matches the name; the answer is
// ignored.
void showUnableToLocateNotice(Toolkit& tk, const std::string& fileSpec);

// The text of the notice for a file that failed on its own (` PERMISSION DENIED:
// "SECRET.TXT" SKIPPED: `), the name shortened as for "UNABLE TO LOCATE".
std::string badFilePrompt(const std::string& failure, const std::string& name);

// Beeps and shows that notice in a popup on row 22 in the style of "UNABLE TO
// LOCATE", closed by any key; the screen under it is put back.
void showBadFileNotice(Toolkit& tk, const std::string& failure, const std::string& name);
