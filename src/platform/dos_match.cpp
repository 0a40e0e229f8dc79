// The DOS 8.3 name rules and wildcard matcher, as pure functions over bytes.

#include "platform/dos_match.h"

#include <cstring>

#include "ascii/ascii_case.h"

namespace {

constexpr std::size_t BaseWidth = 8;
constexpr std::size_t ExtensionWidth = 3;

bool isForbiddenByte(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  // Taken as unsigned so that bytes of 128 and above pass: as negative chars they would count as
  // 32 or less and be refused.
  if (byte <= 32 || byte == 127) return true;  // blanks and control characters
  return std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

// hasDot tells "README." from "README", whose extensions are both empty: fitsDosName refuses the
// first, while expandDosPattern takes either.
struct NameParts {
  std::string base;
  std::string extension;
  bool hasDot = false;
};

// Splits at the one dot; a second dot makes the name unusable.
bool splitName(const std::string& name, NameParts& parts) {
  std::string::size_type dot = name.find('.');
  if (dot == std::string::npos) {
    parts.base = name;
    return true;
  }
  if (name.find('.', dot + 1) != std::string::npos) return false;
  parts.base = name.substr(0, dot);
  parts.extension = name.substr(dot + 1);
  parts.hasDot = true;
  return true;
}

// A '*' counts as one character of the width, so "ABCDEFGH*" is too long for a base.
bool partFits(const std::string& part, std::size_t width, bool wildcardsAllowed) {
  if (part.size() > width) return false;
  for (char c : part) {
    if (wildcardsAllowed && (c == '*' || c == '?')) continue;
    if (isForbiddenByte(c)) return false;
  }
  return true;
}

// One part of the template: upper-cased, '*' turned into '?' up to the width, then
// blanks for the characters the part does not have.
void appendTemplatePart(std::string& out, const std::string& part, std::size_t width) {
  // `out` may already hold the base, so the fill is counted from where this part starts. The part
  // must have passed partFits first, or the unsigned subtraction would wrap.
  std::size_t start = out.size();
  for (char c : part) {
    // With a width of 8, "AB*" gives "AB" and six '?'.
    if (c == '*') {
      out.append(width - (out.size() - start), '?');
      return;
    }
    out += upperAscii(c);
  }
  out.append(width - (out.size() - start), ' ');
}

// The padded 11-character form of a name that fits 8.3.
std::string nameTemplate(const std::string& name) {
  // The result of splitName is not looked at: the caller has already put the name through
  // fitsDosName.
  NameParts parts;
  splitName(name, parts);
  std::string out;
  out.reserve(BaseWidth + ExtensionWidth);
  appendTemplatePart(out, parts.base, BaseWidth);
  appendTemplatePart(out, parts.extension, ExtensionWidth);
  return out;
}

}  // namespace

bool fitsDosName(const std::string& name) {
  NameParts parts;
  if (!splitName(name, parts)) return false;
  if (parts.base.empty() || !partFits(parts.base, BaseWidth, false)) return false;
  if (parts.hasDot && parts.extension.empty()) return false;
  return partFits(parts.extension, ExtensionWidth, false);
}

std::optional<std::string> expandDosPattern(const std::string& pattern) {
  NameParts parts;
  if (!splitName(pattern, parts)) return std::nullopt;
  if (parts.base.empty() || !partFits(parts.base, BaseWidth, true)) return std::nullopt;
  // An empty extension passes with or without a dot, so "*" becomes eight '?' and three blanks and
  // matches only names that have no extension.
  if (!partFits(parts.extension, ExtensionWidth, true)) return std::nullopt;
  std::string out;
  out.reserve(BaseWidth + ExtensionWidth);
  appendTemplatePart(out, parts.base, BaseWidth);
  appendTemplatePart(out, parts.extension, ExtensionWidth);
  return out;
}

bool matchesDosTemplate(const std::string& name, const std::string& dosTemplate) {
  // The size test keeps the index below in range for a template from elsewhere.
  if (dosTemplate.size() != BaseWidth + ExtensionWidth || !fitsDosName(name)) return false;
  std::string padded = nameTemplate(name);
  for (std::size_t i = 0; i < padded.size(); ++i) {
    // '?' also matches a padding blank, so "A?.TXT" finds A.TXT. A blank in the template matches
    // only an absent character, since no fitting name holds a blank.
    if (dosTemplate[i] == '?') continue;
    if (padded[i] != dosTemplate[i]) return false;
  }
  return true;
}

bool matchesDosPattern(const std::string& name, const std::string& pattern) {
  std::optional<std::string> dosTemplate = expandDosPattern(pattern);
  return dosTemplate && matchesDosTemplate(name, *dosTemplate);
}
