/*
 * Feeds scripted keys to askChoice and awaitAnyKey and checks the answer, the way the question
 * ended, the tones, the echo and the cursor. Keys are queued before the call, because it keeps
 * reading until one settles the question and a script that runs dry throws. Keys marked as typed
 * ahead are dropped when the question opens, while the others stay in the queue for it.
 */
#include "toolkit/choice.h"

#include <string>
#include <vector>

#include "toolkit/key_reader.h"
#include "toolkit/keys.h"
#include "toolkit/screen_text.h"
#include "toolkit_fixture.h"

namespace {

using Choice = ToolkitTest;

const std::string Esc = "\x1b";
// Built from a character list, since a plain literal turned into a string would end at its leading
// 0 byte.
std::string special(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct ChoiceCase {
  const char* name;
  std::string allowed;
  std::string keys;  // in the DOS encoding: a byte 0 and the next byte are one key
  std::string keyText;
  ChoiceEnd end;
  int beeps;
  std::string echo;  // what stands at the cursor's place afterwards
};

TEST_F(Choice, AnswersForEachAllowedSet) {
  // Yes/no answers echo a word over all four dots, while digits and the ending keys leave them.
  // Enter answers Y in "YN\r", is refused in "YN" and answers as itself in "\r1". In "q1 N" the q,
  // the 1 and the blank are each refused, giving three beeps.
  const ChoiceCase cases[] = {
      {"yes/no y", "YN\r", "y", "Y", ChoiceEnd::Answered, 0, "Yes "},
      {"yes/no n", "YN\r", "n", "N", ChoiceEnd::Answered, 0, "No  "},
      {"yes/no Enter is yes", "YN\r", "\r", "Y", ChoiceEnd::Answered, 0, "Yes "},
      {"yes/no refuses others", "YN\r", "q1 N", "N", ChoiceEnd::Answered, 3, "No  "},
      {"field Enter beeps", "YN", "\ry", "Y", ChoiceEnd::Answered, 1, "Yes "},
      {"field n", "YN", "N", "N", ChoiceEnd::Answered, 0, "No  "},
      {"digits", "1234567890", "a5", "5", ChoiceEnd::Answered, 1, "...."},
      {"digits zero", "1234567890", "0", "0", ChoiceEnd::Answered, 0, "...."},
      {"Enter ordinary elsewhere", "\r1", "\r", "\r", ChoiceEnd::Answered, 0, "...."},
      {"ESC", "YN\r", Esc, Esc, ChoiceEnd::Escape, 0, "...."},
      {"F1", "YN", special(Scan::F1), special(Scan::F1), ChoiceEnd::F1, 0, "...."},
      {"F10", "1234567890", special(Scan::F10), special(Scan::F10), ChoiceEnd::F10, 0, "...."},
      {"other extended keys beep", "YN\r",
       special(Scan::F2) + special(Scan::Up) + special(Scan::Left) + special(Scan::Delete) + "Y",
       "Y", ChoiceEnd::Answered, 4, "Yes "},
      {"ESC after a refused key", "YN", "x" + Esc, Esc, ChoiceEnd::Escape, 1, "...."},
      {"Alt+Y and the unnamed key beep", "YN\r", special(21) + special(Scan::Unnamed) + "n", "N",
       ChoiceEnd::Answered, 2, "No  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A console of its own per case, so tones and unread keys do not carry over.
    MemoryConsole keys;
    Toolkit t{keys};
    writeDirect(t, "....", 10, 30, 7);
    placeCursor(t, {.row = 10, .column = 30});
    keys.pushText(c.keys);
    const auto choice = askChoice(t, c.allowed);
    EXPECT_EQ(choice.KeyText, c.keyText);
    EXPECT_EQ(choice.end, c.end);
    EXPECT_EQ(keys.toneLog, std::vector<Tone>(c.beeps, Tone{100, 1}));
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(textAt(t.model, 10, 30, 4), c.echo);
    EXPECT_TRUE(t.model.cursor.visible);
  }
}

TEST_F(Choice, EchoIsWhiteOnBlackWithTheCursorAfterIt) {
  // The 11-character prompt starts at column 20, so the echo fills 31 to 34 and the cursor rests
  // on the last of those cells.
  printAt(tk, "Overwrite? ", 12, 20, 14, TextCursor::After);
  console.pushText("n");
  askChoice(tk, YesNoEnter);
  EXPECT_EQ(textAt(tk.model, 12, 31, 4), "No  ");
  for (int column = 31; column <= 34; ++column) EXPECT_EQ(attributeAt(tk.model, 12, column), 15);
  EXPECT_EQ(tk.model.cursor, (CursorState{12, 34, true, 6, 7}));
}

TEST_F(Choice, ShowsTheCursorWhereItWasPlacedAndWaitsThroughEmptyPolls) {
  printAt(tk, "hidden", 3, 3, 7);
  placeCursor(tk, {.row = 7, .column = 44});
  ASSERT_FALSE(tk.model.cursor.visible);
  console.pushNoKey();
  console.pushNoKey();
  console.pushText("5");
  EXPECT_EQ(askChoice(tk, "1234567890").KeyText, "5");
  // Three reads but one snapshot: the empty polls leave none.
  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  EXPECT_EQ(console.screensAtKeys[0].cursor, (CursorState{7, 44, true, 6, 7}));
}

TEST_F(Choice, RunningOutOfKeysFailsInsteadOfWaiting) {
  console.pushText("x");
  EXPECT_THROW(askChoice(tk, "YN"), ScriptExhausted);
}

// The question tells the console it is shown once, however many refused keys come
// before the answer, and that it is over once answered; keys typed before it was
// shown answer nothing.
TEST_F(Choice, AQuestionIsShownOnceAndTypedAheadKeysAnswerNothing) {
  // Both typed-ahead keys would be valid answers, so an N proves they were dropped rather than
  // read.
  console.pushTypedAhead("y\r");
  console.pushText("xn");
  EXPECT_EQ(askChoice(tk, YesNoEnter, "NAME.TX@").KeyText, "N");
  EXPECT_EQ(console.typedAheadDropped, 2);
  EXPECT_EQ(console.questionsAbout, std::vector<std::string>{"NAME.TX@"});
  EXPECT_FALSE(console.asking);
  EXPECT_EQ(console.toneLog.size(), 1u);  // the x beeped

  // A key typed after the question was shown is no longer typed ahead.
  console.pushText("y");
  // Queued behind the y, the n is neither dropped nor read and is the one key left.
  console.pushTypedAhead("n");
  EXPECT_EQ(askChoice(tk, "YN").KeyText, "Y");
  EXPECT_EQ(console.keysLeft(), 1u);
}

TEST_F(Choice, AnyKeyClosesOnlyWhatIsShown) {
  console.pushTypedAhead("ab");
  console.pushText("c");
  awaitAnyKey(tk, "A.TXT");
  EXPECT_EQ(console.keysLeft(), 0u);
  EXPECT_EQ(console.typedAheadDropped, 2);
  EXPECT_EQ(console.questionsAbout, std::vector<std::string>{"A.TXT"});
  EXPECT_FALSE(console.asking);
}

}  // namespace
