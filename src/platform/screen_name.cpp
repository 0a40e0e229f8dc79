#include "platform/screen_name.h"

#include <optional>

#include "platform/cp437_glyphs.h"

namespace {

constexpr std::string_view Ellipsis = "...";

// The length of the extension of the name's last part, its dot included; 0 when
// the part has no dot after its first character.
std::size_t extensionLength(std::string_view name) {
  std::string_view::size_type part = name.find_last_of("\\/:");
  part = part == std::string_view::npos ? 0 : part + 1;
  std::string_view::size_type dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= part) return 0;
  return name.size() - dot;
}

// The code point of the UTF-8 sequence at `at` and its length, or nothing when the
// bytes there are no well-formed sequence (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> utf8At(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return std::make_pair(code, length);
}

}  // namespace

std::string shortenedName(std::string_view name, std::size_t room) {
  if (name.size() <= room) return std::string(name);
  if (room <= Ellipsis.size()) return std::string(name.substr(0, room));
  const std::size_t keep = room - Ellipsis.size();
  std::size_t tail = keep * 2 / 5;
  const std::size_t extension = extensionLength(name);
  if (extension > tail && extension < keep) tail = extension;
  const std::size_t head = keep - tail;
  std::string shown(name.substr(0, head));
  shown += Ellipsis;
  shown += name.substr(name.size() - tail);
  return shown;
}

std::string screenNameCells(std::string_view name) {
  std::string cells;
  cells.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x80) {
      cells += name[at++];
      continue;
    }
    if (auto character = utf8At(name, at)) {
      std::optional<uint8_t> code = unicodeToCp437(character->first);
      // The glyphs of codes 1-31 and 127 are characters of the code page too.
      cells += code ? static_cast<char>(*code) : '?';
      at += character->second;
      continue;
    }
    cells += name[at++];  // not UTF-8: taken for a code page 437 name
  }
  return cells;
}

std::string screenName(std::string_view name, std::size_t room) {
  return shortenedName(screenNameCells(name), room);
}
