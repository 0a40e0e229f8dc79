#include "platform/file_io.h"

// First cut: separators only. The case-blind component look-up replaces this.
std::string resolveDosName(const std::string& dosName) {
  std::string path = dosName;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
