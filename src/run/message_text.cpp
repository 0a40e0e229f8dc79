/*
 * Copies text byte by byte, spelling control bytes in octal.
 */
#include "run/message_text.h"

std::string escapeControlBytes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || (byte >= 127 && byte < 160)) {
      shown += '\\';
      // Byte 27 becomes \033: its top two bits give 0, the next three 3, the last three 3.
      shown += static_cast<char>('0' + (byte >> 6));
      shown += static_cast<char>('0' + ((byte >> 3) & 7));
      shown += static_cast<char>('0' + (byte & 7));
    } else {
      shown += c;
    }
  }
  return shown;
}
