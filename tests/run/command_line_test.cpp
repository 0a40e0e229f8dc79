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
