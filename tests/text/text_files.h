#pragma once
// Real temp files for the engine's tests: a private directory per test, and helpers
// that run bytes through the reader, the writer and the conversion loop.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "text/line_pipeline.h"

struct TextTempDir {
  std::string root;

  TextTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "linesweep-text-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root = pattern;
  }
  ~TextTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  TextTempDir(const TextTempDir&) = delete;
  TextTempDir& operator=(const TextTempDir&) = delete;

  std::string path(const std::string& name) const { return root + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path(name);
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Settings from a short switch text: E strip controls, H high-bit, J un-justify, L limit blank
// lines, U Unix lines, C UTF-8, W WordStar, P paragraphs, I<n> / R<n> insert / remove offset n.
inline RunSettings settingsFrom(const std::string& switches, PipelineState& /*state*/) {
  RunSettings settings;
  for (size_t i = 0; i < switches.size(); ++i) {
    switch (switches[i]) {
      case 'E': settings.StripControls = true; break;
      case 'H': settings.ClearHighBit = true; break;
      case 'J': settings.Unjustify = true; break;
      case 'L': settings.LimitBlankLines = true; break;
      case 'U': settings.unixLines = true; break;
      case 'C': settings.utf8Output = true; break;
      case 'W': settings.wordStar = true; break;
      case 'P': settings.paragraphs = true; break;
      case 'I':
        settings.InsertOffset = true;
        settings.OffsetAmount = switches[++i] - '0';
        break;
      case 'R':
        settings.RemoveOffset = true;
        settings.OffsetAmount = switches[++i] - '0';
        break;
      default: break;
    }
  }
  return settings;
}

// Every line the reader gives for `bytes`, read through blocks of blockSize.
inline std::vector<std::string> readAllLines(const TextTempDir& dir, const std::string& bytes,
                                             size_t blockSize, ReadRules rules = {}) {
  dir.write("in.txt", bytes);
  LineReader reader(openForReading(dir.path("in.txt")), blockSize);
  reader.useRules(rules);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
  return lines;
}

// Converts `input` (written to a file named `name`) with the given settings and
// state and returns the output file's bytes.
inline std::string convertText(const TextTempDir& dir, const std::string& input,
                               const RunSettings& settings, PipelineState& state,
                               size_t blockSize = DefaultBlockSize,
                               const std::string& name = "in.txt", ProgressHook progress = {}) {
  dir.write(name, input);
  {
    LineReader reader(openForReading(dir.path(name)), blockSize);
    LineWriter writer(createForWriting(dir.path(name + ".out")), blockSize);
    state.LineCount = 0;
    state.DroppedCount = 0;
    convertLines(reader, writer, settings, state, progress);
  }
  return dir.read(name + ".out");
}

// A readable form of bytes for failure messages: printable ASCII as is, the rest as \xNN.
inline std::string shown(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (b >= 32 && b < 127 && b != '\\') {
      text += static_cast<char>(b);
    } else {
      text += "\\x";
      text += digits[b >> 4];
      text += digits[b & 15];
    }
  }
  return text;
}

// Block sizes that put every block boundary somewhere else, and the real one.
inline const std::vector<size_t>& testBlockSizes() {
  static const std::vector<size_t> sizes = {1, 2, 3, 5, 7, DefaultBlockSize};
  return sizes;
}

// A disk that takes only `limit` bytes of a file: a child process with that file size
// limit writes `count` copies of `line` to `name` through a writer with blocks of
// blockSize, then closes it. The child's exit status: 0 when the writer threw Disk
// full, 2 with no error at all, 3 for another FileError, 4 for anything else.
inline int writeUnderSizeLimit(const std::string& name, const std::string& line, int count,
                               off_t limit, size_t blockSize) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &small);
    int status = 1;
    try {
      LineWriter writer(createForWriting(name), blockSize);
      for (int i = 0; i < count; ++i) writer.writeLine(line);
      writer.close();
      status = 2;
    } catch (const FileError& error) {
      status = error.failure == "Disk full" && error.action == "writing" ? 0 : 3;
    } catch (...) {
      status = 4;
    }
    _exit(status);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
