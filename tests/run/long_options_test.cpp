#include "run/long_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "run/command_line.h"

namespace {

using V = std::vector<std::string>;

constexpr const char* Hint = "; try 'linesweep --help'";

std::string err(const std::string& text) { return "linesweep: " + text + Hint; }

// One word, with or without a word after it, and what it is.
TEST(ReadOptionWord, SaysWhatAWordIs) {
  const struct {
    const char* word;
    const char* next;  // null: the last word
    WordKind kind;
    std::string text;
    bool tookNext;
  } cases[] = {
      {"--strip-controls", nullptr, WordKind::Switch, "/E", false},
      {"--clear-high-bit", nullptr, WordKind::Switch, "/H", false},
      {"--unjustify", nullptr, WordKind::Switch, "/J", false},
      {"--limit-blank-lines", nullptr, WordKind::Switch, "/L", false},
      {"--insert-offset=5", nullptr, WordKind::Switch, "/I5", false},
      {"--remove-offset=0", nullptr, WordKind::Switch, "/R0", false},
      {"--unix", "A.TXT", WordKind::Switch, "/U", false},  // the next word is left alone
      {"--utf8", nullptr, WordKind::Switch, "/C", false},
      {"--keep-date", nullptr, WordKind::Switch, "/K", false},
      {"--verbose", nullptr, WordKind::Switch, "/V", false},
      {"--quiet", nullptr, WordKind::Switch, "/Q", false},
      {"--wordstar", nullptr, WordKind::Switch, "/W", false},
      {"--paragraphs", nullptr, WordKind::Switch, "/P", false},
      {"--auto", nullptr, WordKind::Switch, "/A", false},
      {"--dry-run", nullptr, WordKind::Switch, "/N", false},
      {"--recursive", nullptr, WordKind::Switch, "/S", false},
      {"--output-dir=../clean", nullptr, WordKind::OutputFolder, "../clean", false},
      {"--output-dir=a=b c", nullptr, WordKind::OutputFolder, "a=b c", false},  // the first "="
      // The value as the next word, as GNU tools take it.
      {"--insert-offset", "7", WordKind::Switch, "/I7", true},
      {"--output-dir", "out", WordKind::OutputFolder, "out", true},
      {"--output-dir=x", "out", WordKind::OutputFolder, "x", false},
      {"--", "--unix", WordKind::EndOfOptions, "", false},
      // Not options: names, DOS switch words, the filter.
      {"A.TXT", nullptr, WordKind::NotAnOption, "", false},
      {"/E", nullptr, WordKind::NotAnOption, "", false},
      {"-", nullptr, WordKind::NotAnOption, "", false},
      {"-/E/H", nullptr, WordKind::NotAnOption, "", false},
      {"", nullptr, WordKind::NotAnOption, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("word: [") + c.word + "] next: [" + (c.next ? c.next : "none") + "]");
    const std::string next = c.next != nullptr ? c.next : "";
    const OptionWord read = readOptionWord(c.word, c.next != nullptr ? &next : nullptr);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.tookNext, c.tookNext);
  }
}

// Bad forms: one line naming the word and the usage hint.
TEST(ReadOptionWord, BadFormsAreErrors) {
  const struct {
    const char* word;
    const char* next;
    std::string error;
  } cases[] = {
      {"--bogus", nullptr, err("--bogus is no option")},
      {"-v", nullptr, err("-v is no option")},
      {"-E", nullptr, err("-E is no option")},
      {"-OLD.TXT", nullptr, err("-OLD.TXT is no option")},
      {"---unix", nullptr, err("---unix is no option")},
      {"--UNIX", nullptr, err("--UNIX is no option")},  // spelled in lower case only
      // No abbreviations, however plain.
      {"--un", nullptr, err("--un is no option")},
      {"--insert", "5", err("--insert is no option")},
      {"--output", "out", err("--output is no option")},
      {"--help", nullptr, err("--help must be the whole command line")},
      {"-h", nullptr, err("-h must be the whole command line")},
      {"--version", nullptr, err("--version must be the whole command line")},
      {"-V", nullptr, err("-V must be the whole command line")},
      {"--help=x", nullptr, err("--help=x is no option")},
      {"--unix=1", nullptr, err("--unix=1: --unix takes no value")},
      {"--dry-run=", nullptr, err("--dry-run=: --dry-run takes no value")},
      // An offset is one digit, as /I12 is no switch.
      {"--insert-offset=", nullptr, err("--insert-offset=: the offset is one digit, 0-9")},
      {"--insert-offset=12", nullptr, err("--insert-offset=12: the offset is one digit, 0-9")},
      {"--remove-offset=x", nullptr, err("--remove-offset=x: the offset is one digit, 0-9")},
      {"--remove-offset=-1", nullptr, err("--remove-offset=-1: the offset is one digit, 0-9")},
      {"--insert-offset", "12", err("--insert-offset 12: the offset is one digit, 0-9")},
      {"--insert-offset", "A.TXT", err("--insert-offset A.TXT: the offset is one digit, 0-9")},
      {"--insert-offset", nullptr, err("--insert-offset needs a digit 0-9 (--insert-offset=N)")},
      {"--insert-offset", "-1", err("--insert-offset needs a digit 0-9 (--insert-offset=N)")},
      {"--output-dir=", nullptr, err("--output-dir= names no folder")},
      {"--output-dir", nullptr, err("--output-dir needs a folder (--output-dir=DIR)")},
      {"--output-dir", "", err("--output-dir needs a folder (--output-dir=DIR)")},
      // The next word is an option, more likely a mistake than a folder's name.
      {"--output-dir", "--unix", err("--output-dir needs a folder (--output-dir=DIR)")},
      // A word's control bytes never reach the terminal.
      {"--\x1b[2J", nullptr, err("--\\033[2J is no option")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("word: [") + c.word + "] next: [" + (c.next ? c.next : "none") + "]");
    const std::string next = c.next != nullptr ? c.next : "";
    const OptionWord read = readOptionWord(c.word, c.next != nullptr ? &next : nullptr);
    EXPECT_EQ(read.kind, WordKind::Error);
    EXPECT_EQ(read.text, c.error);
    EXPECT_FALSE(read.tookNext);
  }
}

// The table: every name once, and each DOS switch once (the output folder has none).
TEST(LongOptions, EachNameAndEachSwitchOnce) {
  std::set<std::string_view> names, switches;
  for (const LongOption& option : longOptions()) {
    EXPECT_TRUE(names.insert(option.name).second) << option.name;
    if (option.value == OptionValue::Folder) {
      EXPECT_EQ(option.switchWord, "");
    } else {
      EXPECT_EQ(option.switchWord.size(), 2u) << option.name;
      EXPECT_TRUE(switches.insert(option.switchWord).second) << option.name;
    }
  }
  EXPECT_EQ(switches.size(), 16u);
}

// The words of a run: long options turned into their switch words in place, the
// output folder taken out, and "--" ending the options.
TEST(ReadOptionWords, TurnsTheOptionsOfAWholeCommandLine) {
  const struct {
    V arguments;
    V words, names;
    std::string outputDir, error;
  } cases[] = {
      {V{"A.TXT", "--unix", "/E", "--insert-offset", "3", "B.TXT"},
       V{"A.TXT", "/U", "/E", "/I3", "B.TXT"}, V{}, "", ""},
      {V{"--output-dir=a", "A.TXT", "--output-dir", "b"}, V{"A.TXT"}, V{}, "b", ""},  // the last
      {V{"/E", "--", "--unix", "/H", "-", "--"}, V{"/E"}, V{"--unix", "/H", "-", "--"}, "", ""},
      {V{"A.TXT", "--"}, V{"A.TXT"}, V{}, "", ""},
      {V{"-", "--unix"}, V{"-", "/U"}, V{}, "", ""},
      // The first error, and nothing else counts.
      {V{"A.TXT", "--bogus", "-v"}, V{"A.TXT"}, V{}, "", err("--bogus is no option")},
      {V{"--insert-offset"}, V{}, V{}, "",
       err("--insert-offset needs a digit 0-9 (--insert-offset=N)")},
      // After "--" nothing is an option, so nothing there is an error.
      {V{"--", "--bogus"}, V{}, V{"--bogus"}, "", ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE("arguments: " + shown);
    const OptionWords read = readOptionWords(c.arguments);
    EXPECT_EQ(read.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(read.words, c.words);
    EXPECT_EQ(read.names, c.names);
    EXPECT_EQ(read.outputDir, c.outputDir);
  }
}

bool noFiles(const std::string&) { return false; }

struct Parsed {
  RunSettings settings;
  CommandWords words;
};

Parsed parsed(const V& arguments) {
  Parsed p;
  p.words = parseCommandWords(arguments, p.settings, noFiles);
  return p;
}

// Each long option sets what its DOS switch sets, among several words: the whole
// records compared, field by field.
TEST(ParseCommandWords, EachLongOptionSetsWhatItsSwitchSets) {
  const struct {
    const char* option;
    const char* dosSwitch;
  } pairs[] = {
      {"--strip-controls", "/E"},
      {"--clear-high-bit", "/H"},
      {"--unjustify", "/J"},
      {"--limit-blank-lines", "/L"},
      {"--insert-offset=4", "/I4"},
      {"--remove-offset=9", "/R9"},
      {"--unix", "/U"},
      {"--utf8", "/C"},
      {"--keep-date", "/K"},
      {"--verbose", "/V"},
      {"--quiet", "/Q"},
      {"--wordstar", "/W"},
      {"--paragraphs", "/P"},
      {"--auto", "/A"},
      {"--dry-run", "/N"},
      {"--recursive", "/S"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair.option) + " against " + pair.dosSwitch);
    const Parsed longForm = parsed(V{"A.TXT", pair.option});
    const Parsed dosForm = parsed(V{"A.TXT", pair.dosSwitch});
    const Parsed neither = parsed(V{"A.TXT", "B.TXT"});
    EXPECT_EQ(longForm.words.error, "");
    EXPECT_EQ(dosForm.words.error, "");
    EXPECT_EQ(longForm.words.names, dosForm.words.names);
    const auto fields = [](const Parsed& p) {
      const RunSettings& s = p.settings;
      const RunOptions& o = p.words.options;
      return std::vector<int>{s.InsertOffset, s.RemoveOffset,  s.LimitBlankLines, s.ClearHighBit,
                              s.Unjustify,    s.StripControls, s.OffsetAmount,    s.unixLines,
                              s.utf8Output,   s.wordStar,      s.paragraphs,      o.keepDate,
                              o.verbose,      o.quiet,         o.autoKind,        o.dryRun,
                              o.recursive};
    };
    EXPECT_EQ(fields(longForm), fields(dosForm));
    EXPECT_NE(fields(longForm), fields(neither));  // it does set something
  }
}

TEST(ParseCommandWords, TheOutputFolderAndTheNamesAfterTheOptions) {
  Parsed p = parsed(V{"--output-dir=../Clean", "a.txt", "--recursive"});
  EXPECT_EQ(p.words.error, "");
  EXPECT_EQ(p.words.options.outputDir, "../Clean");  // as given, not upper-cased
  EXPECT_TRUE(p.words.options.recursive);
  EXPECT_EQ(p.words.names, (std::vector<RunName>{{"A.TXT", NameSource::DosName}}));

  // After "--" a word is a name, switches and dashes and all.
  p = parsed(V{"/E", "--", "-x.txt", "/h", "a.txt/l"});
  EXPECT_EQ(p.words.error, "");
  EXPECT_TRUE(p.settings.StripControls);
  EXPECT_FALSE(p.settings.ClearHighBit);
  EXPECT_FALSE(p.settings.LimitBlankLines);
  EXPECT_EQ(p.words.names, (std::vector<RunName>{{"-X.TXT", NameSource::DosName},
                                                 {"/H", NameSource::DosName},
                                                 {"A.TXT/L", NameSource::DosName}}));

  // A file named like an option, after "--", is that file.
  RunSettings settings;
  const CommandWords words = parseCommandWords(V{"--", "--unix"}, settings,
                                               [](const std::string& w) { return w == "--unix"; });
  EXPECT_EQ(words.names, (std::vector<RunName>{{"--unix", NameSource::Path}}));
  EXPECT_FALSE(settings.unixLines);

  // An option that does not exist converts nothing: no names are left.
  p = parsed(V{"A.TXT", "--bogus"});
  EXPECT_EQ(p.words.error, err("--bogus is no option"));
  EXPECT_TRUE(p.words.names.empty());
}

}  // namespace
