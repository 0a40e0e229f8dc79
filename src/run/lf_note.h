#pragma once
// The note for a Unix text converted without /U: its LF bytes are data, so all of
// it became one line.

#include <string>

// True when the input's data (up to its first byte 26) holds an LF and no CR. The
// input is read again at its path; a file that cannot be read again gives false.
// Cheap only for a file read as one line, which is where the caller asks.
bool linesEndInLfAlone(const std::string& inputPath);

// "linesweep: A.TXT: its lines end in LF alone; /U reads them as lines"
std::string lfNote(const std::string& inputName);
