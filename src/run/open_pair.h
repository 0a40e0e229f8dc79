#pragma once
// The pair: the input and output file of the file being converted. At most one pair
// is open; it stays open after its conversion, until the next pair is opened or the
// closing summary has read both sizes.

#include <functional>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/file_output.h"
#include "run/file_job.h"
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
  // no output: a new one is not created, an existing one stays as it was.
  ~OpenPair();
};

// Closes the pair that is open (if any), then opens the job's input for reading and
// creates the output aside for `outputPath` (see createOutputAside), both named in
// messages as the job shows them; `placement` is Replace only when the user agreed to
// replace the existing output. When the output is the input itself (the same file,
// links included) nothing is created and FileError "File already open" is thrown.
// Throws FileError for every other failure, with no file left open.
void openPair(OpenPair& pair, const FileJob& job, const std::string& outputPath,
              OutputPlacement placement, DirectoryListings* listings = nullptr);

// What a file error met while opening, converting or settling a pair concerns.
enum class FileFault {
  Input,         // it could not be opened or read, is not a regular file, holds a line
                 // too long, or is the output itself
  OutputName,    // the output's own name: a folder, a file this user may not replace,
                 // a name too long
  OutputFolder,  // the output's folder: a full disk, a folder not writable, an I/O error;
                 // and memory that runs out, which every later file meets as well
};

// In a run of several files, a file fails alone for the first two; an error of the
// output folder would meet every later file too.
FileFault faultOf(const FileError& error);

// The input failed: both files are closed and the output is not put in place (a new
// one is not created, an existing one stays as it was). Never throws.
void dropPair(OpenPair& pair);

// How finishOutput ended: the output is under its name, or the name was taken
// meanwhile and the user did not agree to replace it (the copy is removed).
enum class OutputEnd { Placed, Kept };

// Asks the user whether the file that now holds the output name may be replaced;
// true only on a yes.
using ReplaceQuestion = std::function<bool()>;

// Every line is written: flushes and closes the output and puts it in place under its
// name, so that the next file's look-up sees it. When a new output's name was taken
// meanwhile, `askReplace` decides (no question given: kept). The writer still tells
// its size. Throws FileError as closePair does, and RunStopped when a stop signal
// came before the output was in place (the copy removed) or while it was put there
// (the output in place).
OutputEnd finishOutput(OpenPair& pair, const ReplaceQuestion& askReplace = {});

// Flushes and closes the output and puts it in place under its name, then closes the
// input. Throws FileError when the last flush or the close fails (the disk is full);
// both files are closed either way, and the copy of the output removed.
void closePair(OpenPair& pair);
