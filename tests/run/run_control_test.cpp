#include "run/run_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "run/closing_summary.h"
#include "run/file_set.h"
#include "run/progress_cells.h"
#include "run_fixture.h"
#include "toolkit/keys.h"

namespace {

class RunControl : public RunFixture {
 protected:
  // The inside of the summary box on a row, blanks trimmed at both ends.
  std::string summaryRow(int row) { return trimmed(textAt(*console.finalScreen, row, 3, 75)); }
  static std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
  }
  int run(const std::string& tail) {
    int code = runLineSweep(tk, std::vector<std::string>{tail});
    EXPECT_TRUE(console.finalScreen.has_value());
    EXPECT_EQ(console.keysLeft(), 0u) << "the run did not ask as often as scripted";
    return code;
  }
  int runWords(const std::vector<std::string>& arguments) {
    missed.clear();
    told.clear();
    int code = runLineSweep(tk, arguments, RunCaller{.told = &told});
    for (const ToldLine& line : told) missed.push_back(line.text);
    EXPECT_TRUE(console.finalScreen.has_value());
    EXPECT_EQ(console.keysLeft(), 0u) << "the run did not ask as often as scripted";
    return code;
  }
  std::vector<std::string> missed;  // the texts of told
  std::vector<ToldLine> told;
};

TEST_F(RunControl, ConvertsOneFileAndShowsTheSummary) {
  writeFile("NAME.TXT", "one  \r\ntwo\t\f\r\n\r\nthree");
  EXPECT_EQ(run("name.txt/e"), 0);
  EXPECT_EQ(readFile("NAME.TX@"), "one\r\ntwo\r\n\r\nthree\r\n");
  EXPECT_EQ(summaryRow(5), "Converted  \"NAME.TXT\"  To  \"NAME.TX@\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 4     Lines Of Text Output = 4");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 21   Output Bytes = 19   Difference = 2");
  EXPECT_TRUE(console.screensAtKeys.empty());  // nothing was asked
}

TEST_F(RunControl, HighBitSwitchClearsBitSeven) {
  writeFile("WS.TXT", std::string("A\xE2\x63 ") + "\r\n");
  run("WS.TXT/H");
  EXPECT_EQ(readFile("WS.TX@"), "Abc\r\n");
}

// From the command line or from the dialogue's answers (which replace any switch), the
// WordStar conversion is on exactly when it was asked for last.
TEST_F(RunControl, TheWordStarConversionIsOnWhicheverWayTheSettingsCame) {
  // The dialogue: the introduction, the name, its confirmation, then the six fields
  // (no offsets, no blank-line limit, WordStar as given, no un-justify or escapes)
  // and the form's confirmation.
  auto dialogue = [](const char* name, const char* wordStar) {
    return std::vector<std::string>{
        "x", std::string(name) + "\r", "\r", "n", "n", "n", wordStar, "n", "n", "y"};
  };
  const struct {
    const char* file;
    std::vector<std::string> arguments;
    std::vector<std::string> keys;
    bool wordStar;
  } cases[] = {
      {"H1.TXT", {"H1.TXT/H"}, {}, true},
      {"H2.TXT", {"H2.TXT"}, {}, false},
      {"H3.TXT", {"H3.TXT", "/H"}, {}, true},
      {"H4.TXT", {""}, dialogue("h4.txt", "y"), true},
      {"H5.TXT", {"/H"}, dialogue("h5.txt", "n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(c.file, std::string("A\xE2\x63 ") + "\r\n");
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    for (const std::string& key : c.keys) fresh.pushText(key);
    RunState run;
    EXPECT_EQ(runLineSweep(freshTk, c.arguments, run), ExitSuccess);
    EXPECT_EQ(fresh.keysLeft(), 0u);
    EXPECT_EQ(run.settings.ClearHighBit, c.wordStar);
    std::string output = c.file;
    output.back() = '@';
    EXPECT_EQ(readFile(output), c.wordStar ? "Abc\r\n" : "A\xE2\x63\r\n");
  }
}

// Each file's screen is the one drawn whole for it, whatever the file before left on
// the screen (a question, a longer name, a line count): the same as a run of that
// file alone shows, cell for cell, colours and cursor too.
TEST_F(RunControl, EachFileScreenIsTheOneItsFileAloneGets) {
  const char* files[] = {"A.TXT", "BBBBBBBB.TXT", "C.TXT"};
  for (const char* file : files) {
    writeFile(file, "one  \r\ntwo\r\n");
    std::string output = file;
    output.back() = '@';
    writeFile(output, "old");
  }
  console.pushText("nYY");
  run("*.TXT");
  ASSERT_EQ(console.screensAtKeys.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i]);
    MemoryConsole alone;
    Toolkit aloneTk{alone};
    alone.pushText("Y");
    EXPECT_EQ(runLineSweep(aloneTk, std::vector<std::string>{files[i]}), ExitSuccess);
    ASSERT_EQ(alone.screensAtKeys.size(), 1u);
    const ScreenModel& expected = alone.screensAtKeys[0];
    const ScreenModel& shown = console.screensAtKeys[i];
    EXPECT_TRUE(shown.cells == expected.cells);
    EXPECT_EQ(shown.cursor, expected.cursor);
    EXPECT_EQ(shown.foreground, expected.foreground);
    EXPECT_EQ(shown.background, expected.background);
    EXPECT_EQ(shown.border, expected.border);
  }
}

TEST_F(RunControl, EachFileOfAPatternGetsItsOwnScreenAndCounters) {
  writeFile("A.TXT", "1\r\n2\r\n3\r\n");
  writeFile("B.TXT", "only\r\n");
  writeFile("C.TXT", "x  \r\ny\r\n");
  for (const char* output : {"A.TX@", "B.TX@", "C.TX@"}) writeFile(output, "old");
  console.pushText("Y\ry");  // Y, Enter and y all consent
  run("*.TXT");

  EXPECT_EQ(readFile("A.TX@"), "1\r\n2\r\n3\r\n");
  EXPECT_EQ(readFile("B.TX@"), "only\r\n");
  EXPECT_EQ(readFile("C.TX@"), "x\r\ny\r\n");
  ASSERT_EQ(console.screensAtKeys.size(), 3u);
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const ScreenModel& screen = console.screensAtKeys[i];
    EXPECT_EQ(trimmed(rowText(screen, 8).substr(11, 58)),
              "READING: \"" + std::string(names[i]) + ".TXT\"");
    EXPECT_EQ(trimmed(rowText(screen, 10).substr(11, 58)),
              "CREATING: \"" + std::string(names[i]) + ".TX@\"");
    // The label from column 26, its four blanks waiting for the line number.
    EXPECT_EQ(textAt(screen, 12, 26, 27), "Working On Line Number:    ");
    EXPECT_EQ(attributeAt(screen, 12, 26), 14);
    EXPECT_EQ(attributeAt(screen, 8, 30), 15);
    EXPECT_EQ(textAt(screen, 25, 25, 30), std::string(30, ' '));
    EXPECT_EQ(attributeAt(screen, 25, 30), 23);
    EXPECT_EQ(screen.at(6, 10).code, 201);  // the progress box
    EXPECT_EQ(attributeAt(screen, 6, 10), 63);
    EXPECT_EQ(screen.background, 1);
    // The overwrite question over it.
    EXPECT_NE(rowText(screen, 17).find(" OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N): "),
              std::string::npos);
  }
  EXPECT_EQ(summaryRow(5), "Converted  \"*.TXT\"  To  \"C.TX@\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 2     Lines Of Text Output = 2");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 8   Output Bytes = 6   Difference = 2");
}

TEST_F(RunControl, TheLastFileDeclinedKeepsTheSizesOfThePairBefore) {
  writeFile("A.TXT", "abc   \r\n");
  writeFile("B.TXT", "b\r\n");
  writeFile("B.TX@", "keep me");
  console.pushText("n");
  run("*.TXT");
  EXPECT_EQ(readFile("A.TX@"), "abc\r\n");
  EXPECT_EQ(readFile("B.TX@"), "keep me");
  EXPECT_EQ(summaryRow(5), "Converted  \"*.TXT\"  To  \"B.TX@\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 8   Output Bytes = 5   Difference = 3");
}

struct AnswerCase {
  const char* label;
  std::string keys;
  bool overwrites;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.label; }

class OverwriteAnswer : public RunControl, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OverwriteAnswer, OnlyYOrEnterReplacesTheFile) {
  writeFile("REPORT.TXT", "new  \r\n");
  writeFile("REPORT.TX@", "old contents");
  console.pushText(GetParam().keys);
  run("REPORT.TXT");
  EXPECT_EQ(readFile("REPORT.TXT"), "new  \r\n");
  if (GetParam().overwrites) {
    EXPECT_EQ(readFile("REPORT.TX@"), "new\r\n");
    EXPECT_EQ(summaryRow(9), "Input Bytes = 7   Output Bytes = 5   Difference = 2");
  } else {
    EXPECT_EQ(readFile("REPORT.TX@"), "old contents");
    EXPECT_EQ(summaryRow(5), "Converted  \"REPORT.TXT\"  To  \"REPORT.TX@\"");
    EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
    EXPECT_EQ(summaryRow(9), "Input Bytes = 0   Output Bytes = 0   Difference = 0");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OverwriteAnswer,
    ::testing::Values(AnswerCase{"Y", "Y", true}, AnswerCase{"y", "y", true},
                      AnswerCase{"Enter", "\r", true}, AnswerCase{"N", "N", false},
                      AnswerCase{"Esc", "\x1b", false},
                      AnswerCase{"F1", std::string{'\0', static_cast<char>(Scan::F1)}, false},
                      AnswerCase{"F10", std::string{'\0', static_cast<char>(Scan::F10)}, false},
                      // A refused key beeps and the question waits on.
                      AnswerCase{"XthenN", "xN", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.label; });

TEST_F(RunControl, EveryOverwriteDeclined) {
  writeFile("A.TXT", "a\r\n");
  writeFile("B.TXT", "b\r\n");
  writeFile("A.TX@", "1");
  writeFile("B.TX@", "2");
  console.pushText("nn");
  run("?.TXT");
  EXPECT_EQ(readFile("A.TX@"), "1");
  EXPECT_EQ(readFile("B.TX@"), "2");
  EXPECT_EQ(summaryRow(5), "Converted  \"?.TXT\"  To  \"B.TX@\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 0   Output Bytes = 0   Difference = 0");
}

// Two inputs whose outputs meet in one name, whatever case it is spelled in: the
// first one's copy is kept, never replaced or asked about, and the second is a bad
// file naming both, also when every answer is yes.
TEST_F(RunControl, NamesThatShareAnOutputNeverCostTheFirstCopy) {
  using V = std::vector<std::string>;
  const struct {
    V arguments;
    const char* first;
    const char* second;
    const char* output;
    const char* told;
  } cases[] = {
      {V{"LETTER1", "LETTER2"}, "LETTER1", "LETTER2", "LE@",
       "linesweep: LETTER2: not converted: its output LE@ was written from LETTER1 in this run"},
      {V{"REPORT.TXT", "report.txt"}, "REPORT.TXT", "report.txt", "REPORT.TX@",
       "linesweep: report.txt: not converted: its output REPORT.TX@ was written from "
       "REPORT.TXT in this run"},
      // One DOS name that finds both files of a search.
      {V{"Report.Txt"}, "REPORT.TXT", "report.txt", "REPORT.TX@",
       "linesweep: report.txt: not converted: its output REPORT.TX@ was written from "
       "REPORT.TXT in this run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    std::filesystem::remove_all(dir / "case");
    std::filesystem::create_directory(dir / "case");
    std::filesystem::current_path(dir / "case");
    writeFile(c.first, "first\r\n");
    writeFile(c.second, "second\r\n");
    for (bool yes : {false, true}) {
      SCOPED_TRACE(yes ? "an older output, and yes to everything" : "no output before");
      if (yes) writeFile(c.output, "older");
      MemoryConsole fresh;
      Toolkit freshTk{fresh};
      if (yes) fresh.pushText("y");  // replaces the older output, for the first file
      fresh.pushText("x");           // closes the notice of the second
      std::vector<ToldLine> lines;
      EXPECT_EQ(runLineSweep(freshTk, c.arguments, RunCaller{.told = &lines}), ExitFileFailed);
      EXPECT_EQ(fresh.keysLeft(), 0u);
      EXPECT_EQ(readFile(c.output), "first\r\n");
      EXPECT_EQ(lines, std::vector<ToldLine>{{c.told}});
      EXPECT_EQ(fresh.questionsAbout.size(), yes ? 2u : 1u);  // the overwrite, the notice
      const ScreenModel& notice = fresh.screensAtKeys.back();
      EXPECT_NE(
          rowText(notice, 22)
              .find(" OUTPUT WRITTEN IN THIS RUN: \"" + std::string(c.second) + "\" SKIPPED: "),
          std::string::npos);
    }
    std::filesystem::current_path(dir);
  }
}

TEST_F(RunControl, PatternWithADirectoryReadsThereAndWritesHere) {
  writeFile("sub/Docs/a.txt", "away \r\n");
  writeFile("sub/Docs/B.TXT", "b\r\n");
  run("SUB\\DOCS\\*.TXT");
  EXPECT_EQ(readFile("a.tx@"), "away\r\n");
  EXPECT_EQ(readFile("B.TX@"), "b\r\n");
  EXPECT_FALSE(std::filesystem::exists("sub/Docs/a.tx@"));
  // Sorted by the upper-cased names, so B.TXT comes last.
  EXPECT_EQ(summaryRow(5), "Converted  \"SUB\\DOCS\\*.TXT\"  To  \"B.TX@\"");
}

TEST_F(RunControl, ParentDirectoryPatternFromASubdirectory) {
  writeFile("docs/NOTE.TXT", "n\r\n");
  std::filesystem::create_directories("work");
  std::filesystem::current_path("work");
  run("..\\DOCS\\NOTE.TXT");
  EXPECT_EQ(readFile("NOTE.TX@"), "n\r\n");
}

TEST_F(RunControl, EmptyInputGivesAnEmptyOutput) {
  writeFile("EMPTY.TXT", "");
  run("EMPTY.TXT");
  EXPECT_TRUE(std::filesystem::exists("EMPTY.TX@"));
  EXPECT_EQ(readFile("EMPTY.TX@"), "");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 0   Output Bytes = 0   Difference = 0");
}

TEST_F(RunControl, NoMatchingFileShowsThePopupAndNoFile) {
  console.pushText("x");  // any answer; "x" is refused and beeps, then the N ends it
  console.pushText("N");
  run("NOSUCH.TXT/E");
  ASSERT_FALSE(console.screensAtKeys.empty());
  EXPECT_NE(
      rowText(console.screensAtKeys[0], 22).find(" UNABLE TO LOCATE \"NOSUCH.TXT\" INPUT FILE: "),
      std::string::npos);
  EXPECT_EQ(summaryRow(5), "Converted  \"NO FILE\"  To  \"NO FILE\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
  EXPECT_EQ(summaryRow(9), "");
}

TEST_F(RunControl, LongUnmatchedNameKeepsThePopupOnTheScreen) {
  const std::string name = "SOME\\VERY\\LONG\\DIRECTORY\\PATH\\THAT\\IS\\NOT\\THERE\\MISSING.TXT";
  console.pushText("\x1b");
  run(name);
  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  const ScreenModel& screen = console.screensAtKeys[0];
  const std::string row = rowText(screen, 22);
  // Shortened in the middle: the start and the file's own end stay.
  EXPECT_NE(
      row.find(" UNABLE TO LOCATE \"SOME\\VERY\\LONG\\DIRECT...RE\\MISSING.TXT\" INPUT FILE: "),
      std::string::npos)
      << row;
  // The longest prompt that fits: the frame spans columns 1 to 79.
  EXPECT_EQ(screen.at(22, 1).code, 186);
  EXPECT_EQ(screen.at(22, 79).code, 186);
  EXPECT_EQ(screen.at(21, 1).code, 201);
  // The question names the whole name for a console that tells it in words.
  ASSERT_EQ(console.questionsAbout.size(), 1u);
  EXPECT_EQ(console.questionsAbout[0], name);
  EXPECT_EQ(summaryRow(5), "Converted  \"NO FILE\"  To  \"NO FILE\"");
}

// A name of `length` characters, each cell telling where it stood, ending in ".txt".
std::string longName(std::size_t length) {
  std::string name = "n";
  for (std::size_t i = 1; name.size() + 4 < length; ++i) name += static_cast<char>('0' + i % 10);
  return name + ".txt";
}

// Names of every length stay inside the frames of the per-file screen, the overwrite
// popup and the summary; a name that fits is shown whole.
TEST_F(RunControl, NamesOfEveryLengthStayInsideTheirFrames) {
  for (std::size_t length : {12u, 38u, 39u, 46u, 56u, 90u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = longName(length);
    std::string output = name;
    output.back() = '@';
    writeFile(name, "x  \r\n");
    writeFile(output, "old");
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    fresh.pushText("n");
    EXPECT_EQ(runLineSweep(freshTk, {name}), ExitSuccess);
    ASSERT_EQ(fresh.screensAtKeys.size(), 1u);
    const ScreenModel& screen = fresh.screensAtKeys[0];
    // The box of the per-file screen: sides at columns 10 and 71, its margins blank.
    for (int row = 7; row <= 13; ++row) {
      EXPECT_EQ(screen.at(row, 10).code, 186) << "row " << row;
      EXPECT_EQ(screen.at(row, 71).code, 186) << "row " << row;
      EXPECT_EQ(screen.at(row, 11).code, ' ') << "row " << row;
      EXPECT_EQ(screen.at(row, 70).code, ' ') << "row " << row;
    }
    const std::string reading = trimmed(textAt(screen, 8, 12, 58));
    const std::string creating = trimmed(textAt(screen, 10, 12, 58));
    if (length <= 46) {
      EXPECT_EQ(reading, "READING: \"" + name + "\"");
    } else {
      EXPECT_EQ(reading.substr(0, 10 + 24), "READING: \"" + name.substr(0, 24));
      EXPECT_NE(reading.find("..."), std::string::npos);
      EXPECT_EQ(reading.substr(reading.size() - 5), ".txt\"");
    }
    if (length <= 45) {
      EXPECT_EQ(creating, "CREATING: \"" + output + "\"");
    } else {
      EXPECT_NE(creating.find("..."), std::string::npos);
      EXPECT_EQ(creating.substr(creating.size() - 5), ".tx@\"");
    }
    // The popup stands over the screen as ever.
    EXPECT_NE(rowText(screen, 17).find("OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):"),
              std::string::npos);
    EXPECT_EQ(fresh.questionsAbout, std::vector<std::string>{output});

    // The summary: the names row inside the white field, the box sides intact.
    ASSERT_TRUE(fresh.finalScreen.has_value());
    const ScreenModel& summary = *fresh.finalScreen;
    EXPECT_EQ(summary.at(5, 1).code, 186);
    EXPECT_EQ(summary.at(5, 79).code, 186);
    EXPECT_EQ(summary.at(5, 2).code, ' ');
    EXPECT_EQ(summary.at(5, 78).code, ' ');
    // A name that names a file as written is shown as written.
    const std::string names = trimmed(textAt(summary, 5, 3, 75));
    if (length <= 26) {
      EXPECT_EQ(names, "Converted  \"" + name + "\"  To  \"" + output + "\"");
    } else {
      EXPECT_EQ(names.substr(0, 12 + 10), "Converted  \"" + name.substr(0, 10));
      EXPECT_NE(names.find(".txt\"  To  \"n"), std::string::npos) << names;
      EXPECT_EQ(names.substr(names.size() - 5), ".tx@\"");
    }
    std::filesystem::remove(name);
    std::filesystem::remove(output);
  }
}

// A UTF-8 name is drawn in code page 437 (Ä is 142, a character the code page lacks
// is '?'); the files keep their own names, byte for byte.
TEST_F(RunControl, Utf8NamesAreShownInCodePage437AndUsedAsTheyAre) {
  const std::string name = "\xc3\x84rger \xe2\x82\xac.txt";  // "Ärger €.txt"
  const std::string output = "\xc3\x84rger \xe2\x82\xac.tx@";
  writeFile(name, "x  \r\n");
  writeFile(output, "old");
  console.pushText("y");
  EXPECT_EQ(runWords({name}), ExitSuccess);
  EXPECT_EQ(readFile(output), "x\r\n");
  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  const ScreenModel& screen = console.screensAtKeys[0];
  EXPECT_EQ(trimmed(textAt(screen, 8, 12, 58)), "READING: \"\x8erger ?.txt\"");
  EXPECT_EQ(trimmed(textAt(screen, 10, 12, 58)), "CREATING: \"\x8erger ?.tx@\"");
  EXPECT_EQ(console.questionsAbout, std::vector<std::string>{output});
  EXPECT_EQ(summaryRow(5), "Converted  \"\x8erger ?.txt\"  To  \"\x8erger ?.tx@\"");
}

// A y typed before the question was shown (while the file before was converted, or
// before the run began) answers nothing: the question waits for a key typed after.
TEST_F(RunControl, KeysTypedAheadAnswerNoQuestion) {
  writeFile("A.TXT", "a  \r\n");
  writeFile("B.TXT", "b  \r\n");
  writeFile("A.TX@", "old a");
  writeFile("B.TX@", "old b");
  console.pushTypedAhead("y");
  console.pushText("y");
  console.pushTypedAhead("y");
  console.pushText("n");
  run("?.TXT");
  EXPECT_EQ(readFile("A.TX@"), "a\r\n");
  EXPECT_EQ(readFile("B.TX@"), "old b");
  EXPECT_EQ(console.typedAheadDropped, 2);
  EXPECT_EQ(console.questionsAbout, (std::vector<std::string>{"A.TX@", "B.TX@"}));
  EXPECT_FALSE(console.asking);
}

TEST_F(RunControl, RejectedNamesEndInTheSummaryWithNoOutput) {
  const struct {
    const char* tail;
    bool badWildcard;
    const char* shown;
  } cases[] = {
      {"*.*", true, "*.*"},           {"NAME.*", true, "NAME.*"},
      {"name.???", true, "NAME.???"}, {"PROG.EXE", false, "PROG.EXE"},
      {"*.com/e", false, "*.COM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    fresh.pushText("n");
    EXPECT_EQ(runLineSweep(freshTk, std::vector<std::string>{c.tail}), ExitNameMissed);
    ASSERT_EQ(fresh.screensAtKeys.size(), 1u);
    const ScreenModel& notice = fresh.screensAtKeys[0];
    if (c.badWildcard) {
      EXPECT_NE(rowText(notice, 8).find("<<<<<   BAD WILDCARD IN FILE NAME   >>>>>"),
                std::string::npos);
      EXPECT_NE(rowText(notice, 12).find("'FILENAME.?\?\?' Are NOT Okay: "), std::string::npos);
      EXPECT_EQ(notice.at(6, 10).code, 201);
      EXPECT_EQ(attributeAt(notice, 6, 10), 79);
      EXPECT_EQ(notice.cursor.row, 12);
      EXPECT_TRUE(notice.cursor.visible);
    } else {
      EXPECT_NE(rowText(notice, 11).find("FILE NAMES WITH .EXE or .COM ARE NOT TEXT FILES: "),
                std::string::npos);
    }
    // The notice is drawn over the screen as it was: a full block cursor, no clearing.
    EXPECT_EQ(notice.cursor.startLine, 0);
    EXPECT_EQ(notice.cursor.stopLine, 7);
    EXPECT_EQ(rowText(notice, 1), std::string(80, ' '));
    ASSERT_EQ(fresh.toneLog.size(), 1u);  // the alert beep
    console.finalScreen = fresh.finalScreen;
    EXPECT_EQ(summaryRow(5), "Converted  \"" + std::string(c.shown) + "\"  To  \"NO FILE\"");
    EXPECT_EQ(summaryRow(9), "");
  }
}

TEST_F(RunControl, OnlyTheLastCharacterMakesABadWildcard) {
  const struct {
    const char* tail;
    const char* input;
    const char* output;
  } cases[] = {
      {"*.D?C", "X.DOC", "X.DO@"},
      {"*.", "README", "RE@"},
      {"*.*M", "RUN.COM", "RUN.CO@"},  // passes both checks and finds the .COM file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::filesystem::path own = dir / c.output;
    std::filesystem::create_directories(own);
    std::filesystem::current_path(own);
    writeFile(c.input, "text \r\n");
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    runLineSweep(freshTk, std::vector<std::string>{c.tail});
    EXPECT_EQ(readFile(c.output), "text\r\n");
  }
}

TEST_F(RunControl, EscapeOnTheOptionsFormNamesNoOutputDespiteThePreview) {
  console.pushText("x");        // the introduction
  console.pushText("a.txt\r");  // the file name, previewed as A.TX@
  console.pushText("y");        // the entries are correct
  console.pushText("\x1b");     // ESC on the first field of the options form
  EXPECT_EQ(runWords({}), ExitSuccess);
  EXPECT_EQ(summaryRow(5), "Converted  \"A.TXT\"  To  \"NO FILE\"");
  EXPECT_EQ(summaryRow(9), "");
}

TEST_F(RunControl, EmptyFileSpecStartsTheDialogue) {
  for (const char* tail : {"", "/H", "NAME.TXT /E", "NAME.TXT "}) {
    SCOPED_TRACE(tail);
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    fresh.pushText("x");     // the introduction waits for any key
    fresh.pushText("\x1b");  // ESC in the file-name field leaves the dialogue
    EXPECT_EQ(runLineSweep(freshTk, std::vector<std::string>{tail}), 0);
    ASSERT_EQ(fresh.screensAtKeys.size(), 2u);
    EXPECT_EQ(fresh.screensAtKeys[0].background, 1);  // a dialogue screen, not a notice
    console.finalScreen = fresh.finalScreen;
    EXPECT_EQ(summaryRow(5), "Converted  \"NO FILE\"  To  \"NO FILE\"");
    EXPECT_EQ(summaryRow(9), "");
  }
}

TEST_F(RunControl, OutputThatIsTheInputStopsWithFileAlreadyOpen) {
  writeFile("NAME.TX@", "precious  \r\n");
  writeFile("LINKED.TXT", "linked  \r\n");
  std::filesystem::create_symlink("LINKED.TXT", "LINKED.TX@");
  writeFile("HARD.TXT", "hard  \r\n");
  std::filesystem::create_hard_link("HARD.TXT", "HARD.TX@");
  const struct {
    const char* tail;
    const char* input;
    const char* bytes;
  } cases[] = {
      {"NAME.TX@", "NAME.TX@", "precious  \r\n"},
      {"LINKED.TXT", "LINKED.TXT", "linked  \r\n"},
      {"HARD.TXT", "HARD.TXT", "hard  \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    fresh.pushText("Y");
    try {
      runLineSweep(freshTk, std::vector<std::string>{c.tail});
      ADD_FAILURE() << "the run went on";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, "File already open");
    }
    EXPECT_FALSE(fresh.finalScreen.has_value());
    EXPECT_EQ(readFile(c.input), c.bytes);
  }
}

TEST_F(RunControl, FileErrorLeavesNoPartialOutput) {
  // A line past 32,767 bytes ends the run; no output is made of the lines before it.
  writeFile("LONG.TXT", "kept \r\n" + std::string(40000, 'x') + "\r\nafter\r\n");
  try {
    runLineSweep(tk, std::vector<std::string>{"LONG.TXT"});
    ADD_FAILURE() << "the run went on";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure, "Illegal function call");
  }
  EXPECT_FALSE(std::filesystem::exists("LONG.TX@"));
}

// The summary's figures come from the run as it ends: the counts of the last file
// found, and the sizes of the open pair while an output is named; every file is closed.
TEST_F(RunControl, SummaryFiguresReadTheOpenPairThenCloseIt) {
  writeFile("A.TXT", "a  \r\n\r\n\r\n\r\nb\r\n");
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "output named" : "output forgotten");
    RunState run;
    run.FileSpec = "A.TXT";
    run.settings.LimitBlankLines = true;
    if (!named) console.pushText("Y");  // the output of the first pass is replaced
    ASSERT_EQ(convertFileSet(tk, run), FileSetEnd::NoMoreFiles);
    ASSERT_TRUE(run.pair.isOpen());
    if (!named) run.OutputName.clear();
    const SummaryFigures figures = gatherSummaryFigures(run);
    EXPECT_EQ(figures.FileSpec, "A.TXT");
    EXPECT_EQ(figures.OutputName, named ? "A.TX@" : "");
    EXPECT_EQ(figures.linesRead, 5);
    EXPECT_EQ(figures.linesWritten, 4);
    EXPECT_EQ(figures.InputBytes, named ? 14 : 0);
    EXPECT_EQ(figures.OutputBytes, named ? 10 : 0);
    EXPECT_FALSE(run.pair.input.has_value());
    EXPECT_FALSE(run.pair.output.has_value());
    EXPECT_EQ(readFile("A.TX@"), "a\r\n\r\n\r\nb\r\n");
  }
}

TEST_F(RunControl, ProgressGoesOnTheFileScreenAtColumn51) {
  ProgressDisplay display{tk};
  const ProgressHook hook = progressHookFor(display);
  hook.showLatest(hook.context, 1);
  EXPECT_EQ(textAt(tk.model, 12, 51, 2), " 1");
  EXPECT_EQ(console.presents, 1);  // the first line is shown at once, in full
  EXPECT_EQ(console.fullPresents, 1);
  hook.showLatest(hook.context, 1234);
  EXPECT_EQ(textAt(tk.model, 12, 51, 5), " 1234");
  for (int column = 51; column <= 55; ++column) EXPECT_EQ(attributeAt(tk.model, 12, column), 15);
  hook.showLatest(hook.context, 65);
  EXPECT_EQ(textAt(tk.model, 12, 51, 3), " 65");
  // Each count reaches the console; the terminal may skip a refresh mid-conversion.
  EXPECT_EQ(console.presents, 3);
  EXPECT_EQ(console.fullPresents, 1);
}

// Several names are one run: converted in the order given, a name that finds nothing
// gets its popup and the run goes on, and the summary shows the last name with the
// output of the last file found.
TEST_F(RunControl, SeveralNamesAreOneRunInTheOrderGiven) {
  writeFile("B.TXT", "b  \r\n");
  writeFile("a.txt", "a1 \r\na2\r\n");
  console.pushText("N");  // the popup for NOPE.TXT
  EXPECT_EQ(runWords({"B.TXT", "NOPE.TXT", "a.txt", "/E"}), ExitNameMissed);
  EXPECT_EQ(readFile("B.TX@"), "b\r\n");
  EXPECT_EQ(readFile("a.tx@"), "a1\r\na2\r\n");
  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  EXPECT_NE(
      rowText(console.screensAtKeys[0], 22).find(" UNABLE TO LOCATE \"NOPE.TXT\" INPUT FILE: "),
      std::string::npos);
  EXPECT_EQ(missed, std::vector<std::string>{"linesweep: no file matches NOPE.TXT"});
  EXPECT_EQ(summaryRow(5), "Converted  \"a.txt\"  To  \"a.tx@\"");  // a file's name as given
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 2     Lines Of Text Output = 2");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 9   Output Bytes = 8   Difference = 1");
}

TEST_F(RunControl, ALastNameThatFindsNothingKeepsTheLastOutputFound) {
  writeFile("A.TXT", "a\r\n");
  console.pushText("N");
  EXPECT_EQ(runWords({"A.TXT", "NOPE.TXT"}), ExitNameMissed);
  EXPECT_EQ(summaryRow(5), "Converted  \"NOPE.TXT\"  To  \"A.TX@\"");
  EXPECT_EQ(summaryRow(7), "Lines Of Text Input = 1     Lines Of Text Output = 1");
  EXPECT_EQ(summaryRow(9), "Input Bytes = 3   Output Bytes = 3   Difference = 0");
}

TEST_F(RunControl, RefusedNamesAmongSeveralAreSkippedAfterTheirNotice) {
  writeFile("A.TXT", "a  \r\n");
  console.pushText("n");  // ends the bad-wildcard notice
  console.pushText("n");  // answers the executable-name question
  EXPECT_EQ(runWords({"*.*", "PROG.EXE", "A.TXT"}), ExitNameMissed);
  EXPECT_EQ(readFile("A.TX@"), "a\r\n");
  EXPECT_EQ(missed, (std::vector<std::string>{"linesweep: bad wildcard in file name *.*",
                                              "linesweep: not a text file name PROG.EXE"}));
  EXPECT_EQ(summaryRow(5), "Converted  \"A.TXT\"  To  \"A.TX@\"");
}

TEST_F(RunControl, EveryNameFoundIsSuccessEvenWhenAnOverwriteIsDeclined) {
  writeFile("A.TXT", "new\r\n");
  writeFile("A.TX@", "old");
  writeFile("B.TXT", "b\r\n");
  console.pushText("N");
  EXPECT_EQ(runWords({"A.TXT", "B.TXT"}), ExitSuccess);
  EXPECT_EQ(readFile("A.TX@"), "old");
  EXPECT_EQ(readFile("B.TX@"), "b\r\n");
  EXPECT_TRUE(missed.empty());
}

TEST_F(RunControl, LongNamesGivenInFullAreFoundAndKeepTheirLastDot) {
  writeFile("meeting-notes.txt", "m  \r\n");
  writeFile("my.report.txt", "r  \r\n");
  EXPECT_EQ(runWords({"meeting-notes.txt", "my.report.txt"}), ExitSuccess);
  EXPECT_EQ(readFile("meeting-notes.tx@"), "m\r\n");
  EXPECT_EQ(readFile("my.report.tx@"), "r\r\n");
  EXPECT_EQ(summaryRow(5), "Converted  \"my.report.txt\"  To  \"my.report.tx@\"");
}

TEST_F(RunControl, OffsetSwitchesReachTheConversion) {
  writeFile("A.TXT", "one\r\n\r\n  two\r\n");
  EXPECT_EQ(runWords({"A.TXT", "/I3"}), ExitSuccess);
  EXPECT_EQ(readFile("A.TX@"), "   one\r\n\r\n     two\r\n");
  // The first two bytes of every line that long go, whatever they are.
  writeFile("B.TXT", "  one\r\nabcd\r\nx\r\n");
  EXPECT_EQ(runWords({"B.TXT/R2"}), ExitSuccess);
  EXPECT_EQ(readFile("B.TX@"), "one\r\ncd\r\nx\r\n");
}

TEST_F(RunControl, SwitchWordsOnlyStartTheDialogue) {
  console.pushText("x");     // the introduction waits for any key
  console.pushText("\x1b");  // ESC in the file-name field leaves the dialogue
  EXPECT_EQ(runWords({"/E", "/L"}), ExitSuccess);
  ASSERT_EQ(console.screensAtKeys.size(), 2u);
  EXPECT_EQ(console.screensAtKeys[0].background, 1);  // a dialogue screen, not a notice
  EXPECT_EQ(summaryRow(5), "Converted  \"NO FILE\"  To  \"NO FILE\"");
}

}  // namespace

namespace {

// A line past 32,767 bytes: the input side's failure that a test as root can make.
std::string overlongText() { return "k\r\n" + std::string(40000, 'x') + "\r\n"; }

}  // namespace

void PrintTo(const ToldLine& line, std::ostream* out) {
  *out << "{\"" << line.text << "\"" << (line.headlessOnly ? ", headless only}" : "}");
}

namespace {

class BadFile : public RunControl {
 protected:
  void SetUp() override {
    RunControl::SetUp();
    writeFile("A.TXT", "a  \r\n");
    writeFile("B.TXT", "b  \r\n");
    writeFile("LONG.TXT", overlongText());
    writeFile("LONG.TX@", "old output");
  }
  int runHeadless(const std::vector<std::string>& arguments) {
    told.clear();
    return runLineSweep(tk, arguments, RunCaller{.showsNotices = false, .told = &told});
  }
  static constexpr const char* LongMessage =
      "linesweep: Illegal function call: reading LONG.TXT (a line is longer than 32,767 "
      "bytes; only CR ends a line, so the file's lines may end in LF alone; /U reads "
      "them as lines)";
};

// First, in the middle and last, in a word list and in a pattern's run: the bad file
// fails alone, its old output stays, the others are converted, the run reaches its
// summary and the status is 1.
TEST_F(BadFile, FailsAloneWherever) {
  using V = std::vector<std::string>;
  const struct {
    V arguments;
    const char* summary;
  } cases[] = {
      {V{"LONG.TXT", "A.TXT", "B.TXT"}, "Converted  \"B.TXT\"  To  \"B.TX@\""},
      {V{"A.TXT", "LONG.TXT", "B.TXT"}, "Converted  \"B.TXT\"  To  \"B.TX@\""},
      {V{"A.TXT", "B.TXT", "LONG.TXT"}, "Converted  \"LONG.TXT\"  To  \"LONG.TX@\""},
      {V{"*.TXT"}, "Converted  \"*.TXT\"  To  \"LONG.TX@\""},  // A, B, then LONG
      {V{"?.TXT", "LONG.TXT"}, "Converted  \"LONG.TXT\"  To  \"LONG.TX@\""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    std::filesystem::remove("A.TX@");
    std::filesystem::remove("B.TX@");
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    fresh.pushText("y");  // the overwrite question for LONG.TX@
    fresh.pushText("x");  // closes the notice: any key
    std::vector<ToldLine> lines;
    EXPECT_EQ(runLineSweep(freshTk, c.arguments, RunCaller{.told = &lines}), ExitFileFailed);
    EXPECT_EQ(fresh.keysLeft(), 0u);
    EXPECT_EQ(readFile("A.TX@"), "a\r\n");
    EXPECT_EQ(readFile("B.TX@"), "b\r\n");
    EXPECT_EQ(readFile("LONG.TX@"), "old output");
    EXPECT_EQ(lines, std::vector<ToldLine>{{LongMessage}});
    ASSERT_TRUE(fresh.finalScreen.has_value());
    EXPECT_EQ(trimmed(textAt(*fresh.finalScreen, 5, 3, 75)), c.summary);
    // The notice, in the style of "UNABLE TO LOCATE", on the screen of the bad file.
    ASSERT_EQ(fresh.screensAtKeys.size(), 2u);
    EXPECT_NE(
        rowText(fresh.screensAtKeys[1], 22).find(" ILLEGAL FUNCTION CALL: \"LONG.TXT\" SKIPPED: "),
        std::string::npos);
    EXPECT_NE(rowText(fresh.screensAtKeys[1], 8).find("READING: \"LONG.TXT\""), std::string::npos);
  }
}

// A new output is not created for a bad file, and without a screen nothing waits on a
// key for it: the line is for standard error.
TEST_F(BadFile, HeadlessItIsOnlyTold) {
  std::filesystem::remove("LONG.TX@");
  EXPECT_EQ(runHeadless({"LONG.TXT", "A.TXT"}), ExitFileFailed);
  EXPECT_EQ(console.keysLeft(), 0u);
  EXPECT_TRUE(console.screensAtKeys.empty());
  EXPECT_FALSE(std::filesystem::exists("LONG.TX@"));
  EXPECT_EQ(readFile("A.TX@"), "a\r\n");
  EXPECT_EQ(told, std::vector<ToldLine>{{LongMessage}});
}

// The program's own outputs passed back among several names (`*` after a first run)
// are skipped, told with /V only; the inputs are converted again, and the run's
// status is as without them. One argument keeps "File already open" (see
// OutputThatIsTheInputStopsWithFileAlreadyOpen).
TEST_F(BadFile, ItsOwnOutputsAmongSeveralNamesAreSkipped) {
  std::filesystem::create_directory("sub");
  writeFile("sub/C.TX@", "c\r\n");
  writeFile("A.TX@", "old a");
  writeFile("RE@", "old output of README");
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "/V" : "without /V");
    console.pushText("y");  // replaces A.TX@, from A.TXT
    std::vector<std::string> arguments{"A.TX@", "A.TXT", "./B.TXT", "./A.TX@", "sub/C.TX@", "RE@"};
    if (verbose) arguments.push_back("/V");
    EXPECT_EQ(runHeadless(arguments), ExitSuccess);
    EXPECT_EQ(console.keysLeft(), 0u);
    EXPECT_EQ(readFile("A.TX@"), "a\r\n");
    EXPECT_EQ(readFile("B.TX@"), "b\r\n");
    EXPECT_EQ(readFile("RE@"), "old output of README");
    EXPECT_FALSE(std::filesystem::exists("C.TX@"));
    std::filesystem::remove("B.TX@");
    if (!verbose) {
      EXPECT_EQ(told, std::vector<ToldLine>{});
      continue;
    }
    EXPECT_EQ(told,
              (std::vector<ToldLine>{{"linesweep: skipped A.TX@ (an output of this program)"},
                                     {"linesweep: A.TXT -> A.TX@: 1 line, 5 -> 3 bytes"},
                                     {"linesweep: ./B.TXT -> B.TX@: 1 line, 5 -> 3 bytes"},
                                     {"linesweep: skipped ./A.TX@ (an output of this program)"},
                                     {"linesweep: skipped sub/C.TX@ (an output of this program)"},
                                     {"linesweep: skipped RE@ (an output of this program)"}}));
  }
}

// A file that fails a run of one file still ends it, as every file error does.
TEST_F(BadFile, TheOneFileOfARunStillEndsIt) {
  console.pushText("y");
  console.pushText("y");
  EXPECT_THROW(runHeadless({"LONG.TXT"}), FileError);
  EXPECT_THROW(runHeadless({"LONG.TXT", "/E"}), FileError);
  EXPECT_EQ(readFile("LONG.TX@"), "old output");
}

// /V: one line per file, converted with its counts and sizes, kept, or failed.
TEST_F(BadFile, VerboseTellsEveryFile) {
  writeFile("B.TX@", "old b");
  writeFile("BLANKS.TXT", "x\r\n\r\n\r\n\r\n\r\n" + std::string(4000, 'y') + "\r\n");
  console.pushText("n");  // keeps B.TX@
  console.pushText("n");  // keeps LONG.TX@: its question comes before the file is read
  EXPECT_EQ(runHeadless({"A.TXT", "B.TXT", "BLANKS.TXT/L", "LONG.TXT", "/V"}), ExitSuccess);
  EXPECT_EQ(told, (std::vector<ToldLine>{
                      {"linesweep: A.TXT -> A.TX@: 1 line, 5 -> 3 bytes"},
                      {"linesweep: B.TXT: kept B.TX@ (not replaced)"},
                      {"linesweep: BLANKS.TXT -> BLANKS.TX@: 6 -> 4 lines, 4,013 -> 4,009 bytes"},
                      {"linesweep: LONG.TXT: kept LONG.TX@ (not replaced)"}}));
}

// What was not converted as lines is noted once the run is over, from the counts of
// the one reading: LF read as data (also beside CR LF lines), the bytes after the end
// mark (trailing 26s and NULs not counted), and a UTF-8 file /C /H left alone. /V
// repeats each in its file's line. Notes never change the exit status.
TEST_F(BadFile, NotesOnWhatWasNotConvertedAsLines) {
  writeFile("UNIX.TXT", "one\ntwo\n");
  writeFile("MIXED.TXT", "one\ntwo\r\n");
  writeFile("EMPTY.TXT", "");
  writeFile("AFTER.TXT", "one\r\x1a\ntwo\n\x1a\x1a\0");  // the LF lies after the end of the data
  writeFile("CLEAN.TXT", "one\r\n\x1a\x1a\0\x1a");       // only padding after the mark
  EXPECT_EQ(runHeadless({"UNIX.TXT", "MIXED.TXT", "EMPTY.TXT", "AFTER.TXT", "CLEAN.TXT"}),
            ExitSuccess);
  EXPECT_EQ(told, (std::vector<ToldLine>{
                      {"linesweep: UNIX.TXT: 2 LF bytes inside lines; /U reads them as line ends"},
                      {"linesweep: MIXED.TXT: 1 LF byte inside lines; /U reads them as line ends"},
                      {"linesweep: AFTER.TXT: 5 bytes after the end mark (Ctrl-Z) were not "
                       "converted"}}));
  writeFile("CZECH.TXT", "Dobr\xC3\xBD den, \xC4\x8D\r\n");
  console.pushText("yy");
  EXPECT_EQ(runHeadless({"UNIX.TXT/U", "CZECH.TXT", "/V/C"}), ExitSuccess);
  EXPECT_EQ(told, (std::vector<ToldLine>{
                      {"linesweep: UNIX.TXT -> UNIX.TX@: 2 lines, 8 -> 8 bytes"},
                      {"linesweep: CZECH.TXT -> CZECH.TX@: 1 line, 16 -> 15 bytes; already UTF-8; "
                       "/C /H not applied"},
                      {"linesweep: CZECH.TXT: already UTF-8; /C /H not applied"}}));
  EXPECT_EQ(readFile("CZECH.TX@"), "Dobr\xC3\xBD den, \xC4\x8D\n");
}

// The options that are not on the form stay when the dialogue runs.
TEST_F(BadFile, SwitchWordsOutsideTheFormOutliveTheDialogue) {
  RunState run;
  MemoryConsole fresh;
  Toolkit freshTk{fresh};
  for (const char* key : {"\r", "A.TXT\r", "y", "n", "n", "n", "n", "n", "n", "y"})
    fresh.pushText(key);
  EXPECT_EQ(runLineSweep(freshTk, std::vector<std::string>{"/U", "/V", "/K", "/E"}, run),
            ExitSuccess);
  EXPECT_EQ(fresh.keysLeft(), 0u);
  EXPECT_TRUE(run.settings.unixLines);
  EXPECT_FALSE(run.settings.StripControls);  // the form's answer
  EXPECT_TRUE(run.options.verbose);
  EXPECT_TRUE(run.options.keepDate);
  EXPECT_EQ(readFile("A.TX@"), "a\n");  // /U: lines written with LF
}

}  // namespace
