#pragma once
// A line read, and a line written with the CR LF the conversion puts after it, through
// the calls the conversion makes.

#include <string_view>

#include "text/line_reader.h"
#include "text/line_writer.h"

// The next line, valid until the next atEnd or takeLine.
inline std::string_view readLine(LineReader& reader) {
  const LineSpan line = reader.takeLine();
  return {line.data, line.size};
}

inline void writeLine(LineWriter& writer, std::string_view line) {
  writer.appendBytes(line.data(), line.size());
  writer.appendBytes("\r\n", 2);
}
