#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"

namespace {

struct CommandLineCase {
  const char* tail;
  const char* fileSpec;
  bool strip, highBit, unjustify, limit;
};

TEST(ParseCommandLine, TakesTheNameAndTheSwitchesOfOneWord) {
  const CommandLineCase cases[] = {
      {"NAME.TXT/E/H", "NAME.TXT", true, true, false, false},
      {"name.txt/e/h", "NAME.TXT", true, true, false, false},  // upper-cased
      {"   NAME.TXT/J/L", "NAME.TXT", false, false, true, true},  // leading spaces skipped
      {"NAME.TXT /E", "", true, false, false, false},  // the name before a blank goes
      {"NAME.TXT ", "", false, false, false, false},   // a trailing blank keeps nothing
      {"A B.TXT/L", "B.TXT", false, false, false, true},
      {"/H", "", false, true, false, false},
      {"", "", false, false, false, false},
      {"REPORT.TXT", "REPORT.TXT", false, false, false, false},
      {"X.DOC/Q/LX/E", "X.DOC", true, false, false, true},  // other text after "/" ignored
      {"..\\docs\\*.txt/e", "..\\DOCS\\*.TXT", true, false, false, false},
      {"A\tB.TXT/H", "B.TXT", false, true, false, false},  // any byte up to 32 is a blank
      {"A  B.TXT/E", "B.TXT", true, false, false, false},  // the rest is trimmed again
      {"A B.TXT\x01", "B.TXT", false, false, false, false},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(std::string("tail: \"") + c.tail + "\"");
    RunSettings settings;
    parseCommandLine(c.tail, settings);
    EXPECT_EQ(settings.FileSpec, c.fileSpec);
    EXPECT_EQ(settings.StripControls, c.strip);
    EXPECT_EQ(settings.ClearHighBit, c.highBit);
    EXPECT_EQ(settings.Unjustify, c.unjustify);
    EXPECT_EQ(settings.LimitBlankLines, c.limit);
    EXPECT_FALSE(settings.InsertOffset);
    EXPECT_FALSE(settings.RemoveOffset);
    EXPECT_EQ(settings.OffsetAmount, 0);
    EXPECT_EQ(settings.OutputName, "");
  }
}

TEST(JoinCommandTail, JoinsTheArgumentsWithSingleBlanks) {
  EXPECT_EQ(joinCommandTail({}), "");
  EXPECT_EQ(joinCommandTail({"REPORT.TXT/E"}), "REPORT.TXT/E");
  EXPECT_EQ(joinCommandTail({"A", "B.TXT/L"}), "A B.TXT/L");
  EXPECT_EQ(joinCommandTail({"", "X"}), " X");

  RunSettings settings;
  parseCommandLine(joinCommandTail({"A", "B.TXT/L"}), settings);
  EXPECT_EQ(settings.FileSpec, "B.TXT");
  EXPECT_TRUE(settings.LimitBlankLines);
}

}  // namespace

namespace {

struct WordsCase {
  std::vector<std::string> arguments;
  std::vector<std::string> names;
  bool strip, highBit, unjustify, limit;
  bool insert, remove;
  int amount;
};

// Where no word names a file, so that every word is read by the rules of words.
bool noFiles(const std::string&) { return false; }

TEST(ParseCommandWords, SeveralArgumentsAreWordsOfTheirOwn) {
  using V = std::vector<std::string>;
  const WordsCase cases[] = {
      {V{}, V{}, false, false, false, false, false, false, 0},
      // One argument is the command tail, quirks included.
      {V{"NAME.TXT/E/H"}, V{"NAME.TXT"}, true, true, false, false, false, false, 0},
      {V{"NAME.TXT /E"}, V{}, true, false, false, false, false, false, 0},
      {V{"A B.TXT/L"}, V{"B.TXT"}, false, false, false, true, false, false, 0},
      {V{"-/E/H"}, V{"-"}, true, true, false, false, false, false, 0},
      // Several: names in the order given, every word's switches for the whole run.
      {V{"NAME.TXT", "/E"}, V{"NAME.TXT"}, true, false, false, false, false, false, 0},
      {V{"b.txt/j", "a.txt", "/L/H"}, V{"B.TXT", "A.TXT"}, false, true, true, true, false, false, 0},
      {V{"/E", "/H"}, V{}, true, true, false, false, false, false, 0},
      {V{"-", "/L", "/I5"}, V{"-"}, false, false, false, true, true, false, 5},
      {V{" A.TXT ", "", "meeting-notes.txt"}, V{"A.TXT", "MEETING-NOTES.TXT"}, false, false,
       false, false, false, false, 0},
      {V{"my notes.txt", "/e"}, V{"MY NOTES.TXT"}, true, false, false, false, false, false, 0},
  };
  for (const WordsCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    RunSettings settings;
    CommandWords words = parseCommandWords(c.arguments, settings, noFiles);
    std::vector<std::string> names;
    for (const RunName& name : words.names) {
      EXPECT_FALSE(name.literal);
      names.push_back(name.text);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(words.error, "");
    EXPECT_EQ(settings.StripControls, c.strip);
    EXPECT_EQ(settings.ClearHighBit, c.highBit);
    EXPECT_EQ(settings.Unjustify, c.unjustify);
    EXPECT_EQ(settings.LimitBlankLines, c.limit);
    EXPECT_EQ(settings.InsertOffset, c.insert);
    EXPECT_EQ(settings.RemoveOffset, c.remove);
    EXPECT_EQ(settings.OffsetAmount, c.amount);
  }
}

TEST(SetSwitches, OffsetsTakeADigitAndTheLastOneGivesTheAmount) {
  const struct {
    const char* text;
    bool insert, remove;
    int amount;
  } cases[] = {
      {"A.TXT/I3", true, false, 3}, {"A.TXT/R9", false, true, 9},
      {"/I", true, false, 0},       {"/RX", false, true, 0},
      {"/I5/R2", true, true, 2},    {"/R2/I5", true, true, 5},
      {"/E/H", false, false, 0},    {"A.TXT/I", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RunSettings settings;
    setSwitches(c.text, settings);
    EXPECT_EQ(settings.InsertOffset, c.insert);
    EXPECT_EQ(settings.RemoveOffset, c.remove);
    EXPECT_EQ(settings.OffsetAmount, c.amount);
  }
  RunSettings settings;
  parseCommandLine("report.txt/i4/e", settings);
  EXPECT_EQ(settings.FileSpec, "REPORT.TXT");
  EXPECT_TRUE(settings.InsertOffset);
  EXPECT_EQ(settings.OffsetAmount, 4);
  EXPECT_TRUE(settings.StripControls);
}

}  // namespace
