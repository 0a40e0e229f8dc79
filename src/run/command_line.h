#pragma once
// The command line: one argument is the command tail, a file name or pattern with
// switches attached (REPORT.TXT/E/H); several arguments are words the shell has split
// or a wildcard it has expanded, each a name (switches optionally attached) or, when
// it begins with "/", switches only.

#include <string>
#include <string_view>
#include <vector>

#include "text/run_settings.h"

// The command tail: the arguments joined by single blanks, so that
// `linesweep 'A B.TXT/L'` and `linesweep A B.TXT/L` read the same.
std::string joinCommandTail(const std::vector<std::string>& arguments);

// Sets FileSpec and the switch flags from the command tail: leading spaces
// skipped, letters upper-cased, everything up to and including the first blank
// dropped, blanks trimmed from both ends, FileSpec taken up to the first "/", and
// the switches looked for anywhere (see setSwitches). Other settings are left alone.
void parseCommandLine(std::string_view argumentText, RunSettings& settings);

// The names of a run, in the order given, with the switches of every word set in
// settings. No argument gives no name; one argument is read by parseCommandLine
// (its FileSpec, when not empty, is the one name). Several arguments are words of
// their own, each upper-cased and trimmed like the tail; a word that begins with "/"
// holds switches only, any other word gives the name before its first "/". Empty
// words are passed over. FileSpec is left as parseCommandLine leaves it.
std::vector<std::string> parseCommandWords(const std::vector<std::string>& arguments,
                                           RunSettings& settings);

// Sets the flags of the switches found anywhere in an upper-cased text: /E
// StripControls, /H ClearHighBit, /J Unjustify, /L LimitBlankLines, /In InsertOffset
// and /Rn RemoveOffset with OffsetAmount n (a digit; none means 0; the last offset
// switch given decides the amount). Any other text after a "/" is ignored.
void setSwitches(std::string_view text, RunSettings& settings);
