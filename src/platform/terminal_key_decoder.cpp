#include "platform/terminal_key_decoder.h"

#include <curses.h>

#include <cwchar>

#include "platform/cp437_glyphs.h"
#include "toolkit/keys.h"

namespace {

constexpr int Bell = 7;
constexpr int Escape = 27;
constexpr KeyPress UnnamedKey{0, Scan::Unnamed};

// The longest sequence kept to be looked up; a longer one is still read to its end,
// and names no key.
constexpr std::string::size_type LongestSequence = 32;

bool isKeyCode(int unit) { return unit > 0xFF; }

// ECMA-48: parameter bytes 0x30-0x3F and intermediate bytes 0x20-0x2F come before the
// final byte, 0x40-0x7E.
bool inSequence(int unit) { return unit >= 0x20 && unit <= 0x3F; }
bool finalByte(int unit) { return unit >= 0x40 && unit <= 0x7E; }

// What ESC and these begin runs to a terminator: OSC, DCS, SOS, PM and APC.
bool stringIntroducer(int unit) {
  return unit == ']' || unit == 'P' || unit == 'X' || unit == '^' || unit == '_';
}

class SequenceReader {
 public:
  explicit SequenceReader(const KeyUnits& units) : units_(units) {}

  // The one key an ESC begins; the ESC has been taken.
  KeyPress afterEscape() {
    std::optional<int> unit = units_.next(false);
    if (!unit) return KeyPress{Key::Escape, 0};
    // Alt with ESC, or with the ESC of a whole sequence: still one key.
    bool alt = false;
    while (*unit == Escape) {
      alt = true;
      unit = units_.next(false);
      if (!unit) return UnnamedKey;
    }
    // Alt with a key curses has matched itself.
    if (isKeyCode(*unit)) return UnnamedKey;
    KeyPress key = sequenceFrom(*unit);
    return alt ? UnnamedKey : key;
  }

 private:
  // ESC and `introducer`, and whatever they begin.
  KeyPress sequenceFrom(int introducer) {
    sequence_ = {'\x1b', static_cast<char>(introducer)};
    if (introducer == '[') return controlSequence();
    if (introducer == 'O') return singleShift();
    if (stringIntroducer(introducer)) return string(introducer);
    if (introducer >= 0x80) {
      // Alt with a character beyond ASCII: all of its bytes go with it.
      characterFromBytes(
          introducer, [this] { return units_.next(true); },
          [this](int unit) { units_.giveBack(unit); });
      return UnnamedKey;
    }
    if (auto scan = altScanCode(introducer)) return KeyPress{0, *scan};
    return UnnamedKey;
  }

  void add(int byte) {
    if (sequence_.size() < LongestSequence) {
      sequence_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  }

  // A unit that cannot go on with the sequence ends it: ESC or a key code begins the
  // next key; anything else (a control byte, a byte past ASCII with the rest of its
  // character) is taken with the sequence, so that it cannot answer what the sequence
  // was not meant to answer.
  KeyPress endedBy(int unit) {
    if (unit == Escape || isKeyCode(unit)) {
      units_.giveBack(unit);
    } else if (unit >= 0x80) {
      characterFromBytes(
          unit, [this] { return units_.next(true); }, [this](int back) { units_.giveBack(back); });
    }
    return UnnamedKey;
  }

  // CSI: parameter and intermediate bytes, then one final byte.
  KeyPress controlSequence() {
    for (;;) {
      std::optional<int> unit = units_.next(true);
      if (!unit) return UnnamedKey;  // cut short: Alt+[, or a sequence that never ended
      if (inSequence(*unit)) {
        add(*unit);
        continue;
      }
      if (!finalByte(*unit)) return endedBy(*unit);
      add(*unit);
      break;
    }
    // An X10 mouse report (CSI M) carries the button and the position in three bytes
    // of any value.
    if (sequence_ == "\x1b[M") {
      for (int i = 0; i < 3; ++i) {
        std::optional<int> unit = units_.next(true);
        if (!unit) break;
        if (isKeyCode(*unit)) {
          units_.giveBack(*unit);
          break;
        }
      }
      return UnnamedKey;
    }
    // The Linux console spells F1-F5 as CSI [ and a letter.
    if (sequence_ == "\x1b[[") {
      std::optional<int> unit = units_.next(true);
      if (!unit) return UnnamedKey;
      if (!finalByte(*unit)) return endedBy(*unit);
      add(*unit);
    }
    return lookedUp();
  }

  // SS3: one final byte, with parameters before it where a terminal adds modifiers
  // (ESC O 2 y for Shift and the keypad's 9).
  KeyPress singleShift() {
    std::optional<int> unit = units_.next(true);
    if (!unit) return KeyPress{0, *altScanCode('O')};  // ESC O alone is Alt+O
    for (;;) {
      if (finalByte(*unit)) {
        add(*unit);
        return lookedUp();
      }
      if (!inSequence(*unit)) return endedBy(*unit);
      add(*unit);
      unit = units_.next(true);
      if (!unit) return UnnamedKey;
    }
  }

  // OSC, DCS, SOS, PM and APC run to BEL or to ST (ESC \); an ESC before anything else
  // ends the string and begins the next key, as a terminal reads it.
  KeyPress string(int introducer) {
    std::optional<int> unit = units_.next(true);
    if (!unit) {
      // The introducer alone: Alt with it (Alt+Shift+P sends ESC P).
      if (auto scan = altScanCode(introducer)) return KeyPress{0, *scan};
      return UnnamedKey;
    }
    for (; unit; unit = units_.next(true)) {
      if (isKeyCode(*unit)) {
        units_.giveBack(*unit);
        break;
      }
      if (*unit == Bell) break;
      if (*unit == Escape) {
        std::optional<int> after = units_.next(true);
        if (after && *after != '\\') {
          units_.giveBack(*after);
          units_.giveBack(Escape);
        }
        break;
      }
    }
    return UnnamedKey;
  }

  KeyPress lookedUp() const {
    if (overlong_) return UnnamedKey;
    if (auto character = keypadCharacter(sequence_)) return KeyPress{*character, 0};
    if (units_.binding && units_.runtime != nullptr) {
      if (int code = units_.binding(sequence_); code > 0) {
        if (auto key = decodeTerminalKey(code, true, *units_.runtime)) return *key;
      }
    }
    if (auto scan = scanCodeForSpelling(sequence_)) return KeyPress{0, *scan};
    return UnnamedKey;
  }

  const KeyUnits& units_;
  std::string sequence_;
  bool overlong_ = false;
};

}  // namespace

KeyItem characterFromBytes(int first, const std::function<std::optional<int>()>& next,
                           const std::function<void(int)>& pushBack) {
  if (first < 0x80) return KeyItem{first, false, false};
  std::string bytes(1, static_cast<char>(first));
  for (;;) {
    std::mbstate_t state{};
    wchar_t character = 0;
    std::size_t used = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
    if (used != static_cast<std::size_t>(-1) && used != static_cast<std::size_t>(-2)) {
      // The C library also reads the old five- and six-byte forms and surrogates,
      // which stand for no character.
      char32_t code = static_cast<char32_t>(character);
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return KeyItem{0, false, true};
      return KeyItem{static_cast<int>(code), false, false};
    }
    if (used == static_cast<std::size_t>(-1)) {
      // The last byte broke the sequence: it begins what comes next.
      if (bytes.size() > 1) pushBack(static_cast<unsigned char>(bytes.back()));
      return KeyItem{0, false, true};
    }
    // A character cut short: the rest of it comes with it, or never.
    std::optional<int> more = next();
    if (!more) return KeyItem{0, false, true};
    if (*more < 0 || *more > 0xFF) {
      pushBack(*more);
      return KeyItem{0, false, true};
    }
    bytes += static_cast<char>(*more);
  }
}

TerminalKeyRead decodeKeyUnits(int first, const KeyUnits& units) {
  auto key = [](KeyPress press) { return TerminalKeyRead{KeyReadEnd::Key, press}; };
  if (isKeyCode(first)) {
    if (first == KEY_RESIZE) return TerminalKeyRead{KeyReadEnd::Resized, {}};
    const RuntimeKeys none;
    std::optional<KeyPress> press =
        decodeTerminalKey(first, true, units.runtime != nullptr ? *units.runtime : none);
    return press ? key(*press) : TerminalKeyRead{};
  }
  if (first == Escape) return key(SequenceReader(units).afterEscape());
  KeyItem item = characterFromBytes(
      first, [&units] { return units.next(true); }, [&units](int unit) { units.giveBack(unit); });
  if (item.invalid) return key(UnnamedKey);
  // A character without a code page 437 byte cannot be typed here: refused, with a bell.
  if (std::optional<KeyPress> press = decodeTerminalKey(item.value, false, RuntimeKeys{}))
    return key(*press);
  return TerminalKeyRead{KeyReadEnd::Refused, {}};
}
