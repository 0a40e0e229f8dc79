#include "run/open_pair.h"

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/stop_signal.h"
#include "run/file_streams.h"
#include "run/run_plan.h"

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

void openPair(OpenPair& pair, const FileJob& job, const std::string& outputPath,
              OutputPlacement placement, DirectoryListings* listings) {
  closePair(pair);
  openPair(pair, openForReading(job.inputPath, job.inputName), job, outputPath, placement,
           listings);
}

void openPair(OpenPair& pair, FileHandle input, const FileJob& job, const std::string& outputPath,
              OutputPlacement placement, DirectoryListings* listings) {
  try {
    closePair(pair);
  } catch (...) {
    closeFile(input);
    throw;
  }
  FileHandle output;
  try {
    output =
        createOutputAside(outputPath, input, pair.aside, placement, shownOutput(job), listings);
  } catch (...) {
    closeFile(input);
    throw;
  }
  pair.input.emplace(fileSource(input));
  pair.output.emplace(fileSink(output));
}

FileFault faultOf(const FileError& error) {
  if (error.concerns == ErrorConcerns::Input) return FileFault::Input;
  if (error.concerns == ErrorConcerns::OutputName) return FileFault::OutputName;
  // Memory that runs out names the file it was for, but every later file meets it too.
  if (error.failure == "Out of string space") return FileFault::OutputFolder;
  // The input is only ever opened and read; the output is created and written.
  if (error.action == "opening" || error.action == "reading") return FileFault::Input;
  return FileFault::OutputFolder;
}

void dropPair(OpenPair& pair) {
  pair.input.reset();
  pair.output.reset();
  abandonOutput(pair.aside);
}
