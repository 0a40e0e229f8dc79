/*
 * Checks, with no curses screen started, how single values and escape sequences turn into DOS
 * keys. Curses values go through decodeTerminalKey together with a flag and a table of runtime
 * codes, and spellings go through scanCodeForSpelling. Decoding has three outcomes that the tests
 * keep apart: a known key, the unnamed key, and no key at all. The runtime table stays empty
 * except in the test that is about it, so the other results come from the fixed mapping alone.
 */
#include "platform/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>

#include "toolkit/keys.h"

namespace {

// The flag is needed because a number alone is ambiguous: curses key codes and wide characters
// share one range. 0x2588 as a character is the block, 219 in code page 437.
struct KeyCase {
  const char* name;
  int value;
  bool isKeyCode;
  KeyPress key;
};

}  // namespace

// Characters fill charCode and named keys fill scanCode; Ctrl-Space is the odd one, with code 0
// and scan code 3. A 127 that arrives as a character is CtrlBackspace, while KEY_BACKSPACE is
// plain Backspace, so the flag decides here too.
TEST(TerminalKeys, CursesKeysBecomeDosKeys) {
  const KeyCase cases[] = {
      {"F1", KEY_F(1), true, {0, Scan::F1}},
      {"F2", KEY_F(2), true, {0, Scan::F2}},
      {"F10", KEY_F(10), true, {0, Scan::F10}},
      {"F11", KEY_F(11), true, {0, Scan::F11}},
      {"F12", KEY_F(12), true, {0, Scan::F12}},
      {"Shift-F1", KEY_F(13), true, {0, 84}},
      {"Up", KEY_UP, true, {0, Scan::Up}},
      {"Down", KEY_DOWN, true, {0, Scan::Down}},
      {"Left", KEY_LEFT, true, {0, Scan::Left}},
      {"Right", KEY_RIGHT, true, {0, Scan::Right}},
      {"Home", KEY_HOME, true, {0, Scan::Home}},
      {"End", KEY_END, true, {0, Scan::End}},
      {"PgUp", KEY_PPAGE, true, {0, Scan::PageUp}},
      {"PgDn", KEY_NPAGE, true, {0, Scan::PageDown}},
      {"Insert", KEY_IC, true, {0, Scan::Insert}},
      {"Delete", KEY_DC, true, {0, Scan::Delete}},
      {"Shift-Tab", KEY_BTAB, true, {0, Scan::ShiftTab}},
      {"Find (VT220 Home)", KEY_FIND, true, {0, Scan::Home}},
      {"Select (VT220 End)", KEY_SELECT, true, {0, Scan::End}},
      {"Backspace key", KEY_BACKSPACE, true, {Key::Backspace, 0}},
      {"keypad Enter", KEY_ENTER, true, {Key::Enter, 0}},
      {"Enter", 13, false, {Key::Enter, 0}},
      {"Ctrl-H", 8, false, {Key::Backspace, 0}},
      {"Ctrl-C", 3, false, {3, 0}},
      {"Ctrl-Q", 17, false, {17, 0}},
      {"Ctrl-S", 19, false, {19, 0}},
      {"Ctrl-Z", 26, false, {26, 0}},
      {"ESC", 27, false, {Key::Escape, 0}},
      {"DEL", 127, false, {Key::CtrlBackspace, 0}},
      {"letter", 'y', false, {'y', 0}},
      {"e acute", 0xE9, false, {130, 0}},
      {"block", 0x2588, false, {219, 0}},
      {"Ctrl-Space (NUL)", 0, false, {0, 3}},
  };
  RuntimeKeys none;
  for (const KeyCase& c : cases) {
    std::optional<KeyPress> key = decodeTerminalKey(c.value, c.isKeyCode, none);
    // Stops the test on an empty result, since the lines below dereference the optional.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->charCode, c.key.charCode) << c.name;
    EXPECT_EQ(key->scanCode, c.key.scanCode) << c.name;
  }
}

// An empty optional means that no key is reported, unlike the unnamed key, which is a key press.
// Characters without a code page 437 glyph end here, as do the resize and mouse events.
TEST(TerminalKeys, KeysWithoutDosCodeAreDropped) {
  struct Case {
    const char* name;
    int value;
    bool isKeyCode;
  } cases[] = {
      {"resize", KEY_RESIZE, true},
      {"mouse", KEY_MOUSE, true},
      {"euro", 0x20AC, false},
      {"emoji", 0x1F600, false},
  };
  RuntimeKeys none;
  for (const auto& c : cases) {
    EXPECT_FALSE(decodeTerminalKey(c.value, c.isKeyCode, none).has_value()) << c.name;
  }
}

// A key the terminal names but no table here does is still a key: the one no screen
// uses, so that a field edit ends on it rather than the press being lost.
TEST(TerminalKeys, UnknownKeyCodesAreTheUnnamedKey) {
  struct Case {
    const char* name;
    int value;
  } cases[] = {
      {"unknown code", 0x1FFF},  {"Shift-Left", KEY_SLEFT}, {"Shift-Right", KEY_SRIGHT},
      {"Shift-Home", KEY_SHOME}, {"Shift-End", KEY_SEND},   {"Shift-Delete", KEY_SDC},
  };
  RuntimeKeys none;
  for (const auto& c : cases) {
    std::optional<KeyPress> key = decodeTerminalKey(c.value, true, none);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->charCode, 0) << c.name;
    EXPECT_EQ(key->scanCode, Scan::Unnamed) << c.name;
  }
}

TEST(TerminalKeys, RuntimeCodesGiveTheirScanCodes) {
  // 600 and 601 lie above KEY_MAX, so they cannot clash with the fixed KEY_ constants.
  RuntimeKeys runtime{{{600, Scan::CtrlLeft}, {601, Scan::CtrlRight}, {0x2075, Scan::CtrlEnd}}, {}};
  for (const auto& [code, scan] : runtime.scanCodes) {
    std::optional<KeyPress> key = decodeTerminalKey(code, true, runtime);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->charCode, 0);
    EXPECT_EQ(key->scanCode, scan);
  }
  // One past the last small code in the table: only exact matches count, and the rest fall back to
  // the unnamed key.
  std::optional<KeyPress> other = decodeTerminalKey(602, true, runtime);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->scanCode, Scan::Unnamed);
}

TEST(TerminalKeys, XtermSpellings) {
  struct Case {
    const char* sequence;
    int scan;
  } cases[] = {
      {"\x1b[1;5D", Scan::CtrlLeft}, {"\x1b[1;5C", Scan::CtrlRight}, {"\x1b[1;5F", Scan::CtrlEnd},
      {"\x1b[1~", Scan::Home},       {"\x1b[4~", Scan::End},         {"\x1b[H", Scan::Home},
      {"\x1b[F", Scan::End},         {"\x1bOH", Scan::Home},         {"\x1bOF", Scan::End},
      {"\x1b[Z", Scan::ShiftTab},    {"\x1bOP", Scan::F1},           {"\x1b[21~", Scan::F10},
      {"\x1b[2~", Scan::Insert},     {"\x1b[3~", Scan::Delete},
  };
  for (const Case& c : cases) {
    // The + 1 skips the ESC, so that a failure message does not send a live escape sequence to the
    // terminal.
    EXPECT_EQ(scanCodeForSpelling(c.sequence), std::optional<int>(c.scan)) << c.sequence + 1;
  }
  EXPECT_FALSE(scanCodeForSpelling("\x1b[99~").has_value());
  EXPECT_FALSE(scanCodeForSpelling("").has_value());
}

TEST(TerminalKeys, EverySpellingIsAnEscapeSequenceOfOneKey) {
  std::set<std::string_view> seen;
  for (const KeySpelling& spelling : xtermSpellings()) {
    // The shortest spelling is ESC, an introducer and a final byte, as in ESC O H. Checking the
    // size first also keeps the [0] and substr(1) below in range.
    ASSERT_GE(spelling.sequence.size(), 3u);
    EXPECT_EQ(spelling.sequence[0], '\x1b');
    // insert gives false for a sequence already seen; a duplicate would make the scan code depend
    // on which entry is found first.
    EXPECT_TRUE(seen.insert(spelling.sequence).second) << spelling.sequence.substr(1);
    EXPECT_GT(spelling.scanCode, 0);
  }
}
