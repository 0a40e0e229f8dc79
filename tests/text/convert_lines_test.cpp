#include <new>

#include "codepage/cp437.h"
#include "codepage/utf8_form.h"
#include "simd_levels.h"
#include "text_runs.h"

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
  for (const PipelineCase& c : cases) {
    for (size_t blockSize : testBlockSizes()) {
      PipelineState state;
      RunSettings settings = settingsFrom(c.switches, state);
      std::string output = convertText(c.input, settings, state, blockSize);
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
      {"",
       "abc\x1a"
       "def  \r\n"s,
       "abc\r\n"s, 1, 0},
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
  PipelineState state;
  RunSettings settings = settingsFrom("L", state);
  EXPECT_EQ(convertText("a\r\n\r\n\r\n", settings, state), "a\r\n\r\n\r\n");
  EXPECT_EQ(state.DroppedCount, 0);
  EXPECT_EQ(convertText("\r\nb\r\n", settings, state), "b\r\n");
  EXPECT_EQ(state.LineCount, 2);
  EXPECT_EQ(state.DroppedCount, 1);
  EXPECT_TRUE(state.history.olderEmpty);
  EXPECT_FALSE(state.history.newerEmpty);
}

// With the high bit cleared (WordStar text) 141 is read as CR and 138 as CR LF, so a
// soft-wrapped paragraph is lines, each trimmed, offset and counted; and bit 7 is
// cleared before the trim, so a 160 at a line's end goes too.
TEST_P(ConvertLines, WordStarLinesWithHighBitCleared) {
  expectCases({
      {"HI4", "one \x8d\ntwo  \x8d\nend\r\n"s, "    one\r\n    two\r\n    end\r\n"s, 3, 0},
      {"H", "one\x8atwo"s, "one\r\ntwo\r\n"s, 2, 0},
      {"H",
       "a\x8a"
       "b\x8a"
       "c\r\nd"s,
       "a\r\nb\r\nc\r\nd\r\n"s, 4, 0},
      {"H", "one\x8a"s, "one\r\n"s, 1, 0},
      {"H", "\x8a"s, "\r\n"s, 1, 0},
      {"I3H",
       "\x8a"
       "ab"s,
       "\r\n   ab\r\n"s, 2, 0},
      {"H", "one\x8d"s, "one\r\n"s, 1, 0},
      {"H", "one\x8d\n"s, "one\r\n"s, 1, 0},
      {"H", "one\x8d\x8dtwo"s, "one\r\n\r\ntwo\r\n"s, 3, 0},
      {"H", "one\x8d\r\n"s, "one\r\n\r\n"s, 2, 0},
      // 138 at a line end is a line end of its own; 141 LF is one line end.
      {"H", "one\x8a\r\ntwo"s, "one\r\n\r\ntwo\r\n"s, 3, 0},
      // A page break: a 138 right after a return is its LF.
      {"H",
       "one\x8d\x8a"
       "two\r\x8a"
       "three"s,
       "one\r\ntwo\r\nthree\r\n"s, 3, 0},
      // After an LF of the line (LF is data here) a CR is data, and so is a 141;
      // a 138 there is the pair CR LF as data.
      {"H",
       "a\n\x8d"
       "b\r\n"s,
       "a\n\rb\r\n"s, 1, 0},
      {"H",
       "a\n\x8a"
       "b\r\n"s,
       "a\n\r\nb\r\n"s, 1, 0},
      {"H",
       "a\r\0\x8a"
       "b"s,
       "a\r\n\r\nb\r\n"s, 3, 0},
      {"H", "x\x8ay\xe5"s, "x\r\nye\r\n"s, 2, 0},
      {"LEH", "\r\n\r\n\x8a\r\nx"s, "\r\n\r\nx\r\n"s, 5, 2},
      {"HL", "a\x8d\n\x8d\n\x8d\n\x8d\nb"s, "a\r\n\r\n\r\nb\r\n"s, 5, 1},
      {"HR2", "  one\x8d\n  two"s, "one\r\ntwo\r\n"s, 2, 0},
      // Without the option 141 and 138 are text, and LF is data.
      {"", "one \x8d\ntwo"s, "one \x8d\ntwo\r\n"s, 1, 0},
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

// Bit 7 is cleared before the trim, so bytes that become blanks then go with it.
TEST_P(ConvertLines, HighBitClearedBeforeTheTrim) {
  expectCases({
      {"H", "H\xe5llo \xa0"s, "Hello\r\n"s, 1, 0},
      {"H", "x\xa0\xa0 \xa0\r\n"s, "x\r\n"s, 1, 0},
      {"H", "\x9a\x80"s, "\x1a\x00\r\n"s, 1, 0},
      {"HE", "\x9a\x80"s, "\r\n"s, 1, 0},
      {"HE", "a\x89\x8c"s, "a\r\n"s, 1, 0},
      {"HE", "a\x8d"s, "a\r\n"s, 1, 0},
      {"H", "\xc1\xe2\xff\x7f"s, "Ab\x7f\x7f\r\n"s, 1, 0},
      {"HL", "a\r\n\xa0\r\n\xa0\xa0\r\n\xa0\r\nb"s, "a\r\n\r\n\r\nb\r\n"s, 5, 1},
      {"", "\xc1\xe2"s, "\xc1\xe2\r\n"s, 1, 0},
      {"", "x\xa0"s, "x\xa0\r\n"s, 1, 0},
  });
}

// With Unix lines a lone LF ends a line too (LF CR and CR CR LF are one line end each)
// and every line is written with LF; NUL and 26 are as ever.
TEST_P(ConvertLines, UnixLines) {
  expectCases({
      {"U", "a\nb\n"s, "a\nb\n"s, 2, 0},
      {"U", "a\r\nb\rc\n"s, "a\nb\nc\n"s, 3, 0},
      {"U", "a\n\rb"s, "a\nb\n"s, 2, 0},
      {"U", "a \r\r\nb\r\r\n"s, "a\nb\n"s, 2, 0},
      {"", "a \r\r\nb"s, "a\r\n\r\nb\r\n"s, 3, 0},
      {"", "a\n\rb\r"s, "a\n\rb\r\n"s, 1, 0},
      {"U", "a\n\r\nb"s, "a\n\nb\n"s, 3, 0},
      {"U", "a\r\0\nb"s, "a\n\nb\n"s, 3, 0},
      {"U", "a  \n\tb \t\n"s, "a\n\tb \t\n"s, 2, 0},
      {"UE", "a  \n\tb \t\n"s, "a\n\tb\n"s, 2, 0},
      {"U", "x\x1ay\n"s, "x\n"s, 1, 0},
      {"U", "abc\n\0\0"s, "abc\n\n"s, 2, 0},
      {"UL", "\n\n\n\n"s, "\n\n"s, 4, 2},
      {"UI2", "a\n\nb"s, "  a\n\n  b\n"s, 3, 0},
      {"UJ", "a  b\r\nc   d\n"s, "a b\nc d\n"s, 2, 0},
      {"HU", "one \x8d\ntwo\n"s, "one\ntwo\n"s, 2, 0},
      {"HU",
       "a\x8a"
       "b\x8a\n"s,
       "a\nb\n\n"s, 3, 0},
      {"U", "\x8a\x8d\n"s, "\x8a\x8d\n"s, 1, 0},
  });
}

// Bytes 128-255 are written as the UTF-8 of their code page 437 characters, as the
// last step; with the high bit cleared none is left.
TEST_P(ConvertLines, Utf8Output) {
  expectCases({
      {"C", "\x82t\xe9\r\n"s, "\xc3\xa9t\xce\x98\r\n"s, 1, 0},
      {"C", "\xc4\xc4\xb0"s, "\xe2\x94\x80\xe2\x94\x80\xe2\x96\x91\r\n"s, 1, 0},
      {"C", "abc\x01  \r\n"s, "abc\x01\r\n"s, 1, 0},
      {"C", "x\xff"s, "x\xc2\xa0\r\n"s, 1, 0},
      {"CE", "x\xff"s, "x\xc2\xa0\r\n"s, 1, 0},
      {"HC", "\x82\xe1"s,
       "\x02"
       "a\r\n"s,
       1, 0},
      {"CU", "\xb0\n\x80\n"s, "\xe2\x96\x91\n\xc3\x87\n"s, 2, 0},
      {"CI2", "\x82\r\n\r\n"s, "  \xc3\xa9\r\n\r\n"s, 2, 0},
      {"CR1", "\x82\x82"s, "\xc3\xa9\r\n"s, 1, 0},
      {"CJ", "\x82  x"s, "\xc3\xa9 x\r\n"s, 1, 0},
      {"CL", "\r\n\r\n\r\n\x9b"s, "\r\n\r\n\xc2\xa2\r\n"s, 4, 1},
  });
}

// Every byte 128-255 becomes one UTF-8 character: the code page 437 glyph of that byte.
TEST_P(ConvertLines, Utf8OutputOfEveryUpperByte) {
  for (int b = 128; b < 256; ++b) {
    PipelineState state;
    const std::string output =
        convertText("<"s + static_cast<char>(b) + ">", settingsFrom("C", state), state);
    ASSERT_GE(output.size(), 6u) << b;
    ASSERT_EQ(output.front(), '<');
    ASSERT_EQ(output.substr(output.size() - 3), ">\r\n") << b;
    const std::string character = output.substr(1, output.size() - 4);
    const Utf8Form form = utf8Form(cp437ToUnicode(static_cast<uint8_t>(b)));
    EXPECT_EQ(character, std::string(form.bytes, form.size)) << b;
    EXPECT_TRUE(character.size() == 2 || character.size() == 3) << b;
  }
  // A few by their known forms, so the table is held to more than itself.
  const std::pair<int, const char*> known[] = {
      {130, "\u00e9"}, {196, "\u2500"}, {225, "\u00df"}, {255, "\u00a0"}, {176, "\u2591"}};
  for (const auto& [b, text] : known) {
    PipelineState state;
    EXPECT_EQ(convertText(std::string(1, static_cast<char>(b)), settingsFrom("C", state), state),
              std::string(text) + "\r\n")
        << b;
  }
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
      {"HJ",
       "a\xa0\xa0"
       "b"s,
       "a b\r\n"s, 1, 0},
      {"J",
       "a\xa0\xa0"
       "b"s,
       "a\xa0\xa0"
       "b\r\n"s,
       1, 0},
      {"JH", "\x8a  x"s, "\r\n  x\r\n"s, 2, 0},
      {"JH", "one\x8atwo  three"s, "one\r\ntwo three\r\n"s, 2, 0},
      {"JH",
       "a\xa0 \xa0"
       "b\xa0\xa0"s,
       "a b\r\n"s, 1, 0},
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
      {"138 after an LF read as CR LF, to 32,767", "H",
       std::string(MaxLineLength - 4, 'x') + "\n\x8ay", true},
      {"138 after an LF read as CR LF, to 32,768", "H",
       std::string(MaxLineLength - 3, 'x') + "\n\x8ay", false},
      {"32,768 bytes, Unix lines", "U", longest + "y", false},
      {"32,767 bytes written as UTF-8", "C", std::string(MaxLineLength, '\xdb'), true},
      {"138 kept at 32,767", "", oneShort + "\x8a", true},
      {"offset to 32,767", "I1", oneShort, true},
      {"offset to 32,768", "I1", longest, false},
      {"offset in and out of 32,768", "I3R3", longest, false},
      {"offset removed from 32,767", "R3", longest, true},
      {"un-justified, then offset to 32,767", "JI9", std::string(MaxLineLength - 11, 'x') + "  y",
       true},
      {"un-justified, then offset to 32,768", "JI9", std::string(MaxLineLength - 10, 'x') + "  y",
       false},
  };
  for (const LimitCase& c : cases) {
    for (size_t blockSize : {size_t{4096}, DefaultBlockSize}) {
      PipelineState state;
      RunSettings settings = settingsFrom(c.switches, state);
      std::string input = "first\r\n" + c.line + "\r\nlast\r\n";
      if (c.fits) {
        std::string output = convertText(input, settings, state, blockSize);
        EXPECT_EQ(state.LineCount, 3) << c.what;
        EXPECT_LE(output.size(), 4 * MaxLineLength) << c.what;
        continue;
      }
      MemoryOutput output;
      try {
        convertInto(output, input, settings, state, blockSize);
        ADD_FAILURE() << c.what << " was converted";
      } catch (const FileError& error) {
        EXPECT_EQ(error.failure, "Illegal function call") << c.what;
        EXPECT_EQ(error.action, "reading");
        EXPECT_NE(error.systemText.find("32,767 bytes"), std::string::npos) << c.what;
        EXPECT_EQ(error.fileName, "in.txt");
      }
      std::string offsetFirst = settings.InsertOffset && !settings.RemoveOffset
                                    ? std::string(settings.OffsetAmount, ' ')
                                    : "";
      EXPECT_EQ(output.bytes, offsetFirst + (settings.unixLines ? "first\n" : "first\r\n"))
          << c.what;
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

// The count takes in every line, dropped lines included, and the last is told at the end.
TEST_P(ConvertLines, ProgressCountsEveryLine) {
  std::string input = "a\r\n";
  for (int i = 0; i < 1300; ++i) input += "\r\n";
  PipelineState state;
  RunSettings settings = settingsFrom("L", state);
  ProgressLog log;
  convertText(input, settings, state, DefaultBlockSize, ProgressHook{&log, ProgressLog::record});
  ASSERT_FALSE(log.texts.empty());
  EXPECT_EQ(log.texts.back(), " 1301");
  EXPECT_EQ(state.DroppedCount, 1298);
}

// A stretch that ends no line (dot commands, which are not counted, or a paragraph
// joined over many soft returns) tells no count: the hook hears only counts that lines
// brought, never more often than lines were read, and the last at the end.
TEST_P(ConvertLines, ProgressOnlyForCountedLines) {
  std::string dots, paragraph;
  for (int i = 0; i < 400; ++i) dots += ".pa a dot command\r\n";
  for (int i = 0; i < 400; ++i) paragraph += "one line of a paragraph \x8d\n";
  const struct {
    const char* what;
    std::string input;
    const char* switches;
    int64_t lines;
  } cases[] = {
      {"dot commands, then a line", dots + "text\r\n", "W", 1},
      {"a paragraph joined", paragraph + "end\r\n", "WP", 1},
      {"a line, dot commands, a paragraph", "first\r\n" + dots + paragraph + "end\r\n", "EHUWP", 2},
  };
  for (const auto& c : cases) {
    PipelineState state;
    RunSettings settings = settingsFrom(c.switches, state);
    ProgressLog log;
    convertText(c.input, settings, state, DefaultBlockSize,
                ProgressHook{&log, ProgressLog::record});
    EXPECT_EQ(state.LineCount, c.lines) << c.what;
    EXPECT_LE(static_cast<int64_t>(log.texts.size()), state.LineCount) << c.what;
    ASSERT_FALSE(log.texts.empty()) << c.what;
    EXPECT_EQ(log.texts.back(), " " + std::to_string(c.lines)) << c.what;
    for (const std::string& text : log.texts) EXPECT_NE(text, " 0") << c.what;
  }
}

TEST_P(ConvertLines, NoProgressForAnEmptyFile) {
  PipelineState state;
  ProgressLog log;
  convertText(
      "\x1a"
      "abc",
      RunSettings{}, state, DefaultBlockSize, ProgressHook{&log, ProgressLog::record});
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(state.LineCount, 0);
}

// Memory that runs out during the conversion (a block the writer grows) is "Out of
// string space" for the file being converted.
TEST_P(ConvertLines, MemoryRunOutIsOutOfStringSpaceForTheFile) {
  PipelineState state;
  auto runOut = [](void*, int64_t) { throw std::bad_alloc(); };
  try {
    convertText("a\r\nb\r\n", RunSettings{}, state, DefaultBlockSize,
                ProgressHook{nullptr, runOut});
    ADD_FAILURE() << "converted";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message(),
              "linesweep: Out of string space: converting in.txt (Cannot allocate memory)");
  }
}

// The output full: the error reaches the caller, and the file holds what it took.
TEST_P(ConvertLines, AFullDiskEndsTheRun) {
  MemoryInput input{.bytes = "abc\r\ndef\r\n"};
  MemoryOutput output;
  output.room = 3;
  LineReader reader(memorySource(input));
  LineWriter writer(memorySink(output), 2);
  PipelineState state;
  try {
    convertLines(reader, writer, RunSettings{}, state, {});
    ADD_FAILURE() << "converted onto a full disk";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure, "Disk full");
    EXPECT_EQ(error.fileName, "out.txt");
  }
  EXPECT_EQ(output.bytes, "abc");
}

}  // namespace
