#pragma once
// Names as they may be written to standard error.

#include <string>
#include <string_view>

// The text with every control byte (0-31, 127 and 128-159) written as a backslash
// and three octal digits, so that a file name cannot drive the terminal.
std::string escapeControlBytes(std::string_view text);
