#include "dialogue/file_entry.h"

#include "dialogue_fixture.h"

namespace {

const std::string NameLabel = "ENTER NAME OF 'ASCII' INPUT FILE: ------------";
const std::string PreviewLabel = "NAME OF OUTPUT FILE(s) WILL BE..:             ";
const std::string HelpLine = "(Use 'FILENAME.EXT' or '*.DOC' or '*.TXT' or '*.EXT')";
const std::string Question = " ABOVE ENTRIES CORRECT? (Y/N): ";

// The name field is columns 51 to 62 of row 8; the preview stands below it on row 10.
std::string field(const DialogueRun& run) { return run.cells(8, 51, 62); }
// The question line from where the centred question starts to its echo's blank.
std::string questionLine(const DialogueRun& run) { return run.cells(13, 24, 58); }

using FileEntryTest = DialogueTest;

TEST_F(FileEntryTest, LowerCaseNameIsStoredAndShownInUpperCaseWithItsPreview) {
  script({"report.txt\r", "y"});
  ASSERT_TRUE(enterFileSpec(tk, entry));

  EXPECT_EQ(entry.FileSpec, "REPORT.TXT");
  EXPECT_EQ(entry.OutputName, "REPORT.TX@");
  EXPECT_EQ(cells(8, 17, 50), NameLabel.substr(0, 34));
  EXPECT_EQ(field(*this), "REPORT.TXT--");
  EXPECT_EQ(attribute(8, 51), 15);
  EXPECT_EQ(cells(10, 17, 50), PreviewLabel.substr(0, 34));
  EXPECT_EQ(cells(10, 51, 62), "REPORT.TX@  ");
  EXPECT_EQ(attribute(10, 51), 15);
  EXPECT_EQ(attribute(10, 17), 14);
  // The help line is gone and the question shows its answer.
  EXPECT_EQ(questionLine(*this), Question + "Yes ");
  EXPECT_EQ(cells(13, 11, 23), std::string(13, ' '));
  EXPECT_EQ(cells(13, 59, 72), std::string(14, ' '));
  EXPECT_EQ(console.toneLog, (std::vector<Tone>{Beep}));
  // The title bar's quit hint stays: ESC in the field leaves the program.
  EXPECT_EQ(cells(25, 30, 49), " ESC = QUIT PROGRAM ");
}

TEST_F(FileEntryTest, PreviewFollowsTheOutputNameRuleForTheTextAsTyped) {
  struct Case {
    const char* typed;
    const char* fileSpec;
    std::string preview;
  };
  const Case cases[] = {
      {"*.doc", "*.DOC", "*.DO@"},
      {"readme", "README", "RE@"},
      {"a.b", "A.B", "A.B@"},
      {"*.d?c", "*.D?C", "*.D?@"},  // only the last character is tested for a wildcard
      {"letter.doc", "LETTER.DOC", "LETTER.DO@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DialogueRun run;
    run.script({std::string(c.typed) + "\r", "y"});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.entry.FileSpec, c.fileSpec);
    EXPECT_EQ(run.entry.OutputName, c.preview);
    EXPECT_EQ(run.cells(10, 51, 62), c.preview + std::string(12 - c.preview.size(), ' '));
  }
}

TEST_F(FileEntryTest, EveryAnswerButNAcceptsTheEntry) {
  struct Case {
    ScriptKey answer;
    const char* echo;
  };
  // Y, y and Enter echo "Yes"; ESC, F1 and F10 accept without an echo.
  const Case cases[] = {{"Y", "Yes "}, {"y", "Yes "}, {Enter, "Yes "},
                        {Esc, "    "}, {F1, "    "},  {F10, "    "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.name());
    DialogueRun run;
    run.script({"a.txt\r", c.answer});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.entry.FileSpec, "A.TXT");
    EXPECT_EQ(run.cells(13, 55, 58), c.echo);
  }
}

TEST_F(FileEntryTest, RefusedKeyAtTheQuestionBeepsAndTheQuestionWaitsOn) {
  script({"a.txt\r", "x", ScriptKey::special(Scan::F2), "y"});
  ASSERT_TRUE(enterFileSpec(tk, entry));
  EXPECT_EQ(console.toneLog, (std::vector<Tone>{Beep, Beep, Beep}));
  EXPECT_EQ(questionLine(*this), Question + "Yes ");
}

TEST_F(FileEntryTest, EmptyEntryBuzzesAndAsksForTheNameAgain) {
  DialogueRun waiting;
  waiting.script({"\r"});
  waiting.run(enterFileSpec);
  ASSERT_TRUE(waiting.stoppedWaiting);
  // No question: the help line still stands and the field is empty.
  EXPECT_EQ(waiting.console.toneLog, (std::vector<Tone>{BuzzLow, BuzzLower}));
  EXPECT_EQ(field(waiting), "------------");
  EXPECT_EQ(waiting.cells(13, 14, 66), HelpLine);

  script({"\r", "b.txt\r", "y"});
  ASSERT_TRUE(enterFileSpec(tk, entry));
  EXPECT_EQ(entry.FileSpec, "B.TXT");
  EXPECT_EQ(console.toneLog, (std::vector<Tone>{BuzzLow, BuzzLower, Beep}));
}

// Typed in lower case, an executable name is still caught: the test comes after the
// upper-casing and before any preview or question.
TEST_F(FileEntryTest, ExecutableNameShowsItsNoticeAndTheEntryStartsAgain) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"prog.exe", "PROG.EXE----"}, {"x.com", "X.COM-------"}, {"PROG.EXE", "PROG.EXE----"}};
  for (const auto& [typed, shown] : cases) {
    SCOPED_TRACE(typed);
    DialogueRun run;
    run.script({std::string(typed) + "\r"});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.stoppedWaiting);
    EXPECT_NE(run.row(11).find("FILE NAMES WITH .EXE or .COM ARE NOT TEXT FILES:"),
              std::string::npos);
    // The popup stands over rows 10 to 12; the upper-cased name shows above it, and
    // nothing was previewed.
    EXPECT_EQ(field(run), shown);
    EXPECT_EQ(run.entry.OutputName, "");
  }

  // Whatever key closes the notice (ESC too) is ignored; the field is empty again.
  script({"prog.exe\r", Esc, "prog.txt\r", "y"});
  ASSERT_TRUE(enterFileSpec(tk, entry));
  EXPECT_EQ(entry.FileSpec, "PROG.TXT");
  EXPECT_EQ(entry.OutputName, "PROG.TX@");
  EXPECT_EQ(field(*this), "PROG.TXT----");
}

TEST_F(FileEntryTest, NAtTheQuestionErasesItAndOffersAnEmptyField) {
  for (const char* no : {"n", "N"}) {
    SCOPED_TRACE(no);
    DialogueRun run;
    run.script({"a.txt\r", no});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.stoppedWaiting);
    EXPECT_EQ(run.entry.FileSpec, "");
    EXPECT_EQ(field(run), "------------");
    // The label covers the old preview; the help line is back where the question was.
    EXPECT_EQ(run.cells(10, 17, 62), PreviewLabel);
    EXPECT_EQ(run.cells(13, 11, 72), std::string(3, ' ') + HelpLine + std::string(6, ' '));
  }
}

TEST_F(FileEntryTest, WildcardEndingIsRejectedOnlyAfterTheQuestion) {
  for (const char* typed : {"*.*", "name.*", "name.???"}) {
    SCOPED_TRACE(typed);
    DialogueRun run;
    run.script({std::string(typed) + "\r", "y"});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.stoppedWaiting);
    // The question's beep, then the notice's.
    EXPECT_EQ(run.console.toneLog, (std::vector<Tone>{Beep, Beep}));
    EXPECT_NE(run.row(8).find("<<<<<   BAD WILDCARD IN FILE NAME   >>>>>"), std::string::npos);
  }

  // After any key the screen is built anew, with an empty field.
  DialogueRun rebuilt;
  rebuilt.script({"*.*\r", "y", "x"});
  rebuilt.run(enterFileSpec);
  ASSERT_TRUE(rebuilt.stoppedWaiting);
  EXPECT_EQ(rebuilt.cells(8, 17, 62), NameLabel);
  EXPECT_EQ(rebuilt.cells(10, 17, 62), PreviewLabel);
  EXPECT_EQ(rebuilt.cells(12, 11, 72), std::string(62, ' '));
  EXPECT_EQ(rebuilt.cells(13, 14, 66), HelpLine);
  EXPECT_EQ(rebuilt.entry.FileSpec, "");

  script({"*.*\r", "y", "x", "*.txt\r", "y"});
  ASSERT_TRUE(enterFileSpec(tk, entry));
  EXPECT_EQ(entry.FileSpec, "*.TXT");
  EXPECT_EQ(entry.OutputName, "*.TX@");
}

TEST_F(FileEntryTest, EscapeInTheFieldLeavesAlsoAfterEarlierPasses) {
  script({"a.txt\r", "n", "\r", "b", Esc});
  EXPECT_FALSE(enterFileSpec(tk, entry));
  // The closing summary shows the name as the edit left it, not yet upper-cased.
  EXPECT_EQ(entry.FileSpec, "b");
}

// An edit ended by a special key goes on like one ended by Enter.
TEST_F(FileEntryTest, SpecialKeysThatEndTheEditTakeTheText) {
  for (int scan : {Scan::F1, Scan::Up, Scan::Down, Scan::PageUp}) {
    SCOPED_TRACE(scan);
    DialogueRun run;
    run.script({"a.txt", ScriptKey::special(scan), "y"});
    run.run(enterFileSpec);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.entry.FileSpec, "A.TXT");
  }
}

}  // namespace
