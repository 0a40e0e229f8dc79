#include "errors/file_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

std::string FileError::message() const {
  std::string text = "linesweep: " + failure;
  if (!action.empty() || !fileName.empty()) {
    text += ":";
    if (!action.empty()) text += " " + action;
    if (!fileName.empty()) text += " " + shownEscaped(fileName);
  }
  if (!systemText.empty()) text += " (" + systemText + ")";
  return text;
}

FileError outOfMemoryError(std::string action, std::string fileName) {
  return FileError{"Out of string space", std::move(action), std::move(fileName),
                   std::strerror(ENOMEM)};
}

namespace {

void appendOctal(std::string& shown, unsigned char byte) {
  shown += '\\';
  shown += static_cast<char>('0' + (byte >> 6));
  shown += static_cast<char>('0' + ((byte >> 3) & 7));
  shown += static_cast<char>('0' + (byte & 7));
}

// The length of the well-formed UTF-8 sequence of two or more bytes at `at` that
// encodes a character past the C1 controls, else 0.
size_t utf8Length(std::string_view text, size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  // C2 80 to C2 9F are the C1 controls themselves.
  if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return 0;
  return length;
}

}  // namespace

std::string shownEscaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 128) {
      // A character of a UTF-8 name is kept whole; its bytes past 127 are not controls.
      if (size_t length = utf8Length(text, i); length != 0) {
        shown.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    if (byte < 32 || (byte >= 127 && byte < 160) ||
        (byte == 0xC2 && i + 1 < text.size() && utf8Length(text, i) == 0 &&
         (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80))
      appendOctal(shown, byte);
    else
      shown += static_cast<char>(byte);
    ++i;
  }
  return shown;
}
