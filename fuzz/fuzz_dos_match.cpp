// The DOS wildcard matcher against a slow matcher written here from the 8.3 rules:
// a base of 1-8 characters, optionally a dot and an extension of 1-3, no second dot,
// no blank, control character or any of " * + , / : ; < = > ? [ \ ] |; in a pattern
// '*' matches the rest of its part and '?' one character or, once the name's part has
// ended, its absence; ASCII letters compare without regard to case.
//
// Input: name, byte 0, pattern (a missing byte 0 leaves the pattern empty).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dos_search.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool forbidden(unsigned char c) {
  return c <= 32 || c == 127 || std::memchr("\"*+,/:;<=>?[\\]|", c, 15) != nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

struct Parts {
  std::string base, extension;
  bool dot = false;
};

// Splits at the dot; false for a second dot.
bool split(const std::string& text, Parts& parts) {
  std::size_t dots = 0;
  for (char c : text) dots += c == '.';
  if (dots > 1) return false;
  std::size_t at = text.find('.');
  parts.dot = at != std::string::npos;
  parts.base = text.substr(0, at);
  parts.extension = parts.dot ? text.substr(at + 1) : "";
  return true;
}

bool plainPart(const std::string& part, std::size_t width, bool wildcards) {
  if (part.size() > width) return false;
  for (char c : part) {
    if (wildcards && (c == '*' || c == '?')) continue;
    if (forbidden(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool fitsName(const std::string& name) {
  Parts parts;
  if (!split(name, parts)) return false;
  if (parts.base.empty() || !plainPart(parts.base, 8, false)) return false;
  if (parts.dot && parts.extension.empty()) return false;
  return plainPart(parts.extension, 3, false);
}

bool usablePattern(const std::string& pattern) {
  Parts parts;
  if (!split(pattern, parts)) return false;
  return !parts.base.empty() && plainPart(parts.base, 8, true) &&
         plainPart(parts.extension, 3, true);
}

// One part of the name against one part of the pattern, by trying each way the
// pattern can take the name's characters.
bool matchPart(const std::string& pat, std::size_t pi, const std::string& name, std::size_t ni) {
  if (pi == pat.size()) return ni == name.size();
  if (pat[pi] == '*') return true;
  if (pat[pi] == '?') {
    if (ni < name.size() && matchPart(pat, pi + 1, name, ni + 1)) return true;
    return ni == name.size() && matchPart(pat, pi + 1, name, ni);
  }
  return ni < name.size() && upper(pat[pi]) == upper(name[ni]) &&
         matchPart(pat, pi + 1, name, ni + 1);
}

bool slowMatch(const std::string& name, const std::string& pattern) {
  if (!fitsName(name) || !usablePattern(pattern)) return false;
  Parts n, p;
  split(name, n);
  split(pattern, p);
  return matchPart(p.base, 0, n.base, 0) && matchPart(p.extension, 0, n.extension, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64) return -1;  // names are short; longer inputs only slow the search
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string name = input.substr(0, cut);
  const std::string pattern = cut == std::string::npos ? "" : input.substr(cut + 1);

  check(fitsDosName(name) == fitsName(name));
  check(fitsDosName(pattern) == fitsName(pattern));

  const std::optional<std::string> dosTemplate = expandDosPattern(pattern);
  check(dosTemplate.has_value() == usablePattern(pattern));
  if (dosTemplate) check(dosTemplate->size() == 11);

  const bool expected = slowMatch(name, pattern);
  check(matchesDosPattern(name, pattern) == expected);
  if (dosTemplate) check(matchesDosTemplate(name, *dosTemplate) == expected);

  // A name that fits is its own pattern, in either case.
  if (fitsName(name)) {
    check(matchesDosPattern(name, name));
    std::string upperName = name;
    for (char& c : upperName) c = upper(c);
    check(matchesDosPattern(upperName, name) && matchesDosPattern(name, upperName));
  }
  return 0;
}
