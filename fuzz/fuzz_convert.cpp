// The line reader and the conversion loop over arbitrary bytes and settings, against a
// slow model of the input format and of every step of the loop, written here from the
// rules. Checks: the lines read, the bytes written, the counters, the blank-line
// history, the progress texts and the sizes; a line that would pass 32,767 bytes ends
// the run with "Illegal function call" after the lines before it are written, and the
// output never holds a byte that neither the input nor the rules put there.
//
// Input: byte 0 the six options and the blank-line history, byte 1 the offset amount
// (bits 0-3), the reader-only pass (bit 4), Unix lines (bit 5) and the stretch to long
// lines (bits 6 and 7), bytes 2 and 3 the reader's and the writer's block sizes (byte
// 3's bit 7: UTF-8 output), byte 4 the stretch length; the rest is the file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "codepage/utf8_form.h"
#include "errors/file_error.h"
#include "reference_text.h"
#include "text/line_pipeline.h"
#include "text/run_settings.h"
#include "text/simd_level.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The UTF-8 form of a code page 437 code.
std::string utf8Of(uint8_t code) {
  const Utf8Form form = utf8Form(cp437ToUnicode(code));
  return std::string(form.bytes, form.size);
}

// The file in memory, as the engine's source, and the output it writes, as its sink.
struct MemoryFile {
  std::string bytes;
  size_t at = 0;
};

ByteSource sourceOf(MemoryFile& file) {
  ByteSource source;
  source.context = &file;
  source.read = [](void* context, char* buffer, size_t size) -> size_t {
    MemoryFile& in = *static_cast<MemoryFile*>(context);
    const size_t count = std::min(size, in.bytes.size() - in.at);
    std::memcpy(buffer, in.bytes.data() + in.at, count);
    in.at += count;
    return count;
  };
  source.size = [](void* context) -> int64_t {
    return static_cast<int64_t>(static_cast<MemoryFile*>(context)->bytes.size());
  };
  source.close = [](void*) {};
  source.name = "in.txt";
  source.sizeAtOpen = static_cast<int64_t>(file.bytes.size());
  return source;
}

ByteSink sinkOf(std::string& output) {
  ByteSink sink;
  sink.context = &output;
  sink.write = [](void* context, const char* bytes, size_t size) {
    static_cast<std::string*>(context)->append(bytes, size);
    return size;
  };
  sink.close = sink.drop = [](void*) {};
  sink.name = "out.txt";
  sink.steady = true;
  return sink;
}

constexpr std::array<size_t, 16> BlockSizes = {1,  2,  3,  4,   5,   7,    8,     13,
                                               16, 31, 64, 100, 512, 4096, 65536, DefaultBlockSize};

// The lines of the input by the format's rules, byte by byte. With the high bit
// cleared 141 is read as a CR (as data, after an LF, it stays 141) and 138 as the pair
// CR LF; with Unix lines a lone LF ends a line too.
REFERENCE_MODEL std::vector<std::string> slowReadLines(const std::string& file, bool highBit,
                                                       bool unixLines) {
  const std::string data = file.substr(0, file.find('\x1a'));
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < data.size()) {
    std::string line;
    bool afterLF = false;
    while (i < data.size()) {
      const unsigned char b = static_cast<unsigned char>(data[i++]);
      const bool cr = b == 13 || (highBit && b == 141);
      if (cr && !afterLF) {
        if (i < data.size() && data[i] == '\n') ++i;
        break;
      }
      if (b == 10 && unixLines) break;
      if (highBit && b == 138) {
        if (!afterLF) break;  // CR LF: the line ends
        line += "\r\n";       // after an LF, its CR and its LF are data
        continue;
      }
      if (b == 0) {
        afterLF = false;
        continue;
      }
      afterLF = b == 10;
      line += static_cast<char>(b);
    }
    lines.push_back(line);
  }
  return lines;
}

struct Expected {
  std::string output;
  int64_t lineCount = 0;
  int64_t droppedCount = 0;
  BlankHistory history;
  bool tooLong = false;  // the run ends with "Illegal function call"
};

// Every step of the loop on every line, as the rules give them.
REFERENCE_MODEL Expected slowConvert(const std::vector<std::string>& lines, const RunSettings& s,
                                     BlankHistory history) {
  Expected out;
  const size_t offset = static_cast<size_t>(s.OffsetAmount);
  for (std::string line : lines) {
    ++out.lineCount;
    if (line.size() > MaxLineLength) {
      out.tooLong = true;
      break;
    }
    // Bit 7 first, then the trim, so that 160 is a space to it.
    if (s.ClearHighBit)
      for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
    while (!line.empty() &&
           (s.StripControls ? reference::isBlank(static_cast<unsigned char>(line.back()))
                            : line.back() == ' '))
      line.pop_back();
    if (s.LimitBlankLines) {
      if (line.empty() && history.olderEmpty && history.newerEmpty) {
        ++out.droppedCount;
        continue;
      }
      history.olderEmpty = history.newerEmpty;
      history.newerEmpty = line.empty();
    }
    if (s.Unjustify) line = reference::unjustify(line);
    if (s.InsertOffset && !line.empty() && offset > 0) {
      if (line.size() + offset > MaxLineLength) {
        out.tooLong = true;
        break;
      }
      line.insert(0, offset, ' ');
    }
    if (s.RemoveOffset && line.size() >= offset) line.erase(0, offset);
    if (s.utf8Output) {
      std::string text;
      for (char c : line) {
        if (static_cast<unsigned char>(c) < 128)
          text += c;  // written as it is
        else
          text += utf8Of(static_cast<uint8_t>(c));
      }
      line = text;
    }
    out.output += line + (s.unixLines ? "\n" : "\r\n");
  }
  out.history = history;
  return out;
}

bool isTooLong(const FileError& error) { return error.failure == "Illegal function call"; }

// The reader on its own: every line and the end as the model has them.
void checkReader(const std::string& file, const std::vector<std::string>& lines, size_t blockSize,
                 int64_t fileSize, ReadRules rules) {
  MemoryFile input{file};
  LineReader reader(sourceOf(input), blockSize);
  reader.useRules(rules);
  check(reader.size() == fileSize);
  for (const std::string& expected : lines) {
    check(!reader.atEnd());
    if (expected.size() > MaxLineLength) {
      try {
        (void)reader.readLine();
      } catch (const FileError& error) {
        check(isTooLong(error));
        return;
      }
      std::abort();  // an over-long line was handed out
    }
    check(reader.readLine() == expected);
  }
  check(reader.atEnd());
  check(reader.atEnd());
  check(reader.size() == fileSize);
}

struct ProgressLog {
  int64_t calls = 0;
  std::string last;
};

void recordProgress(void* context, int64_t lineCount) {
  auto* log = static_cast<ProgressLog*>(context);
  ++log->calls;
  log->last = " " + std::to_string(lineCount);
}

}  // namespace

// The byte kernels' level comes from LINESWEEP_SIMD; it is named first, so that the
// log shows which level a run covered.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::fprintf(stderr, "%s: byte kernels %s\n", "fuzz_convert",
               std::string(simdLevelName(activeSimdLevel())).c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 8192) return -1;
  const uint8_t options = data[0], extra = data[1];

  RunSettings settings;
  settings.StripControls = options & 1;
  settings.LimitBlankLines = options & 2;
  settings.ClearHighBit = options & 4;
  settings.Unjustify = options & 8;
  settings.InsertOffset = options & 16;
  settings.RemoveOffset = options & 32;
  settings.OffsetAmount = (extra & 15) % 10;
  settings.unixLines = extra & 32;
  settings.utf8Output = data[3] & 128;
  PipelineState state;
  state.history.olderEmpty = options & 64;
  state.history.newerEmpty = options & 128;
  const bool readerPass = extra & 16;
  const bool stretch = (extra & 0xC0) == 0xC0;  // one input in four: long lines are slow
  size_t readerBlock = BlockSizes[data[2] % BlockSizes.size()];
  size_t writerBlock = BlockSizes[data[3] % BlockSizes.size()];

  std::string file(reinterpret_cast<const char*>(data + 5), size - 5);
  if (stretch && !file.empty()) {
    // Long lines near the limit: the body repeated to 32,700 to 32,955 bytes.
    const size_t target = 32700 + data[4];
    std::string body = file;
    while (file.size() < target) file += body;
    file.resize(target);
  }
  // Tiny blocks cost a call of the source a byte or two; small files cover their edges.
  if (file.size() > 1024) {
    readerBlock = std::max<size_t>(readerBlock, 64);
    writerBlock = std::max<size_t>(writerBlock, 64);
  }
  const int64_t fileSize = static_cast<int64_t>(file.size());

  const std::vector<std::string> lines =
      slowReadLines(file, settings.ClearHighBit, settings.unixLines);
  if (readerPass)
    checkReader(file, lines, readerBlock, fileSize,
                ReadRules{settings.ClearHighBit, settings.unixLines});

  const Expected expected = slowConvert(lines, settings, state.history);
  ProgressLog progress;
  bool tooLong = false;
  std::string output;
  {
    MemoryFile input{file};
    LineReader reader(sourceOf(input), readerBlock);
    LineWriter writer(sinkOf(output), writerBlock);
    try {
      convertLines(reader, writer, settings, state, ProgressHook{&progress, recordProgress});
      check(writer.size() == static_cast<int64_t>(expected.output.size()));
      check(reader.size() == fileSize);
      check(reader.atEnd());
    } catch (const FileError& error) {
      check(isTooLong(error));
      tooLong = true;
    }
  }

  check(tooLong == expected.tooLong);
  check(output == expected.output);
  check(state.LineCount == expected.lineCount);
  check(state.DroppedCount == expected.droppedCount);
  check(state.history.olderEmpty == expected.history.olderEmpty);
  check(state.history.newerEmpty == expected.history.newerEmpty);
  // The hook hears the latest count now and then, never more often than lines were
  // read, and at the end of a run that ends well the count of every line, written or
  // dropped.
  check(progress.calls <= state.LineCount);
  if (!tooLong && state.LineCount > 0)
    check(progress.last == " " + std::to_string(state.LineCount));
  if (state.LineCount == 0) check(progress.calls == 0);

  // Lines written are lines read less lines dropped. With Unix lines, or without LF in
  // the data, the line ends written are the output's only LFs.
  const std::string dataBytes = file.substr(0, file.find('\x1a'));
  if (!tooLong && (settings.unixLines || dataBytes.find('\n') == std::string::npos)) {
    int64_t breaks = 0;
    for (char c : output) breaks += c == '\n';
    check(breaks == state.LineCount - state.DroppedCount);
  }

  // No byte out of nowhere: each output byte is an input data byte, CR, LF, a space, or
  // with the high-bit option an input byte with bit 7 cleared (there 138 never
  // survives), or with UTF-8 output a byte of an input byte's UTF-8 form.
  std::array<bool, 256> allowed{};
  allowed['\r'] = allowed['\n'] = allowed[' '] = true;
  for (char c : dataBytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == 0 || (settings.ClearHighBit && b == 138)) continue;
    if (settings.ClearHighBit) {
      allowed[b & 0x7F] = true;
    } else if (settings.utf8Output && b >= 128) {
      for (char f : utf8Of(b)) allowed[static_cast<unsigned char>(f)] = true;
    } else {
      allowed[b] = true;
    }
  }
  for (char c : output) check(allowed[static_cast<unsigned char>(c)]);
  return 0;
}
