#pragma once
// The two checks that refuse a file name before any search: the command line and the
// file-entry screen both make them.

#include <string_view>

// True when the last character is "*" or "?" (only the last one is looked at, so
// *.D?C passes and *.* does not).
bool endsInBadWildcard(std::string_view fileSpec);

// True when the last four characters are ".EXE" or ".COM", compared as they stand
// (callers have upper-cased the name).
bool endsInExecutableName(std::string_view fileSpec);
