#pragma once
// File names as the screens show them: in code page 437, and shortened in the middle
// when too long for their place, so that no name writes over a frame. The name used
// for the file is always its own bytes; these give only what is drawn.

#include <cstddef>
#include <string>
#include <string_view>

// `name` in `room` cells: whole when it fits, else its start, "..." and its end, the
// end holding the whole extension (from the last dot of the name's last part) where
// that leaves at least one character of the start; about three fifths of the cells
// go to the start (MEETING-NOTES-2024...OCTOBER.TXT). A room of 3 or less keeps the
// first cells.
std::string shortenedName(std::string_view name, std::size_t room);

// The cells that show `name`: each UTF-8 character as its code page 437 code, or '?'
// where the code page has none; bytes that are no UTF-8 (a name in code page 437
// itself) as they are.
std::string screenNameCells(std::string_view name);

// screenNameCells, shortened to `room` cells.
std::string screenName(std::string_view name, std::size_t room);
