#pragma once
// What a file's kind does to the settings it is read with: with /A the kind decides the
// reading; without it, a file that is UTF-8 already is never encoded again or broken.

#include "text/file_kind.h"
#include "text/run_settings.h"

struct KindReading {
  bool refused = false;            // /A: a UTF-16 or binary file, not converted
  RunSettings settings;            // the settings the file is read and written with
  bool dropByteOrderMark = false;  // a UTF-8 byte order mark at its start is not written
  bool alreadyUtf8 = false;        // the note: /C and /H were given but not applied
};

// The reading of a file of `kind` in a run with `given` settings, with /A (autoKind) or
// without.
KindReading readingForKind(FileKind kind, const RunSettings& given, bool autoKind);
