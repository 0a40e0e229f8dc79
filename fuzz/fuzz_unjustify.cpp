// Un-justify over arbitrary lines: the result never grows, keeps the indentation and
// every byte that is not a space, in order, and equals the slow model of the rules.
// The string, in-place and one-pass copy forms must agree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "level_note.h"
#include "reference_text.h"
#include "text/simd_level.h"
#include "text/unjustify.h"
#include "unjustify_at_level.h"

namespace {

std::string withoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::size_t leadingBlanks(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && reference::isBlank(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// The byte kernels' level comes from LINESWEEP_SIMD; it is told first (level_note.h).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tellLevels("fuzz_unjustify");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string line = input;
  unjustify(line);

  check(line.size() <= input.size());
  const std::size_t lead = leadingBlanks(input);
  check(line.compare(0, lead, input, 0, lead) == 0);
  check(withoutSpaces(line) == withoutSpaces(input));
  check(line == reference::unjustify(input));

  std::string bytes = input;
  const std::size_t length = unjustifyInPlace(bytes.data(), bytes.size());
  check(length <= bytes.size());
  check(bytes.compare(0, length, line) == 0 && length == line.size());

  // The one-pass copy of the bulk path, with bit 7 kept and with it cleared, agrees
  // with clearing it first and then the string form.
  for (bool clearHighBit : {false, true}) {
    std::string expected = input;
    if (clearHighBit)
      for (char& c : expected) c = static_cast<char>(c & 0x7F);
    unjustify(expected);
    const std::string from = input + std::string(64, 'x');
    std::string to(input.size() + 64, 'y');
    const std::size_t copied = unjustifyCopyAt(activeSimdLevel(), to.data(), from.data(),
                                               input.size(), clearHighBit ? 0x7F : 0xFF);
    check(copied == expected.size() && to.compare(0, copied, expected) == 0);
  }

  // A second pass may still shorten a line (a run of four loses one space each time),
  // but never touches the indentation.
  std::string again = line;
  unjustify(again);
  check(again.compare(0, lead, input, 0, lead) == 0);
  return 0;
}
