/*
 * Drives the options form with scripted keys and checks the settings, the answers on screen, the
 * hint in row 25, the tones and the waiting cursor. The form asks its fields from top to bottom,
 * with a popup for an offset's amount, and then asks for confirmation. ESC leaves from the first
 * field or the insert popup, and elsewhere goes back to the first field. Settings are written as
 * the answers come in, so a script with several passes shows which answer wins. Each test builds
 * its own runs, and a script that ends early freezes the form at the question under test.
 */
#include "dialogue/options_form.h"

#include <memory>

#include "dialogue_fixture.h"
#include "toolkit/screen_console.h"

namespace {

// 24 characters in columns 28 to 51. The other hint is 20 long and covers only columns 31 to 50,
// so the outer blanks of this one stay visible beside it.
const std::string ExitHint = "   ESC = EXIT PROGRAM   ";
const std::string TopFieldHint = "  ESC = TOP FIELD   ";
// Answers are padded to seven characters, the length of "Yes - 5", so a match also proves that
// nothing of a longer earlier answer is left.
const std::string Blank7(7, ' ');
const std::string Yes7 = "Yes    ";
const std::string No7 = "No     ";

// In the order the form asks them; the label test pairs its texts with these rows by index.
constexpr int FieldRows[] = {InsertOffsetRow, RemoveOffsetRow, LimitBlankLinesRow,
                             ClearHighBitRow, UnjustifyRow,    StripControlsRow};

std::string answer(const DialogueRun& run, int row) {
  return run.cells(row, AnswerColumn, AnswerColumn + AnswerWidth - 1);
}

// Compares all 80 columns, so leftovers of another hint beside this one would fail too.
bool exitHintShown(const DialogueRun& run) {
  return run.row(25) == std::string(27, ' ') + ExitHint + std::string(29, ' ') &&
         run.attribute(25, 28) == 23 && run.attribute(25, 51) == 23;
}
bool topFieldHintShown(const DialogueRun& run) {
  return run.cells(25, 31, 50) == TopFieldHint && run.attribute(25, 31) == 15 &&
         run.attribute(25, 50) == 15;
}

// The cursor's place tells which question the form is waiting on, so many tests end with this
// check.
bool cursorWaitsAt(const DialogueRun& run, int row, int column) {
  const CursorState& cursor = run.tk.model.cursor;
  return cursor.visible && cursor.row == row && cursor.column == column;
}

// Runs the form on a script; a form still waiting when the script runs out stops there.
struct FormRun : DialogueRun {
  // The settings start at their defaults here; a test that needs others fills in a DialogueRun
  // before calling run.
  explicit FormRun(std::initializer_list<ScriptKey> keys) {
    script(keys);
    run(runOptionsForm);
  }
};

TEST(OptionsFormTest, DrawsTheTitleAndTheSixLabelsThenWaitsOnFieldOne) {
  // With no keys the form stops at its first read, so the screen is exactly as first drawn.
  FormRun form({});
  ASSERT_TRUE(form.stoppedWaiting);
  EXPECT_EQ(form.cells(8, 28, 52), "OPTIONAL PROGRAM FEATURES");
  EXPECT_EQ(form.attribute(8, 28), 15);
  const char* labels[] = {
      "INSERT A PAGE OFFSET? (Y/N)................:",
      "REMOVE A PAGE OFFSET? (Y/N)................:",
      "REMOVE EXCESSIVE BLANK LINES? (Y/N)........:",
      "CONVERT WordStar TO ASCII TEXT? (Y/N)......:",
      "REMOVE JUSTIFYING DOUBLE SPACEBARS? (Y/N)..:",
      "REMOVE ESCAPE CODES <Form Feed, Etc> (Y/N).:",
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(FieldRows[i]);
    // Columns 11 to 72 are 62 cells: 7 blanks, a label of 44 in columns 18 to 61, and 11 blanks
    // that show no answer has been written yet.
    EXPECT_EQ(form.cells(FieldRows[i], 11, 72),
              "       " + std::string(labels[i]) + std::string(11, ' '));
    EXPECT_EQ(form.attribute(FieldRows[i], 18), 14);
    EXPECT_EQ(form.attribute(FieldRows[i], 61), 14);
    EXPECT_EQ(form.attribute(FieldRows[i], AnswerColumn), 15);
  }
  EXPECT_EQ(form.tk.model.at(6, 9).code, 201);
  EXPECT_EQ(form.tk.model.at(22, 73).code, 188);
  EXPECT_TRUE(exitHintShown(form));
  EXPECT_TRUE(cursorWaitsAt(form, InsertOffsetRow, AnswerColumn));
}

// Field 3 is answered after N on fields 1 and 2; the form then waits on field 4.
TEST(OptionsFormTest, FieldAnswersSetTheFlagAndShowInTheAnswerColumn) {
  struct Case {
    std::vector<ScriptKey> keys;
    bool flag;
    std::string shown;
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      {{"y"}, true, Yes7, {}},
      {{"Y"}, true, Yes7, {}},
      {{"n"}, false, No7, {}},
      {{"N"}, false, No7, {}},
      {{F1}, false, Blank7, {}},  // counts as no, shows nothing
      {{F10}, false, Blank7, {}},
      {{Enter, "y"}, true, Yes7, {Beep}},  // Enter is refused on a field
      {{"x", ScriptKey::special(Scan::Down), "n"}, false, No7, {Beep, Beep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front().name());
    DialogueRun form;
    // Starting from the opposite value means the check passes only if the answer really writes the
    // flag: for F1 it begins true and must end false.
    form.settings.LimitBlankLines = !c.flag;
    form.script({"n", "n"});
    // Scripts add up, so these keys follow the two N answers that lead to field 3.
    for (const ScriptKey& key : c.keys) form.script({key});
    form.run(runOptionsForm);
    ASSERT_TRUE(form.stoppedWaiting);
    EXPECT_EQ(form.settings.LimitBlankLines, c.flag);
    EXPECT_EQ(answer(form, LimitBlankLinesRow), c.shown);
    EXPECT_EQ(form.console.toneLog, c.tones);
    EXPECT_TRUE(cursorWaitsAt(form, ClearHighBitRow, AnswerColumn));
  }
}

TEST(OptionsFormTest, YesOnFieldOneAsksTheAmountAndSkipsFieldTwo) {
  // Field 2 answered Y on an earlier pass, so its answer and flag show the skip.
  FormRun form({"n", "y", "3", Esc, "y", "5"});
  ASSERT_TRUE(form.stoppedWaiting);
  EXPECT_TRUE(form.settings.InsertOffset);
  EXPECT_EQ(form.settings.OffsetAmount, 5);
  // The first pass left this flag true and "Yes - 3" on the row. Choosing insert clears both, and
  // the amount, which the two options share, goes from 3 to 5.
  EXPECT_FALSE(form.settings.RemoveOffset);
  EXPECT_EQ(answer(form, InsertOffsetRow), "Yes - 5");
  EXPECT_EQ(answer(form, RemoveOffsetRow), Blank7);
  EXPECT_TRUE(topFieldHintShown(form));
  EXPECT_TRUE(cursorWaitsAt(form, LimitBlankLinesRow, AnswerColumn));
}

TEST(OptionsFormTest, TopFieldHintComesWithFieldTwo) {
  FormRun form({"n"});
  ASSERT_TRUE(form.stoppedWaiting);
  EXPECT_EQ(answer(form, InsertOffsetRow), No7);
  EXPECT_TRUE(topFieldHintShown(form));
  // The exit hint's outer blanks stay in light grey on blue.
  EXPECT_EQ(form.attribute(25, 28), 23);
  EXPECT_TRUE(cursorWaitsAt(form, RemoveOffsetRow, AnswerColumn));
}

TEST(OptionsFormTest, EscapeOnALaterFieldGoesBackToFieldOneWithoutRedrawing) {
  FormRun form({"n", "y", "3", "y", Esc});
  ASSERT_TRUE(form.stoppedWaiting);
  EXPECT_TRUE(exitHintShown(form));
  // Only the answer of field 1 is wiped for the new question; fields 2 and 3 keep what they
  // showed.
  EXPECT_EQ(answer(form, InsertOffsetRow), Blank7);
  EXPECT_EQ(answer(form, RemoveOffsetRow), "Yes - 3");
  EXPECT_EQ(answer(form, LimitBlankLinesRow), Yes7);
  EXPECT_EQ(answer(form, ClearHighBitRow), Blank7);
  EXPECT_TRUE(cursorWaitsAt(form, InsertOffsetRow, AnswerColumn));
}

// N on field 1, Y and 3 on field 2, ESC on field 4, then Y and 2 on field 1.
TEST(OptionsFormTest, LastUninterruptedPassDecidesTheSettings) {
  // After "y" and "2" field 2 is skipped, so n, y, n, y answer fields 3 to 6 and the last y
  // confirms. Field 3 was Y on the first pass and must end as no.
  FormRun form({"n", "y", "3", "y", Esc, "y", "2", "n", "y", "n", "y", "y"});
  ASSERT_FALSE(form.stoppedWaiting);
  EXPECT_TRUE(form.result);
  EXPECT_TRUE(form.settings.InsertOffset);
  EXPECT_FALSE(form.settings.RemoveOffset);
  EXPECT_EQ(form.settings.OffsetAmount, 2);
  EXPECT_FALSE(form.settings.LimitBlankLines);
  EXPECT_TRUE(form.settings.ClearHighBit);
  EXPECT_FALSE(form.settings.Unjustify);
  EXPECT_TRUE(form.settings.StripControls);
  EXPECT_EQ(answer(form, InsertOffsetRow), "Yes - 2");
  EXPECT_EQ(answer(form, RemoveOffsetRow), Blank7);
  EXPECT_EQ(answer(form, StripControlsRow), Yes7);
}

TEST(OptionsFormTest, SwitchesGivenBeforeTheFormAreTurnedOffByN) {
  DialogueRun form;
  // All six flags start on with an amount of 4; the script gives six N answers and then the Y that
  // confirms.
  form.settings = {true, true, true, true, true, true, 4};
  form.script({"n", "n", "n", "n", "n", "n", "y"});
  form.run(runOptionsForm);
  ASSERT_TRUE(form.result);
  const RunSettings& s = form.settings;
  EXPECT_FALSE(s.InsertOffset || s.RemoveOffset || s.LimitBlankLines || s.ClearHighBit ||
               s.Unjustify || s.StripControls);
  // No popup was shown, so the amount is as it was; no flag uses it.
  EXPECT_EQ(s.OffsetAmount, 4);
}

struct PopupCase {
  // One offset popup: how to reach it, where its box stands and what it asks. The tests below run
  // over both popups, so a change of layout belongs in this table.
  const char* name;
  std::vector<ScriptKey> before;  // keys up to the field whose Y opens the popup
  int fieldRow;
  int top, left, bottom, right;  // the box as drawBox takes it (right one past the frame)
  std::string prompt;
  // The prompt starts in column 20 and the cursor waits on its last blank: 35 characters give 20 +
  // 35 - 1 = 54, and 36 give 55.
  int cursorColumn;
};

const PopupCase PopupCases[] = {
    {"insert", {}, InsertOffsetRow, 9, 18, 11, 58, " Offset How Many Spaces? (0 to 9): ", 54},
    {"remove", {"n"}, RemoveOffsetRow, 19, 18, 21, 59, " Remove How Many Spaces? (0 to 9):  ", 55},
};

// Replays the form from the start up to the popup's field and then adds the given keys, so two
// runs of one case differ only in those keys. The toolkit is built over the run's own console
// member, so the run stays in one place on the heap and only its pointer is returned.
std::unique_ptr<DialogueRun> popupRun(const PopupCase& c, std::initializer_list<ScriptKey> after) {
  auto form = std::make_unique<DialogueRun>();
  for (const ScriptKey& key : c.before) form->script({key});
  form->script(after);
  form->run(runOptionsForm);
  return form;
}

TEST(OptionsFormTest, OffsetPopupsStandInTheirBoxesAndPutTheFormBack) {
  for (const PopupCase& c : PopupCases) {
    SCOPED_TRACE(c.name);
    // Three snapshots of one case: waiting on the field, with the popup open, and after a digit
    // has closed it.
    auto before = popupRun(c, {});
    auto open = popupRun(c, {"y"});
    auto after = popupRun(c, {"y", "7"});
    ASSERT_TRUE(before->stoppedWaiting && open->stoppedWaiting && after->stoppedWaiting);

    const int row = c.top + 1;
    EXPECT_EQ(open->tk.model.at(c.top, c.left).code, 201);
    // For the insert popup right is 58, so the frame's corner is in column 57.
    EXPECT_EQ(open->tk.model.at(c.top, c.right - 1).code, 187);
    EXPECT_EQ(open->tk.model.at(c.bottom, c.left).code, 200);
    EXPECT_EQ(open->tk.model.at(c.bottom, c.right - 1).code, 188);
    EXPECT_EQ(open->attribute(c.top, c.left), 79);
    EXPECT_EQ(open->attribute(row, c.left + 1), 79);
    EXPECT_EQ(open->cells(row, 20, 20 + static_cast<int>(c.prompt.size()) - 1), c.prompt);
    EXPECT_EQ(open->attribute(row, 20), 15);
    EXPECT_TRUE(cursorWaitsAt(*open, row, c.cursorColumn));
    EXPECT_EQ(open->settings.OffsetAmount, 0);
    EXPECT_EQ(open->console.toneLog, std::vector<Tone>{Beep});

    // Restored over the saved rectangle, one column wider than the frame.
    EXPECT_EQ(after->rectangle(c.top, c.left, c.bottom, c.right),
              before->rectangle(c.top, c.left, c.bottom, c.right));
    EXPECT_EQ(answer(*after, c.fieldRow), "Yes - 7");
    EXPECT_EQ(after->settings.OffsetAmount, 7);
  }
}

TEST(OptionsFormTest, OffsetPopupAnswersGiveTheAmount) {
  struct Case {
    ScriptKey key;
    int amount;
    std::string shown;
  };
  // F1 and F10 end the popup like a digit and count as 0.
  const Case cases[] = {
      {"0", 0, "Yes - 0"}, {"9", 9, "Yes - 9"}, {F1, 0, "Yes - 0"}, {F10, 0, "Yes - 0"}};
  for (const PopupCase& popup : PopupCases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(popup.name) + " " + c.key.name());
      // The letter and Enter are refused and leave the popup waiting; the third key closes it.
      auto form = popupRun(popup, {"y", "a", Enter, c.key});
      ASSERT_TRUE(form->stoppedWaiting);
      EXPECT_EQ(form->settings.OffsetAmount, c.amount);
      EXPECT_EQ(answer(*form, popup.fieldRow), c.shown);
      // The popup's beep, then one for each refused key.
      EXPECT_EQ(form->console.toneLog, (std::vector<Tone>{Beep, Beep, Beep}));
      // Both popups lead to field 3: after insert field 2 is skipped, and remove is field 2
      // itself.
      EXPECT_TRUE(cursorWaitsAt(*form, LimitBlankLinesRow, AnswerColumn));
    }
  }
}

TEST(OptionsFormTest, EscapeInTheInsertPopupLeavesTheForm) {
  FormRun form({"y", Esc});
  ASSERT_FALSE(form.stoppedWaiting);
  EXPECT_FALSE(form.result);
  // The Y sets the flag before the popup asks for the amount, and ESC does not take it back. A
  // caller has to go by the result, which is false here.
  EXPECT_TRUE(form.settings.InsertOffset);
  EXPECT_EQ(form.settings.OffsetAmount, 0);
  // The popup is gone.
  EXPECT_EQ(form.cells(10, 18, 61), "INSERT A PAGE OFFSET? (Y/N)................:");
  EXPECT_EQ(form.cells(9, 11, 72), std::string(62, ' '));
}

TEST(OptionsFormTest, EscapeInTheRemovePopupGoesBackToFieldOne) {
  // The first pass answers N, Y with 4, N, N and goes back from field 5; the second answers N and
  // Y, and its ESC falls in the remove popup.
  FormRun form({"n", "y", "4", "n", "n", Esc, "n", "y", Esc});
  ASSERT_TRUE(form.stoppedWaiting);
  EXPECT_TRUE(form.settings.RemoveOffset);  // until field 2 is answered again
  // The 4 of the first pass does not survive; ESC in the popup leaves 0, and the answer shows
  // "Yes" without a number.
  EXPECT_EQ(form.settings.OffsetAmount, 0);
  EXPECT_EQ(answer(form, RemoveOffsetRow), Yes7);
  EXPECT_EQ(answer(form, LimitBlankLinesRow), No7);
  EXPECT_EQ(form.cells(20, 18, 61), "REMOVE ESCAPE CODES <Form Feed, Etc> (Y/N).:");
  EXPECT_TRUE(exitHintShown(form));
  EXPECT_TRUE(cursorWaitsAt(form, InsertOffsetRow, AnswerColumn));
}

TEST(OptionsFormTest, EscapeOnFieldOneLeavesAlsoAfterGoingBack) {
  for (bool wentBack : {false, true}) {
    SCOPED_TRACE(wentBack);
    DialogueRun form;
    // ESC on field 3 goes back to field 1, so the ESC added next meets field 1 in both rounds.
    if (wentBack) form.script({"n", "n", Esc});
    form.script({Esc});
    form.run(runOptionsForm);
    ASSERT_FALSE(form.stoppedWaiting);
    EXPECT_FALSE(form.result);
  }
}

// Seven keys for six fields, as the "1" answers the remove popup. They turn on remove, blank lines
// and double spacebars, and leave the other three off.
const std::vector<ScriptKey> SixAnswers = {"n", "y", "1", "y", "n", "y", "n"};

// Brings the form to its confirmation, so the first of the given keys answers that question.
std::unique_ptr<DialogueRun> confirmedRun(std::initializer_list<ScriptKey> after) {
  auto form = std::make_unique<DialogueRun>();
  for (const ScriptKey& key : SixAnswers) form->script({key});
  form->script(after);
  form->run(runOptionsForm);
  return form;
}

TEST(OptionsFormTest, ConfirmationAsksInAPopupOverTheForm) {
  auto form = confirmedRun({});
  ASSERT_TRUE(form->stoppedWaiting);
  EXPECT_EQ(form->cells(6, 21, 59), " Are ALL Of Your Entries Okay? (Y/N):  ");
  EXPECT_EQ(form->tk.model.at(5, 19).code, 201);
  EXPECT_EQ(form->attribute(5, 19), 79);
  // Column 58 is the first of the two blanks that end the prompt, whose colon stands in column 57.
  EXPECT_TRUE(cursorWaitsAt(*form, 6, 58));
  // The remove popup's beep, then the confirmation's.
  EXPECT_EQ(form->console.toneLog, (std::vector<Tone>{Beep, Beep}));
}

TEST(OptionsFormTest, EveryConfirmationButNOrEscapeEndsTheForm) {
  // Enter counts as yes here, although the fields themselves refuse it with a beep.
  for (const ScriptKey& key : {ScriptKey("y"), ScriptKey("Y"), Enter, F1, F10}) {
    SCOPED_TRACE(key.name());
    auto form = confirmedRun({key});
    ASSERT_FALSE(form->stoppedWaiting);
    EXPECT_TRUE(form->result);
    EXPECT_FALSE(form->settings.InsertOffset);
    EXPECT_TRUE(form->settings.RemoveOffset);
    EXPECT_EQ(form->settings.OffsetAmount, 1);
    EXPECT_TRUE(form->settings.LimitBlankLines);
    EXPECT_FALSE(form->settings.ClearHighBit);
    EXPECT_TRUE(form->settings.Unjustify);
    EXPECT_FALSE(form->settings.StripControls);
  }
}

TEST(OptionsFormTest, NOrEscapeAtTheConfirmationDrawsTheFormAnew) {
  for (const ScriptKey& key : {ScriptKey("n"), ScriptKey("N"), Esc}) {
    SCOPED_TRACE(key.name());
    auto form = confirmedRun({key});
    ASSERT_TRUE(form->stoppedWaiting);
    // Unlike ESC on a later field, which keeps the other answers on screen, this way back clears
    // all six.
    for (int row : FieldRows) EXPECT_EQ(answer(*form, row), Blank7) << row;
    EXPECT_TRUE(exitHintShown(*form));
    EXPECT_EQ(form->tk.model.at(6, 19).code, 205);  // the popup's corner is the form's top line
    EXPECT_TRUE(cursorWaitsAt(*form, InsertOffsetRow, AnswerColumn));
  }

  // Every field is asked again, and the second pass decides.
  auto form = confirmedRun({"n", "y", "6", "n", "n", "n", "y", "y"});
  ASSERT_TRUE(form->result);
  EXPECT_TRUE(form->settings.InsertOffset);
  EXPECT_FALSE(form->settings.RemoveOffset);
  EXPECT_EQ(form->settings.OffsetAmount, 6);
  // Blank lines and double spacebars were on after the first pass, so false here shows that the
  // new answers replaced them.
  EXPECT_FALSE(form->settings.LimitBlankLines);
  EXPECT_FALSE(form->settings.Unjustify);
  EXPECT_TRUE(form->settings.StripControls);
}

// The form only sets the flag; run control builds the table from it.
TEST(OptionsFormTest, TheLastAnswerOnTheWordStarFieldDecides) {
  DialogueRun form;
  // Field 4 gets Y, ESC on field 5 starts over, and field 4 gets Y again before two N answers and
  // the confirming Y.
  form.script({"n", "n", "n", "y", Esc, "n", "n", "n", "y", "n", "n", "y"});
  form.run(runOptionsForm);
  ASSERT_TRUE(form.result);
  EXPECT_TRUE(form.settings.ClearHighBit);

  // N after an earlier Y turns the option off.
  DialogueRun changed;
  // The same keys, except that the second visit to field 4 answers N.
  changed.script({"n", "n", "n", "y", Esc, "n", "n", "n", "n", "n", "n", "y"});
  changed.run(runOptionsForm);
  ASSERT_TRUE(changed.result);
  EXPECT_FALSE(changed.settings.ClearHighBit);
}

}  // namespace
