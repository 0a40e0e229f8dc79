// Converts one file through the engine with the given switches, with no screen, its files
// read and written as the program reads and writes them:
//   engine_driver INPUT OUTPUT [SWITCHES]
// SWITCHES is a run of E (strip controls), H (high-bit), J (un-justify), L (limit blank
// lines), I<n> and R<n> (insert / remove an offset of n), U (Unix lines), C (UTF-8), W
// (WordStar), P (paragraphs), and A (every file as it is: the kind is read from the first
// MiB first, and decides the reading, as /A does). The counts go to stderr; with A the
// kind and its switches first.

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "run/file_streams.h"
#include "text/file_kind.h"
#include "text/kind_reading.h"
#include "text/line_pipeline.h"

namespace {

// Stands in for the per-file screen: the count drawn as text into two-byte cells when
// the engine tells it, as the run control draws it.
struct FakeCells {
  uint8_t cells[2 * 30] = {};
  static void show(void* context, int64_t lineCount) {
    FakeCells& screen = *static_cast<FakeCells*>(context);
    const std::string text = " " + std::to_string(lineCount);
    for (size_t i = 0; i < text.size() && i < 30; ++i) {
      screen.cells[2 * i] = static_cast<uint8_t>(text[i]);
      screen.cells[2 * i + 1] = 15;
    }
  }
};

// The first MiB of the file, as /A reads it before the conversion.
std::string kindSample(const std::string& path) {
  FileHandle file = openForReading(path);
  std::string sample(KindSampleBytes, '\0');
  size_t got = 0, more = 0;
  do {
    more = readBytes(file, sample.data() + got, sample.size() - got);
    got += more;
  } while (more > 0 && got < sample.size());
  closeFile(file);
  sample.resize(got);
  return sample;
}

std::string switchesOf(const RunSettings& settings) {
  std::string text;
  if (settings.StripControls) text += 'E';
  if (settings.ClearHighBit) text += 'H';
  if (settings.Unjustify) text += 'J';
  if (settings.LimitBlankLines) text += 'L';
  if (settings.unixLines) text += 'U';
  if (settings.utf8Output) text += 'C';
  if (settings.wordStar) text += 'W';
  if (settings.paragraphs) text += 'P';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_driver INPUT OUTPUT [EHJLUCWPAI<n>R<n>]\n");
    return 2;
  }
  std::string switches = argc > 3 ? argv[3] : "";
  RunSettings settings;
  PipelineState state;
  bool autoKind = false;
  for (size_t i = 0; i < switches.size(); ++i) {
    char s = switches[i];
    if (s == 'E') settings.StripControls = true;
    if (s == 'H') settings.ClearHighBit = true;
    if (s == 'J') settings.Unjustify = true;
    if (s == 'L') settings.LimitBlankLines = true;
    if (s == 'U') settings.unixLines = true;
    if (s == 'C') settings.utf8Output = true;
    if (s == 'W') settings.wordStar = true;
    if (s == 'P') settings.paragraphs = true;
    if (s == 'A') autoKind = true;
    if ((s == 'I' || s == 'R') && i + 1 < switches.size()) {
      (s == 'I' ? settings.InsertOffset : settings.RemoveOffset) = true;
      settings.OffsetAmount = switches[++i] - '0';
    }
  }
  try {
    size_t skip = 0;
    if (autoKind) {
      const std::string sample = kindSample(argv[1]);
      const FileKind kind = readFileKind(sample);
      const KindReading reading = readingForKind(kind, settings, true);
      std::fprintf(stderr, "kind %s reading %s\n", std::string(fileKindName(kind)).c_str(),
                   switchesOf(reading.settings).c_str());
      if (reading.refused) return 2;
      settings = reading.settings;
      if (reading.dropByteOrderMark) skip = byteOrderMarkBytes(sample);
    }
    LineReader reader(fileSource(openForReading(argv[1])));
    reader.skipAtStart(skip);
    // Opened as the filter's standard output is, by the caller: /dev/null too.
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) throw fileErrorFromErrno(errno, "creating", argv[2]);
    LineWriter writer(fileSink(FileHandle{out, argv[2]}));
    FakeCells screen;
    const ProgressHook hook{&screen, FakeCells::show};
    convertLines(reader, writer, settings, state, hook);
    std::fprintf(stderr, "lines %lld dropped %lld in %lld out %lld\n",
                 static_cast<long long>(state.LineCount),
                 static_cast<long long>(state.DroppedCount), static_cast<long long>(reader.size()),
                 static_cast<long long>(writer.size()));
    writer.close();
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  return 0;
}
