// What the conversion counts of its input besides the lines: the line-end survey (at
// every level of the byte kernels, against the byte-by-byte form), LF read as data, the
// bytes after the end mark, and the byte order mark skipped at the start. Every count
// must come out the same whatever the block size, and so whether the lines went the
// bulk way or the careful one.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "simd_levels.h"
#include "text/level_routines.h"
#include "text/line_survey.h"
#include "text_runs.h"

// Shown by a failed comparison.
std::ostream& operator<<(std::ostream& out, const LineEndCounts& c) {
  return out << "{crlf " << c.crlf << ", cr " << c.cr << ", lf " << c.lf << "}";
}

namespace {

using namespace std::string_literals;

class InputCountsAtLevel : public AtEveryLevel {};
LINESWEEP_AT_EVERY_LEVEL(InputCountsAtLevel);

// Ordinary text with every byte the line rules look at mixed in.
std::string lineEndText(std::mt19937& random, size_t size) {
  static const std::vector<std::string> pieces = {
      "word ", "text", "\r\n",   "\r\n", "\r",     "\n",       "\n\r",   "\r\r\n", "\r\0\n"s,
      "\0"s,   "\x8d", "\x8d\n", "\x8a", "\r\x8a", "\x8d\x8a", "\n\x8a", " \t",    "\xe1\xa0"};
  std::string text;
  while (text.size() < size) text += pieces[random() % pieces.size()];
  return text;
}

LineEndCounts bytewiseCounts(const std::string& data, bool highBitLines) {
  LineEndSurvey survey;
  surveyLineEndsBytewise(data.data(), data.size(), highBitLines, survey);
  return survey.counts();
}

TEST(LineEndCounts, NamesTheLineEndsAFileHolds) {
  struct Case {
    LineEndCounts counts;
    const char* name;
  } cases[] = {{{4, 0, 0}, "CR LF"}, {{0, 0, 9}, "LF"},    {{0, 2, 0}, "CR"},
               {{5, 0, 1}, "mixed"}, {{0, 3, 3}, "mixed"}, {{0, 0, 0}, "no line end"}};
  for (const Case& c : cases) EXPECT_EQ(lineEndsName(lineEndsOf(c.counts)), c.name) << c.counts;
}

TEST(LineEndCounts, ByteByByte) {
  struct Case {
    std::string data;
    bool highBit;
    LineEndCounts counts;
  } cases[] = {
      {"a\r\nb\r\n", false, {2, 0, 0}},
      {"a\nb\n", false, {0, 0, 2}},
      {"a\rb\r", false, {0, 2, 0}},
      {"a\n\rb\n\r", false, {0, 2, 2}},    // LF CR: an LF and a CR
      {"a\r\r\nb", false, {1, 1, 0}},      // CR CR LF: a CR and a CR LF
      {"a\r\0\nb"s, false, {0, 1, 1}},     // a NUL between them parts CR and LF
      {"a\x8d\nb\x8a", false, {0, 0, 1}},  // 141 and 138 are text
      {"a\x8d\nb\x8a", true, {2, 0, 0}},   // WordStar: a soft return, and 138 as CR LF
      {"a\r\x8a", true, {1, 0, 0}},        // 138 after a CR is its LF
  };
  for (const Case& c : cases) EXPECT_EQ(bytewiseCounts(c.data, c.highBit), c.counts) << c.data;
}

TEST_P(InputCountsAtLevel, SurveyAgreesWithTheBytewiseFormAcrossSplits) {
  std::mt19937 random(27);
  for (int round = 0; round < 200; ++round) {
    const std::string text = lineEndText(random, 1 + random() % 700);
    for (bool highBit : {false, true}) {
      // Surveyed in pieces, as blocks arrive, each with room after it.
      LineEndSurvey survey;
      for (size_t at = 0; at < text.size();) {
        const size_t size = std::min<size_t>(text.size() - at, random() % 200);
        std::string block = text.substr(at, size) + std::string(64, '\r');
        levelRoutines().surveyLineEnds(block.data(), size, highBit, survey);
        at += size;
      }
      ASSERT_EQ(survey.counts(), bytewiseCounts(text, highBit)) << "round " << round;
    }
  }
}

struct Converted {
  InputCounts counts;
  std::string output;
  int64_t lines = 0;
};

Converted convertCounting(const std::string& input, const std::string& switches, size_t blockSize,
                          size_t skip = 0) {
  PipelineState state;
  const RunSettings settings = settingsFrom(switches, state);
  Converted result;
  MemoryInput in{.bytes = input};
  MemoryOutput out;
  {
    LineReader reader(memorySource(in), blockSize);
    LineWriter writer(memorySink(out), blockSize);
    reader.surveyLineEnds();
    reader.skipAtStart(skip);
    result.counts = convertLines(reader, writer, settings, state, {});
    writer.close();
  }
  result.output = std::move(out.bytes);
  result.lines = state.LineCount;
  return result;
}

const size_t BlockSizes[] = {1, 2, 3, 63, 64, 65, 1000, 4096, DefaultBlockSize};

TEST_P(InputCountsAtLevel, CountsAgreeAtEveryBlockSize) {
  std::mt19937 random(1);
  for (int round = 0; round < 4; ++round) {
    std::string text;
    while (text.size() < 12000) text += lineEndText(random, 200) + std::string(300, 'x') + "\r\n";
    if (round % 2 == 1)
      text +=
          "\x1a"
          "after\r\n\x1a\0"s;
    for (const char* switches : {"", "U", "H", "EHJL", "UC", "J"}) {
      const bool highBit = std::string(switches).find('H') != std::string::npos;
      const Converted whole = convertCounting(text, switches, DefaultBlockSize);
      EXPECT_EQ(whole.counts.lineEnds, bytewiseCounts(text.substr(0, text.find('\x1a')), highBit));
      for (size_t blockSize : BlockSizes) {
        const Converted part = convertCounting(text, switches, blockSize);
        const std::string what =
            "/" + std::string(switches) + " block " + std::to_string(blockSize);
        EXPECT_EQ(part.counts.lineEnds, whole.counts.lineEnds) << what;
        EXPECT_EQ(part.counts.lfAsData, whole.counts.lfAsData) << what;
        EXPECT_EQ(part.counts.afterEndMark, whole.counts.afterEndMark) << what;
        EXPECT_EQ(part.output, whole.output) << what;
      }
    }
  }
}

TEST_P(InputCountsAtLevel, LfReadAsData) {
  struct Case {
    std::string data;
    const char* switches;
    int64_t lfAsData;
  } cases[] = {
      {"one\ntwo\nthree\n", "", 3},
      {"one\ntwo\r\nthree\r\n", "", 1},  // CR LF lines around it
      {"a\n\rb\r\n", "", 1},             // the CR after the LF is data too
      {"a\r\0\nb\r\n"s, "", 1},          // a NUL parts the CR and the LF
      {"a\r\nb\r\n", "", 0},
      {"one\ntwo\n", "U", 0},    // /U reads them as line ends
      {"a\x8d\nb\r\n", "H", 0},  // a soft return's LF is its line end
      {"a\x8d\nb\r\n", "", 1},   // without /H 141 is text
      {"a\nb\x1a\nc\n", "", 1},  // nothing after the end mark counts
      {std::string(3000, 'x') + "\n" + std::string(200, 'y') + "\r\n", "", 1},
  };
  for (const Case& c : cases)
    for (size_t blockSize : BlockSizes)
      EXPECT_EQ(convertCounting(c.data, c.switches, blockSize).counts.lfAsData, c.lfAsData)
          << c.data << " /" << c.switches << " block " << blockSize;
}

TEST_P(InputCountsAtLevel, BytesAfterTheEndMark) {
  struct Case {
    std::string data;
    int64_t after;
  } cases[] = {
      {"text\r\n", 0},
      {"text\r\n\x1a", 0},
      {"text\r\n\x1a\x1a\0\x1a\0"s, 0},  // padding after the mark
      {"one\r\n\x1atwo\r\n", 5},         // files joined by COPY /B
      {"one\r\n\x1atwo\r\n\x1a", 5},     // each with its own mark
      {"one\x1a\0\0two\x1a\0"s, 5},      // NULs inside the joined data count
      {"\x1a" + std::string(5000, 'z') + std::string(3000, '\0'), 5000},
  };
  for (const Case& c : cases)
    for (size_t blockSize : BlockSizes) {
      const Converted result = convertCounting(c.data, "", blockSize);
      EXPECT_EQ(result.counts.afterEndMark, c.after) << c.data.size() << " block " << blockSize;
      EXPECT_EQ(result.output, convertCounting(c.data, "", DefaultBlockSize).output);
    }
}

TEST_P(InputCountsAtLevel, ByteOrderMarkSkippedAtTheStart) {
  for (size_t blockSize : BlockSizes) {
    const Converted result = convertCounting("\xEF\xBB\xBFna\xC3\xAFve\r\n", "U", blockSize, 3);
    EXPECT_EQ(result.output, "na\xC3\xAFve\n") << "block " << blockSize;
    EXPECT_EQ(result.lines, 1);
    // A file shorter than the bytes to skip gives nothing.
    EXPECT_EQ(convertCounting("\xEF\xBB", "U", blockSize, 3).output, "");
    // Nothing is skipped unless asked.
    EXPECT_EQ(convertCounting("\xEF\xBB\xBFx\r\n", "U", blockSize).output, "\xEF\xBB\xBFx\n");
  }
}

}  // namespace
