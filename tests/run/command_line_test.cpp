#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where no word names a file, so that every word is read by the rules of words.
bool noFiles(const std::string&) { return false; }

struct CommandLineCase {
  const char* tail;
  const char* fileSpec;
  bool strip, highBit, unjustify, limit;
};

TEST(ParseCommandLine, TakesTheNameAndTheSwitchesOfOneWord) {
  const CommandLineCase cases[] = {
      {"NAME.TXT/E/H", "NAME.TXT", true, true, false, false},
      {"name.txt/e/h", "NAME.TXT", true, true, false, false},     // upper-cased
      {"   NAME.TXT/J/L", "NAME.TXT", false, false, true, true},  // leading spaces skipped
      {"NAME.TXT /E", "", true, false, false, false},             // the name before a blank goes
      {"NAME.TXT ", "", false, false, false, false},              // a trailing blank keeps nothing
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
    EXPECT_EQ(parseCommandLine(c.tail, settings), c.fileSpec);
    EXPECT_EQ(settings.StripControls, c.strip);
    EXPECT_EQ(settings.ClearHighBit, c.highBit);
    EXPECT_EQ(settings.Unjustify, c.unjustify);
    EXPECT_EQ(settings.LimitBlankLines, c.limit);
    EXPECT_FALSE(settings.InsertOffset);
    EXPECT_FALSE(settings.RemoveOffset);
    EXPECT_EQ(settings.OffsetAmount, 0);
  }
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
      {V{"b.txt/j", "a.txt", "/L/H"}, V{"B.TXT", "A.TXT"}, false, true, true, true, false, false,
       0},
      {V{"/E", "/H"}, V{}, true, true, false, false, false, false, 0},
      {V{"-", "/L", "/I5"}, V{"-"}, false, false, false, true, true, false, 5},
      {V{" A.TXT ", "", "meeting-notes.txt"}, V{"A.TXT", "MEETING-NOTES.TXT"}, false, false, false,
       false, false, false, 0},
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
      EXPECT_NE(name.source, NameSource::Path);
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
      {"A.TXT/I3", true, false, 3}, {"A.TXT/R9", false, true, 9}, {"/I", true, false, 0},
      {"/RX", false, true, 0},      {"/I5/R2", true, true, 2},    {"/R2/I5", true, true, 5},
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
  EXPECT_EQ(parseCommandLine("report.txt/i4/e", settings), "REPORT.TXT");
  EXPECT_TRUE(settings.InsertOffset);
  EXPECT_EQ(settings.OffsetAmount, 4);
  EXPECT_TRUE(settings.StripControls);
}

}  // namespace

namespace {

// The words of these tables that are paths, as the file system would tell: the
// files and folders the shell would name, and words whose text before a later "/"
// is a folder (docs, src, /home/u, /usr/share).
bool somePaths(const std::string& word) {
  for (const char* path : {"docs/IN.TXT", "/home/u/a.txt", "my file.txt", "./a.txt", "A.TX@", "x/E",
                           "odd\\name.txt", "src/h", "docs/old", "-v"})
    if (word == path) return true;
  for (const char* folder : {"docs/", "src/", "/home/u/", "/usr/share/"})
    if (word.rfind(folder, 0) == 0) return true;
  return false;
}

constexpr NameSource P = NameSource::Path, D = NameSource::DosName, F = NameSource::Filter;

// A word that is a path is that path, as written, before every other rule: in one
// argument or several, with switch words beside it; "--" ends the options.
TEST(ParseCommandWords, AWordThatIsAPathIsThatPath) {
  using V = std::vector<std::string>;
  const struct {
    V arguments;
    std::vector<RunName> names;
    bool strip;
  } cases[] = {
      {V{"docs/IN.TXT"}, {{"docs/IN.TXT", P}}, false},
      {V{"/home/u/a.txt"}, {{"/home/u/a.txt", P}}, false},
      {V{"my file.txt"}, {{"my file.txt", P}}, false},
      {V{"odd\\name.txt"}, {{"odd\\name.txt", P}}, false},
      // A file's name holds no switches, even where it looks like it holds one.
      {V{"x/E"}, {{"x/E", P}}, false},
      {V{"./a.txt", "/E"}, {{"./a.txt", P}}, true},
      {V{"/E", "./a.txt", "B.TXT", "A.TX@"}, {{"./a.txt", P}, {"B.TXT", D}, {"A.TX@", P}}, true},
      // A folder, and what its folder part makes a path, never read as switches.
      {V{"src/h"}, {{"src/h", P}}, false},
      {V{"src/a.txt", "src/h", "/E"}, {{"src/a.txt", P}, {"src/h", P}}, true},
      {V{"docs/old", "docs/IN.TXT"}, {{"docs/old", P}, {"docs/IN.TXT", P}}, false},
      {V{"docs/NOPE.TXT"}, {{"docs/NOPE.TXT", P}}, false},
      {V{"docs/NOPE.TXT/E"}, {{"docs/NOPE.TXT/E", P}}, false},
      {V{"/usr/share/A.TXT"}, {{"/usr/share/A.TXT", P}}, false},
      {V{"/usr/share/A.TXT", "B.TXT"}, {{"/usr/share/A.TXT", P}, {"B.TXT", D}}, false},
      // Names no path: the rules of before.
      {V{"nope/NOPE.TXT/E"}, {{"NOPE", D}}, true},
      {V{"my nope.txt"}, {{"NOPE.TXT", D}}, false},
      {V{"my nope.txt", "/e"}, {{"MY NOPE.TXT", D}}, true},
      {V{"-/E"}, {{"-", F}}, true},
      {V{"-", "/E"}, {{"-", F}}, true},
      // "--" ends the options: a path, or a DOS name with no switches in it.
      {V{"--", "-v"}, {{"-v", P}}, false},
      {V{"--", "-x/e", "/E", "-"}, {{"-X/E", D}, {"/E", D}, {"-", D}}, false},
      {V{"/E", "--", "A.TXT"}, {{"A.TXT", D}}, true},
      {V{"--"}, {}, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    RunSettings settings;
    CommandWords words = parseCommandWords(c.arguments, settings, somePaths);
    EXPECT_EQ(words.error, "");
    EXPECT_EQ(words.names, c.names);
    EXPECT_EQ(settings.StripControls, c.strip);
  }
}

// Among several words a switch that does not exist is an error: one line that names
// it and the usage hint. One argument keeps the old rule: other text is ignored.
TEST(ParseCommandWords, SwitchesThatDoNotExistAreErrorsAmongSeveralWords) {
  using V = std::vector<std::string>;
  const struct {
    V arguments;
    const char* error;
  } cases[] = {
      {V{"A.TXT", "/X"}, "linesweep: no switch /X; try 'linesweep --help'"},
      {V{"A.TXT", "/I12"}, "linesweep: no switch /I12; try 'linesweep --help'"},
      {V{"A.TXT/E/Z", "B.TXT"},
       "linesweep: no switch /Z (and no file A.TXT/E/Z); try 'linesweep --help'"},
      {V{"/EH", "B.TXT"}, "linesweep: no switch /EH; try 'linesweep --help'"},
      {V{"B.TXT", "/"}, "linesweep: no switch /; try 'linesweep --help'"},
      {V{"nope/NOPE.TXT", "B.TXT"},
       "linesweep: no switch /NOPE.TXT (and no file nope/NOPE.TXT); try 'linesweep --help'"},
      {V{"/?", "A.TXT"}, "linesweep: no switch /?; try 'linesweep --help'"},
      {V{"--help", "A.TXT"},
       "linesweep: --help must be the whole command line; try 'linesweep --help'"},
      {V{"A.TXT", "-V"}, "linesweep: -V must be the whole command line; try 'linesweep --help'"},
      {V{"A.TXT", "--bogus"}, "linesweep: --bogus is no option; try 'linesweep --help'"},
      {V{"-v", "A.TXT"}, "linesweep: -v is no option; try 'linesweep --help'"},
      {V{"-OLD.TXT", "/L"}, "linesweep: -OLD.TXT is no option; try 'linesweep --help'"},
      {V{"/X", "/Y"}, "linesweep: no switch /X; try 'linesweep --help'"},  // the first one
      // An option is an option in one argument too.
      {V{"--bogus"}, "linesweep: --bogus is no option; try 'linesweep --help'"},
      {V{"-v"}, "linesweep: -v is no option; try 'linesweep --help'"},
      {V{"--help A.TXT"}, "linesweep: --help A.TXT is no option; try 'linesweep --help'"},
      // Fine: every known switch, an offset of one digit or none, lower case.
      {V{"a.txt/e/h/j/l/u/c/k/v/q/w/p", "/I5/R", "/i"}, ""},
      {V{"A.TXT", "/WP"}, "linesweep: no switch /WP; try 'linesweep --help'"},
      {V{"-/E", "/L"}, ""},
      {V{"a.txt/w/p/a/n/s", "/A"}, ""},
      {V{"--", "-OLD.TXT", "--bogus", "/Z"}, ""},  // names, after "--"
      // One argument: ignored as always.
      {V{"A.TXT/X/I12"}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    RunSettings settings;
    EXPECT_EQ(parseCommandWords(c.arguments, settings, noFiles).error, c.error);
  }
}

// /U /C /W /P set the engine's settings, /K /V /Q /A /N run control's options, in every
// form: one argument, the dialogue's tail, several words, and the filter.
TEST(ParseCommandWords, TheLinuxSwitchesInEveryForm) {
  using V = std::vector<std::string>;
  const struct {
    V arguments;
    bool unix, utf8, keep, verbose, quiet, autoKind = false, dryRun = false, wordStar = false,
                                           paragraphs = false;
  } cases[] = {
      {V{"A.TXT/U/C/K/V/Q"}, true, true, true, true, true},
      {V{"A.TXT /U/K"}, true, false, true, false, false},  // the dialogue, with both
      {V{"/V"}, false, false, false, true, false},
      {V{"A.TXT", "/u", "/c/q"}, true, true, false, false, true},
      {V{"/K", "/V"}, false, false, true, true, false},
      {V{"-", "/U/C"}, true, true, false, false, false},
      {V{"A.TXT/E"}, false, false, false, false, false},
      {V{"*.*/A/N"}, false, false, false, false, false, true, true},
      {V{"/n", "/a", "*.*"}, false, false, false, false, false, true, true},
      {V{"-/A"}, false, false, false, false, false, true, false},
      {V{"A.TXT", "/N/V"}, false, false, false, true, false, false, true},
      {V{"A.TXT/W/P/C"}, false, true, false, false, false, false, false, true, true},
      {V{"A.TXT /P"}, false, false, false, false, false, false, false, false,
       true},  // the dialogue
      {V{"a.txt", "/w", "/p"}, false, false, false, false, false, false, false, true, true},
      {V{"A.TXT/W", "B.TXT"}, false, false, false, false, false, false, false, true, false},
      {V{"-/W/P", "/U"}, true, false, false, false, false, false, false, true, true},
      {V{"-", "/W"}, false, false, false, false, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    RunSettings settings;
    CommandWords words = parseCommandWords(c.arguments, settings, noFiles);
    EXPECT_EQ(words.error, "");
    EXPECT_EQ(settings.unixLines, c.unix);
    EXPECT_EQ(settings.utf8Output, c.utf8);
    EXPECT_EQ(words.options.keepDate, c.keep);
    EXPECT_EQ(words.options.verbose, c.verbose);
    EXPECT_EQ(words.options.quiet, c.quiet);
    EXPECT_EQ(words.options.autoKind, c.autoKind);
    EXPECT_EQ(words.options.dryRun, c.dryRun);
    EXPECT_EQ(settings.wordStar, c.wordStar);
    EXPECT_EQ(settings.paragraphs, c.paragraphs);
    // /W takes the high bit in the engine; the options form's flag stays as it was.
    EXPECT_FALSE(settings.ClearHighBit);
  }
}

}  // namespace
