#pragma once
// A file's kind read from its first bytes, and the reading it decides: the bytes are
// read once, from the open file, and handed to the line reader as its first block.

#include <string_view>

#include "platform/file_io.h"
#include "run/run_options.h"
#include "text/file_kind.h"
#include "text/kind_reading.h"
#include "text/line_reader.h"
#include "text/page_block.h"
#include "text/run_settings.h"

// The first KindSampleBytes of a file (all of a smaller one), with BlockSlack bytes of
// room after them.
struct KindSample {
  PageBlock bytes;
  size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

// How one file of the run is read: its settings, and its kind when it was read.
struct FileReading {
  bool kindRead = false;
  FileKind kind = FileKind::Cp437;
  KindReading reading;  // reading.settings: what the file is converted with
  KindSample sample;    // the bytes read for the kind, the reader's first block
};

// True when the run reads each file's kind: with /A, with /N (the report names it), and
// where /C or /H is given (a UTF-8 file is then guarded).
bool runReadsKinds(const RunSettings& settings, const RunOptions& options);

// Reads the first bytes of `file` from where it stands (waiting on a pipe until it
// has them all or it ends). Throws FileError when the read fails.
KindSample readKindSample(FileHandle& file);

// The reading of the open `file` under the run's settings: its kind from its first
// bytes where the run reads kinds, else the settings as given.
FileReading readingOfFile(FileHandle& file, const RunSettings& settings, const RunOptions& options);

// The reader starts with the bytes read for the kind, and skips a byte order mark the
// reading drops.
void startReader(LineReader& reader, FileReading& reading);
