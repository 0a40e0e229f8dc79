#pragma once
// The pair: the input and output file of the file being converted. At most one pair
// is open; it stays open after its conversion, until the next pair is opened or the
// closing summary has read both sizes.

#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/file_output.h"
#include "text/line_pipeline.h"

struct OpenPair {
  std::optional<LineReader> input;
  std::optional<LineWriter> output;
  OutputAside aside;  // where the output is written until it is complete
  bool isOpen() const { return input.has_value() && output.has_value(); }

  OpenPair() = default;
  OpenPair(const OpenPair&) = delete;
  OpenPair& operator=(const OpenPair&) = delete;
  // A run that unwinds (a file error, a signal) before the output is finished leaves
  // a new output with the lines written so far, and an existing one as it was.
  ~OpenPair();
};

// Closes the pair that is open (if any), then opens inputName for reading (a DOS name,
// or with literalInput a path taken as written, whose output name is then a bare name
// in the current directory) and creates the output aside (see createOutputAside). When outputName is the input itself (the same file, links
// included) nothing is created and FileError "File already open" is thrown. Throws
// FileError for every other failure, with no file left open.
void openPair(OpenPair& pair, const std::string& inputName, const std::string& outputName,
              bool literalInput = false);

// True when a file error met while opening or converting the pair named inputName
// concerns that input alone: it could not be opened or read, is not a regular file,
// holds a line too long, or is the output itself. Such a file fails alone; any other
// error is of the output side (a full disk, a directory not writable), which every
// later file would meet too.
bool concernsInput(const FileError& error, const std::string& inputName);

// The input failed: both files are closed and the output is not put in place (a new
// one is not created, an existing one stays as it was). Never throws.
void dropPair(OpenPair& pair);

// Every line is written: flushes and closes the output and puts it in place under its
// name, so that the next file's look-up sees it. The writer still tells its size.
// Throws FileError as closePair does.
void finishOutput(OpenPair& pair);

// Flushes and closes the output and puts it in place under its name, then closes the
// input. Throws FileError when the last flush or the close fails (the disk is full);
// both files are closed either way, and the output settled as on an error.
void closePair(OpenPair& pair);
