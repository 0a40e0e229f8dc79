#pragma once
// Text operations shared by the pipeline and the command line. Text is bytes 0-255; a
// blank is any byte 0-32, a space is byte 32.

#include <cstddef>
#include <string>

// flags bit 1 trims the left end, bit 2 the right end (only the low byte counts).
// Trimming the left moves the rest to the front in place; text's own length stays,
// and newLength receives the trimmed length.
void trimBlanks(std::string& text, int flags, int& newLength);

// Replaces each byte b with table[b] where b < table.size() (at most 256 entries).
void translateBytes(std::string& text, const std::string& table);

// Fills table afresh with 256 entries: b for 0-127, b - 128 for 128-255.
void buildHighBitTable(std::string& table);
