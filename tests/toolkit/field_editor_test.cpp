/*
 * Types scripted keys into editField and editText and checks the text, the exit key, the bells,
 * the drawn cells and the cursor. The in-memory console hands out queued keys and keeps a copy of
 * the screen for each one before it takes effect, so snapshot i shows the field after i keys.
 * editField is given its place and length, while editText edits a buffer of fixed size at the
 * cursor. Insert mode lives in the Toolkit and outlasts an edit. A script needs a key that ends
 * the edit, since running dry throws.
 */
#include "toolkit/field_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_console.h"
#include "toolkit/keys.h"
#include "toolkit/screen_console.h"

using namespace std::string_literals;

namespace {

// An extended key in the DOS encoding the in-memory console takes.
std::string sp(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

const std::string Home = sp(Scan::Home);
const std::string End = sp(Scan::End);
const std::string Left = sp(Scan::Left);
const std::string Right = sp(Scan::Right);
const std::string Delete = sp(Scan::Delete);
const std::string CtrlLeft = sp(Scan::CtrlLeft);
const std::string CtrlRight = sp(Scan::CtrlRight);
const std::string CtrlEnd = sp(Scan::CtrlEnd);
const std::string Insert = sp(Scan::Insert);

// The file-name field of the program: 12 positions at row 8, column 51, attribute 15.
constexpr int FieldRow = 8;
constexpr int FieldColumn = 51;
// The field covers columns 51 to 62, so the cursor after a full text stands at 63.
constexpr int FieldLength = 12;

// A screen as the file-entry screen leaves it: blue, cursor hidden in the block shape.
void prepareScreen(Toolkit& tk) {
  setColors(tk, 15, 1, 9);
  clearScreen(tk);
  CursorPlacement start;
  start.visible = false;
  start.startLine = 0;
  start.stopLine = 7;
  placeCursor(tk, start);
}

struct FieldEditorTest : ::testing::Test {
  // Runs after console and tk are built; console has to stay declared before tk, which is made
  // from it.
  FieldEditorTest() { prepareScreen(tk); }

  std::string edit(const std::string& keys, int classMask = -1, bool mustFill = false) {
    // Unread keys and earlier snapshots stay in the shared console, so a second call adds its
    // snapshots after those of the first.
    console.pushText(keys);
    std::string text;
    ended = editField(tk, text, FieldLength, FieldRow, FieldColumn, classMask, mustFill, 15);
    return text;
  }

  // The twelve cells of the field show the text, then the fill, all in attribute 15;
  // the cell after the field is untouched.
  void expectField(const ScreenModel& model, const std::string& text) {
    // The text must not be longer than the field, or the unsigned subtraction wraps. The fill
    // expected here is '-', the one editField shows, not the '_' that EditorOptions starts with.
    const std::string shown = text + std::string(FieldLength - text.size(), '-');
    EXPECT_EQ(textAt(model, FieldRow, FieldColumn, FieldLength), shown);
    for (int column = FieldColumn; column < FieldColumn + FieldLength; ++column)
      EXPECT_EQ(attributeAt(model, FieldRow, column), 15) << "column " << column;
    EXPECT_EQ(textAt(model, FieldRow, FieldColumn + FieldLength, 1), " ");
    EXPECT_EQ(attributeAt(model, FieldRow, FieldColumn + FieldLength), 31);
  }

  MemoryConsole console;
  Toolkit tk{console};
  ExitKey ended = ExitKey::Filled;  // what ended the last edit()
};

// The exit code of an edit, as the editor documents it (13 Enter, minus a scan code...).
int code(ExitKey key) { return static_cast<int>(key); }

// One script typed into an empty field, with the state it must leave. insert is the mode before
// the first key, and bells counts the refused keys that ring.
struct EditCase {
  const char* what;
  bool insert;
  std::string keys;
  std::string text;
  int cursor;  // index in the field where the cursor stays
  int exitCode;
  int bells;
};

const std::vector<EditCase>& editCases() {
  // Overtyping X after ABC and Home gives XBC with the cursor at 1; in insert mode the same keys
  // give XABC. Word moves go to the starts of words: in "A  B  C" from 7 to 6 to 3, but from 3 in
  // " AB" straight to 0, past the start at 1. Ctrl-Q waits for a second key: S after it is simply
  // typed, while another Ctrl-Q rings. A key typed at the end of a full field rings, but one
  // inserted inside it is refused silently. Ctrl-E exits with -72, as Up does.
  static const std::vector<EditCase> cases = {
      {"lower case kept", false, "abc\r", "abc", 3, 13, 0},
      {"overtype Home X", false, "ABC" + Home + "X\r", "XBC", 1, 13, 0},
      {"insert Home X", true, "ABC" + Home + "X\r", "XABC", 1, 13, 0},
      {"overtype at the end appends", false, "AB" + Left + "XY\r", "AXY", 3, 13, 0},
      {"blanks count", false, "A B \r", "A B ", 4, 13, 0},
      {"high codes typed", false, "\x80\xe0\xff\r", "\x80\xe0\xff", 3, 13, 0},
      // Word moves.
      {"word left from the end", false, "AB CD" + CtrlLeft + "\r", "AB CD", 3, 13, 0},
      {"word left twice", false, "AB CD" + CtrlLeft + CtrlLeft + "\r", "AB CD", 0, 13, 0},
      {"word right from 0", false, "AB CD" + Home + CtrlRight + "\r", "AB CD", 3, 13, 0},
      {"word right twice", false, "AB CD" + Home + CtrlRight + CtrlRight + "\r", "AB CD", 5, 13, 0},
      {"word right at the end", false, "AB CD" + CtrlRight + "\r", "AB CD", 5, 13, 0},
      {"Ctrl-A and Ctrl-F", false, "AB CD\x01\x01\x06\r", "AB CD", 3, 13, 0},
      {"leading blank word passed over", false, " AB" + CtrlLeft + "\r", " AB", 0, 13, 0},
      {"word left over a run of blanks", false, "A  B  C" + CtrlLeft + CtrlLeft + "\r", "A  B  C",
       3, 13, 0},
      // Cursor keys and their control-key stand-ins.
      {"Left at 0 and Right at the end are silent", false, Left + "AB" + Right + "\r", "AB", 2, 13,
       0},
      {"Ctrl-S and Ctrl-D", false, "ABC\x13\x13\x04\r", "ABC", 2, 13, 0},
      {"Home and End", false, "ABC" + Home + End + "\r", "ABC", 3, 13, 0},
      {"Ctrl-Q Ctrl-S is Home", false, "ABC\x11\x13\r", "ABC", 0, 13, 0},
      {"Ctrl-Q Ctrl-D is End", false, "ABC" + Home + "\x11\x04\r", "ABC", 3, 13, 0},
      {"Ctrl-Q then S types S", false, "AB\x11S\r", "ABS", 3, 13, 0},
      {"Ctrl-Q counts for one key", false, "ABC" + Home + "\x11\x04\x13\r", "ABC", 2, 13, 0},
      {"Ctrl-Q twice is refused", false, "AB\x11\x11\r", "AB", 2, 13, 1},
      // Deleting.
      {"Delete at 1 of ABCD", false, "ABCD" + Home + Right + Delete + "\r", "ACD", 1, 13, 0},
      {"Ctrl-G deletes", false, "ABCD" + Home + "\x07\r", "BCD", 0, 13, 0},
      {"Delete at the end does nothing", false, "AB" + Delete + "\r", "AB", 2, 13, 0},
      {"Backspace", false, "ABC" + Left + "\b\r", "AC", 1, 13, 0},
      {"Ctrl-Backspace", false, "ABC\x7f\r", "AB", 2, 13, 0},
      {"Backspace at 0 beeps", false, "\b\r", "", 0, 13, 1},
      {"Ctrl-Q Ctrl-Y at 2 of ABCDE", false, "ABCDE" + Home + Right + Right + "\x11\x19\r", "AB", 2,
       13, 0},
      {"Ctrl-End at 2 of ABCDE", false, "ABCDE" + Home + Right + Right + CtrlEnd + "\r", "AB", 2,
       13, 0},
      {"Ctrl-Y alone beeps", false, "ABC" + Home + "\x19\r", "ABC", 0, 13, 1},
      {"unused control code beeps", false, "A\x02\x1a\r", "A", 1, 13, 2},
      {"typing after delete to end", false, "ABCD" + Home + CtrlEnd + "XY\r", "XY", 2, 13, 0},
      // A full field.
      {"twelve fill the field", false, "ABCDEFGHIJKL\r", "ABCDEFGHIJKL", 12, 13, 0},
      {"a thirteenth beeps", false, "ABCDEFGHIJKLM\r", "ABCDEFGHIJKL", 12, 13, 1},
      {"insert into a full field is silent", true, "ABCDEFGHIJKL" + Home + "Z\r", "ABCDEFGHIJKL", 0,
       13, 0},
      {"overtype into a full field replaces", false, "ABCDEFGHIJKL" + Home + "Z\r", "ZBCDEFGHIJKL",
       1, 13, 0},
      // Keys that end the edit, or not.
      {"ESC returns the text so far", false, "AB\x1b", "AB", 2, 27, 0},
      {"Tab beeps", false, "A\t\r", "A", 1, 13, 1},
      {"F1", false, "A" + sp(Scan::F1), "A", 1, -59, 0},
      {"F2", false, sp(Scan::F2), "", 0, -60, 0},
      {"F10", false, sp(Scan::F10), "", 0, -68, 0},
      {"Up", false, sp(Scan::Up), "", 0, -72, 0},
      {"Down", false, sp(Scan::Down), "", 0, -80, 0},
      {"PgUp", false, sp(Scan::PageUp), "", 0, -73, 0},
      {"PgDn", false, sp(Scan::PageDown), "", 0, -81, 0},
      {"Shift-Tab", false, sp(Scan::ShiftTab), "", 0, -15, 0},
      {"Alt+X ends with the text", false, "AB" + sp(45), "AB", 2, -45, 0},
      {"the unnamed key (Alt-Left) ends", false, "AB" + sp(Scan::Unnamed), "AB", 2, -255, 0},
      {"Ctrl-E stands for Up", false, "\x05", "", 0, -72, 0},
      {"Ctrl-X stands for Down", false, "AB\x18", "AB", 2, -80, 0},
      {"Ctrl-R stands for PgUp", false, "\x12", "", 0, -73, 0},
      {"Ctrl-C stands for PgDn", false, "\x03", "", 0, -81, 0},
      {"Ctrl-Q then Up still ends", false, "\x11" + sp(Scan::Up), "", 0, -72, 0},
  };
  return cases;
}

TEST_F(FieldEditorTest, KeySequences) {
  for (const EditCase& c : editCases()) {
    SCOPED_TRACE(c.what);
    MemoryConsole fresh;
    Toolkit run{fresh};
    prepareScreen(run);
    run.insertMode = c.insert;
    fresh.pushText(c.keys);

    std::string text;
    // A mask of -1 has each class bit set, so no typed character is refused for its class.
    const ExitKey ended = editField(run, text, FieldLength, FieldRow, FieldColumn, -1, false, 15);

    EXPECT_EQ(text, c.text);
    EXPECT_EQ(code(ended), c.exitCode);
    EXPECT_EQ(fresh.bells, c.bells);
    EXPECT_EQ(fresh.keysLeft(), 0u) << "the edit ended before its last key";
    EXPECT_TRUE(fresh.toneLog.empty()) << "refusals ring the bell, not the tones";
    expectField(run.model, c.text);
    EXPECT_EQ(run.model.cursor.row, FieldRow);
    EXPECT_EQ(run.model.cursor.column, FieldColumn + c.cursor);
    EXPECT_EQ(cursorColumn(run), FieldColumn + c.cursor);
    // The shape found at the start is back, hidden as it was.
    EXPECT_FALSE(run.model.cursor.visible);
    EXPECT_EQ(run.model.cursor.startLine, 0);
    EXPECT_EQ(run.model.cursor.stopLine, 7);
    EXPECT_EQ(run.insertMode, c.insert);
  }
}

TEST_F(FieldEditorTest, EmptyFieldAndEachStepAreDrawnAsTyped) {
  edit("abc\r");
  ASSERT_EQ(console.screensAtKeys.size(), 4u);
  const ScreenModel& first = console.screensAtKeys[0];
  expectField(first, "");
  EXPECT_EQ(first.cursor.row, FieldRow);
  EXPECT_EQ(first.cursor.column, FieldColumn);
  EXPECT_TRUE(first.cursor.visible);
  expectField(console.screensAtKeys[1], "a");
  expectField(console.screensAtKeys[3], "abc");
  EXPECT_EQ(console.screensAtKeys[3].cursor.column, FieldColumn + 3);
}

TEST_F(FieldEditorTest, CursorShapeFollowsModeAndDisplay) {
  struct ShapeCase {
    bool monochrome;
    bool insert;
    int startLine;
    int stopLine;
  };
  // Rows that differ only in insert must stay side by side, because the partner of a row is looked
  // up by its index.
  const ShapeCase cases[] = {
      {false, true, 0, 7},
      {false, false, 4, 7},
      {true, true, 0, 13},
      {true, false, 10, 13},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "monochrome " << c.monochrome << " insert " << c.insert);
    MemoryConsole fresh;
    fresh.mono = c.monochrome;
    Toolkit run{fresh};
    run.insertMode = c.insert;
    CursorPlacement hidden;
    hidden.visible = false;
    placeCursor(run, hidden);
    // Ctrl-V switches to the other mode; the second screen shows its shape.
    fresh.pushText("\x16\r");
    std::string text;
    editField(run, text, FieldLength, FieldRow, FieldColumn, -1, false, 15);

    ASSERT_EQ(fresh.screensAtKeys.size(), 2u);
    const CursorState& during = fresh.screensAtKeys[0].cursor;
    EXPECT_TRUE(during.visible);
    EXPECT_EQ(during.startLine, c.startLine);
    EXPECT_EQ(during.stopLine, c.stopLine);
    const CursorState& switched = fresh.screensAtKeys[1].cursor;
    // Flipping the lowest bit gives the other mode on the same display: 0 and 1 swap, as do 2 and
    // 3.
    const ShapeCase& other = cases[(&c - cases) ^ 1];
    EXPECT_EQ(switched.startLine, other.startLine);
    EXPECT_EQ(switched.stopLine, other.stopLine);
    EXPECT_EQ(run.insertMode, !c.insert);
    // The shape of the start (6-7 by default) and its hiding are back.
    EXPECT_FALSE(run.model.cursor.visible);
    EXPECT_EQ(run.model.cursor.startLine, 6);
    EXPECT_EQ(run.model.cursor.stopLine, 7);
  }
}

TEST_F(FieldEditorTest, InsertKeyReadSetsShapeAndMode) {
  // The key reader toggles on reading Insert; the editor only follows it.
  const std::string text = edit("ABC" + Home + Insert + "X" + Insert + "Y\r");
  // X goes in front of A, giving XABC with the cursor at 1; after the second Insert, Y replaces
  // that A.
  EXPECT_EQ(text, "XYBC");
  EXPECT_FALSE(tk.insertMode);
  // The nine keys are A, B, C, Home, Insert, X, Insert, Y and Enter, so snapshot 5 is the first
  // after one Insert and 7 the first after the next.
  ASSERT_EQ(console.screensAtKeys.size(), 9u);
  EXPECT_EQ(console.screensAtKeys[4].cursor.startLine, 4);  // overtype: lower half
  EXPECT_EQ(console.screensAtKeys[5].cursor.startLine, 0);  // after Insert: block
  EXPECT_EQ(console.screensAtKeys[7].cursor.startLine, 4);  // after Insert again
}

TEST_F(FieldEditorTest, InsertStateOutlastsTheEdit) {
  EXPECT_EQ(edit("AB\x16\r"), "AB");
  EXPECT_TRUE(tk.insertMode);
  // The next edit starts in insert mode: X goes in front of what Home reaches.
  console.pushText("Z" + Home + "X\r");
  std::string text;
  editField(tk, text, FieldLength, FieldRow, FieldColumn, -1, false, 15);
  EXPECT_EQ(text, "XZ");
  // Both edits read four keys from the same console, so snapshot 4 is the first of the second
  // edit.
  ASSERT_EQ(console.screensAtKeys.size(), 8u);
  EXPECT_TRUE(console.screensAtKeys[4].cursor.visible);
  EXPECT_EQ(console.screensAtKeys[4].cursor.startLine, 0);
}

TEST_F(FieldEditorTest, GreyKeysCountAsSpecial) {
  // An enhanced keyboard's grey keys arrive as 224 with a scan code.
  struct GreyConsole : MemoryConsole {
    // Changes a special key's 0 to 224 after the base class has read it; a poll without a key
    // passes through unchanged.
    std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) override {
      std::optional<KeyPress> key = MemoryConsole::readKey(model, timeoutMs);
      if (key && key->charCode == 0) key->charCode = 224;
      return key;
    }
  };
  GreyConsole grey;
  Toolkit run{grey};
  // Delete at 0 leaves BCD, End and Left put the cursor on D, and the typed 224 replaces it before
  // Up ends the edit.
  grey.pushText("ABCD" + Home + Delete + End + Left + "\xe0" + sp(Scan::Up));
  std::string text;
  const ExitKey ended = editField(run, text, FieldLength, FieldRow, FieldColumn, -1, false, 15);
  // 224 without a scan code is the printable character.
  EXPECT_EQ(text, "BC\xe0");
  EXPECT_EQ(ended, specialKeyExit(Scan::Up));
}

TEST_F(FieldEditorTest, ClassMask) {
  struct MaskCase {
    const char* what;
    int mask;
    std::string keys;
    std::string text;
    int bells;
  };
  // The classes tested are bits: 1 letters, 2 digits, 4 punctuation and symbols, 16 codes 128 to
  // 255, 32 the blank; 33 is letters plus the blank. Refused characters ring, except under mask 0.
  // The punctuation script uses both ends of its four ASCII ranges. The literal of the 16 case is
  // split because the a would be read as another hex digit of \xff.
  const MaskCase cases[] = {
      {"mask 0 ignores everything silently", 0, "aZ9 !\xe0\r", "", 0},
      {"letters only refuse a digit", 1, "a1B\r", "aB", 1},
      {"digits only", 2, "1a2\r", "12", 1},
      {"punctuation and symbols", 4, "!/:@[`{~a0\r", "!/:@[`{~", 2},
      {"codes 128 to 255", 16,
       "\x80\xff"
       "a\r",
       "\x80\xff", 1},
      {"the blank", 32, " a \r", "  ", 1},
      {"letters and the blank", 33, "a b1\r", "a b", 1},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole fresh;
    Toolkit run{fresh};
    fresh.pushText(c.keys);
    std::string text;
    const ExitKey ended =
        editField(run, text, FieldLength, FieldRow, FieldColumn, c.mask, false, 15);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(fresh.bells, c.bells);
    EXPECT_EQ(ended, ExitKey::Enter);
  }
}

TEST_F(FieldEditorTest, MustFillRefusesEndingKeysUntilFull) {
  // Enter, ESC, F1 and Ctrl-X come at three characters and each rings, which makes the four bells;
  // the last Enter works because nine more letters fill the twelve positions. \x18 stands in its
  // own literal, or the D after it would join the hex number.
  const std::string text =
      edit("ABC\r\x1b" + sp(Scan::F1) + "\x18" + "DEFGHIJKL\r", -1, /*mustFill=*/true);
  EXPECT_EQ(text, "ABCDEFGHIJKL");
  EXPECT_EQ(ended, ExitKey::Enter);
  EXPECT_EQ(console.bells, 4);
  EXPECT_EQ(console.keysLeft(), 0u);
}

TEST_F(FieldEditorTest, SetEditorOptionsSwitchesAndFills) {
  // Only the first character of the fill text is used; the middle switch sets beepOnInvalid, which
  // is why it comes out opposite to the other two.
  setEditorOptions(tk, "*x", true, false, true);
  EXPECT_EQ(tk.editor.fill, '*');
  EXPECT_TRUE(tk.editor.exitOnOtherKeys);
  EXPECT_FALSE(tk.editor.beepOnInvalid);
  EXPECT_TRUE(tk.editor.beepWhenFull);
  setEditorOptions(tk, "", false, true, false);
  EXPECT_EQ(tk.editor.fill, '*');
  EXPECT_FALSE(tk.editor.exitOnOtherKeys);
  EXPECT_TRUE(tk.editor.beepOnInvalid);
  EXPECT_FALSE(tk.editor.beepWhenFull);
}

// editText with options that the program leaves at their start values.
struct OptionCase {
  const char* what;
  EditorOptions options;
  std::string start;  // text in the field before the edit
  std::string keys;
  std::string text;
  int exitCode;
  int bells;
};

// The cases pass lambdas without captures, which convert to this plain function pointer.
EditorOptions with(void (*set)(EditorOptions&)) {
  EditorOptions options;
  set(options);
  return options;
}

TEST_F(FieldEditorTest, OptionsOfEditText) {
  // The field is four cells wide, so in ABCDE the E rings, while Ctrl-B stays silent because
  // beepOnInvalid is off. Start positions count from 1: 2 puts X over the B of ABC, 9 is cut back
  // to the end of AB, and 5 stands past a full field, where the refused Z ends the edit with exit
  // code 0. Keys not allowed to end the edit, such as F1 by default, are passed over.
  const OptionCase cases[] = {
      {"start values: no exit on F1, no bells", EditorOptions{}, "",
       "A" + sp(Scan::F1) + "\b\b\x02\r", "", 13, 0},
      {"beep on invalid alone", with([](EditorOptions& o) { o.beepOnInvalid = true; }), "",
       sp(Scan::F1) + "\t\r", "", 13, 2},
      {"beep when full alone", with([](EditorOptions& o) { o.beepWhenFull = true; }), "",
       "ABCDE\x02\r", "ABCD", 13, 1},
      {"Tab exit", with([](EditorOptions& o) { o.tabExit = true; }), "", "AB\t", "AB", 9, 0},
      {"Shift-Tab with Tab exit", with([](EditorOptions& o) { o.tabExit = true; }), "",
       sp(Scan::F2) + sp(Scan::ShiftTab), "", -15, 0},
      {"exit when full", with([](EditorOptions& o) { o.exitWhenFull = true; }), "", "ABCD", "ABCD",
       0, 0},
      {"exit when full on a refused key", with([](EditorOptions& o) {
         o.exitWhenFull = true;
         o.startPosition = 5;
       }),
       "ABCD", "Z", "ABCD", 0, 0},
      {"upper case", with([](EditorOptions& o) { o.upperCase = true; }), "", "ab1\r", "AB1", 13, 0},
      {"start position", with([](EditorOptions& o) { o.startPosition = 2; }), "ABC", "X\r", "AXC",
       13, 0},
      {"start position past the text", with([](EditorOptions& o) { o.startPosition = 9; }), "AB",
       "X\r", "ABX", 13, 0},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryConsole fresh;
    Toolkit run{fresh};
    run.editor = c.options;
    fresh.pushText(c.keys);
    // editText takes no row or column, so the cursor placed here is where the field starts.
    CursorPlacement origin;
    origin.row = 3;
    origin.column = 10;
    placeCursor(run, origin);
    // The buffer is as long as the field and padded with blanks; the length of the text travels
    // beside it. start may hold at most 4 characters, or the unsigned count wraps.
    std::string buffer = c.start + std::string(4 - c.start.size(), ' ');
    const EditedText edited =
        editText(run, buffer, static_cast<int>(c.start.size()), -1, false, 0x1E);
    const int exitCode = code(edited.exitKey);
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(edited.length)), c.text);
    EXPECT_EQ(buffer.size(), 4u);
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(fresh.bells, c.bells);
    EXPECT_EQ(fresh.keysLeft(), 0u);
    // The field shows the text and the start fill "_" in the attribute given.
    EXPECT_EQ(textAt(run.model, 3, 10, 4), c.text + std::string(4 - c.text.size(), '_'));
    EXPECT_EQ(attributeAt(run.model, 3, 10), 0x1E);
  }
}

TEST_F(FieldEditorTest, EmptyFieldEndsAtOnce) {
  std::string text = "AB";
  // No keys are queued, so reading one would throw; the edit must return first, clearing the text
  // and drawing nothing.
  EXPECT_EQ(editField(tk, text, 0, FieldRow, FieldColumn, -1, false, 15), ExitKey::Filled);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(console.screensAtKeys.empty());
  EXPECT_EQ(textAt(tk.model, FieldRow, FieldColumn, 2), "  ");
}

TEST_F(FieldEditorTest, TextLongerThanTheFieldIsCut) {
  std::string text = "ABCDEFGHIJKLMNOP";
  // End goes to index 12, after the cut text, where there is no cell for Z.
  console.pushText(End + "Z\r");
  editField(tk, text, FieldLength, FieldRow, FieldColumn, -1, false, 15);
  EXPECT_EQ(text, "ABCDEFGHIJKL");
  EXPECT_EQ(console.bells, 1);  // the cursor stands after the full field
  EXPECT_EQ(textAt(tk.model, FieldRow, FieldColumn + FieldLength, 1), " ");
}

TEST_F(FieldEditorTest, CursorStopsAtTheLastColumn) {
  console.pushText("ABCDEF\r");
  std::string text;
  // The field covers columns 75 to 80, so the place after a full text would be column 81 and the
  // cursor is held at 80.
  editField(tk, text, 6, 4, 75, -1, false, 15);
  EXPECT_EQ(text, "ABCDEF");
  EXPECT_EQ(textAt(tk.model, 4, 75, 6), "ABCDEF");
  EXPECT_EQ(tk.model.cursor.row, 4);
  EXPECT_EQ(tk.model.cursor.column, 80);
  EXPECT_EQ(cursorColumn(tk), 80);
}

TEST_F(FieldEditorTest, ScriptRunningOutFailsInsteadOfHanging) {
  console.pushText("AB");
  std::string text;
  // With no ending key the edit asks for a third key, and the console's exception has to pass
  // through editField.
  EXPECT_THROW(editField(tk, text, FieldLength, FieldRow, FieldColumn, -1, false, 15),
               ScriptExhausted);
}

}  // namespace
