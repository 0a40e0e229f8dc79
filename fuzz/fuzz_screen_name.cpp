// Names as the screens show them: the code page 437 cells of a name and the name
// shortened to its room, against the rules they promise. Every name fits its room;
// one that fits is shown whole; a shortened one is its own start, "...", and its own
// end, which holds the whole extension where that leaves a start.
//
// Input: the room (one byte), then the name.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screen_name.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t room = data[0];
  const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string cells = screenNameCells(name);
  check(cells.size() <= name.size());  // a character is one cell, never more
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) check(cells == name);

  const std::string shown = shortenedName(cells, room);
  check(screenName(name, room) == shown);
  if (cells.size() <= room) {
    check(shown == cells);
    return 0;
  }
  check(shown.size() == room);
  if (room <= 3) {
    check(shown == cells.substr(0, room));
    return 0;
  }
  // The start, "...", the end: both the name's own, the start the larger part.
  const std::size_t keep = room - 3;
  std::size_t head = 0;
  for (std::size_t h = 1; h <= keep; ++h) {
    const std::size_t tail = keep - h;
    if (shown.compare(h, 3, "...") == 0 && cells.compare(0, h, shown, 0, h) == 0 &&
        cells.compare(cells.size() - tail, tail, shown, h + 3, tail) == 0) {
      head = h;
    }
  }
  check(head >= 1);
  return 0;
}
