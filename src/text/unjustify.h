#pragma once
// Un-justify: the extra spaces that justification put between words come out.

#include <cstddef>
#include <string>

// Takes the justifying double spaces out of one line, in place. With unjustifyInPlace,
// the rule written plainly, run by run: the reference that the engine's one-pass copy
// (unjustifyCopyWith, through the line steps) and the compacting sweep are
// held to.
void unjustify(std::string& line);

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
