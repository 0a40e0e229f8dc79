#include "text_runs.h"

// A sanitizer's allocator answers an allocation it cannot make with its own report
// and an abort, unless it may return nothing as the system's does: the reader's test
// of memory that runs out needs the system's answer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using namespace std::string_literals;

struct ReaderCase {
  const char* what;
  std::string input;
  std::vector<std::string> lines;
};

// An LF directly after a CR belongs to that line end; a CR directly after a data LF is data
// itself. So "abc\n\r\rx" keeps its first CR and ends the line at the second. A NUL is dropped but
// still parts such a pair: in "a\r\0\nb" the LF opens the next line. Trailing NULs yield one empty
// line, a trailing 26 none. Literals are split after \x1a because a hex escape would swallow a
// following a to f.
const ReaderCase readerCases[] = {
    {"empty file", ""s, {}},
    {"starts with 26",
     "\x1a"
     "abc\r\n"s,
     {}},
    {"no line end", "abc"s, {"abc"}},
    {"CR and CR LF", "abc\rdef\r\n"s, {"abc", "def"}},
    {"CR CR LF", "abc\r\r\n"s, {"abc", ""}},
    {"LF is data", "abc\ndef\r\n"s, {"abc\ndef"}},
    {"CR after LF is data", "abc\n\rdef\r\n"s, {"abc\n\rdef"}},
    {"next CR ends the line", "abc\n\r\rx"s, {"abc\n\r", "x"}},
    {"LF-only lines are one line", "x\ny \nz  \n"s, {"x\ny \nz  \n"}},
    {"NUL between CR and LF", "a\r\0\nb\r\n"s, {"a", "\nb"}},
    {"NUL between LF and CR", "a\n\0\rb"s, {"a\n", "b"}},
    {"NUL is skipped", "ab\0c\r\n"s, {"abc"}},
    {"NULs after the last line end", "abc\r\n\0\0"s, {"abc", ""}},
    {"only a NUL", "\0"s, {""}},
    {"26 ends the data in a line",
     "abc\x1a"
     "def\r\n"s,
     {"abc"}},
    {"26 after a line end", "abc\r\n\x1a\r\nmore"s, {"abc"}},
    {"26 right after CR", "abc\r\x1a"s, {"abc"}},
    {"empty lines", "\r\n\r\n"s, {"", ""}},
    {"bare CRs", "\r\r"s, {"", ""}},
    {"bare CR between lines", "a\rb"s, {"a", "b"}},
    {"LF line after CR LF", "a\r\n\n"s, {"a", "\n"}},
    {"LF alone", "\n"s, {"\n"}},
    {"138 is data", "x\x8ay\r\n"s, {"x\x8ay"}},
    {"high bytes are data", "\xff\xe5\x80\r\n"s, {"\xff\xe5\x80"}},
};

// Every case through every block size: CR at the end of a block with its LF at the
// start of the next, lines across blocks, NULs at block edges.
TEST(LineReader, ReadsTheInputFormatAtEveryBlockSize) {
  for (const ReaderCase& c : readerCases) {
    for (size_t blockSize : testBlockSizes()) {
      EXPECT_EQ(readAllLines(c.input, blockSize), c.lines)
          << c.what << ": " << shown(c.input) << " with blocks of " << blockSize;
    }
  }
}

struct RulesCase {
  const char* what;
  ReadRules rules;
  std::string input;
  std::vector<std::string> lines;
};

constexpr ReadRules WordStar{true, false};
constexpr ReadRules Unix{false, true};
constexpr ReadRules Both{true, true};
constexpr ReadRules Extended{true, false, true};

const RulesCase rulesCases[] = {
    {"141 is CR",
     WordStar,
     "a\x8d"
     "b\x8d\n"
     "c\x8d\r\n"s,
     {"a", "b", "c", ""}},
    {"141 LF across a block", WordStar, "abc\x8d\nd"s, {"abc", "d"}},
    {"138 is CR LF",
     WordStar,
     "a\x8a"
     "b\x8a\n"s,
     {"a", "b", "\n"}},
    {"141 after an LF is data",
     WordStar,
     "a\n\x8d"
     "b\r"s,
     {"a\n\x8d"
      "b"}},
    {"138 after an LF is CR LF as data", WordStar, "a\n\x8a\rb\r"s, {"a\n\r\n\rb"}},
    {"138 and NUL", WordStar, "a\r\0\x8a\0\x8a"s, {"a", "", ""}},
    // A page break: 138 is the LF of the return before it.
    {"CR 138 is one line end",
     WordStar,
     "a\r\x8a"
     "b\r\x8a"s,
     {"a", "b"}},
    {"141 138 is one line end",
     WordStar,
     "a\x8d\x8a"
     "b\x8d\x8a\x8a"s,
     {"a", "b", ""}},
    // With extended characters a 141 or 138 between 27 and 28 is text; 13 never is.
    {"27 141 28 and 27 138 28 are text",
     Extended,
     "a\x1b\x8d\x1c"
     "b\x1b\x8a\x1c\x8d\n"s,
     {"a\x1b\x8d\x1c"
      "b\x1b\x8a\x1c"}},
    {"27 141 without 28", Extended, "a\x1b\x8dxb\x1b\x8a"s, {"a\x1b", "xb\x1b"}},
    {"27 141 at the end of the data", Extended, "a\x1b\x8d"s, {"a\x1b"}},
    {"27 141 before 26", Extended, "a\x1b\x8d\x1a\x1c"s, {"a\x1b"}},
    {"27 141 then LF", Extended, "a\x1b\x8d\nb"s, {"a\x1b", "b"}},
    {"a NUL separates 27 and 141", Extended, "a\x1b\0\x8d\x1c"s, {"a\x1b", "\x1c"}},
    {"27 13 28 ends the line",
     Extended,
     "a\x1b\r\x1c"
     "b"s,
     {"a\x1b",
      "\x1c"
      "b"}},
    {"27 141 28 without the rule", WordStar, "a\x1b\x8d\x1c"s, {"a\x1b", "\x1c"}},
    {"26 ends the data", WordStar, "a\x8d\x1a\x8d"s, {"a"}},
    {"high bytes otherwise data", WordStar, "\xe5\xa0\x8b\r\n"s, {"\xe5\xa0\x8b"}},
    {"LF ends a line", Unix, "a\nb\n"s, {"a", "b"}},
    {"CR, CR LF and LF", Unix, "a\rb\r\nc\nd"s, {"a", "b", "c", "d"}},
    {"LF CR is one line end", Unix, "a\n\rb\n\r"s, {"a", "b"}},
    {"CR CR LF is one line end", Unix, "a\r\r\nb\r\r\n"s, {"a", "b"}},
    {"CR CR without LF is two", Unix, "a\r\rb"s, {"a", "", "b"}},
    {"CR CR at the end of the data", Unix, "a\r\r"s, {"a", ""}},
    {"CR CR before 26", Unix, "a\r\r\x1a\n"s, {"a", ""}},
    {"CR CR CR LF", Unix, "a\r\r\r\nb"s, {"a", "", "b"}},
    {"LF CR LF", Unix, "a\n\r\nb"s, {"a", "", "b"}},
    {"CR LF CR", Unix, "a\r\n\rb"s, {"a", "", "b"}},
    {"NUL inside CR CR LF", Unix, "a\r\0\r\nb"s, {"a", "", "b"}},
    {"CR CR LF without Unix lines", WordStar, "a\r\r\nb"s, {"a", "", "b"}},
    {"NUL between CR and LF", Unix, "a\r\0\nb"s, {"a", "", "b"}},
    {"NUL skipped", Unix, "a\0b\n\0"s, {"ab", ""}},
    {"138 and 141 are text", Unix, "\x8a\x8d\n"s, {"\x8a\x8d"}},
    {"141 LF with both, LF 141 is LF CR", Both, "a\x8d\nb\n\x8d"s, {"a", "b"}},
    {"CR CR 138",
     Both,
     "a\r\r\x8a"
     "b"s,
     {"a", "b"}},
    {"138 with both",
     Both,
     "a\n\x8a"
     "b"s,
     {"a", "", "b"}},
};

// The reading rules that the switches add, through every block size.
TEST(LineReader, ReadsWithTheAddedRulesAtEveryBlockSize) {
  for (const RulesCase& c : rulesCases) {
    for (size_t blockSize : testBlockSizes()) {
      EXPECT_EQ(readAllLines(c.input, blockSize, c.rules), c.lines)
          << c.what << ": " << shown(c.input) << " with blocks of " << blockSize;
    }
  }
}

TEST(LineReader, LongLinesAcrossManyBlocks) {
  std::string first(300, 'a'), second(MaxLineLength, 'b'), third(5000, 'c');
  std::string input = first + "\r\n" + second + "\r" + third;
  std::vector<std::string> lines = {first, second, third};
  for (size_t blockSize : {size_t{1}, size_t{64}, size_t{4096}, size_t{65536}, DefaultBlockSize})
    EXPECT_TRUE(readAllLines(input, blockSize) == lines) << blockSize;
}

TEST(LineReader, StaysAtTheEnd) {
  MemoryInput input{.bytes =
                        "a\x1a"
                        "b\r\n"};
  LineReader reader(memorySource(input));
  ASSERT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "a");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.readLine(), "");
  EXPECT_TRUE(reader.atEnd());
}

// The source is closed once, by close or by the reader's end, whichever comes first.
TEST(LineReader, SizeIsTheWholeFileAndSurvivesClose) {
  MemoryInput input{.bytes =
                        "abc\r\n\x1a"
                        "after the end"};
  {
    LineReader reader(memorySource(input));
    while (!reader.atEnd()) reader.readLine();
    EXPECT_EQ(reader.size(), 19);
    reader.close();
    EXPECT_EQ(input.closes, 1);
    EXPECT_EQ(reader.size(), 19);
    EXPECT_TRUE(reader.atEnd());
  }
  EXPECT_EQ(input.closes, 1);
  { LineReader unclosed(memorySource(input)); }
  EXPECT_EQ(input.closes, 2);
}

// The longest line passes; one byte more ends the run with the file's name. NULs are
// not part of a line and do not count.
TEST(LineReader, LineLengthLimit) {
  struct LimitCase {
    const char* what;
    std::string line;
    bool fits;
  };
  const LimitCase cases[] = {
      {"32,767 bytes", std::string(MaxLineLength, 'x'), true},
      {"32,768 bytes", std::string(MaxLineLength + 1, 'x'), false},
      {"32,767 bytes and NULs", std::string(MaxLineLength, 'x') + "\0\0"s, true},
      {"32,768 bytes with an LF", std::string(MaxLineLength, 'x') + "\n", false},
      {"far too long", std::string(3 * DefaultBlockSize, 'x'), false},
  };
  for (const LimitCase& c : cases) {
    for (size_t blockSize : {size_t{1000}, DefaultBlockSize}) {
      MemoryInput input{.bytes = "before\r\n" + c.line + "\r\nafter\r\n"};
      LineReader reader(memorySource(input), blockSize);
      ASSERT_FALSE(reader.atEnd());
      EXPECT_EQ(reader.readLine(), "before");
      if (c.fits) {
        EXPECT_EQ(reader.readLine().size(), MaxLineLength) << c.what;
        continue;
      }
      try {
        reader.readLine();
        ADD_FAILURE() << c.what << " was read with blocks of " << blockSize;
      } catch (const FileError& error) {
        EXPECT_EQ(error.failure, "Illegal function call") << c.what;
        EXPECT_EQ(error.action, "reading");
        // Only CR ends a line: a file of LF-only lines is one long line, and the
        // message says what the user may have.
        EXPECT_NE(error.systemText.find("may end in LF alone; /U reads them as lines"),
                  std::string::npos);
        EXPECT_EQ(error.fileName, "in.txt");
      }
    }
  }
}

// Memory that runs out as the reader's blocks are made is "Out of string space" for
// its source, and the source it was given is closed.
TEST(LineReader, BlocksWithoutMemoryAreOutOfStringSpaceForTheFile) {
  // A pipe tells no size, so the block is not fitted to the data: this one is more
  // than any system has.
  MemoryInput input{.bytes = "a\r\n", .name = "PIPE.TXT", .steady = false};
  try {
    LineReader reader(memorySource(input), size_t{1} << 52);
    ADD_FAILURE() << "a reader with a block of 4 PiB";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message(),
              "linesweep: Out of string space: reading PIPE.TXT (Cannot allocate memory)");
  }
  EXPECT_EQ(input.closes, 1) << "the reader's source is not closed once";
}

}  // namespace
