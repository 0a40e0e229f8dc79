#pragma once
// How the engine tells whoever listens how far a conversion has come.

#include <cstdint>

// Told the count of lines converted so far (written or dropped); the run control draws
// it on the per-file screen.
struct ProgressHook {
  void* context = nullptr;
  // When set, told the latest count only: after the first line, at least once in
  // every LatestEvery lines or so, and after the last line. A screen shows nothing but
  // the latest count, so it need not be told every line; the loop counts whole runs of
  // lines at once.
  void (*showLatest)(void* context, int64_t lineCount) = nullptr;
  static constexpr int64_t LatestEvery = 1024;
};
