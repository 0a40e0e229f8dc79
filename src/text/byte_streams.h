#pragma once
// Where the engine's bytes come from and go to: a file, standard input or output, or
// memory in the tests. Plain records of a context and the functions that act on it;
// whoever makes one fills them, and the line reader or writer it is handed to owns it
// until it closes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "text/engine_hooks.h"

struct ByteSource {
  void* context = nullptr;
  // Reads up to `size` bytes into `buffer`; returns 0 at the end. Throws FileError on a
  // failed read.
  size_t (*read)(void* context, char* buffer, size_t size) = nullptr;
  // The whole size in bytes now. Throws FileError when it cannot be told.
  int64_t (*size)(void* context) = nullptr;
  // Gives the source up: called once, when the reader closes or goes. Never throws.
  void (*close)(void* context) = nullptr;
  std::string name;  // as the user gave or saw it, for messages
  // The size when handed over, for a source whose reads never wait on another process
  // (a regular file, memory), which a thread may read ahead; -1 for anything else (a
  // terminal, a pipe), which the conversion reads as it needs the bytes.
  int64_t sizeAtOpen = -1;
  const EngineHooks* hooks = nullptr;
};

struct ByteSink {
  void* context = nullptr;
  // Writes `size` bytes; returns how many were taken, fewer only when the medium is
  // full (the writer then tells "Disk full"). Throws FileError on any other failure.
  size_t (*write)(void* context, const char* bytes, size_t size) = nullptr;
  // Gives the sink up when every byte is written, telling what is told only then (a
  // network or quota file system may report a full disk at close): throws FileError,
  // given up either way. Called at most once, and then drop is not.
  void (*close)(void* context) = nullptr;
  // Gives the sink up with what it took so far, after a failure or when the writer goes
  // unclosed. Never throws.
  void (*drop)(void* context) = nullptr;
  std::string name;  // as the user gave or saw it, for messages
  // Its writes never wait on another process (a regular file, memory), so a thread may
  // write behind the conversion; anything else (a terminal, a pipe) is written in place.
  bool steady = false;
  const EngineHooks* hooks = nullptr;
};

// A sink that takes every byte and keeps none: a conversion that only counts what it
// would write (the report of a run). Written in place, as nothing waits on it.
inline ByteSink discardingSink(std::string name) {
  ByteSink sink;
  sink.write = [](void*, const char*, size_t size) { return size; };
  sink.close = [](void*) {};
  sink.drop = [](void*) {};
  sink.name = std::move(name);
  return sink;
}
