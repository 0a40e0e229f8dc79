// The conversion loop's bulk path (whole lines cut from a block through chunk masks,
// the reader's blocks, un-justify over masks and in the sweep) against the careful
// line-by-line path, which a reader with a tiny block always takes.

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "call_at_level.h"
#include "line_calls.h"
#include "simd_levels.h"
#include "text/bulk_limits.h"
#include "text/chunk_kernel.h"
#include "text/level_routines.h"
#include "text/sweep_common.h"
#include "text/unjustify.h"
#include "text_runs.h"
#include "unjustify_at_level.h"

namespace {

class BulkPath : public AtEveryLevel {};
LINESWEEP_AT_EVERY_LEVEL(BulkPath);

// Text that is mostly ordinary lines, with every byte the reader rules look at mixed
// in at the given rate (one in `rare` pieces), and now and then a line near the length
// limit.
std::string mixedText(std::mt19937& random, size_t size, unsigned rare) {
  static const std::vector<std::string> common = {
      "word",     "Mr.",      "end.",     "yes!",     "why?", " ",      "  ",
      "   ",      "    ",     "\t",       "\r\n",     "\r\n", "  \r\n", "\r\n\r\n\r\n",
      " \t \r\n", "\x0c\r\n", "\xe1\xa0", "\xa0\xa0", "x"};
  static const std::vector<std::string> special = {
      "\r",   "\n",     "\n\r",   "\r\r\n", std::string(1, '\0'), "\r\0\n", "\x8a", "\x1a",  "\n\n",
      "\x8d", "\x8d\n", "\n\x8d", "\n\x8a", "\x8d\x8a",           "\r\x8a", "\r\r", "\n\r\n"};
  std::string text;
  while (text.size() < size) {
    if (random() % rare == 0) {
      text += special[random() % special.size()];
    } else if (random() % 20000 == 0) {
      text += std::string(BulkLineLimit - 40 + random() % 100, 'q') + "\r\n";
    } else {
      text += common[random() % common.size()];
    }
  }
  return text;
}

struct PathResult {
  std::string output;
  int64_t lines = 0, dropped = 0;
  BlankHistory history;
  std::string error;  // the failure's name, when the run ended with one
};

PathResult convertThrough(const std::string& input, const std::string& switches, size_t blockSize,
                          ProgressHook progress = {}) {
  PathResult result;
  PipelineState state;
  RunSettings settings = settingsFrom(switches, state);
  MemoryOutput output;
  try {
    convertInto(output, input, settings, state, blockSize, progress);
  } catch (const FileError& error) {
    result.error = error.failure;
  }
  result.output = std::move(output.bytes);
  result.lines = state.LineCount;
  result.dropped = state.DroppedCount;
  result.history = state.history;
  return result;
}

const char* const SwitchTable[] = {
    "",    "E",  "H",  "J",     "L",     "EHJL", "EHL", "HJ",  "I3",    "R2",  "I4R4", "EI9",
    "JR1", "U",  "C",  "HU",    "EHJLU", "UC",   "UJ",  "UI3", "HJU",   "HI2", "CJ",   "EHJLC",
    "LU",  "EU", "CL", "ECJLU", "I2R2L", "W",    "WP",  "HP",  "WEJLP", "WUP", "WC"};

// Text whose lines end in LF alone, now and then, as Unix text does.
std::string withLFLines(std::string text) {
  size_t count = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
    if (++count % 3 == 0) text.erase(at, 1);
  return text;
}

// Every setting, over text with the careful bytes rare and common: the bulk path (a
// real block) and the careful path (one byte a block) give the same bytes, counts and
// limiter history.
TEST_P(BulkPath, AgreesWithTheCarefulPath) {
  std::mt19937 random(2024);
  for (unsigned rare : {3u, 40u, 5000u, 0u}) {
    // The last: LF lines among rare careful bytes.
    const std::string input =
        rare == 0 ? withLFLines(mixedText(random, 150000, 5000)) : mixedText(random, 150000, rare);
    for (const char* switches : SwitchTable) {
      PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
      PathResult careful = convertThrough(input, switches, 1);
      ASSERT_EQ(bulk.error, careful.error) << switches << " rare " << rare;
      ASSERT_TRUE(bulk.output == careful.output) << switches << " rare " << rare;
      EXPECT_EQ(bulk.lines, careful.lines) << switches;
      EXPECT_EQ(bulk.dropped, careful.dropped) << switches;
      EXPECT_EQ(bulk.history.olderEmpty, careful.history.olderEmpty) << switches;
      EXPECT_EQ(bulk.history.newerEmpty, careful.history.newerEmpty) << switches;
    }
  }
}

// WordStar text: soft returns, page breaks, high-bit word ends, soft spaces, print
// codes, extended characters (141 and 138 among them), soft hyphens, binding spaces,
// overprint and dot commands, mostly in lines the bulk path takes.
std::string wordStarText(std::mt19937& random, size_t size) {
  static const std::vector<std::string> common = {
      "word", "wor\xe4", "Mr\xae",   " ", "  ",   "\xa0",     "   ",        "\x8d\n",
      "\r\n", "\x8d\n",  "  \x8d\n", "x", "end.", "\r\n\r\n", "\xa0\x8d\n", "ok"};
  static const std::vector<std::string> special = {"\x02",
                                                   "\x13",
                                                   "\x19",
                                                   "\x1b\x82\x1c",
                                                   "\x1b\x8d\x1c",
                                                   "\x1b\x8a\x1c",
                                                   "\x1b\r\x1c",
                                                   "\x1b",
                                                   "\x1f\x8d\n",
                                                   "\x1f \r\n",
                                                   "\x1e",
                                                   "\x0f",
                                                   "_\x08x",
                                                   "x\x08",
                                                   "\x08",
                                                   "\r\n.pa\r\n",
                                                   "\x8d\n.he a\r\n",
                                                   "\r\n\xaeop\r\n",
                                                   "\r\x8a",
                                                   "\x8d\x8a",
                                                   "\x8a",
                                                   "\t",
                                                   "\n",
                                                   "\r",
                                                   "\r\r\n",
                                                   "\n\r",
                                                   "\x82",
                                                   "\x8f",
                                                   "\x1c",
                                                   "\x0c"};
  std::string text;
  while (text.size() < size)
    text +=
        random() % 12 == 0 ? special[random() % special.size()] : common[random() % common.size()];
  return text;
}

// The WordStar reading and joined paragraphs: the bulk path, with every line that holds
// no byte below 32 but its line end, agrees with the careful path, with a block of an
// odd size, and with the switches it meets.
TEST_P(BulkPath, WordStarAgreesWithTheCarefulPath) {
  std::mt19937 random(28);
  const std::string input = wordStarText(random, 200000);
  for (const char* switches : {"W", "WP", "HP", "WE", "WJ", "WL", "WPEL", "WPJ", "WC", "WPC", "WU",
                               "WPU", "WI3", "WPR2", "WEJLUPC", "HPU", "HPJL"}) {
    PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
    PathResult careful = convertThrough(input, switches, 1);
    PathResult odd = convertThrough(input, switches, 4096 + 17);
    ASSERT_EQ(bulk.error, careful.error) << switches;
    ASSERT_TRUE(bulk.output == careful.output) << switches;
    ASSERT_TRUE(odd.output == careful.output) << switches;
    EXPECT_EQ(bulk.lines, careful.lines) << switches;
    EXPECT_EQ(odd.lines, careful.lines) << switches;
    EXPECT_EQ(bulk.dropped, careful.dropped) << switches;
    EXPECT_EQ(bulk.history.olderEmpty, careful.history.olderEmpty) << switches;
    EXPECT_EQ(bulk.history.newerEmpty, careful.history.newerEmpty) << switches;
  }
}

// Each piece of WordStar text that the chunk masks work out, at every place of a chunk
// and across the end of a batch (after 63 lines of 64 bytes): a print code, binding
// space or soft hyphen at a chunk's end, a soft return whose 141 and LF lie in two
// chunks, a dot command that starts a chunk, a join across chunks and batches, an
// extended character split across chunks or after a soft hyphen; as the careful path
// reads them.
TEST_P(BulkPath, WordStarPiecesAtEveryPlaceOfAChunk) {
  const std::vector<std::string> pieces = {"\x02",
                                           "\x0f",
                                           "\x1f",
                                           "ab\x1f \x8d\n",
                                           "ab\x1e\r\n",
                                           "\x1f\x8d\nnext",
                                           " \x8d\n",
                                           "  \x8d\n  \x8d\n\x8d\n",
                                           "\r\n.pa\r\n",
                                           " \x8d\n.op\r\nmore",
                                           "\x1b\x82\x1c",
                                           "\x1b\xa0\x1c \r\n",
                                           "\x1b",
                                           "\x02\x8d\n\x13",
                                           "\x1f\x1b \x1c\x8d\n",
                                           "\x1f\x1b\xa0\x1c\r\n",
                                           "\x1b.\x1cpa\r\n"};
  std::string lines;
  for (int n = 0; n < 63; ++n) lines += std::string(50, 'w') + "  words  \x8d\n\x8d\n";
  for (const bool afterLines : {false, true}) {
    for (const std::string& piece : pieces) {
      for (size_t lead = 0; lead < 80; ++lead) {
        std::string input = afterLines ? lines : std::string();
        input +=
            std::string(lead, 'a') + piece + "tail \x8d\nend  \r\n" + std::string(70, 'z') + "\r\n";
        for (const char* switches : {"W", "WP", "WEP", "WPU", "WPC", "HP"}) {
          const PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
          const PathResult careful = convertThrough(input, switches, 1);
          ASSERT_TRUE(bulk.output == careful.output) << switches << " lead " << lead;
          ASSERT_EQ(bulk.lines, careful.lines) << switches << " lead " << lead;
        }
      }
    }
  }
}

// Every control byte, and each with bit 7 set, in a line, before its line end and as
// an extended character's byte, across a chunk's end: the print codes the chunk
// compares find as ranges end and begin next to bytes that stay or are read one by one.
TEST_P(BulkPath, WordStarEachControlByteAsTheCarefulPath) {
  std::vector<unsigned char> bytes;
  for (unsigned b = 0; b < 32; ++b) {
    bytes.push_back(static_cast<unsigned char>(b));
    bytes.push_back(static_cast<unsigned char>(b | 0x80));
  }
  for (const unsigned char b : bytes) {
    const std::string one(1, static_cast<char>(b));
    for (const std::string& piece : {"ab" + one + "cd", "ab" + one + " \x8d\n",
                                     "ab\x1b" + one +
                                         "\x1c"
                                         "d",
                                     one + one}) {
      for (size_t lead = 58; lead < 67; ++lead) {
        const std::string input =
            std::string(lead, 'a') + piece + "tail \x8d\nend  \r\n" + std::string(70, 'z') + "\r\n";
        for (const char* switches : {"W", "WP", "WPU"}) {
          const PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
          const PathResult careful = convertThrough(input, switches, 1);
          ASSERT_TRUE(bulk.output == careful.output)
              << switches << " byte " << unsigned{b} << " lead " << lead;
          ASSERT_EQ(bulk.lines, careful.lines) << switches << " byte " << unsigned{b};
        }
      }
    }
  }
}

// A file of several blocks, lines crossing each block's end, against a block of an
// odd size.
TEST_P(BulkPath, BlockSizesAgree) {
  std::mt19937 random(99);
  const std::string input = mixedText(random, 8 * DefaultBlockSize + 12345, 500);
  for (const char* switches : {"", "EHJL", "HU", "EJLUC", "WP", "WEJLU"}) {
    PathResult whole = convertThrough(input, switches, DefaultBlockSize);
    PathResult odd = convertThrough(input, switches, 64 * 1024 - 1);
    ASSERT_TRUE(whole.output == odd.output) << switches;
    EXPECT_EQ(whole.lines, odd.lines) << switches;
  }
}

// NULs, which the chunk sweeps drop: runs of every length from one byte to more than a
// batch, at a line's start (where a whole batch of them goes at once), inside a line,
// before its trim, between a CR and its LF, between two line ends, and at the end of
// the data (one more, empty, line).
TEST_P(BulkPath, NulRunsAsTheCarefulPath) {
  std::mt19937 random(31);
  const std::vector<std::string> pieces = {"text", " ",      "\r\n",   "\n",
                                           "\r",   "  \r\n", "\x8d\n", "\xe1"};
  for (const size_t run : {size_t{1}, size_t{63}, size_t{64}, size_t{4095}, size_t{9000}}) {
    std::string input;
    while (input.size() < 200000) {
      input += random() % 3 == 0 ? std::string(run + random() % 3, '\0')
                                 : pieces[random() % pieces.size()];
    }
    input += std::string(run, '\0');
    for (const char* switches : {"", "E", "U", "L", "EHLU", "C", "J", "EU"}) {
      PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
      PathResult careful = convertThrough(input, switches, 1);
      ASSERT_EQ(bulk.error, careful.error) << switches << " run " << run;
      ASSERT_TRUE(bulk.output == careful.output) << switches << " run " << run;
      EXPECT_EQ(bulk.lines, careful.lines) << switches << " run " << run;
      EXPECT_EQ(bulk.dropped, careful.dropped) << switches << " run " << run;
    }
  }
}

// Lines of every length up to a few chunks, each ending right at, before or after a
// chunk's end and the block's end: the same bytes both ways.
TEST_P(BulkPath, LineEndsAtEveryPlaceOfAChunk) {
  for (size_t lead = 0; lead < 70; ++lead) {
    std::string input(lead, 'a');
    input += "  \r\n";
    for (size_t length = 0; length < 200; length += 7) input += std::string(length, 'b') + " \r";
    input += "tail";
    for (const char* switches : {"", "E", "J", "U", "HJ"}) {
      PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
      PathResult careful = convertThrough(input, switches, 1);
      ASSERT_TRUE(bulk.output == careful.output) << switches << " lead " << lead;
    }
  }
}

// The compacting sweep knows whether a chunk's trailing run of trimmed bytes goes from
// the chunk after it: runs of spaces, tabs and NULs of every length up to several
// chunks, ended by a line end, a kept byte, a lone LF or a byte with bit 7 set, blank
// lines of them whose line ends the limiter drops across a chunk's end, and runs of
// spaces that un-justify cuts, at every place of a chunk and across the reader's
// blocks (an odd block ends in the middle of runs).
TEST_P(BulkPath, TrailingRunsAcrossChunks) {
  const std::vector<std::string> enders = {"\r\n", "x", "\n", "\r\n\r\n\r\n", "\xe1\r\n", ".x"};
  std::string runs;
  for (const size_t length : {1, 2, 3, 62, 63, 64, 65, 127, 128, 129, 200})
    for (const char fill : {' ', '\t', '\0'})
      for (const std::string& ender : enders) runs += std::string(length, fill) + ender;
  for (size_t lead = 0; lead < 66; ++lead) {
    const std::string input = std::string(lead, 'a') + runs + "tail";
    for (const char* switches : {"", "E", "L", "EL", "U", "ELU", "C", "EC", "J", "EHJLU"}) {
      PathResult careful = convertThrough(input, switches, 64);
      for (const size_t block : {DefaultBlockSize, size_t{1000}}) {
        PathResult bulk = convertThrough(input, switches, block);
        ASSERT_TRUE(bulk.output == careful.output)
            << switches << " lead " << lead << " block " << block;
        ASSERT_EQ(bulk.lines, careful.lines) << switches << " lead " << lead;
        ASSERT_EQ(bulk.dropped, careful.dropped) << switches << " lead " << lead;
      }
    }
  }
}

// Un-justify in the bulk sweep: runs of spaces of every length at every place of a
// chunk, across chunks and batches, at the line's end (where bit 7 may make spaces the
// trim keeps), after the indentation, before a control byte, and in blank lines.
TEST_P(BulkPath, UnjustifyRunsAtEveryPlaceOfAChunk) {
  const std::vector<std::string> pieces = {
      "word.",      "  ",   "   ",   "    ",     std::string(70, ' '),
      "x",          "?",    " \xa0", "\xa0\xa0", "\xa0 ",
      "\t",         "  \t", "\x0c",  "\r\n",     "   \r\n",
      "\r\n  \r\n", "\r",   "end!"};
  std::mt19937 random(7);
  for (size_t lead = 0; lead < 70; ++lead) {
    std::string input(lead, 'a');
    while (input.size() < 9000) input += pieces[random() % pieces.size()];
    for (const char* switches : {"J", "HJ", "EJ", "EHJL", "JL", "JU", "EHJLU"}) {
      PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
      // A block of one chunk or less always goes the careful way.
      PathResult careful = convertThrough(input, switches, 64);
      ASSERT_TRUE(bulk.output == careful.output) << switches << " lead " << lead;
      ASSERT_EQ(bulk.lines, careful.lines) << switches << " lead " << lead;
      ASSERT_EQ(bulk.dropped, careful.dropped) << switches << " lead " << lead;
    }
  }
}

// Un-justify packs each batch's kept bytes once its lines have ended, and hands the
// lines it cannot pack (a CR alone, a careful byte, a line longer than a batch) to the
// general sweep: long indentations, long trailing runs and blank lines across chunks
// and batches, spaces cut by the trim with bit 7 cleared, and each of those lines
// between ordinary ones, give the bytes and counts of the careful path.
TEST_P(BulkPath, UnjustifyHandsOverTheLinesItCannotPack) {
  const std::string ordinary = "some  words.  and   more    of them  \r\n";
  const std::vector<std::string> odd = {
      "a CR alone  here\r",
      std::string("a  NUL") + '\0' + "  inside  \r\n",
      "a lone\nLF  \r\n",
      std::string(5000, 'w') + "  x  \r\n",
      std::string(3000, 'v') + "  y   " + std::string(3000, 'z') + "\r\n",
      std::string(100, ' ') + "deep  indent\r\n",
      "x" + std::string(200, ' ') + "\r\n",
      "cut \xa0\xa0  \r\n",
      "cut.\xa0\xa0\xa0 \t\r\n",
      "\xa0\xa0  \r\n",
      "\r\n\r\n\r\n   \r\n\r\n",
      std::string(90, ' ') + "\r\n",
      "soft  \x8d\nwrapped\xa0\xa0 \x8d\n",
      "lf  lines  \n\n\n\nhere\n",
      "wordstar\x8a  pair\r\n"};
  for (const std::string& line : odd) {
    for (size_t lead = 0; lead < 130; lead += 13) {
      std::string input;
      for (size_t n = 0; n < 150; ++n)
        input += n % 50 == 7 ? line : ordinary.substr(0, (n * 7 + lead) % ordinary.size()) + "\r\n";
      for (const char* switches : {"J", "HJ", "EJ", "EHJL", "JL", "JU", "HJLU"}) {
        PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
        PathResult careful = convertThrough(input, switches, 64);
        ASSERT_EQ(bulk.error, careful.error) << switches << " " << shown(line);
        ASSERT_TRUE(bulk.output == careful.output)
            << switches << " lead " << lead << " " << shown(line);
        ASSERT_EQ(bulk.lines, careful.lines) << switches << " " << shown(line);
        ASSERT_EQ(bulk.dropped, careful.dropped) << switches << " " << shown(line);
      }
    }
  }
}

// With nothing but the trim to do, a line's bytes wait in the writer's room until its
// CR; a writer block around the size of a batch's room makes that room move (the writer
// flushes mid-line) or not fit at all. Lines of a few kilobytes and runs of spaces
// across chunks and batches give the same bytes and counts as the careful path.
TEST_P(BulkPath, TrimOnlyAgreesWhateverTheWriterBlock) {
  std::mt19937 random(77);
  std::string input = mixedText(random, 60000, 5000);
  for (size_t length : {63u, 64u, 65u, 700u, 4095u, 4200u, 9000u}) {
    input += std::string(length, 'w') + "\r\n" + std::string(length, ' ') + "\r\n";
    input += "v" + std::string(length, ' ') + "\r\n" + std::string(length, 'u') + "\r";
  }
  input += std::string(9000, '\r') + "x\r\n";  // every line gains an LF
  input += mixedText(random, 20000, 5000);
  for (const char* switches : {"", "E", "I4R4", "U", "EU", "C"}) {
    PathResult careful = convertThrough(input, switches, 1);
    for (size_t writerBlock : {256u, 4300u, 4500u, 5000u, 9000u, 20000u}) {
      PipelineState state;
      RunSettings settings = settingsFrom(switches, state);
      MemoryInput in{.bytes = input};
      MemoryOutput output;
      {
        LineReader reader(memorySource(in), DefaultBlockSize);
        LineWriter writer(memorySink(output), writerBlock);
        convertLines(reader, writer, settings, state, {});
      }
      ASSERT_TRUE(output.bytes == careful.output) << switches << " " << writerBlock;
      EXPECT_EQ(state.LineCount, careful.lines) << switches << " " << writerBlock;
    }
  }
}

// Lines at and past the length limit still end the run the same way, with the lines
// before them written.
TEST_P(BulkPath, LengthLimitAsTheCarefulPath) {
  for (size_t length : {BulkLineLimit - 1, BulkLineLimit + 1, MaxLineLength, MaxLineLength + 1}) {
    const std::string input = "first\r\n" + std::string(length, 'z') + "\r\nlast\r\n";
    for (const char* switches : {"", "I5", "U", "HJ"}) {
      PathResult bulk = convertThrough(input, switches, DefaultBlockSize);
      PathResult careful = convertThrough(input, switches, 1);
      EXPECT_EQ(bulk.error, careful.error) << length << " " << switches;
      EXPECT_TRUE(bulk.output == careful.output) << length << " " << switches;
      EXPECT_EQ(bulk.lines, careful.lines) << length << " " << switches;
    }
  }
}

struct ProgressLog {
  std::vector<std::string> texts;
  static void record(void* context, int64_t lineCount) {
    static_cast<ProgressLog*>(context)->texts.push_back(" " + std::to_string(lineCount));
  }
};

// Whether the kernel packs a chunk in one instruction (its trim-only setting then takes
// the compacting sweep).
struct PacksAtOnce {
  template <class Kernel>
  [[gnu::always_inline]] static bool run() {
    return Kernel::PacksAtOnce;
  }
};

// The hook hears the count at least every LatestEvery lines or so (a chunk's lines are
// counted together) and the final count last.
TEST_P(BulkPath, ProgressHearsTheLatestCount) {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "line " + std::to_string(i) + "  \r\n";
  // The trim-only sweep tells every 32 lines or so, the compacting one (which takes
  // over after NULs too, and does the trim alone where a chunk is packed in one
  // instruction) once a batch of chunks, which may end a line every two bytes. NULs
  // first: batches of chunks that end no line tell nothing.
  const std::string nulsFirst = std::string(20000, '\0') + lines;
  constexpr int64_t BatchLines = BatchChunks * Chunk / 2;
  const int64_t trimSlack = callAtLevel<PacksAtOnce>(GetParam()) ? BatchLines : 64;
  struct Row {
    const std::string& input;
    const char* switches;
    int64_t slack;
  };
  const Row rows[] = {{lines, "", trimSlack},
                      {lines, "E", BatchLines},
                      {lines, "J", BatchLines},
                      {nulsFirst, "", BatchLines},
                      {nulsFirst, "E", BatchLines}};
  for (const Row& row : rows) {
    ProgressLog latest;
    convertThrough(row.input, row.switches, DefaultBlockSize,
                   ProgressHook{&latest, ProgressLog::record});
    ASSERT_FALSE(latest.texts.empty());
    EXPECT_EQ(latest.texts.back(), " 5000") << row.switches;
    int64_t before = 0;
    for (const std::string& text : latest.texts) {
      int64_t count = std::stoll(text);
      EXPECT_GT(count, before) << row.switches;
      EXPECT_LE(count - before, ProgressHook::LatestEvery + row.slack) << row.switches;
      before = count;
    }
  }
}

// The kernel of a level, called from code built for it.
struct LevelMasks {
  ChunkMasks lines;
  ChunkMasks blankLines;
  SpaceMasks spaces;
  SpaceMasks copied;
  char copy[64];
  JustifyMasks justify;
  char packed[64];
  size_t packedCount = 0;
  uint64_t high = 0;
  uint64_t trailing = 0;  // the runs of blanks that a CR follows (keep's bit 63: past the chunk)
};

struct MasksOf {
  template <class Kernel>
  [[gnu::always_inline]] static void run(const char* at, unsigned char mark, unsigned char keepBits,
                                         uint64_t keep, LevelMasks& masks) {
    masks.justify = Kernel::template justifyMasks<true>(at, mark, keepBits);
    masks.packedCount = Kernel::compact(masks.packed, at, keep, keepBits);
    masks.lines = Kernel::template lineMasks<false>(at, mark, keepBits);
    masks.blankLines = Kernel::template lineMasks<true>(at, mark, keepBits);
    masks.spaces = Kernel::spaceMasks(at, keepBits);
    masks.copied = Kernel::copyMasked(masks.copy, at, keepBits);
    masks.high = Kernel::highBytes(at);
    const ChunkMasks& blank = masks.blankLines;
    masks.trailing =
        Kernel::trailingRuns(blank.trimmed & ~(blank.cr | blank.lf), blank.cr, keep >> 63);
  }
};

LevelMasks masksAt(SimdLevel level, const char* at, unsigned char mark, unsigned char keepBits,
                   uint64_t keep) {
  LevelMasks masks;
  callAtLevel<MasksOf>(level, at, mark, keepBits, keep, masks);
  return masks;
}

void expectSameMasks(const ChunkMasks& a, const ChunkMasks& b, size_t at) {
  ASSERT_EQ(a.cr, b.cr) << at;
  ASSERT_EQ(a.lf, b.lf) << at;
  ASSERT_EQ(a.careful, b.careful) << at;
  ASSERT_EQ(a.trimmed, b.trimmed) << at;
  ASSERT_EQ(a.nul, b.nul) << at;
}

// The level's chunk masks, masked copy, packing, bytes with bit 7 set and trailing runs
// against plain loops over the bytes, at every offset of mixed bytes, with 138 a
// careful byte or text, and bit 7 kept or masked.
TEST_P(BulkPath, ChunkKernelAgreesWithPlainLoops) {
  std::mt19937 random(5);
  const char alphabet[] = {'a',
                           ' ',
                           '\r',
                           '\n',
                           '\0',
                           26,
                           static_cast<char>(138),
                           '\t',
                           31,
                           33,
                           static_cast<char>(160),
                           static_cast<char>(255),
                           static_cast<char>(128),
                           '.',
                           '!',
                           '?',
                           static_cast<char>(0xAE),
                           static_cast<char>(141),
                           static_cast<char>(138)};
  std::string bytes(4096, 'a');
  for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
  for (size_t at = 0; at + 64 <= bytes.size(); at += 17) {
    for (unsigned char mark : {138, 0}) {
      for (unsigned char keepBits : {0xFF, 0x7F}) {
        // Kept bytes as a word of random bits, or all, or none.
        const uint64_t keep = at % 5 == 0   ? ~uint64_t{0}
                              : at % 7 == 0 ? 0
                                            : (uint64_t{random()} << 32) | random();
        const LevelMasks masks = masksAt(GetParam(), bytes.data() + at, mark, keepBits, keep);
        ChunkMasks lines, blankLines;
        SpaceMasks spaces;
        uint64_t sentenceEnds = 0, high = 0, trailing = 0;
        std::string packed;
        for (size_t i = 0; i < 64; ++i) {
          const unsigned char b = static_cast<unsigned char>(bytes[at + i]);
          if (b >= 128) high |= uint64_t{1} << i;
          // A blank (not a line end) goes with a trim when the first byte after it that
          // is no blank is a CR.
          auto blankAt = [&](size_t j) {
            const unsigned char kept = bytes[at + j] & keepBits;
            return kept <= 32 && kept != 13 && bytes[at + j] != 10;
          };
          if (!blankAt(i)) continue;
          size_t j = i;
          while (j < 64 && blankAt(j)) ++j;
          const bool crFollows = j < 64 ? (bytes[at + j] & keepBits) == 13 : (keep >> 63) != 0;
          if (crFollows) trailing |= uint64_t{1} << i;
        }
        for (size_t i = 0; i < 64; ++i) {
          const unsigned char b = static_cast<unsigned char>(bytes[at + i]);
          const unsigned char kept = b & keepBits;
          const uint64_t bit = uint64_t{1} << i;
          // With bit 7 masked, 141 is a CR and 160 a space; the careful bytes are raw.
          if (kept == 13) lines.cr |= bit;
          if (b == 10) lines.lf |= bit;
          if (b == 0 || b == 26 || (mark != 0 && b == mark)) lines.careful |= bit;
          if (b == 0) lines.nul |= bit;
          if (kept == 32) lines.trimmed |= bit;
          if (kept <= 32) blankLines.trimmed |= bit;
          if (kept == 32) spaces.spaces |= bit;
          if (kept <= 32) spaces.blanks |= bit;
          if (kept == '.' || kept == '!' || kept == '?') sentenceEnds |= bit;
          if (keep & bit) packed += static_cast<char>(kept);
          ASSERT_EQ(static_cast<unsigned char>(masks.copy[i]), kept) << at;
        }
        blankLines.cr = lines.cr;
        blankLines.lf = lines.lf;
        blankLines.careful = lines.careful;
        blankLines.nul = lines.nul;
        expectSameMasks(masks.lines, lines, at);
        expectSameMasks(masks.blankLines, blankLines, at);
        ASSERT_EQ(masks.spaces.spaces, spaces.spaces) << at;
        ASSERT_EQ(masks.spaces.blanks, spaces.blanks) << at;
        ASSERT_EQ(masks.copied.spaces, spaces.spaces) << at;
        ASSERT_EQ(masks.copied.blanks, spaces.blanks) << at;
        expectSameMasks(masks.justify.line, blankLines, at);
        ASSERT_EQ(masks.justify.spaces, spaces.spaces) << at;
        ASSERT_EQ(masks.justify.blanks, spaces.blanks) << at;
        ASSERT_EQ(masks.justify.sentenceEnds, sentenceEnds) << at;
        ASSERT_EQ(std::string(masks.packed, masks.packedCount), packed) << at;
        ASSERT_EQ(masks.high, high) << at;
        ASSERT_EQ(masks.trailing, trailing) << at;
      }
    }
  }
}

// Un-justify over masks against the in-place rule, over lines of spaces, sentence ends
// and indentation at every length, with room after the line as the bulk path has.
TEST_P(BulkPath, UnjustifyOverMasksAgrees) {
  std::mt19937 random(17);
  const char alphabet[] = {' ', ' ', ' ', ' ', 'a', '.', '!', '?', '\t', ':'};
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 200, ' ');
    for (char& c : line) c = alphabet[random() % sizeof alphabet];
    std::string expected = line;
    unjustify(expected);
    std::string room = line + std::string(BlockSlack, 'x');
    std::string to(line.size() + BlockSlack, 'y');
    size_t length = unjustifyCopyAt(GetParam(), to.data(), room.data(), line.size(), 0xFF);
    ASSERT_EQ(to.substr(0, length), expected) << shown(line);
  }
}

// The one-pass copy against clearing the high bit and then the in-place rule: lines of
// mixed lengths with bytes that become spaces or sentence ends once bit 7 goes, runs
// of spaces long enough to cross a 64-byte step, and slack after both ends.
TEST_P(BulkPath, UnjustifyCopyAgrees) {
  std::mt19937 random(23);
  const char alphabet[] = {' ',
                           ' ',
                           ' ',
                           ' ',
                           'a',
                           '.',
                           '!',
                           '?',
                           '\t',
                           ':',
                           static_cast<char>(160),
                           static_cast<char>(174),
                           static_cast<char>(161),
                           static_cast<char>(191),
                           static_cast<char>(137),
                           static_cast<char>(225)};
  for (bool clearHighBit : {false, true}) {
    for (int round = 0; round < 20000; ++round) {
      std::string line(random() % 300, ' ');
      for (char& c : line) c = alphabet[random() % sizeof alphabet];
      if (round % 7 == 0 && !line.empty())  // a long run somewhere
        line.insert(random() % line.size(), std::string(random() % 150, ' '));
      std::string expected = line;
      if (clearHighBit)
        for (char& c : expected) c = static_cast<char>(c & 0x7F);
      unjustify(expected);
      std::string from = line + std::string(BlockSlack, 'x');
      std::string to(line.size() + BlockSlack, 'y');
      size_t length = unjustifyCopyAt(GetParam(), to.data(), from.data(), line.size(),
                                      clearHighBit ? 0x7F : 0xFF);
      ASSERT_EQ(to.substr(0, length), expected) << clearHighBit << shown(line);
    }
  }
}

// A file cut short while it is read: every line handed out is a line of the file as
// it was, in order (the block read before the cut is kept), and the reader then ends.
TEST_P(BulkPath, AFileCutShortWhileReadGivesLinesOfTheFileAsItWas) {
  std::string input;
  int rows = 0;
  // Larger than the blocks a large file is read ahead by, so that the cut is met.
  for (; input.size() < 12 * DefaultBlockSize; ++rows)
    input += "row " + std::to_string(rows) + "\r\n";
  MemoryInput in{.bytes = input};
  LineReader reader(memorySource(in));
  ASSERT_FALSE(reader.atEnd());
  EXPECT_EQ(readLine(reader), "row 0");
  in.cutAt = 100;
  int next = 1;
  while (!reader.atEnd()) {
    std::string line(readLine(reader));
    std::string expected = "row " + std::to_string(next++);
    // Only the very last line may be cut short by the cut.
    if (line != expected) {
      EXPECT_EQ(expected.substr(0, line.size()), line);
      EXPECT_TRUE(reader.atEnd());
    }
  }
  EXPECT_GT(next, 1);
  EXPECT_LT(next, rows);
}

}  // namespace
