#pragma once
// The pair: the input and output file of the file being converted. At most one pair
// is open; it stays open after its conversion, until the next pair is opened or the
// closing summary has read both sizes.

#include <optional>
#include <string>

#include "text/line_pipeline.h"

struct OpenPair {
  std::optional<LineReader> input;
  std::optional<LineWriter> output;
  bool isOpen() const { return input.has_value() && output.has_value(); }
};

// Closes the pair that is open (if any), then opens inputName for reading and creates
// outputName (emptying it when it exists). When outputName is the input itself (the
// same file, links included) nothing is emptied and FileError "File already open" is
// thrown. Throws FileError for every other failure, with no file left open.
void openPair(OpenPair& pair, const std::string& inputName, const std::string& outputName);

// Flushes and closes the output, then closes the input. Throws FileError when the
// last flush fails (the disk is full); both files are closed either way.
void closePair(OpenPair& pair);
