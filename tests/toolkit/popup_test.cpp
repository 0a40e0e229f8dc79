/*
 * Checks a framed yes/no question that is drawn over the screen, waits for a key and then puts the
 * covered cells back. The popup is gone once the call returns, so its look is read from the
 * snapshot the console takes when a key is asked for. What must survive is checked afterwards by
 * comparing the model with a copy made before the call.
 */
#include "toolkit/popup.h"

#include <string>

#include "toolkit/keys.h"
#include "toolkit_fixture.h"

namespace {

struct Popup : ToolkitTest {
  // A screen where every cell differs, so that any cell left changed shows.
  void SetUp() override {
    ToolkitTest::SetUp();
    // Code and attribute both wrap at 256, yet two cells could share both only if their rows were
    // 64 apart, which 25 rows rule out.
    for (int row = 1; row <= ScreenRows; ++row)
      for (int column = 1; column <= ScreenColumns; ++column)
        tk.model.at(row, column) =
            Cell{static_cast<uint8_t>(row * 7 + column), static_cast<uint8_t>(row + column * 3)};
  }
};

const std::string OverwritePrompt = " OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N): ";

TEST_F(Popup, OverwriteQuestionGeometryWhileItWaits) {
  ASSERT_EQ(OverwritePrompt.size(), 48u);
  const ScreenModel before = tk.model;
  console.pushText("y");
  // Column 0 asks for centring. The width used is the prompt plus 3, here 51, which centres at
  // column 14 and puts the frame at 14 - 2 = 12 and 14 + 51 + 2 = 67.
  const PopupAnswer answer = questionPopup(tk, OverwritePrompt, 17, 0);
  EXPECT_EQ(answer.column, 14);
  EXPECT_EQ(answer.choice.KeyText, "Y");
  EXPECT_EQ(answer.choice.end, ChoiceEnd::Answered);

  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  const ScreenModel& shown = console.screensAtKeys[0];
  const char H = char(205);
  // Frame over columns 12 to 67 (E = 65); the saved column 68 stays as it was.
  EXPECT_EQ(textAt(shown, 16, 12, 56), char(201) + std::string(54, H) + char(187));
  EXPECT_EQ(textAt(shown, 18, 12, 56), char(200) + std::string(54, H) + char(188));
  EXPECT_EQ(textAt(shown, 17, 12, 56),
            char(186) + std::string("  ") + OverwritePrompt + "    " + char(186));
  for (int row = 16; row <= 18; ++row) {
    EXPECT_EQ(shown.at(row, 11), before.at(row, 11));
    EXPECT_EQ(shown.at(row, 68), before.at(row, 68));
  }
  EXPECT_EQ(attributeAt(shown, 17, 13), 79);
  EXPECT_EQ(attributeAt(shown, 17, 66), 79);
  for (int c = 14; c <= 65; ++c) EXPECT_EQ(attributeAt(shown, 17, c), 15) << c;
  // The prompt is drawn from column 15 to 62, one past the returned column, so the cursor waits
  // right behind it at 63.
  EXPECT_EQ(shown.cursor, (CursorState{17, 63, true, 6, 7}));
}

TEST_F(Popup, ScreenIsExactlyAsBeforeAfterEachAnswer) {
  // Enter counts as yes, and letters come back in upper case. An answered question leaves the
  // cursor at 66, while ESC and the function keys leave it at the waiting column 63.
  const struct {
    const char* name;
    std::string key;
    std::string keyText;
    ChoiceEnd end;
    int cursorColumn;
  } cases[] = {
      {"yes", "y", "Y", ChoiceEnd::Answered, 66},
      {"Enter", "\r", "Y", ChoiceEnd::Answered, 66},
      {"no", "n", "N", ChoiceEnd::Answered, 66},
      {"ESC", "\x1b", "\x1b", ChoiceEnd::Escape, 63},
      {"F1", std::string{'\0', char{Scan::F1}}, std::string{'\0', char{Scan::F1}}, ChoiceEnd::F1,
       63},
      {"F10", std::string{'\0', char{Scan::F10}}, std::string{'\0', char{Scan::F10}},
       ChoiceEnd::F10, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own console and toolkit, so no key or cursor position carries over from
    // the case before.
    MemoryConsole keys;
    Toolkit t{keys};
    t.model = tk.model;
    const ScreenModel before = t.model;
    keys.pushText(c.key);
    const Choice choice = questionPopup(t, OverwritePrompt, 17, 0).choice;
    EXPECT_EQ(choice.KeyText, c.keyText);
    EXPECT_EQ(choice.end, c.end);
    // Every cell, the one past the frame and the echo's cursor blank among them.
    EXPECT_TRUE(t.model.cells == before.cells);
    // Only the cells are put back. The cursor stays visible on the question's row, so a caller
    // that needs it elsewhere has to place it again.
    EXPECT_EQ(t.model.cursor.row, 17);
    EXPECT_EQ(t.model.cursor.column, c.cursorColumn);
    EXPECT_TRUE(t.model.cursor.visible);
  }
}

TEST_F(Popup, RefusedKeysBeepAndTheQuestionGoesOn) {
  console.pushText("x");
  console.pushSpecial(Scan::F2);
  console.pushText("N");
  EXPECT_EQ(questionPopup(tk, "Sure?", 10, 30).choice.KeyText, "N");
  // One tone for each refused key: x and F2 beep, and N then ends the question without one.
  EXPECT_EQ(console.toneLog, (std::vector<Tone>{{100, 1}, {100, 1}}));
}

// The frame has to fit in columns 1 to 79 and needs a row above and below the text. A prompt of 30
// gives a width of 33, so column 70 is pulled back to 44, where the right edge is 44 + 33 + 2 =
// 79. Column 1 becomes 3, which puts the left edge at 1.
TEST_F(Popup, OversizedQuestionsStayOnTheScreen) {
  const struct {
    const char* name;
    int promptLength, row, column;
    int columnUsed, frameRow;
  } cases[] = {
      {"longest centred prompt fits", 71, 12, 0, 3, 12},
      {"longer prompt is cut", 200, 12, 0, 3, 12},
      {"row 1 moves down", 10, 1, 20, 20, 2},
      {"row 25 moves up", 10, 25, 20, 20, 24},
      {"column too far right", 30, 5, 70, 44, 5},
      {"column too far left", 30, 5, 1, 3, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole keys;
    Toolkit t{keys};
    t.model = tk.model;
    const ScreenModel before = t.model;
    keys.pushText("y");
    const int column = questionPopup(t, std::string(c.promptLength, 'q'), c.row, c.column).column;
    EXPECT_EQ(column, c.columnUsed);
    const ScreenModel& shown = keys.screensAtKeys.at(0);
    // Prompts are cut at 71 characters, so the width is at most 74, which centres at column 3 and
    // fills columns 1 to 79.
    const int m = std::min(c.promptLength, 71) + 3;
    EXPECT_EQ(shown.at(c.frameRow - 1, column - 2).code, 201);
    EXPECT_EQ(shown.at(c.frameRow + 1, column + m + 2).code, 188);
    EXPECT_EQ(shown.at(c.frameRow, column + m - 2).code, ' ');
    EXPECT_EQ(shown.cursor.row, c.frameRow);
    EXPECT_EQ(shown.cursor.column, column + m - 2);
    EXPECT_TRUE(t.model.cells == before.cells);
  }
}

}  // namespace
