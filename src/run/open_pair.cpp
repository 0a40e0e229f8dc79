#include "run/open_pair.h"

#include "platform/file_error.h"
#include "platform/file_io.h"

OpenPair::~OpenPair() {
  input.reset();
  output.reset();  // flushes what the disk takes
  abandonOutput(aside);
}

void finishOutput(OpenPair& pair) {
  if (!pair.output) return;
  try {
    pair.output->close();
    settleOutput(pair.aside);
  } catch (...) {
    pair.output.reset();  // no half-closed pair is left behind
    abandonOutput(pair.aside);
    throw;
  }
}

void closePair(OpenPair& pair) {
  pair.input.reset();
  finishOutput(pair);
  pair.output.reset();
}

void openPair(OpenPair& pair, const std::string& inputName, const std::string& outputName,
              bool literalInput) {
  closePair(pair);
  FileHandle input = literalInput ? openPathForReading(inputName) : openForReading(inputName);
  FileHandle output;
  try {
    // The output of a file named as written is named from its own name, bytes and all.
    output = createOutputAside(outputName, input, pair.aside, literalInput);
  } catch (...) {
    closeFile(input);
    throw;
  }
  pair.input.emplace(input);
  pair.output.emplace(output);
}

bool concernsInput(const FileError& error, const std::string& inputName) {
  // Every failure of the reader names its file; the same-file guard names the output.
  return error.fileName == inputName || error.failure == "File already open";
}

void dropPair(OpenPair& pair) {
  pair.input.reset();
  pair.output.reset();
  discardOutput(pair.aside);
}
