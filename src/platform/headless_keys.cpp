#include "platform/headless_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/stop_signal.h"
#include "toolkit/keys.h"

namespace {

// A wait looks at the stop flag at least this often, so that a signal that comes
// just before poll() still ends the run promptly.
constexpr int StopCheckMs = 100;

enum class ByteRead { Byte, TimedOut, Ended };

ByteRead nextByte(HeadlessKeyReader& reader, int timeoutMs, unsigned char& byte) {
  int waited = 0;
  while (reader.start == reader.end) {
    throwIfStopped();
    int slice = timeoutMs < 0 ? StopCheckMs : std::min(StopCheckMs, timeoutMs - waited);
    pollfd watch{reader.fd, POLLIN, 0};
    int ready = poll(&watch, 1, slice);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ByteRead::Ended;
    }
    if (ready == 0) {
      waited += slice;
      if (timeoutMs >= 0 && waited >= timeoutMs) return ByteRead::TimedOut;
      continue;
    }
    ssize_t got = read(reader.fd, reader.buffer, sizeof reader.buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ByteRead::Ended;  // an unreadable input answers like an ended one
    }
    if (got == 0) return ByteRead::Ended;
    reader.start = 0;
    reader.end = static_cast<size_t>(got);
  }
  byte = reader.buffer[reader.start++];
  return ByteRead::Byte;
}

}  // namespace

std::optional<KeyPress> readHeadlessKey(HeadlessKeyReader& reader, int timeoutMs) {
  constexpr KeyPress Escape{Key::Escape, 0};
  for (;;) {
    if (reader.ended) return Escape;
    unsigned char byte = 0;
    ByteRead result = nextByte(reader, timeoutMs, byte);
    if (result == ByteRead::TimedOut) return std::nullopt;
    if (result == ByteRead::Ended) {
      reader.ended = true;
      return Escape;
    }
    bool afterCarriageReturn = reader.skipLineFeed;
    reader.skipLineFeed = false;
    if (byte == '\n') {
      if (afterCarriageReturn) continue;
      return KeyPress{Key::Enter, 0};
    }
    if (byte == '\r') {
      reader.skipLineFeed = true;
      return KeyPress{Key::Enter, 0};
    }
    if (byte != 0) return KeyPress{byte, 0};
    // An extended key: its scan code follows, however long it takes to come.
    unsigned char scan = 0;
    if (nextByte(reader, -1, scan) != ByteRead::Byte) {
      reader.ended = true;
      return Escape;
    }
    return KeyPress{0, scan};
  }
}

void dropRestOfLine(HeadlessKeyReader& reader) {
  while (reader.start < reader.end) {
    unsigned char byte = reader.buffer[reader.start++];
    if (byte == '\n') return;
    if (byte == '\r') {
      reader.skipLineFeed = true;  // a CR LF ends the line once
      return;
    }
  }
}
