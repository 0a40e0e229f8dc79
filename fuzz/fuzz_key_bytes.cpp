// The terminal's bytes put together into characters, as the key reader takes them:
// whatever arrives, every byte is taken once (a character, a byte of none, or handed
// back to begin what follows), a character is a whole UTF-8 sequence of one code
// point, and the reader always comes to the end of what arrived.
//
// Input: the bytes typed.

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

#include "platform/terminal_keys.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  check(utf8);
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
  return 0;
}
