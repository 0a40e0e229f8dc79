#pragma once
// The output-name rule: NAME.TXT gives NAME.TX@, README gives RE@.

#include <string>
#include <string_view>

// Everything up to and including the first dot, the next two characters (fewer when
// the name ends sooner), then "@". A name without a dot gives its first two
// characters and "@". Patterns and directories are not special: *.DOC gives *.DO@,
// and a dot in a directory name counts as the first dot.
std::string deriveOutputName(std::string_view name);

// The output name of a file the search found (a bare name): the same rule, counting
// the name's last dot, so that a long name keeps its own extension (my.report.txt
// gives my.report.tx@). A name that fits 8.3 has one dot at most, so for those both
// rules agree.
std::string deriveFoundOutputName(std::string_view foundName);

// The output name shown for what the user typed: the first rule, except that a name
// given in full (no * or ?) whose last part does not fit 8.3 counts that part's last
// dot, as the conversion will when it finds the file (MY.REPORT.TXT gives MY.REPORT.TX@).
std::string previewOutputName(std::string_view typed);
