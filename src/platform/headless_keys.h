#pragma once
// Keys from a byte stream (standard input when there is no terminal): one key a
// byte, a byte 0 followed by the scan code, CR, LF and CR LF each one Enter, and
// ESC for ever once the stream has ended.

#include <cstddef>
#include <optional>

#include "toolkit/console.h"

struct HeadlessKeyReader {
  int fd = 0;
  bool ended = false;
  bool skipLineFeed = false;  // the CR of a CR LF was read: its LF is no second Enter
  unsigned char buffer[4096] = {};
  size_t start = 0;
  size_t end = 0;
};

// The next key. Waits at most `timeoutMs` for input (-1: as long as it takes) and
// returns nothing when none came. End of input and read errors give ESC, now and
// on every later call. Throws RunStopped when a stop signal arrives while waiting.
std::optional<KeyPress> readHeadlessKey(HeadlessKeyReader& reader, int timeoutMs);

// Drops the rest of the line the last key came from, its line end included, as far
// as it has been read: a terminal in line mode hands a whole line over at once, and
// only its first key answers. Reads nothing more.
void dropRestOfLine(HeadlessKeyReader& reader);
