#pragma once
// What the conversion counts of its input besides the lines: what the notes on the
// bytes not converted as lines need, and (when asked for) the line ends the file holds.

#include <cstdint>
#include <string_view>

// The line ends of a file as its bytes hold them, up to its first byte 26: CR LF, a CR
// alone and an LF alone (with the high bit cleared 141 is a CR, and 138 an LF after a
// CR and the pair CR LF elsewhere). So LF CR counts as an LF and a CR.
struct LineEndCounts {
  int64_t crlf = 0;
  int64_t cr = 0;
  int64_t lf = 0;

  bool operator==(const LineEndCounts&) const = default;
};

enum class LineEnds { None, CrLf, Lf, Cr, Mixed };

inline LineEnds lineEndsOf(const LineEndCounts& counts) {
  const int kinds = (counts.crlf > 0) + (counts.cr > 0) + (counts.lf > 0);
  if (kinds > 1) return LineEnds::Mixed;
  if (counts.crlf > 0) return LineEnds::CrLf;
  if (counts.lf > 0) return LineEnds::Lf;
  if (counts.cr > 0) return LineEnds::Cr;
  return LineEnds::None;
}

// As the report names them: "CR LF", "LF", "CR", "mixed", or "no line end".
inline std::string_view lineEndsName(LineEnds ends) {
  switch (ends) {
    case LineEnds::CrLf: return "CR LF";
    case LineEnds::Lf: return "LF";
    case LineEnds::Cr: return "CR";
    case LineEnds::Mixed: return "mixed";
    case LineEnds::None: break;
  }
  return "no line end";
}

struct InputCounts {
  // LF bytes read as data inside lines (without /U only CR ends a line).
  int64_t lfAsData = 0;
  // Bytes after the first byte 26, the trailing bytes 26 and NUL left out: the data of
  // files joined after the end mark, which is not converted.
  int64_t afterEndMark = 0;
  // Counted only when the reader was asked to survey them (LineReader::surveyLineEnds).
  LineEndCounts lineEnds;
};
