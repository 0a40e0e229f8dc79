/*
 * Checks the introduction screen by running showIntroduction on scripted keys and then reading the
 * screen model it leaves behind. The script must hold a key before the call, because the screen
 * waits for one and these tests do not catch an exhausted script. The checks cover the text inside
 * the box, the continue line with its cursor, and how many keys are consumed.
 */
#include "dialogue/introduction.h"

#include "dialogue_fixture.h"
#include "toolkit/key_reader.h"

namespace {

using IntroductionTest = DialogueTest;

// What the inner box rows hold between the frame's margins (columns 11 to 72).
struct IntroductionRow {
  int row;
  int column;
  int attribute;
  std::string text;
};

TEST_F(IntroductionTest, DrawsTheDescriptionInItsOwnWordsAndPlaces) {
  const IntroductionRow rows[] = {
      {6, 12, 7, "This program will 'Strip' Spacebars, Nulls and Blank Spaces"},
      {7, 12, 7, "from the 'RIGHT END' of every line of text in an ASCII text"},
      {8, 12, 7, "file.  This usually shortens  a file's size  without making"},
      {9, 12, 7, "visable changes to any of the Text in the file. Some other"},
      {10, 12, 7, "optional features will allow you to......,"},
      {12, 14, 14, "- Insert a 'Page Offset' which will move the text to the"},
      {13, 16, 14, "right, making room for report covers & punched holes."},
      {15, 14, 14, "- Remove a 'Page Offset' from a Text file."},
      {17, 14, 14, "- Remove excessive 'Blank Lines' from a text file."},
      {19, 14, 14, "- Convert 'Wordstar High-Bit' Files to ASCII Text files."},
      {21, 14, 14, "- 'Un-Justify' Lines Of Text (Remove Double Spacebars)"},
  };
  script({"x"});
  showIntroduction(tk);

  for (const IntroductionRow& expected : rows) {
    SCOPED_TRACE(expected.row);
    // For row 12 the 56 characters from column 14 end at 14 + 56 - 1 = 69, which leaves 72 - 69 =
    // 3 blanks to check on the right.
    const int last = expected.column + static_cast<int>(expected.text.size()) - 1;
    EXPECT_EQ(cells(expected.row, expected.column, last), expected.text);
    // Nothing else inside the box on that row.
    EXPECT_EQ(cells(expected.row, 11, expected.column - 1), std::string(expected.column - 11, ' '));
    EXPECT_EQ(cells(expected.row, last + 1, 72), std::string(72 - last, ' '));
    for (int column = expected.column; column <= last; ++column) {
      // ASSERT stops the test at the first wrong column, where EXPECT could report a whole line of
      // them.
      ASSERT_EQ(attribute(expected.row, column), expected.attribute) << column;
    }
  }
  for (int blankRow : {11, 14, 16, 18, 20}) {
    EXPECT_EQ(cells(blankRow, 11, 72), std::string(62, ' ')) << blankRow;
  }
  // The box frame and its white-on-cyan colour.
  EXPECT_EQ(tk.model.at(5, 9).code, 201);
  EXPECT_EQ(tk.model.at(5, 73).code, 187);
  EXPECT_EQ(tk.model.at(22, 9).code, 200);
  EXPECT_EQ(tk.model.at(22, 73).code, 188);
  EXPECT_EQ(attribute(5, 9), 63);
}

TEST_F(IntroductionTest, WaitsAtTheContinueLineWithNoEscapeHint) {
  script({"x"});
  showIntroduction(tk);

  const std::string prompt = "Hit ANY Key To Continue...";
  // 26 blanks, 26 characters of prompt and 28 blanks fill the 80 columns, so the prompt ends in
  // column 52 and the cursor stands in 53.
  EXPECT_EQ(row(24), std::string(26, ' ') + prompt + std::string(28, ' '));
  EXPECT_EQ(attribute(24, 27), 23);
  // The cursor waits in a black cell right after the text.
  EXPECT_EQ(tk.model.cursor.row, 24);
  EXPECT_EQ(tk.model.cursor.column, 53);
  EXPECT_TRUE(tk.model.cursor.visible);
  EXPECT_EQ(attribute(24, 53), 15);
  // The title bar's quit hint is covered by light-grey-on-blue blanks.
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(attribute(25, 30), 23);
  EXPECT_EQ(attribute(25, 49), 23);
  EXPECT_EQ(attribute(25, 1), 31);
}

TEST_F(IntroductionTest, AnyKeyEndsItAndOnlyOneKeyIsTaken) {
  const ScriptKey endings[] = {"x", Esc, F1, Enter, ScriptKey::special(Scan::Up)};
  for (const ScriptKey& ending : endings) {
    SCOPED_TRACE(ending.name());
    DialogueRun run;
    // The extra z must still be queued afterwards; a screen that took two keys would leave pollKey
    // without it.
    run.script({ending, "z"});
    showIntroduction(run.tk);
    EXPECT_EQ(pollKey(run.tk), "z");
  }
}

}  // namespace
