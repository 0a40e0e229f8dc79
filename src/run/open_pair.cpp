#include "run/open_pair.h"

#include "platform/file_error.h"
#include "platform/file_io.h"

void closePair(OpenPair& pair) {
  pair.input.reset();
  if (!pair.output) return;
  try {
    pair.output->close();
  } catch (...) {
    pair.output.reset();  // no half-closed pair is left behind
    throw;
  }
  pair.output.reset();
}

void openPair(OpenPair& pair, const std::string& inputName, const std::string& outputName) {
  closePair(pair);
  FileHandle input = openForReading(inputName);
  FileHandle output;
  try {
    // Opened without emptying, so that an output that is the input itself (NAME.TX@
    // found as input, or a link to it) is caught before a byte of it is lost.
    output = openForWritingNoTruncate(outputName);
    if (sameFile(input, output))
      throw FileError{"File already open", "creating", outputName, ""};
    truncateFile(output);
  } catch (...) {
    closeFile(output);
    closeFile(input);
    throw;
  }
  pair.input.emplace(input);
  pair.output.emplace(output);
}
