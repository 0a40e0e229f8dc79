#include "run/open_pair.h"

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/stop_signal.h"
#include "run/file_streams.h"

OpenPair::~OpenPair() {
  input.reset();
  output.reset();
  abandonOutput(aside);
}

OutputEnd finishOutput(OpenPair& pair, const ReplaceQuestion& askReplace) {
  if (!pair.output) return OutputEnd::Placed;
  try {
    pair.output->close();
    // A stop that came while the last block was written or the file closed: the
    // output is not put in place.
    throwIfStopped();
    if (settleOutput(pair.aside) == SettleResult::NameTaken) {
      throwIfStopped();
      if (!askReplace || !askReplace()) {
        abandonOutput(pair.aside);
        return OutputEnd::Kept;
      }
      pair.aside.replaces = true;
      settleOutput(pair.aside);
    }
  } catch (...) {
    pair.output.reset();  // no half-closed pair is left behind
    abandonOutput(pair.aside);
    throw;
  }
  // The output is in place, whole; a stop that came meanwhile still ends the run.
  throwIfStopped();
  return OutputEnd::Placed;
}

void closePair(OpenPair& pair) {
  pair.input.reset();
  finishOutput(pair);
  pair.output.reset();
}

void openPair(OpenPair& pair, const std::string& inputName, const std::string& outputName,
              OutputPlacement placement, bool literalInput) {
  closePair(pair);
  FileHandle input = literalInput ? openPathForReading(inputName) : openForReading(inputName);
  FileHandle output;
  try {
    // The output of a file named as written is named from its own name, bytes and all.
    output = createOutputAside(outputName, input, pair.aside, placement, literalInput);
  } catch (...) {
    closeFile(input);
    throw;
  }
  pair.input.emplace(fileSource(input));
  pair.output.emplace(fileSink(output));
}

bool concernsInput(const FileError& error, const std::string& inputName) {
  // Every failure of the reader names its file; the same-file guard names the output.
  return error.fileName == inputName || error.failure == "File already open";
}

void dropPair(OpenPair& pair) {
  pair.input.reset();
  pair.output.reset();
  abandonOutput(pair.aside);
}
