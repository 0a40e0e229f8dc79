#include "dialogue/run_dialogue.h"

#include "dialogue_fixture.h"

namespace {

using RunDialogueTest = DialogueTest;

TEST_F(RunDialogueTest, IntroductionFileEntryAndFormFillTheSettings) {
  script({Esc, "notes.doc\r", Enter, "y", "3", "n", "y", "y", "n", "y"});
  ASSERT_TRUE(runDialogue(tk, entry, settings));
  EXPECT_EQ(entry.FileSpec, "NOTES.DOC");
  EXPECT_EQ(entry.OutputName, "NOTES.DO@");
  EXPECT_TRUE(settings.InsertOffset);
  EXPECT_EQ(settings.OffsetAmount, 3);
  EXPECT_FALSE(settings.RemoveOffset);
  EXPECT_FALSE(settings.LimitBlankLines);
  EXPECT_TRUE(settings.ClearHighBit);
  EXPECT_TRUE(settings.Unjustify);
  EXPECT_FALSE(settings.StripControls);
  EXPECT_EQ(console.keysLeft(), 0u);
}

// Neither a rebuilt file-entry screen nor a rebuilt form goes back to the introduction.
TEST_F(RunDialogueTest, IntroductionIsShownOnceWhateverIsAskedAgain) {
  script({"x", "*.*\r", "y", "x", "a.txt\r", "y", "n", "n", "n", "n", "n", "n", "n"});
  script({"n", "n", "n", "n", "n", "y", "y"});
  ASSERT_TRUE(runDialogue(tk, entry, settings));
  EXPECT_EQ(entry.FileSpec, "A.TXT");
  EXPECT_TRUE(settings.StripControls);
  int introductions = 0;
  for (const ScreenModel& screen : console.screensAtKeys) {
    if (rowText(screen, 24).find("Hit ANY Key To Continue...") != std::string::npos)
      ++introductions;
  }
  EXPECT_EQ(introductions, 1);
}

TEST_F(RunDialogueTest, EscapeLeavesFromTheFileFieldAndFromTheInsertPopup) {
  struct Case {
    const char* name;
    std::vector<ScriptKey> keys;
  };
  const Case cases[] = {
      {"file field", {"x", Esc}},
      {"file field after a pass", {"x", "a.txt\r", "n", Esc}},
      {"first field", {"x", "a.txt\r", "y", Esc}},
      {"insert popup", {"x", "a.txt\r", "y", "y", Esc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogueRun run;
    for (const ScriptKey& key : c.keys) run.script({key});
    run.run(runDialogue);
    ASSERT_FALSE(run.stoppedWaiting);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.console.keysLeft(), 0u);
  }
}

// A key typed before a question was shown answers nothing: not the introduction, not
// the entry's question, no field of the form and not its confirmation. Each of them
// here has a wrong answer typed ahead, and takes the key typed after it is shown.
TEST_F(RunDialogueTest, EveryQuestionWaitsForAKeyTypedAfterItIsShown) {
  typedAhead("z");
  script({"x", "notes.doc\r"});
  typedAhead("n");
  script({"y"});
  for (int field = 0; field < 6; ++field) {
    typedAhead("y");
    script({"n"});
  }
  typedAhead("n");
  script({"y"});
  ASSERT_TRUE(runDialogue(tk, entry, settings));
  EXPECT_EQ(entry.FileSpec, "NOTES.DOC");
  EXPECT_FALSE(settings.InsertOffset || settings.RemoveOffset || settings.LimitBlankLines ||
               settings.ClearHighBit || settings.Unjustify || settings.StripControls);
  EXPECT_EQ(console.typedAheadDropped, 9);
  // The introduction, then eight Y/N questions, each about the entry.
  EXPECT_EQ(console.questionsAbout,
            (std::vector<std::string>{"", "NOTES.DOC", "NOTES.DOC", "NOTES.DOC", "NOTES.DOC",
                                      "NOTES.DOC", "NOTES.DOC", "NOTES.DOC", "NOTES.DOC"}));
  EXPECT_FALSE(console.asking);
  EXPECT_EQ(console.keysLeft(), 0u);
}

// The notices and the offset popup wait the same way.
TEST_F(RunDialogueTest, NoticesAndTheOffsetPopupWaitForAKeyTypedAfterThem) {
  script({"x", "prog.exe\r"});
  typedAhead("y");
  script({"n", "*.*\r", "y"});  // the executable notice, then a bad wildcard
  typedAhead("q");
  script({"x", "a.txt\r", "y"});  // the bad-wildcard notice, the entry again
  typedAhead("n");
  script({"y"});  // insert an offset: the popup asks how many spaces
  typedAhead("9");
  script({"4", "n", "n", "n", "n", "y"});
  ASSERT_TRUE(runDialogue(tk, entry, settings));
  EXPECT_EQ(entry.FileSpec, "A.TXT");
  EXPECT_TRUE(settings.InsertOffset);
  EXPECT_EQ(settings.OffsetAmount, 4);
  EXPECT_EQ(console.typedAheadDropped, 4);
  EXPECT_EQ(console.keysLeft(), 0u);
  // Each notice and question names the entry it concerns.
  EXPECT_EQ(console.questionsAbout,
            (std::vector<std::string>{"", "PROG.EXE", "*.*", "*.*", "A.TXT", "A.TXT", "A.TXT",
                                      "A.TXT", "A.TXT", "A.TXT", "A.TXT", "A.TXT"}));
}

}  // namespace
