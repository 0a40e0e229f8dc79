#include "platform/terminal_keys.h"

#include <curses.h>

#include <string>

#include "platform/cp437_glyphs.h"
#include "platform/terminal_key_decoder.h"
#include "toolkit/keys.h"

namespace {

// A special key: the terminal capability that names it when its curses code is
// assigned at run time (nullptr for the fixed KEY_* codes), its fixed code, the
// scan code, and the spellings xterm-like terminals send for it.
struct SpecialKey {
  const char* capability;
  int cursesCode;
  int scanCode;
  std::vector<std::string_view> spellings;
};

const std::vector<SpecialKey>& specialKeys() {
  static const std::vector<SpecialKey> keys = {
      {nullptr, KEY_HOME, Scan::Home, {"\x1b[1~", "\x1b[H", "\x1bOH", "\x1b[7~"}},
      {nullptr, KEY_END, Scan::End, {"\x1b[4~", "\x1b[F", "\x1bOF", "\x1b[8~"}},
      {nullptr, KEY_UP, Scan::Up, {"\x1b[A", "\x1bOA"}},
      {nullptr, KEY_DOWN, Scan::Down, {"\x1b[B", "\x1bOB"}},
      {nullptr, KEY_RIGHT, Scan::Right, {"\x1b[C", "\x1bOC"}},
      {nullptr, KEY_LEFT, Scan::Left, {"\x1b[D", "\x1bOD"}},
      {nullptr, KEY_IC, Scan::Insert, {"\x1b[2~"}},
      {nullptr, KEY_DC, Scan::Delete, {"\x1b[3~"}},
      {nullptr, KEY_PPAGE, Scan::PageUp, {"\x1b[5~"}},
      {nullptr, KEY_NPAGE, Scan::PageDown, {"\x1b[6~"}},
      {nullptr, KEY_BTAB, Scan::ShiftTab, {"\x1b[Z"}},
      {nullptr, KEY_F(1), Scan::F1, {"\x1bOP", "\x1b[11~"}},
      {nullptr, KEY_F(2), 60, {"\x1bOQ", "\x1b[12~"}},
      {nullptr, KEY_F(3), 61, {"\x1bOR", "\x1b[13~"}},
      {nullptr, KEY_F(4), 62, {"\x1bOS", "\x1b[14~"}},
      {nullptr, KEY_F(5), 63, {"\x1b[15~"}},
      {nullptr, KEY_F(6), 64, {"\x1b[17~"}},
      {nullptr, KEY_F(7), 65, {"\x1b[18~"}},
      {nullptr, KEY_F(8), 66, {"\x1b[19~"}},
      {nullptr, KEY_F(9), 67, {"\x1b[20~"}},
      {nullptr, KEY_F(10), Scan::F10, {"\x1b[21~"}},
      {nullptr, KEY_F(11), Scan::F11, {"\x1b[23~"}},
      {nullptr, KEY_F(12), Scan::F12, {"\x1b[24~"}},
      {"kLFT5", 0, Scan::CtrlLeft, {"\x1b[1;5D", "\x1bOd"}},
      {"kRIT5", 0, Scan::CtrlRight, {"\x1b[1;5C", "\x1bOc"}},
      {"kEND5", 0, Scan::CtrlEnd, {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8^"}},
      {"kHOM5", 0, 119, {"\x1b[1;5H", "\x1b[1;5~", "\x1b[7^"}},  // Ctrl-Home
      {"kPRV5", 0, 132, {"\x1b[5;5~", "\x1b[5^"}},               // Ctrl-PgUp
      {"kNXT5", 0, 118, {"\x1b[6;5~", "\x1b[6^"}},               // Ctrl-PgDn
      {"kUP5", 0, 141, {"\x1b[1;5A", "\x1bOa"}},                 // Ctrl-Up
      {"kDN5", 0, 145, {"\x1b[1;5B", "\x1bOb"}},                 // Ctrl-Down
      {"kIC5", 0, 146, {"\x1b[2;5~", "\x1b[2^"}},                // Ctrl-Insert
      {"kDC5", 0, 147, {"\x1b[3;5~", "\x1b[3^"}},                // Ctrl-Delete
  };
  return keys;
}

// Codes of our own for keys the terminal's entry does not name; well clear of the
// codes curses assigns to extended capabilities (just above KEY_MAX).
constexpr int PrivateKeyBase = 0x2000;

// The fixed curses codes that have a DOS key but no xterm spelling of their own.
std::optional<int> fixedScanCode(int code) {
  for (const SpecialKey& key : specialKeys()) {
    if (key.capability == nullptr && key.cursesCode == code) return key.scanCode;
  }
  // The shifted, control and alt function keys as xterm numbers them (F13 is
  // Shift-F1), and the DOS codes of those combinations.
  if (code >= KEY_F(13) && code <= KEY_F(22)) return 84 + (code - KEY_F(13));
  if (code == KEY_F(23) || code == KEY_F(24)) return 135 + (code - KEY_F(23));
  if (code >= KEY_F(25) && code <= KEY_F(34)) return 94 + (code - KEY_F(25));
  if (code == KEY_F(35) || code == KEY_F(36)) return 137 + (code - KEY_F(35));
  if (code >= KEY_F(49) && code <= KEY_F(58)) return 104 + (code - KEY_F(49));
  if (code == KEY_F(59) || code == KEY_F(60)) return 139 + (code - KEY_F(59));
  // clang-format off
  switch (code) {
    case KEY_A1: case KEY_FIND: return Scan::Home;
    case KEY_A3: return Scan::PageUp;
    case KEY_B2: return 76;  // the keypad's centre key
    case KEY_C1: case KEY_SELECT: return Scan::End;
    case KEY_C3: return Scan::PageDown;
    // Shift with a cursor key is a key of its own, which no screen uses: taken for
    // the plain key, it would move where the user did not ask.
    case KEY_SLEFT: case KEY_SRIGHT: case KEY_SR: case KEY_SF: case KEY_SIC: case KEY_SDC:
    case KEY_SPREVIOUS: case KEY_SNEXT:
    case KEY_SHOME: case KEY_SEND:
      return Scan::Unnamed;
    default: return std::nullopt;
  }
  // clang-format on
}

// What the numeric keypad sends in application mode, which many terminal entries
// (tmux, screen) do not list, and the character each key types.
struct KeypadKey {
  std::string_view sequence;
  int character;
};

constexpr KeypadKey KeypadKeys[] = {
    {"\x1bOM", Key::Enter}, {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'},
    {"\x1bOs", '3'},        {"\x1bOt", '4'}, {"\x1bOu", '5'}, {"\x1bOv", '6'},
    {"\x1bOw", '7'},        {"\x1bOx", '8'}, {"\x1bOy", '9'}, {"\x1bOj", '*'},
    {"\x1bOk", '+'},        {"\x1bOm", '-'}, {"\x1bOn", '.'}, {"\x1bOo", '/'},
};

// The keypad's codes of our own, apart from those of the special keys.
constexpr int KeypadKeyBase = PrivateKeyBase + 0x100;

// Alt with the letters, in the order of their PC scan codes from 16, 30 and 44.
constexpr std::string_view AltRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int AltRowStarts[] = {16, 30, 44};

// Ctrl-Space and Ctrl-@ send NUL; a PC keyboard gives code 0 and scan code 3.
constexpr int CtrlSpaceScan = 3;

}  // namespace

const std::vector<KeySpelling>& xtermSpellings() {
  static const std::vector<KeySpelling> spellings = [] {
    std::vector<KeySpelling> all;
    for (const SpecialKey& key : specialKeys()) {
      for (std::string_view spelling : key.spellings) all.push_back({spelling, key.scanCode});
    }
    return all;
  }();
  return spellings;
}

std::optional<int> scanCodeForSpelling(std::string_view sequence) {
  for (const KeySpelling& spelling : xtermSpellings()) {
    if (spelling.sequence == sequence) return spelling.scanCode;
  }
  return std::nullopt;
}

RuntimeKeys bindTerminalKeys() {
  RuntimeKeys runtime;
  for (const SpecialKey& key : specialKeys()) {
    int code = key.cursesCode;
    if (key.capability != nullptr) {
      // The extended names have codes that curses hands out when it reads the entry.
      code = 0;
      const char* named = tigetstr(key.capability);
      if (named != nullptr && named != reinterpret_cast<char*>(-1)) {
        int bound = key_defined(named);
        if (bound > 0) code = bound;
      }
      if (code == 0) code = PrivateKeyBase + key.scanCode;
      runtime.scanCodes.emplace_back(code, key.scanCode);
    }
    for (std::string_view spelling : key.spellings) {
      std::string text(spelling);
      int bound = key_defined(text.c_str());
      if (bound == 0) {
        define_key(text.c_str(), code);
      } else if (bound > 0 && bound != code && !fixedScanCode(bound)) {
        // Bound to a code of its own (another extended name): it still means this key.
        runtime.scanCodes.emplace_back(bound, key.scanCode);
      }
    }
  }
  // A mouse report is the mouse's spelling and three bytes (or parameters) that curses
  // would hand over as keys when no mouse is asked for: the decoder reads it whole.
  if (const char* mouse = tigetstr("kmous");
      mouse != nullptr && mouse != reinterpret_cast<char*>(-1))
    define_key(mouse, 0);
  for (const KeypadKey& key : KeypadKeys) {
    // Some entries name these as the keypad's corner keys (KEY_A1 is also Home);
    // in application mode they are the digits, whatever the entry says.
    std::string text(key.sequence);
    int code = KeypadKeyBase + key.character;
    define_key(text.c_str(), 0);
    define_key(text.c_str(), code);
    runtime.characters.emplace_back(code, key.character);
  }
  return runtime;
}

RuntimeKeys prepareTerminalKeys() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(EscapeDelayMs);
  return bindTerminalKeys();
}

std::optional<int> keypadCharacter(std::string_view sequence) {
  for (const KeypadKey& key : KeypadKeys) {
    if (key.sequence == sequence) return key.character;
  }
  return std::nullopt;
}

std::optional<int> altScanCode(int character) {
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  for (size_t row = 0; row < std::size(AltRows); ++row) {
    std::string_view::size_type at = AltRows[row].find(static_cast<char>(character));
    if (character > 0 && character < 128 && at != std::string_view::npos) {
      return AltRowStarts[row] + static_cast<int>(at);
    }
  }
  if (character >= '1' && character <= '9') return 120 + (character - '1');
  if (character == '0') return 129;
  return std::nullopt;
}

TerminalKeyRead readTerminalKey(int timeoutMs, const RuntimeKeys& runtime) {
  // Bytes are read one at a time and put together by decodeKeyUnits, not by wget_wch,
  // which swallows bytes that begin no character (and what follows them) without a
  // word. Curses still matches the sequences it knows when they come whole within the
  // ESC delay; it hands anything else over from its ESC, the rest waiting behind it.
  auto readUnit = [](int waitMs) -> std::optional<int> {
    wtimeout(stdscr, waitMs);
    int value = wgetch(stdscr);
    if (value == ERR) return std::nullopt;  // time-out, or a signal broke the wait
    return value;
  };
  std::optional<int> first = readUnit(timeoutMs);
  if (!first) return TerminalKeyRead{};
  const KeyUnits units{
      .next = [&readUnit](bool wait) { return readUnit(wait ? SequenceWaitMs : 0); },
      .giveBack = [](int unit) { ungetch(unit); },
      .binding = [](const std::string& sequence) { return key_defined(sequence.c_str()); },
      .runtime = &runtime,
  };
  return decodeKeyUnits(*first, units);
}

std::optional<KeyPress> decodeTerminalKey(int value, bool isKeyCode, const RuntimeKeys& runtime) {
  if (isKeyCode) {
    if (value == KEY_BACKSPACE) return KeyPress{Key::Backspace, 0};
    if (value == KEY_ENTER) return KeyPress{Key::Enter, 0};
    if (auto scan = fixedScanCode(value)) return KeyPress{0, *scan};
    for (const auto& [code, scan] : runtime.scanCodes) {
      if (code == value) return KeyPress{0, scan};
    }
    for (const auto& [code, character] : runtime.characters) {
      if (code == value) return KeyPress{character, 0};
    }
    if (value == KEY_RESIZE || value == KEY_MOUSE) return std::nullopt;
    // A key the entry names but no table here does (Alt-Up is kUP3 in some entries).
    return KeyPress{0, Scan::Unnamed};
  }
  if (value == 0) return KeyPress{0, CtrlSpaceScan};
  if (value < 0) return std::nullopt;
  if (auto byte = inputByteFor(static_cast<char32_t>(value))) return KeyPress{*byte, 0};
  return std::nullopt;
}
