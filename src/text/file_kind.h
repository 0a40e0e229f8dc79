#pragma once
// A file's kind, read from a sample of its first bytes: what it holds decides how it is
// read (see kind_reading.h). A pure function of the bytes; nothing here reads a file.

#include <cstddef>
#include <string_view>

// In the order they are tried: the first whose rule holds is the kind.
enum class FileKind {
  Utf16,     // begins with 255 254 or 254 255
  Binary,    // NUL and control bytes (besides 9, 10, 12, 13, 27) are over a tenth of it
  Utf8,      // begins with a byte order mark, or every byte of 128 or more is UTF-8
  WordStar,  // soft returns (141 10), or WordStar's marks on the last letters of words
  Cp437,     // anything else
};

// The sample a kind is read from: a file's first MiB (all of a smaller file).
constexpr size_t KindSampleBytes = 1024 * 1024;

// The kind of a file whose first bytes are sample (at most KindSampleBytes are looked
// at). Only the bytes before the first byte 26 count, where the data ends; a UTF-8
// sequence cut off by the end of the sample counts as well-formed.
FileKind readFileKind(std::string_view sample);

// The kind's name as the report and the /V line show it: "UTF-16", "binary", "UTF-8",
// "WordStar", "CP437".
std::string_view fileKindName(FileKind kind);

// The UTF-8 byte order mark, 239 187 191.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a byte order mark at the start of data: 3 or 0.
inline size_t byteOrderMarkBytes(std::string_view data) {
  return data.substr(0, ByteOrderMark.size()) == ByteOrderMark ? ByteOrderMark.size() : 0;
}
