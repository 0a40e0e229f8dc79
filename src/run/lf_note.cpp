/*
 * Reads an input a second time to learn whether LF is its only line end. The answer is known only
 * at the end of the data, since a CR may still follow any number of LFs; lf therefore carries over
 * from block to block.
 */
#include "run/lf_note.h"

#include <array>
#include <string_view>

#include "platform/file_error.h"
#include "platform/file_io.h"

bool linesEndInLfAlone(const std::string& inputPath) {
  FileHandle file;
  try {
    file = openForReading(inputPath);
  } catch (const FileError&) {
    return false;
  }
  bool lf = false;
  std::array<char, 65536> block;
  try {
    for (;;) {
      size_t got = readBytes(file, block.data(), block.size());
      if (got == 0) break;
      std::string_view data(block.data(), got);
      std::string_view::size_type end = data.find('\x1a');  // the data ends there
      // Without a byte 26, end is npos and the whole block is kept. With one, a CR behind it does
      // not count.
      data = data.substr(0, end);
      if (data.find('\r') != std::string_view::npos) {
        // One CR settles the answer, even if earlier blocks held LFs.
        lf = false;
        break;
      }
      if (data.find('\n') != std::string_view::npos) lf = true;
      if (end != std::string_view::npos) break;
    }
  } catch (const FileError&) {
    lf = false;  // it was read once; a second reading that fails tells nothing
  } catch (...) {
    closeFile(file);  // a stop signal
    throw;
  }
  closeFile(file);
  return lf;
}

std::string lfNote(const std::string& inputName) {
  return "linesweep: " + shownEscaped(inputName) +
         ": its lines end in LF alone; /U reads them as lines";
}
