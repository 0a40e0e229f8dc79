// DOS names to POSIX paths: the separators, and the case-blind look-up of every
// component, so that REPORT.TXT finds report.txt and creating report.tx@ reuses an
// existing REPORT.TX@ instead of making a second file beside it.

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/file_io.h"

namespace {

// Works on the raw entry name so that listing a large directory makes no copies.
bool sameLettersIgnoringCase(const char* entry, const std::string& b) {
  std::string::size_type i = 0;
  for (; entry[i] != '\0'; ++i) {
    if (i == b.size()) return false;
    char x = entry[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == b.size();
}

bool entryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The entry of `directory` that `component` names without regard to case, or empty
// when there is none (or the directory cannot be listed). On the way to the file
// (wantDirectory) only directories count. Several candidates give the first in byte
// order, so the choice is the same on every run.
std::string findCaseBlind(const std::string& directory, const std::string& component,
                          bool wantDirectory) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(listing)) {
    if (!sameLettersIgnoringCase(entry->d_name, component)) continue;
    std::string name = entry->d_name;
    if (!best.empty() && name >= best) continue;
    if (wantDirectory && !isDirectory(joinPath(directory, name))) continue;
    best = name;
  }
  closedir(listing);
  return best;
}

}  // namespace

bool hasDrivePrefix(const std::string& dosName) {
  return dosName.size() >= 2 && dosName[1] == ':';
}

std::string resolveDosName(const std::string& dosName) {
  std::string written = dosName;
  for (char& c : written)
    if (c == '\\') c = '/';
  if (hasDrivePrefix(dosName)) return written;

  std::vector<std::string> components;
  std::string::size_type start = 0;
  while (start <= written.size()) {
    std::string::size_type slash = written.find('/', start);
    if (slash == std::string::npos) slash = written.size();
    if (slash > start) components.push_back(written.substr(start, slash - start));
    start = slash + 1;
  }

  std::string path = (!written.empty() && written[0] == '/') ? "/" : "";
  bool lost = false;  // once a directory is missing, the rest is kept as written
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string name = component;
    if (!lost && component != "." && component != "..") {
      // On the way to the file an exact name counts only when it is a directory,
      // so DOCS\A.TXT still finds Docs/ beside a plain file called DOCS.
      bool onTheWay = i + 1 < components.size();
      std::string exact = joinPath(path, component);
      if (onTheWay ? !isDirectory(exact) : !entryExists(exact)) {
        std::string match = findCaseBlind(path, component, onTheWay);
        if (!match.empty())
          name = match;
        else if (!entryExists(exact))
          lost = true;
      }
    }
    path = joinPath(path, name);
  }
  // A trailing separator still says "a directory" to the system.
  if (!written.empty() && written.back() == '/' && !path.empty() && path.back() != '/')
    path += '/';
  return path;
}
