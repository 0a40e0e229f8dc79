// The terminal's bytes put together into keys, as the key reader takes them:
// - characters: every byte is taken once (a character, a byte of none, or handed back
//   to begin what follows), a character is a whole UTF-8 sequence of one code point;
// - keys: whatever arrives, each key takes at least one byte and gives back no more
//   than it took, and the keys are the same however the bytes are split across reads
//   (a sequence that has begun is waited for; only right after an ESC may a read not
//   wait, the ESC delay having been spent by then);
// - escape sequences: one built from the input in each form (CSI and SS3 with
//   parameters, OSC, DCS, SOS, PM and APC strings ended by BEL or ST, an X10 mouse
//   report) is one key, never a typed letter, and the key after it is still its own.
//
// Input: the bytes typed; the first byte also picks the sequence form and the splits.

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_key_decoder.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkCharacters(const uint8_t* data, size_t size) {
  std::deque<int> waiting(data, data + size);
  std::size_t items = 0;
  while (!waiting.empty()) {
    const std::size_t before = waiting.size();
    const int first = waiting.front();
    waiting.pop_front();
    KeyItem item = characterFromBytes(
        first,
        [&]() -> std::optional<int> {
          if (waiting.empty()) return std::nullopt;
          int next = waiting.front();
          waiting.pop_front();
          return next;
        },
        [&](int back) { waiting.push_front(back); });
    check(waiting.size() < before);  // at least the first byte is taken
    check(!item.isKeyCode);
    if (!item.invalid) {
      check(item.value >= 0 && item.value <= 0x10FFFF);
      check(item.value < 0xD800 || item.value > 0xDFFF);
      if (first < 0x80) check(item.value == first);
    }
    ++items;
    check(items <= size);
  }
}

// The keys `bytes` make, a pause (a read of its own, soon after the one before) before
// each byte `pauseBefore` marks. Across a pause a read that does not wait finds
// nothing; right after an ESC it finds the byte, curses having waited out the ESC
// delay before it handed the ESC over.
std::vector<TerminalKeyRead> decodeAll(const std::string& bytes,
                                       const std::vector<bool>& pauseBefore) {
  struct Unit {
    int unit;
    bool pause;
  };
  std::deque<Unit> waiting;
  for (size_t i = 0; i < bytes.size(); ++i)
    waiting.push_back(
        {static_cast<unsigned char>(bytes[i]), i < pauseBefore.size() && pauseBefore[i]});
  RuntimeKeys runtime;
  int last = -1;
  const KeyUnits units{
      .next = [&](bool wait) -> std::optional<int> {
        if (waiting.empty()) return std::nullopt;
        // A sequence or character that has begun is waited for; after an ESC the
        // byte is there by then.
        if (!wait && waiting.front().pause) check(last == 27);
        last = waiting.front().unit;
        waiting.pop_front();
        return last;
      },
      .giveBack =
          [&](int unit) {
            waiting.push_front({unit, false});
          },
      .binding = {},
      .runtime = &runtime,
  };
  std::vector<TerminalKeyRead> keys;
  while (!waiting.empty()) {
    const size_t before = waiting.size();
    const int first = waiting.front().unit;
    waiting.pop_front();
    last = first;
    keys.push_back(decodeKeyUnits(first, units));
    check(waiting.size() < before);
    check(keys.size() <= bytes.size());
  }
  return keys;
}

bool same(const std::vector<TerminalKeyRead>& a, const std::vector<TerminalKeyRead>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].end != b[i].end || a[i].key.charCode != b[i].key.charCode ||
        a[i].key.scanCode != b[i].key.scanCode)
      return false;
  }
  return true;
}

// The bytes after the first folded into [low, high], at least `least` of them.
std::string folded(const uint8_t* data, size_t size, int low, int high, size_t least = 0) {
  std::string text;
  for (size_t i = 1; i < size || text.size() < least; ++i) {
    const int byte = i < size ? data[i] : static_cast<int>(i);
    text += static_cast<char>(low + byte % (high - low + 1));
  }
  return text;
}

// A well-formed escape sequence in the form `form` picks, built from the input.
std::string sequenceFrom(const uint8_t* data, size_t size, int form) {
  std::string body = folded(data, size, 0x30, 0x3F);
  const char final = static_cast<char>(0x40 + (size > 1 ? data[size - 1] : 0) % 0x3F);
  switch (form) {
    case 0: {
      // CSI: CSI M and CSI [ take bytes after their final; they have forms of their own.
      char csiFinal = final;
      if (body.empty() && (csiFinal == 'M' || csiFinal == '[')) csiFinal = '~';
      return "\x1b[" + body + csiFinal;
    }
    case 1: return "\x1bO" + body + final;
    case 2: return "\x1b[M" + folded(data, size, 0x00, 0xFF, 3).substr(0, 3);
    default: {
      const char introducers[] = {']', 'P', 'X', '^', '_'};
      std::string text = folded(data, size, 0x00, 0xFF);
      std::string kept;
      for (char c : text)
        if (c != '\x1b' && c != '\a') kept += c;
      const char introducer = introducers[(form - 3) % 5];
      return std::string("\x1b") + introducer + kept +
             ((size > 0 && data[0] & 0x80) ? "\a" : "\x1b\\");
    }
  }
}

void checkSequenceForms(const uint8_t* data, size_t size) {
  const int form = size > 0 ? data[0] % 8 : 0;
  const std::string sequence = sequenceFrom(data, size, form);
  std::vector<TerminalKeyRead> keys = decodeAll(sequence + "y", {});
  check(keys.size() == 2);
  check(keys[0].end == KeyReadEnd::Key);
  const int typed = keys[0].key.charCode;
  check(typed != 'y' && typed != 'Y' && typed != 'n' && typed != 'N');
  check(keys[1].end == KeyReadEnd::Key && keys[1].key.charCode == 'y');
  // Split everywhere, it is the same.
  check(same(decodeAll(sequence + "y", std::vector<bool>(sequence.size() + 1, true)), keys));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  check(utf8);
  checkCharacters(data, size);

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<TerminalKeyRead> whole = decodeAll(bytes, {});
  check(same(decodeAll(bytes, std::vector<bool>(size, true)), whole));
  const size_t every = size > 0 ? data[0] % 7 + 2 : 2;
  std::vector<bool> some(size, false);
  for (size_t i = 0; i < size; i += every) some[i] = true;
  check(same(decodeAll(bytes, some), whole));

  checkSequenceForms(data, size);
  return 0;
}
