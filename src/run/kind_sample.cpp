/*
 * Decides how an open file is read and passes on the bytes that this took. readingOfFile reads the
 * sample from the file, and startReader later gives that same block to the line reader, so the
 * input need not be rewound and a pipe works too.
 */
#include "run/kind_sample.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/file_thread.h"
#include "text/bulk_limits.h"

bool runReadsKinds(const RunSettings& settings, const RunOptions& options) {
  return options.autoKind || options.dryRun || settings.utf8Output || settings.ClearHighBit;
}

KindSample readKindSample(FileHandle& file) {
  // A small regular file takes a block no larger than itself (a run of many small
  // files then takes no large block for each).
  const int64_t size = regularFileSize(file);
  // A negative size means the input is not a regular file, and the full sample size is then asked
  // for.
  const size_t want =
      size >= 0 ? std::min<size_t>(static_cast<size_t>(size), KindSampleBytes) : KindSampleBytes;
  KindSample sample;
  sample.bytes = PageBlock(want + BlockSlack);
  // One read may return fewer bytes than asked for, so reading goes on until the sample is full or
  // a read returns 0.
  for (;;) {
    const size_t more = want > sample.size
                            ? readBytes(file, sample.bytes.data() + sample.size, want - sample.size)
                            : 0;
    if (more == 0) break;
    sample.size += more;
  }
  std::memset(sample.bytes.data() + sample.size, 0, BlockSlack);  // read past, never used
  return sample;
}

FileReading readingOfFile(FileHandle& file, const RunSettings& settings,
                          const RunOptions& options) {
  FileReading reading;
  reading.reading.settings = settings;
  if (!runReadsKinds(settings, options)) return reading;
  reading.sample = readKindSample(file);
  reading.kindRead = true;
  reading.kind = readFileKind(reading.sample.view());
  reading.reading = readingForKind(reading.kind, settings, options.autoKind);
  return reading;
}

void startReader(LineReader& reader, FileReading& reading) {
  if (!reading.kindRead) return;
  // Measured before the block is moved into the reader, because the view points into that block.
  const size_t mark =
      reading.reading.dropByteOrderMark ? byteOrderMarkBytes(reading.sample.view()) : 0;
  reader.startWith(std::move(reading.sample.bytes), reading.sample.size);
  reader.skipAtStart(mark);
}
