#pragma once
// The notices that tell the user why a file name was refused (see dos_name_checks.h).
// Shown by the file-entry screen and by run control for a name from the command line.

#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

// Both wait for a key typed after they are shown; `name`, the name refused, is told
// to a console that tells its questions in words (the screens do not show it).

// Beeps, draws the notice box over whatever is on the screen (nothing is restored)
// and waits for any key, which is thrown away.
void showBadWildcardNotice(Toolkit& tk, std::string_view name = {});

// Beeps and asks in a popup that restores the screen under it; the answer is ignored.
void showExecutableNameNotice(Toolkit& tk, std::string_view name = {});

// The text of the notice for a file that failed on its own (` PERMISSION DENIED:
// "SECRET.TXT" SKIPPED: `); a name too long for the popup is shortened in the
// middle, its start and extension kept, as in "UNABLE TO LOCATE".
std::string badFilePrompt(const std::string& failure, const std::string& name);

// Beeps and shows that notice in a popup on row 22 in the style of "UNABLE TO
// LOCATE", closed by any key typed after it is shown; the screen under it is put back.
void showBadFileNotice(Toolkit& tk, const std::string& failure, const std::string& name);
