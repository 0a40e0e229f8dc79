#pragma once
// The notes on what a file held that was not converted as lines, and the kinds that are
// refused: each told as one line on standard error after the run, its text (without
// "linesweep: NAME: ") also in the file's /V line and report line.

#include <cstdint>
#include <string>
#include <string_view>

// "12 LF bytes inside lines; /U reads them as line ends"
std::string lfAsDataText(int64_t count);
// "64 bytes after the end mark (Ctrl-Z) were not converted"
std::string afterEndMarkText(int64_t count);
// "already UTF-8; /C /H not applied"
std::string alreadyUtf8Text();
// "UTF-16 text, skipped" or "binary, skipped", for the kind's name (fileKindName).
std::string refusedKindText(std::string_view kindName);

// "linesweep: A.TXT: " and the text, the name shown escaped.
std::string fileNote(const std::string& inputName, const std::string& text);
