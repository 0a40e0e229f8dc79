#pragma once
// A toolkit on the in-memory console, on the blue screen every dialogue begins with.

#include <gtest/gtest.h>

#include "platform/memory_console.h"
#include "toolkit/screen_console.h"

struct ToolkitTest : ::testing::Test {
  MemoryConsole console;
  Toolkit tk{console};
  void SetUp() override {
    setColors(tk, 15, 1, 9);
    clearScreen(tk);
  }
};
