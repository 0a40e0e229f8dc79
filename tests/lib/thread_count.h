#pragma once
// How many threads a conversion starts, seen from its progress hook: the engine's tests
// and the tests of the real files' wiring both look at it the same way.

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <string>

// Lines of text with blanks to trim, `count` of them.
inline std::string linesOf(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += "line " + std::to_string(i) + "   \r\n";
  return bytes;
}

// The threads of this process now.
inline int threadsNow() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

// A progress hook's context: the most threads seen while the lines went through.
struct ThreadCount {
  int most = 0;
  static void look(void* context, int64_t) {
    auto* count = static_cast<ThreadCount*>(context);
    count->most = std::max(count->most, threadsNow());
  }
};
