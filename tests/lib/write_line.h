#pragma once
// A line and the CR LF the conversion puts after it, handed to the writer as the
// conversion hands them.

#include <string_view>

#include "text/line_writer.h"

inline void writeLine(LineWriter& writer, std::string_view line) {
  writer.appendBytes(line.data(), line.size());
  writer.appendBytes("\r\n", 2);
}
