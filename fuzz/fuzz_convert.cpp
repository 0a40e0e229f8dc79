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
// 2's bit 4: the WordStar reading, bit 5: paragraphs; byte 3's bit 7: UTF-8 output),
// byte 4 the stretch length; the rest is the file.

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
#include "level_note.h"
#include "reference_text.h"
#include "text/line_pipeline.h"
#include "text/run_settings.h"
#include "text/simd_level.h"

namespace {

// A failed check aborts, naming its line.
[[noreturn]] void failedAt(int line) {
  std::fprintf(stderr, "fuzz_convert: the check at line %d failed\n", line);
  std::abort();
}
#define check(ok) ((ok) ? void() : failedAt(__LINE__))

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

// One line as read, and whether a soft return (141) ended it.
struct ReadLine {
  std::string text;
  bool soft = false;
};

// The lines of the input by the format's rules, byte by byte. With the high bit
// cleared 141 is read as a CR (as data, after an LF, it stays 141) and 138 as the pair
// CR LF, or as the LF of a CR or 141 right before it; with Unix lines a lone LF ends a
// line too, and LF CR and CR CR LF are one line end each; with the WordStar reading a
// 141 or 138 between 27 and 28 is text.
REFERENCE_MODEL std::vector<ReadLine> slowReadLines(const std::string& file, bool highBit,
                                                    bool unixLines, bool wordStar) {
  const std::string data = file.substr(0, file.find('\x1a'));
  auto byteAt = [&](size_t at) {
    return at < data.size() ? static_cast<unsigned char>(data[at]) : 256u;
  };
  auto isCr = [&](unsigned b) { return b == 13 || (highBit && b == 141); };
  auto isLf = [&](unsigned b) { return b == 10 || (highBit && b == 138); };
  std::vector<ReadLine> lines;
  size_t i = 0;
  while (i < data.size()) {
    ReadLine line;
    bool afterLF = false;
    int before = -1;  // the byte before, -1 at the start and after a NUL
    while (i < data.size()) {
      const unsigned char b = static_cast<unsigned char>(data[i++]);
      if (wordStar && highBit && (b == 141 || b == 138) && before == 27 && byteAt(i) == 28) {
        line.text += static_cast<char>(b);
        before = b;
        afterLF = false;
        continue;
      }
      if (isCr(b) && !afterLF) {
        line.soft = b == 141;
        if (isLf(byteAt(i)))
          ++i;
        else if (unixLines && isCr(byteAt(i)) && isLf(byteAt(i + 1)))
          i += 2;
        break;
      }
      if (b == 10 && unixLines) {
        if (isCr(byteAt(i))) ++i;
        break;
      }
      if (highBit && b == 138) {
        if (!afterLF) break;  // CR LF: the line ends
        line.text += "\r\n";  // after an LF, its CR and its LF are data
        before = 10;
        continue;
      }
      if (b == 0) {
        afterLF = false;
        before = -1;
        continue;
      }
      afterLF = b == 10;
      before = b;
      line.text += static_cast<char>(b);
    }
    lines.push_back(line);
  }
  return lines;
}

constexpr bool printCode(unsigned b) {
  return (b >= 1 && b <= 7) || b == 11 || b == 14 || (b >= 16 && b <= 25) || b == 27 || b == 28 ||
         b == 29;
}

// One line as WordStar reads it, its dot commands aside: extended characters (the byte
// kept whole), bit 7, print codes, binding spaces, soft hyphens, overprint. softHyphen
// tells whether it ends in a soft hyphen written as "-".
REFERENCE_MODEL std::string slowWordStar(const std::string& line, bool& softHyphen) {
  std::string bytes;
  for (size_t j = 0; j < line.size(); ++j) {
    if (line[j] == 27 && j + 2 < line.size() && line[j + 2] == 28) {
      bytes += line[j + 1];
      j += 2;
    } else {
      bytes += static_cast<char>(line[j] & 0x7F);
    }
  }
  size_t endHyphen = std::string::npos;
  for (size_t j = bytes.size(); j-- > 0;) {
    const unsigned b = static_cast<unsigned char>(bytes[j]);
    if (b == 30 || b == 31) {
      endHyphen = j;
      break;
    }
    if (!(b == ' ' || b == 15 || b == 8 || printCode(b))) break;
  }
  std::string out;
  bool overprint = false;
  softHyphen = false;
  for (size_t j = 0; j < bytes.size(); ++j) {
    char c = bytes[j];
    const unsigned b = static_cast<unsigned char>(c);
    if (printCode(b)) continue;
    if (b == 15) c = ' ';
    if (b == 30 || b == 31) {
      if (j != endHyphen) continue;
      c = '-';
      softHyphen = true;
    }
    if (b == 8) {
      overprint = !out.empty();
      continue;
    }
    if (overprint) {
      overprint = false;
      if (c != '_' || out.back() == '_') out.back() = c;
      continue;
    }
    out += c;
  }
  return out;
}

struct Expected {
  std::string output;
  int64_t lineCount = 0;
  int64_t droppedCount = 0;
  BlankHistory history;
  bool tooLong = false;  // the run ends with "Illegal function call"
};

// Every step of the loop on every line, as the rules give them: with the WordStar
// reading each line read as WordStar reads it first (its dot commands left out), and
// with paragraphs the lines of each paragraph joined into one.
REFERENCE_MODEL Expected slowConvert(const std::vector<ReadLine>& lines, const RunSettings& s,
                                     BlankHistory history) {
  Expected out;
  const size_t offset = static_cast<size_t>(s.OffsetAmount);
  const bool highBit = s.ClearHighBit || s.wordStar;
  const bool joined = s.paragraphs && highBit;
  auto trimEnd = [](std::string& text, bool blanks) {
    while (!text.empty() && (blanks ? reference::isBlank(static_cast<unsigned char>(text.back()))
                                    : text.back() == ' '))
      text.pop_back();
  };
  // The paragraph being joined: its text so far, and its first part's own length.
  bool open = false, noSpace = false;
  std::string text;
  size_t firstLength = 0;
  bool hasText = false;
  // (Without lineEnd, the part of a paragraph written before an error ends the run.)
  auto writeLine = [&](std::string line, bool lineEnd = true) -> bool {
    if (s.LimitBlankLines) {
      if (line.empty() && history.olderEmpty && history.newerEmpty) {
        ++out.droppedCount;
        return true;
      }
      history.olderEmpty = history.newerEmpty;
      history.newerEmpty = line.empty();
    }
    if (s.Unjustify) line = reference::unjustify(line);
    size_t first = joined ? firstLength : line.size();
    if (s.InsertOffset && !line.empty() && offset > 0) {
      if (first + offset > MaxLineLength) return false;
      line.insert(0, offset, ' ');
      first += offset;
    }
    if (s.RemoveOffset && first >= offset) line.erase(0, offset);
    if (s.utf8Output) {
      std::string utf8;
      for (char c : line) {
        if (static_cast<unsigned char>(c) < 128)
          utf8 += c;  // written as it is
        else
          utf8 += utf8Of(static_cast<uint8_t>(c));
      }
      line = utf8;
    }
    out.output += line;
    if (lineEnd) out.output += s.unixLines ? "\n" : "\r\n";
    return true;
  };
  for (const ReadLine& read : lines) {
    if (read.text.size() > MaxLineLength) {
      if (!open) ++out.lineCount;
      if (open && hasText) writeLine(text, false);  // its parts are written as they come
      out.tooLong = true;
      break;
    }
    std::string line = read.text;
    bool softHyphen = false;
    if (s.wordStar) {
      const std::string& raw = read.text;
      const bool dot = !raw.empty() &&
                       (raw[0] == 27 && raw.size() >= 3 && raw[2] == 28 ? raw[1] == '.'
                                                                        : (raw[0] & 0x7F) == '.');
      if (dot) continue;
      line = slowWordStar(raw, softHyphen);
    } else if (highBit) {
      // Bit 7 first, then the trim, so that 160 is a space to it.
      for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
    }
    if (!joined) {
      ++out.lineCount;
      trimEnd(line, s.StripControls);
      if (!writeLine(line)) {
        out.tooLong = true;
        break;
      }
      continue;
    }
    if (!open) ++out.lineCount;
    bool hyphen = false;
    if (read.soft) {
      trimEnd(line, true);
      hyphen = softHyphen && !line.empty() && line.back() == '-';
      if (hyphen) line.pop_back();
    } else {
      trimEnd(line, s.StripControls);
    }
    if (open) {
      size_t lead = 0;
      while (lead < line.size() && reference::isBlank(static_cast<unsigned char>(line[lead])))
        ++lead;
      line.erase(0, lead);
    }
    if (!line.empty()) {
      if (!hasText) {
        firstLength = s.Unjustify ? reference::unjustify(line).size() : line.size();
      } else if (!noSpace) {
        text += ' ';
      }
      text += line;
      hasText = true;
      noSpace = false;
    }
    if (hyphen) noSpace = true;
    open = read.soft;
    if (!open) {
      if (!writeLine(text)) {
        out.tooLong = true;
        break;
      }
      text.clear();
      hasText = noSpace = false;
      firstLength = 0;
    }
  }
  if (open && !out.tooLong && !writeLine(text)) out.tooLong = true;
  out.history = history;
  return out;
}

bool isTooLong(const FileError& error) { return error.failure == "Illegal function call"; }

// The reader on its own: every line and the end as the model has them.
void checkReader(const std::string& file, const std::vector<ReadLine>& lines, size_t blockSize,
                 int64_t fileSize, ReadRules rules) {
  MemoryFile input{file};
  LineReader reader(sourceOf(input), blockSize);
  reader.useRules(rules);
  check(reader.size() == fileSize);
  for (const ReadLine& expected : lines) {
    check(!reader.atEnd());
    if (expected.text.size() > MaxLineLength) {
      try {
        (void)reader.takeLine();
      } catch (const FileError& error) {
        check(isTooLong(error));
        return;
      }
      std::abort();  // an over-long line was handed out
    }
    const LineSpan line = reader.takeLine();
    check(std::string(line.data, line.size) == expected.text);
    check(line.softReturn == expected.soft);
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

// The byte kernels' level comes from LINESWEEP_SIMD; it is told first (level_note.h).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tellLevels("fuzz_convert");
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
  settings.wordStar = data[2] & 16;
  settings.paragraphs = data[2] & 32;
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

  const bool highBit = settings.ClearHighBit || settings.wordStar;
  const std::vector<ReadLine> lines =
      slowReadLines(file, highBit, settings.unixLines, settings.wordStar);
  if (readerPass)
    checkReader(file, lines, readerBlock, fileSize,
                ReadRules{highBit, settings.unixLines, settings.wordStar});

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
    if (b == 0 || (highBit && !settings.wordStar && b == 138)) continue;
    if (settings.wordStar) {  // an extended character keeps its byte; a soft hyphen gives "-"
      allowed[b & 0x7F] = allowed['-'] = true;
      if (!settings.utf8Output || b < 128) allowed[b] = true;
      if (settings.utf8Output && b >= 128)
        for (char f : utf8Of(b)) allowed[static_cast<unsigned char>(f)] = true;
    } else if (highBit) {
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
