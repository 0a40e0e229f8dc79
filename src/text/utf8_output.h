#pragma once
// Lines written as UTF-8: each byte 128-255 becomes the UTF-8 form of its code page 437
// character (130 gives "é", 196 "─"); bytes 0-127 stay as they are. The last step of a
// line, after every other.

#include <cstddef>

// Rewrites bytes[0, count) as UTF-8 in place and gives the new length; bytes must have
// room for 3 * count.
size_t expandToUtf8InPlace(char* bytes, size_t count);
