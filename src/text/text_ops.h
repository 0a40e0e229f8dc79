#pragma once
// Text operations shared by the pipeline, the command line and un-justify. Text is
// bytes 0-255; a blank is any byte 0-32, a space is byte 32.

#include <array>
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

// Takes the justifying double spaces out of one line, in place.
void unjustify(std::string& line);

// The same operations over raw bytes, for the line loop, which works on the reader's
// own buffers.

// A full 256-entry form of a translateBytes table: bytes the table does not reach
// map to themselves.
using ByteTable = std::array<unsigned char, 256>;
ByteTable expandTable(const std::string& table);

void translateInPlace(char* bytes, size_t length, const ByteTable& table);
void clearHighBitInPlace(char* bytes, size_t length);

// Un-justifies bytes[0, length) in place and returns the new length.
size_t unjustifyInPlace(char* bytes, size_t length);

// The spaces that un-justify keeps of a run of k spaces (after the indentation) that
// follows the byte `before`: a pair stays after ".", "!" or "?", or when it lies in
// four spaces; otherwise its second space goes. So ".", "!", "?" keep 1, 2, 2 of 1, 2,
// 3 spaces, any other byte 1, 1, 1, and every byte k - 1 of k >= 4.
inline size_t spacesKept(size_t k, unsigned char before) {
  const size_t sentenceEnd = (before == '.') | (before == '!') | (before == '?');
  return k >= 4 ? k - 1 : (k < 2 ? k : 1 + sentenceEnd);
}

// Copies from[0, length) to `to`, bit 7 of every byte cleared when clearHighBit is set,
// and un-justifies the copy on the way, at the byte kernels' level in use; returns its
// length. The 63 bytes after the line in from may be read, and to must have room for
// length + 64 bytes.
size_t unjustifyCopy(char* to, const char* from, size_t length, bool clearHighBit);
