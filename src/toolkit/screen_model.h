#pragma once
// The 25 x 80 PC text screen that every operation draws into. Consoles only show it.

#include <array>
#include <cstdint>

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// One character cell: a code page 437 byte and its Attribute (foreground in bits
// 0-3, background in bits 4-6, blink in bit 7, PC palette numbers).
struct Cell {
  uint8_t code = 32;
  uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

// The cursor as it is shown: position, visibility, and shape as start and stop scan
// lines (0-7 is a full block, 4-7 the lower half).
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = true;
  int startLine = 6;
  int stopLine = 7;
  bool operator==(const CursorState&) const = default;
};

struct ScreenModel {
  std::array<Cell, ScreenRows * ScreenColumns> cells{};
  int foreground = 7;  // current colours, 0-15
  int background = 0;  // 0-7
  int border = 0;      // 0-15, shown around the 80 x 25 text where there is room
  CursorState cursor;
  // Bumped on every change, so a console can tell a changed screen from an unchanged one.
  uint64_t revision = 0;

  // Rows 1-25 and columns 1-80; callers keep to the grid (the toolkit clips).
  Cell& at(int row, int column) { return cells[(row - 1) * ScreenColumns + (column - 1)]; }
  const Cell& at(int row, int column) const {
    return cells[(row - 1) * ScreenColumns + (column - 1)];
  }
};
