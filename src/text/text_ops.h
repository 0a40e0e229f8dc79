#pragma once
// Trimming blanks, as the command line does. Text is bytes 0-255; a blank is any
// byte 0-32.

#include <cstddef>
#include <string>

// Which ends of a text trimBlanks trims.
enum class TrimEnds { Left, Right, Both };

// Removes the blanks at the chosen ends and returns the length of what is left.
// Trimming the left moves the rest to the front in place; text's own length stays.
size_t trimBlanks(std::string& text, TrimEnds ends);
