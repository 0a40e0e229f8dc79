#pragma once
// Bytes in memory as the engine's sources and sinks, with the faults a file can have (a
// failed read or write, a full disk, a file cut short, a write that does not come
// back), and the hooks the tests hand the engine in place of the process's.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "errors/file_error.h"
#include "text/byte_streams.h"

inline std::thread startTestThread(std::function<void()> work) {
  return std::thread(std::move(work));
}

// Hooks with `Processors` processors and no stop flag. On three or more the file threads
// poll before they sleep, on two they sleep at once, on one there are none.
// Files past TestThreadThreshold (1 MiB) get threads, so that inputs of a test's size
// cross them.
inline constexpr int64_t TestThreadThreshold = 1024 * 1024;
template <int Processors>
inline constexpr EngineHooks HooksWith{nullptr, [] { return Processors; }, startTestThread,
                                       TestThreadThreshold};
// As a machine of several processors is: large inputs read ahead, large outputs
// written behind.
inline constexpr const EngineHooks* SeveralProcessors = &HooksWith<4>;

// Hooks as HooksWith<4> with a stop flag of the test's own.
inline EngineHooks hooksWithStop(const std::atomic<int>& stop) {
  EngineHooks hooks = HooksWith<4>;
  hooks.stop = &stop;
  return hooks;
}

inline FileError memoryIoError(const std::string& action, const std::string& name) {
  return FileError{"Device I/O error", action, name, "Input/output error"};
}

struct MemoryInput {
  std::string bytes;
  std::string name = "in.txt";
  // Reads never wait (as a regular file's): a large input may be read ahead. Without it,
  // as a pipe, it is read only as the lines need it.
  bool steady = true;
  // The bytes from here on cannot be read: a read that starts there fails.
  size_t failAt = std::string::npos;
  // The input ends here, whatever its size was (a file cut short while it is read);
  // may be set while a thread reads ahead.
  std::atomic<size_t> cutAt{std::string::npos};
  size_t at = 0;  // the next byte a read gives
  int closes = 0;
};

inline ByteSource memorySource(MemoryInput& input, const EngineHooks* hooks = SeveralProcessors) {
  ByteSource source;
  source.context = &input;
  source.read = [](void* context, char* buffer, size_t size) -> size_t {
    MemoryInput& in = *static_cast<MemoryInput*>(context);
    if (in.at >= in.failAt) throw memoryIoError("reading", in.name);
    const size_t end = std::min({in.bytes.size(), in.failAt, in.cutAt.load()});
    const size_t count = in.at < end ? std::min(size, end - in.at) : 0;
    std::memcpy(buffer, in.bytes.data() + in.at, count);
    in.at += count;
    return count;
  };
  source.size = [](void* context) -> int64_t {
    const MemoryInput& in = *static_cast<const MemoryInput*>(context);
    return static_cast<int64_t>(std::min(in.bytes.size(), in.cutAt.load()));
  };
  source.close = [](void* context) { ++static_cast<MemoryInput*>(context)->closes; };
  source.name = input.name;
  source.sizeAtOpen = input.steady ? static_cast<int64_t>(input.bytes.size()) : -1;
  source.hooks = hooks;
  return source;
}

struct MemoryOutput {
  std::string bytes;
  std::string name = "out.txt";
  bool steady = true;  // may be written behind, as a regular file
  // The disk holds this many bytes of it: a write past them is short (a full disk).
  size_t room = std::string::npos;
  // A write that would take the output past this many bytes fails, writing nothing.
  size_t failAt = std::string::npos;
  // While set, every write waits (a pipe that nobody reads yet).
  std::atomic<bool> held{false};
  bool failAtClose = false;  // the close reports a failure (as a quota file system may)
  int closes = 0, drops = 0;

  void release() {
    held = false;
    held.notify_all();
  }
  bool closedOnce() const { return closes + drops == 1; }
};

inline ByteSink memorySink(MemoryOutput& output, const EngineHooks* hooks = SeveralProcessors) {
  ByteSink sink;
  sink.context = &output;
  sink.write = [](void* context, const char* bytes, size_t size) -> size_t {
    MemoryOutput& out = *static_cast<MemoryOutput*>(context);
    out.held.wait(true);
    if (out.bytes.size() + size > out.failAt) throw memoryIoError("writing", out.name);
    const size_t free = out.room > out.bytes.size() ? out.room - out.bytes.size() : 0;
    const size_t count = std::min(size, free);
    out.bytes.append(bytes, count);
    return count;
  };
  sink.close = [](void* context) {
    MemoryOutput& out = *static_cast<MemoryOutput*>(context);
    ++out.closes;
    if (out.failAtClose) throw memoryIoError("writing", out.name);
  };
  sink.drop = [](void* context) { ++static_cast<MemoryOutput*>(context)->drops; };
  sink.name = output.name;
  sink.steady = output.steady;
  sink.hooks = hooks;
  return sink;
}
