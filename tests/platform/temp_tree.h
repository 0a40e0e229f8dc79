#pragma once
// A private directory for one test, removed afterwards (permissions restored first,
// so a test that locked a file or folder still cleans up). Helpers make files in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct TempTree {
  std::string root;

  TempTree()
      : TempTree(std::getenv("TMPDIR") != nullptr && *std::getenv("TMPDIR") != '\0'
                     ? std::getenv("TMPDIR")
                     : "/tmp") {}

  // In the folder `base`: a file system of a kind a test needs.
  explicit TempTree(const std::string& base) {
    std::string pattern = base + "/linesweep-files-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root = pattern;
  }

  ~TempTree() {
    // Each folder is opened up before the walk goes into it.
    std::error_code ignored;
    chmod(root.c_str(), 0700);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(root, ignored);
  }

  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::string path(const std::string& relative) const { return root + "/" + relative; }

  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(path(relative), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << path(relative);
  }

  void makeDirectory(const std::string& relative) const {
    ASSERT_EQ(mkdir(path(relative).c_str(), 0755), 0) << path(relative);
  }

  std::string read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Changes into a directory for one test and back again, for relative names.
struct WorkingDirectory {
  std::string previous;
  explicit WorkingDirectory(const std::string& directory)
      : previous(std::filesystem::current_path().string()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
};
