// The key reader as the terminal feeds it: raw bytes written into curses' input,
// DOS keys read out, under each terminal type the program meets inside tmux. Curses
// reads from a pipe here, set up exactly as the terminal console sets it up.

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal_key_decoder.h"
#include "platform/terminal_keys.h"
#include "toolkit/keys.h"

namespace {

// A curses terminal of type `term` that reads the bytes written to `input` and
// draws nowhere.
class PipedTerminal {
 public:
  explicit PipedTerminal(const char* term) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
    in_ = fdopen(fds[0], "r");
    writeFd_ = fds[1];
    out_ = std::fopen("/dev/null", "w");
    screen_ = newterm(term, out_, in_);
    if (screen_ == nullptr) return;
    keys_ = prepareTerminalKeys();
    // A pipe has no terminal modes, so curses would take its input for 7-bit; a
    // terminal (8 data bits, no ISTRIP) hands over all eight, as here.
    meta(stdscr, TRUE);
  }
  ~PipedTerminal() {
    finishTyping();
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (writeFd_ >= 0) close(writeFd_);
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  PipedTerminal(const PipedTerminal&) = delete;
  PipedTerminal& operator=(const PipedTerminal&) = delete;

  bool ready() const { return screen_ != nullptr; }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(writeFd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Types the bytes one at a time, each a moment after the one before, while keys()
  // reads them: every byte comes in a read of its own.
  void typeApart(std::string_view bytes) {
    typed_ = false;
    typist_ = std::thread([this, text = std::string(bytes)] {
      for (char byte : text) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (write(writeFd_, &byte, 1) != 1) break;
      }
      typed_ = true;
    });
  }
  void finishTyping() {
    if (typist_.joinable()) typist_.join();
  }

  // Every key the bytes typed so far make, until the input stays quiet (and the bytes
  // typed apart are all there). A refused character shows as the code -1.
  std::vector<KeyPress> keys() {
    std::vector<KeyPress> read;
    for (;;) {
      const bool typed = typed_;
      TerminalKeyRead key = readTerminalKey(typed ? 30 : 2 * SequenceWaitMs, keys_);
      if (key.end == KeyReadEnd::Nothing && typed) break;
      if (key.end == KeyReadEnd::Key) read.push_back(key.key);
      if (key.end == KeyReadEnd::Refused) read.push_back(KeyPress{-1, 0});
    }
    return read;
  }

 private:
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int writeFd_ = -1;
  SCREEN* screen_ = nullptr;
  RuntimeKeys keys_;
  std::thread typist_;
  std::atomic<bool> typed_{true};
};

std::string shown(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress& key : keys) {
    if (!text.empty()) text += ' ';
    if (key.charCode < 0) {
      text += "refused";
    } else {
      text += std::to_string(key.charCode) + ":" + std::to_string(key.scanCode);
    }
  }
  return text;
}

// "c:s" for each key, as shown() writes them.
struct ByteCase {
  const char* name;
  std::string bytes;
  const char* keys;
};

const char* const Terms[] = {"tmux-256color", "screen-256color", "xterm-256color", "screen"};

const std::vector<ByteCase>& byteCases() {
  static const std::vector<ByteCase> cases = {
      // Alt with a letter or digit: one key, code 0 and the PC scan code.
      {"Alt+Y", "\x1by", "0:21"},
      {"Alt+Shift+Y", "\x1bY", "0:21"},
      {"Alt+Q", "\x1bq", "0:16"},
      {"Alt+P", "\x1bp", "0:25"},
      {"Alt+A",
       "\x1b"
       "a",
       "0:30"},
      {"Alt+L", "\x1bl", "0:38"},
      {"Alt+Z", "\x1bz", "0:44"},
      {"Alt+M", "\x1bm", "0:50"},
      {"Alt+X", "\x1bx", "0:45"},
      {"Alt+O", "\x1bO", "0:24"},
      {"Alt+1",
       "\x1b"
       "1",
       "0:120"},
      {"Alt+9",
       "\x1b"
       "9",
       "0:128"},
      {"Alt+0",
       "\x1b"
       "0",
       "0:129"},
      {"Alt+Y then y", "\x1byy", "0:21 121:0"},
      // Alt with anything else, and sequences no table names: the unnamed key.
      {"Alt+comma", "\x1b,", "0:255"},
      {"Alt+Enter", "\x1b\r", "0:255"},
      {"Alt+ESC", "\x1b\x1b", "0:255"},
      {"ESC ESC [A (Alt-Up)", "\x1b\x1b[A", "0:255"},
      {"Alt-Up", "\x1b[1;3A", "0:255"},
      {"Alt-Left", "\x1b[1;3D", "0:255"},
      {"Shift-Up", "\x1b[1;2A", "0:255"},
      {"Shift-Right", "\x1b[1;2C", "0:255"},
      {"Alt-Home", "\x1b[1;3H", "0:255"},
      {"Shift-End", "\x1b[1;2F", "0:255"},
      {"unknown CSI", "\x1b[99~", "0:255"},
      {"unknown CSI then y", "\x1b[200;7;9zy", "0:255 121:0"},
      {"unknown SS3", "\x1bOz", "0:255"},
      {"bare CSI", "\x1b[", "0:255"},
      // Sequences with parameters and strings up to their terminator, whole.
      {"SS3 Shift keypad 9", "\x1bO2y", "0:255"},
      {"SS3 Ctrl keypad . then n", "\x1bO5nn", "0:255 110:0"},
      {"OSC title", "\x1b]0;yes\a", "0:255"},
      {"OSC by ST then y", "\x1b]0;yes\x1b\\y", "0:255 121:0"},
      {"DCS", "\x1bPyes\x1b\\", "0:255"},
      {"X10 mouse report", "\x1b[M !!", "0:255"},
      {"X10 mouse report of y n y, then n", "\x1b[Mynyn", "0:255 110:0"},
      {"SGR mouse report", "\x1b[<0;12;5M", "0:255"},
      // Named spellings keep their keys.
      {"Ctrl-Left", "\x1b[1;5D", "0:115"},
      {"Ctrl-Right", "\x1b[1;5C", "0:116"},
      {"Ctrl-End", "\x1b[1;5F", "0:117"},
      {"Home", "\x1b[1~", "0:71"},
      {"End", "\x1b[4~", "0:79"},
      {"F1", "\x1bOP", "0:59"},
      {"Delete", "\x1b[3~", "0:83"},
      {"Shift-Tab", "\x1b[Z", "0:15"},
      // The keypad in application mode types its characters.
      {"keypad Enter", "\x1bOM", "13:0"},
      {"keypad 0", "\x1bOp", "48:0"},
      {"keypad 1", "\x1bOq", "49:0"},
      {"keypad 5", "\x1bOu", "53:0"},
      {"keypad 7", "\x1bOw", "55:0"},
      {"keypad 9", "\x1bOy", "57:0"},
      {"keypad *", "\x1bOj", "42:0"},
      {"keypad +", "\x1bOk", "43:0"},
      {"keypad -", "\x1bOm", "45:0"},
      {"keypad .", "\x1bOn", "46:0"},
      {"keypad /", "\x1bOo", "47:0"},
      {"keypad 1 2 3", "\x1bOq\x1bOr\x1bOs", "49:0 50:0 51:0"},
      // Plain keys.
      {"y", "y", "121:0"},
      {"Enter", "\r", "13:0"},
      {"Ctrl-C", "\x03", "3:0"},
      {"Backspace (DEL)", "\x7f", "8:0"},
      {"e acute", "\xc3\xa9", "130:0"},
      {"A umlaut", "\xc3\x84", "142:0"},
      // A character without a code page 437 byte is refused (with a bell).
      {"euro (no code page 437 glyph)", "\xe2\x82\xac", "refused"},
      {"L with stroke", "\xc5\x81", "refused"},
      {"emoji then y", "\xf0\x9f\x98\x80y", "refused 121:0"},
      {"Alt+e acute", "\x1b\xc3\xa9", "0:255"},
      // Ctrl-Space sends NUL: code 0 and scan code 3, as on a PC.
      {"Ctrl-Space", std::string(1, '\0'), "0:3"},
      {"Ctrl-Space twice", std::string(2, '\0'), "0:3 0:3"},
      // Bytes that begin no character are the unnamed key, once, and what follows
      // them is a key of its own.
      {"255 alone", "\xff", "0:255"},
      {"255 then A",
       "\xff"
       "A",
       "0:255 65:0"},
      {"a stray continuation byte", "\x80", "0:255"},
      {"a lead byte cut short", "\xc3", "0:255"},
      {"a lead byte then z", "\xc3z", "0:255 122:0"},
      {"three-byte character cut short then A",
       "\xe2\x82"
       "A",
       "0:255 65:0"},
      {"a lead byte then ESC [A", "\xc3\x1b[A", "0:255 0:72"},
      {"past U+10FFFF (an old four-byte form)", "\xf7\xa9\xbd\xbdy", "0:255 121:0"},
  };
  return cases;
}

}  // namespace

TEST(TerminalKeyBytes, EachSpellingIsOneKeyUnderEveryTerm) {
  for (const char* term : Terms) {
    PipedTerminal terminal(term);
    ASSERT_TRUE(terminal.ready()) << "no terminfo entry for " << term;
    for (const ByteCase& c : byteCases()) {
      terminal.type(c.bytes);
      EXPECT_EQ(shown(terminal.keys()), c.keys) << c.name << " under TERM=" << term;
    }
  }
}

// Each byte in a read of its own, each a moment after the one before: the same keys.
// The ESC delay is long here, so that a busy machine cannot part an ESC from the rest
// of its sequence (which is what that delay is for).
TEST(TerminalKeyBytes, EachSpellingIsOneKeySplitAtEveryByte) {
  for (const char* term : Terms) {
    PipedTerminal terminal(term);
    ASSERT_TRUE(terminal.ready()) << "no terminfo entry for " << term;
    set_escdelay(10 * EscapeDelayMs);
    for (const ByteCase& c : byteCases()) {
      terminal.typeApart(c.bytes);
      const std::string keys = shown(terminal.keys());
      terminal.finishTyping();
      EXPECT_EQ(keys, c.keys) << c.name << " under TERM=" << term;
    }
  }
}

// A sequence the entry names, split by a pause longer than the ESC delay: curses hands
// it over from its ESC, and it is still the key it spells.
TEST(TerminalKeyBytes, ANamedSequenceSplitPastTheEscapeDelay) {
  for (const char* term : Terms) {
    PipedTerminal terminal(term);
    ASSERT_TRUE(terminal.ready()) << term;
    terminal.type("\x1b[1;5");
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * EscapeDelayMs));
    terminal.type("D");
    EXPECT_EQ(shown(terminal.keys()), "0:115") << term;
  }
}

// Modified function keys: where the entry names one it keeps its PC code (Alt-F5 is
// 108), else it is the unnamed key; either way one key that no screen acts on.
TEST(TerminalKeyBytes, ModifiedFunctionKeysAreOneUnusedKey) {
  const std::set<int> used = {Scan::ShiftTab, Scan::F1,       Scan::F10,       Scan::Home,
                              Scan::Up,       Scan::PageUp,   Scan::Left,      Scan::Right,
                              Scan::End,      Scan::Down,     Scan::PageDown,  Scan::Insert,
                              Scan::Delete,   Scan::CtrlLeft, Scan::CtrlRight, Scan::CtrlEnd};
  const char* const spellings[] = {"\x1b[15;3~", "\x1b[1;2P", "\x1b[1;3P",
                                   "\x1b[21;2~", "\x1b[1;6D", "\x1b[1;4A"};
  for (const char* term : Terms) {
    PipedTerminal terminal(term);
    ASSERT_TRUE(terminal.ready()) << term;
    for (const char* spelling : spellings) {
      terminal.type(spelling);
      std::vector<KeyPress> keys = terminal.keys();
      ASSERT_EQ(keys.size(), 1u) << spelling + 1 << " under TERM=" << term << ": " << shown(keys);
      EXPECT_EQ(keys[0].charCode, 0) << spelling + 1 << " under TERM=" << term;
      EXPECT_FALSE(used.count(keys[0].scanCode)) << spelling + 1 << " under TERM=" << term;
    }
  }
}

// Only an ESC with nothing after it is ESC: a letter that comes later is a key of
// its own, never Alt with it.
TEST(TerminalKeyBytes, LoneEscapeAndALateLetter) {
  for (const char* term : Terms) {
    PipedTerminal terminal(term);
    ASSERT_TRUE(terminal.ready()) << term;
    terminal.type("\x1b");
    EXPECT_EQ(shown(terminal.keys()), "27:0") << term;
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * EscapeDelayMs));
    terminal.type("x");
    EXPECT_EQ(shown(terminal.keys()), "120:0") << term;
  }
}

TEST(TerminalKeyBytes, AltScanCodes) {
  const struct {
    int character;
    std::optional<int> scan;
  } cases[] = {
      {'q', 16},
      {'p', 25},
      {'a', 30},
      {'l', 38},
      {'z', 44},
      {'m', 50},
      {'Q', 16},
      {'1', 120},
      {'0', 129},
      {',', std::nullopt},
      {'\r', std::nullopt},
      {0, std::nullopt},
      {0xE9, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(altScanCode(c.character), c.scan) << c.character;
}
