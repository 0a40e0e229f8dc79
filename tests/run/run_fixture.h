#pragma once
// A run on the in-memory console inside a fresh scratch directory, which is the
// current directory for the length of the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/memory_console.h"
#include "toolkit/toolkit.h"

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    const std::string name =
        "linesweep-run-" + std::to_string(seed()) + "-" + std::to_string(seed());
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The final screen's row, trailing blanks removed.
  std::string finalRow(int row) {
    EXPECT_TRUE(console.finalScreen.has_value());
    if (!console.finalScreen) return "";
    std::string text = rowText(*console.finalScreen, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The same row with leading blanks removed too, for centred texts.
  std::string finalText(int row) {
    std::string text = finalRow(row);
    std::string::size_type start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
  }

  std::filesystem::path dir, previous;
  MemoryConsole console;
  Toolkit tk{console};
};
