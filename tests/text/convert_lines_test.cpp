#include "text_files.h"

#include "platform/file_error.h"
#include "simd_levels.h"

namespace {

// The loop at every level of the byte kernels: the tables' longer inputs go through
// the bulk sweeps.
class ConvertLines : public AtEveryLevel {};
LINESWEEP_AT_EVERY_LEVEL(ConvertLines);

using namespace std::string_literals;

struct PipelineCase {
  const char* switches;
  std::string input;
  std::string output;
  int64_t lines;
  int64_t dropped;
};

// Every case through every block size, for the reader and the writer alike.
void expectCases(const std::vector<PipelineCase>& cases) {
  TextTempDir dir;
  for (const PipelineCase& c : cases) {
    for (size_t blockSize : testBlockSizes()) {
      PipelineState state;
      RunSettings settings = settingsFrom(c.switches, state);
      std::string output = convertText(dir, c.input, settings, state, blockSize);
      EXPECT_EQ(shown(output), shown(c.output))
          << "/" << c.switches << " on " << shown(c.input) << ", blocks of " << blockSize;
      EXPECT_EQ(state.LineCount, c.lines) << shown(c.input);
      EXPECT_EQ(state.DroppedCount, c.dropped) << shown(c.input);
    }
  }
}

TEST_P(ConvertLines, TrailingTrim) {
  expectCases({
      {"", ""s, ""s, 0, 0},
      {"", "abc"s, "abc\r\n"s, 1, 0},
      {"", "abc   \r\n"s, "abc\r\n"s, 1, 0},
      {"", "\tx \t "s, "\tx \t\r\n"s, 1, 0},
      {"E", "\tx \t "s, "\tx\r\n"s, 1, 0},
      {"", "a\x01\x1b\x0c"s, "a\x01\x1b\x0c\r\n"s, 1, 0},
      {"E", "a\x01\x1b\x0c"s, "a\r\n"s, 1, 0},
      {"", "x\ny \nz  \n"s, "x\ny \nz  \n\r\n"s, 1, 0},
      {"E", "x\ny \nz  \n"s, "x\ny \nz\r\n"s, 1, 0},
      {"", "   \r\n"s, "\r\n"s, 1, 0},
      {"", "  lead kept\r\n"s, "  lead kept\r\n"s, 1, 0},
      {"", "a\r\0\nb\r\n"s, "a\r\n\nb\r\n"s, 2, 0},
      {"", "abc\x1a" "def  \r\n"s, "abc\r\n"s, 1, 0},
      {"", "abc\r\n\0\0"s, "abc\r\n\r\n"s, 2, 0},
      {"", std::string(300, 'w') + "\r\n", std::string(300, 'w') + "\r\n", 1, 0},
  });
}

TEST_P(ConvertLines, BlankLineLimiterWithinAFile) {
  expectCases({
      {"L", "a\r\n\r\n\r\n\r\n\r\nb\r\n"s, "a\r\n\r\n\r\nb\r\n"s, 6, 2},
      {"L", "\r\n\r\n\r\nx"s, "\r\n\r\nx\r\n"s, 4, 1},
      {"L", "a\r\n  \r\n   \r\n \r\nb"s, "a\r\n\r\n\r\nb\r\n"s, 5, 1},
      {"L", "a\r\n\t\r\n\t\r\n\t\r\n"s, "a\r\n\t\r\n\t\r\n\t\r\n"s, 4, 0},
      {"LE", "a\r\n\t\r\n\t\r\n\t\r\n"s, "a\r\n\r\n\r\n"s, 4, 1},
      {"L", "a\r\n\r\n\r\nb\r\n\r\n\r\n\r\nc"s, "a\r\n\r\n\r\nb\r\n\r\n\r\nc\r\n"s, 8, 1},
      {"", "\r\n\r\n\r\n\r\n"s, "\r\n\r\n\r\n\r\n"s, 4, 0},
  });
}

// One run of blank lines that ends one file and begins the next counts as one run.
TEST_P(ConvertLines, BlankLineLimiterAcrossFiles) {
  TextTempDir dir;
  PipelineState state;
  RunSettings settings = settingsFrom("L", state);
  EXPECT_EQ(convertText(dir, "a\r\n\r\n\r\n", settings, state, DefaultBlockSize, "one.txt"),
            "a\r\n\r\n\r\n");
  EXPECT_EQ(state.DroppedCount, 0);
  EXPECT_EQ(convertText(dir, "\r\nb\r\n", settings, state, DefaultBlockSize, "two.txt"),
            "b\r\n");
  EXPECT_EQ(state.LineCount, 2);
  EXPECT_EQ(state.DroppedCount, 1);
  EXPECT_TRUE(state.History.olderEmpty);
  EXPECT_FALSE(state.History.newerEmpty);
}

// With the high bit cleared, each byte 138 becomes CR LF and the rest of the line is
// kept; the later steps see the mended line (the trim, the limiter, the offsets), and
// the high-bit step never sees a 138. Without it a 138 is text, written unchanged.
TEST_P(ConvertLines, Byte138BecomesCRLFWithHighBitCleared) {
  expectCases({
      {"H", "one\x8atwo"s, "one\r\ntwo\r\n"s, 1, 0},
      {"H", "a\x8a" "b\x8a" "c\r\nd"s, "a\r\nb\r\nc\r\nd\r\n"s, 2, 0},
      {"H", "one\x8a"s, "one\r\n\r\n"s, 1, 0},
      {"EH", "one\x8a"s, "one\r\n"s, 1, 0},
      {"EH", "one\x8atwo  "s, "one\r\ntwo\r\n"s, 1, 0},
      {"H", "\x8a"s, "\r\n\r\n"s, 1, 0},
      {"EH", "\x8a"s, "\r\n"s, 1, 0},
      {"I3H", "\x8a"s, "   \r\n\r\n"s, 1, 0},
      {"R1H", "\x8a"s, "\n\r\n"s, 1, 0},
      {"LEH", "\r\n\r\n\x8a\r\nx"s, "\r\n\r\nx\r\n"s, 4, 1},
      {"H", "x\x8ay\xe5"s, "x\r\nye\r\n"s, 1, 0},
  });
}

TEST_P(ConvertLines, Byte138IsTextWithoutHighBitCleared) {
  expectCases({
      {"", "one\x8atwo"s, "one\x8atwo\r\n"s, 1, 0},
      {"", "\x8a"s, "\x8a\r\n"s, 1, 0},
      {"E", "one\x8a  "s, "one\x8a\r\n"s, 1, 0},
      {"J", "tr\x8as  bien"s, "tr\x8as bien\r\n"s, 1, 0},
      {"I2", "\x8a"s, "  \x8a\r\n"s, 1, 0},
      {"L", "\r\n\r\n\x8a\r\n"s, "\r\n\r\n\x8a\r\n"s, 3, 0},
  });
}

// The trim runs before the translation, so bytes that only then become blanks stay.
TEST_P(ConvertLines, HighBitClearedAfterTheTrim) {
  expectCases({
      {"H", "H\xe5llo \xa0"s, "Hello  \r\n"s, 1, 0},
      {"H", "\x9a\x80"s, "\x1a\x00\r\n"s, 1, 0},
      {"HE", "a\x8d"s, "a\r\r\n"s, 1, 0},
      {"H", "\xc1\xe2\xff\x7f"s, "Ab\x7f\x7f\r\n"s, 1, 0},
      {"", "\xc1\xe2"s, "\xc1\xe2\r\n"s, 1, 0},
  });
}

TEST_P(ConvertLines, Offsets) {
  expectCases({
      {"I4", "abc\r\n\r\nxy"s, "    abc\r\n\r\n    xy\r\n"s, 3, 0},
      {"I4", "   \r\n"s, "\r\n"s, 1, 0},
      {"R4", "    abc\r\nxy\r\n\r\nabcd\r\nabcdefg"s, "abc\r\nxy\r\n\r\n\r\nefg\r\n"s, 5, 0},
      {"R2", "\tzz\r\n"s, "z\r\n"s, 1, 0},
      {"I5R5", "  ab  \r\n\r\nx"s, "  ab\r\n\r\nx\r\n"s, 3, 0},
      {"I0", "ab\r\n"s, "ab\r\n"s, 1, 0},
      {"R0", "ab\r\n"s, "ab\r\n"s, 1, 0},
      {"I3J", "a  b\r\n"s, "   a b\r\n"s, 1, 0},
  });
}

// Un-justify runs after the high-bit step, so stored 160s take part.
TEST_P(ConvertLines, UnjustifyInTheLoop) {
  expectCases({
      {"J", "A  B.  C   D!   E?    F"s, "A B.  C D!  E?   F\r\n"s, 1, 0},
      {"J", "a  b   \r\n"s, "a b\r\n"s, 1, 0},
      {"HJ", "a\xa0\xa0" "b"s, "a b\r\n"s, 1, 0},
      {"J", "a\xa0\xa0" "b"s, "a\xa0\xa0" "b\r\n"s, 1, 0},
      {"JH", "\x8a  x"s, "\r\n  x\r\n"s, 1, 0},
      {"JH", "one\x8atwo  three"s, "one\r\ntwo three\r\n"s, 1, 0},
  });
}

struct LimitCase {
  const char* what;
  const char* switches;
  std::string line;
  bool fits;
};

// A line that would pass 32,767 bytes at any step ends the run; the lines before it
// are in the output.
TEST_P(ConvertLines, LineLengthLimit) {
  const std::string longest(MaxLineLength, 'x');
  const std::string oneShort(MaxLineLength - 1, 'x');
  const LimitCase cases[] = {
      {"32,767 bytes", "", longest, true},
      {"32,768 bytes", "", longest + "y", false},
      {"32,768 bytes read, trailing blanks", "", longest + " ", false},
      {"mended to 32,767", "H", oneShort.substr(1) + "\x8a", true},
      {"mended to 32,768", "H", oneShort + "\x8a", false},
      {"138 kept at 32,767", "", oneShort + "\x8a", true},
      {"offset to 32,767", "I1", oneShort, true},
      {"offset to 32,768", "I1", longest, false},
      {"offset in and out of 32,768", "I3R3", longest, false},
      {"offset removed from 32,767", "R3", longest, true},
  };
  TextTempDir dir;
  for (const LimitCase& c : cases) {
    for (size_t blockSize : {size_t{4096}, DefaultBlockSize}) {
      PipelineState state;
      RunSettings settings = settingsFrom(c.switches, state);
      std::string input = "first\r\n" + c.line + "\r\nlast\r\n";
      if (c.fits) {
        std::string output = convertText(dir, input, settings, state, blockSize);
        EXPECT_EQ(state.LineCount, 3) << c.what;
        EXPECT_LE(output.size(), 2 * MaxLineLength) << c.what;
        continue;
      }
      try {
        convertText(dir, input, settings, state, blockSize);
        ADD_FAILURE() << c.what << " was converted";
      } catch (const FileError& error) {
        EXPECT_EQ(error.failure, "Illegal function call") << c.what;
        EXPECT_EQ(error.action, "reading");
        EXPECT_NE(error.systemText.find("32,767 bytes"), std::string::npos) << c.what;
        EXPECT_EQ(error.fileName, dir.path("in.txt"));
      }
      std::string offsetFirst = settings.InsertOffset && !settings.RemoveOffset
                                    ? std::string(settings.OffsetAmount, ' ') : "";
      EXPECT_EQ(dir.read("in.txt.out"), offsetFirst + "first\r\n") << c.what;
      EXPECT_EQ(state.LineCount, 2) << c.what;
    }
  }
}

struct ProgressLog {
  std::vector<std::string> texts;
  static void record(void* context, int64_t lineCount) {
    static_cast<ProgressLog*>(context)->texts.push_back(" " + std::to_string(lineCount));
  }
};

// The count is shown after every line, dropped lines included.
TEST_P(ConvertLines, ProgressAfterEveryLine) {
  TextTempDir dir;
  std::string input = "a\r\n";
  for (int i = 0; i < 1300; ++i) input += "\r\n";
  PipelineState state;
  RunSettings settings = settingsFrom("L", state);
  ProgressLog log;
  convertText(dir, input, settings, state, DefaultBlockSize, "in.txt",
              ProgressHook{&log, ProgressLog::record});
  ASSERT_EQ(log.texts.size(), 1301u);
  EXPECT_EQ(log.texts[0], " 1");
  EXPECT_EQ(log.texts[9], " 10");
  EXPECT_EQ(log.texts[1233], " 1234");
  EXPECT_EQ(log.texts.back(), " 1301");
  EXPECT_EQ(state.DroppedCount, 1298);
}

TEST_P(ConvertLines, NoProgressForAnEmptyFile) {
  TextTempDir dir;
  PipelineState state;
  ProgressLog log;
  convertText(dir, "\x1a" "abc", RunSettings{}, state, DefaultBlockSize, "in.txt",
              ProgressHook{&log, ProgressLog::record});
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(state.LineCount, 0);
}

// The output full: the error reaches the caller, and the file holds what it took.
TEST_P(ConvertLines, AFullDiskEndsTheRun) {
  TextTempDir dir;
  dir.write("in.txt", "abc\r\n");
  LineReader reader(openForReading(dir.path("in.txt")));
  LineWriter writer(createForWriting("/dev/full"), 2);
  PipelineState state;
  try {
    convertLines(reader, writer, RunSettings{}, state, {});
    ADD_FAILURE() << "converted onto /dev/full";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure, "Disk full");
    EXPECT_EQ(error.fileName, "/dev/full");
  }
}

}  // namespace
