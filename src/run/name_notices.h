#pragma once
// The two checks that reject a file name before any search, and the notices that
// tell the user why. Shared by the command-line run and the file-entry screen.

#include <string_view>

#include "toolkit/toolkit.h"

// True when the last character is "*" or "?" (only the last one is looked at, so
// *.D?C passes and *.* does not).
bool endsInBadWildcard(std::string_view fileSpec);

// True when the last four characters are ".EXE" or ".COM", compared as they stand
// (callers have upper-cased the name).
bool endsInExecutableName(std::string_view fileSpec);

// Beeps, draws the notice box over whatever is on the screen (nothing is restored)
// and waits for any key, which is thrown away.
void showBadWildcardNotice(Toolkit& tk);

// Beeps and asks in a popup that restores the screen under it; the answer is ignored.
void showExecutableNameNotice(Toolkit& tk);
