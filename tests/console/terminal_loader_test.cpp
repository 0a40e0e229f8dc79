// The program's side of the terminal module's seam: where the module is looked for,
// what it says when the module is missing or of another build, and each outcome the
// module tells, thrown again as the program's own failure.

#include "platform/terminal_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <new>
#include <stdexcept>

#include "errors/file_error.h"
#include "errors/run_stopped.h"

namespace {

// A relative folder is joined to the directory the program stands in, with its ".." left in place;
// an absolute folder is taken as it is, and an empty one adds no path. The program's own directory
// comes last. The vectors are compared whole, so the order of the places counts as much as the
// places: "/opt/ls/bin/linesweep" with "/usr/lib/linesweep" gives the folder first, then
// "/opt/ls/bin".
TEST(TerminalModulePaths, OnlyThePlacesOfTheProgramItself) {
  const struct {
    const char* program;
    const char* folder;
    std::vector<std::string> paths;
  } cases[] = {
      {"/usr/bin/linesweep",
       "../lib/x86_64-linux-gnu/linesweep",
       {"/usr/bin/../lib/x86_64-linux-gnu/linesweep/linesweep-terminal.so",
        "/usr/bin/linesweep-terminal.so"}},
      {"/opt/ls/bin/linesweep",
       "/usr/lib/linesweep",
       {"/usr/lib/linesweep/linesweep-terminal.so", "/opt/ls/bin/linesweep-terminal.so"}},
      {"/build/src/run/linesweep", "", {"/build/src/run/linesweep-terminal.so"}},
      // A program path that is not absolute would name the current folder: none.
      {"linesweep", "../lib/linesweep", {}},
      {"src/run/linesweep", "../lib/linesweep", {}},
      {"", "../lib/linesweep", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminalModulePaths(c.program, c.folder), c.paths) << c.program;
}

TEST(TerminalModulePaths, ThisProgramsPlacesAreAbsolute) {
  const std::vector<std::string> paths = installedTerminalModulePaths();
  // Two places, as for a program with a folder in the cases above; an empty folder would leave
  // one.
  ASSERT_EQ(paths.size(), 2u);
  for (const std::string& path : paths) {
    EXPECT_EQ(path.front(), '/') << path;
    EXPECT_TRUE(path.ends_with("/linesweep-terminal.so")) << path;
  }
}

// The message names every path in the order given, parted by a comma and a space.
TEST(TerminalLoader, AMissingModuleIsToldWithWhereItWasLookedFor) {
  std::atomic<int> stop{0};
  std::atomic<bool> continued{false};
  TerminalOpened opened =
      openTerminal({"/nonexistent/a/linesweep-terminal.so", "/nonexistent/b/linesweep-terminal.so"},
                   TerminalHooks{&stop, &continued});
  EXPECT_EQ(opened.console, nullptr);
  EXPECT_TRUE(opened.moduleMissing);
  EXPECT_EQ(opened.error,
            "linesweep-terminal.so is not installed (looked for "
            "/nonexistent/a/linesweep-terminal.so, /nonexistent/b/linesweep-terminal.so)");
}

// A file that is there but belongs to another build sets moduleMissing too; just the message,
// which names the one file, tells the two cases apart.
TEST(TerminalLoader, AModuleOfAnotherBuildIsRefused) {
  std::atomic<int> stop{0};
  std::atomic<bool> continued{false};
  TerminalOpened opened =
      openTerminal({FAKE_OLD_TERMINAL_MODULE}, TerminalHooks{&stop, &continued});
  EXPECT_EQ(opened.console, nullptr);
  EXPECT_TRUE(opened.moduleMissing);
  EXPECT_EQ(opened.error, std::string(FAKE_OLD_TERMINAL_MODULE) +
                              " is not the terminal module of this build of linesweep");
}

// The fields for a file failure (action, fileName, systemText, concerns) are not set here; a test
// of FileFailed fills them in afterwards.
TerminalOutcome outcome(TerminalEnd end, int signal = 0, const char* failure = "") {
  TerminalOutcome told;
  told.end = end;
  told.signal = signal;
  told.failure = failure;
  return told;
}

class FakeModule : public ::testing::Test {
 protected:
  // The handle stays open, so when openTerminal loads the same path it gets this same copy, and
  // what script_ sets here is what the loader's console meets. A fatal failure in SetUp skips the
  // test body, so the tests call script_ without checking it for null.
  void SetUp() override {
    // The loader's own handle: a module is loaded once in a process.
    void* handle = dlopen(FAKE_TERMINAL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    script_ = reinterpret_cast<Script>(dlsym(handle, "fakeTerminalOutcome"));
    ASSERT_NE(script_, nullptr);
  }
  // The script is set before the opening, because a refusal is told by the opening itself. The
  // first path never exists, so each call also shows that the search goes on to the next one.
  TerminalOpened open(const TerminalOutcome& outcome, const char* refusal = "") {
    script_(&outcome, refusal);
    return openTerminal({"/nonexistent/linesweep-terminal.so", FAKE_TERMINAL_MODULE},
                        TerminalHooks{&stop_, &continued_});
  }

  using Script = void (*)(const TerminalOutcome*, const char*);
  Script script_ = nullptr;
  // The module is handed the addresses of these two, so they are members: they outlive every
  // console a test body opens.
  std::atomic<int> stop_{0};
  std::atomic<bool> continued_{false};
  ScreenModel model_;
};

TEST_F(FakeModule, ATerminalItRefusesIsToldAndTheRunGoesOn) {
  TerminalOpened opened = open({}, "the terminal type \"vt52\" is not known here");
  EXPECT_EQ(opened.console, nullptr);
  // False here, unlike in the two tests above: the module was found and did answer, and the error
  // is its own text unchanged.
  EXPECT_FALSE(opened.moduleMissing);
  EXPECT_EQ(opened.error, "the terminal type \"vt52\" is not known here");
}

TEST_F(FakeModule, AKeyAndNoKeyCrossAsTheyWereRead) {
  stop_ = 7;  // the fake tells the flag it was handed as the key
  TerminalOpened opened = open(outcome(TerminalEnd::Key));
  ASSERT_NE(opened.console, nullptr) << opened.error;
  // The 7 goes from stop_ through the hooks' pointer into the module and returns as the key's
  // character, so this one check covers both directions.
  std::optional<KeyPress> key = opened.console->readKey(model_, -1);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->charCode, 7);
  opened = open(outcome(TerminalEnd::NoKey));
  ASSERT_NE(opened.console, nullptr);
  EXPECT_FALSE(opened.console->readKey(model_, 0).has_value());
  EXPECT_TRUE(opened.console->monochrome());
}

TEST_F(FakeModule, WhatTheModulesConsoleThrewIsThrownAgain) {
  TerminalOpened opened = open(outcome(TerminalEnd::Stopped, SIGTERM));
  ASSERT_NE(opened.console, nullptr);
  Console& console = *opened.console;
  // The plus turns each lambda into a plain function pointer. Without it the three would have
  // three different types, and the list in the loop could not be deduced.
  for (auto call : {+[](Console&c, const ScreenModel&m) { c.present(m, true); },
                    +[](Console&c, const ScreenModel&m) { (void)c.readKey(m, -1); },
                    +[](Console&c, const ScreenModel&m) { c.finish(m); }}) {
    // Set anew on every round, since the round before left its last outcome, Failed, in the
    // module.
    const TerminalOutcome stopped = outcome(TerminalEnd::Stopped, SIGTERM);
    script_(&stopped, "");
    try {
      call(console, model_);
      // Reached when the call returns normally; an exception of another type passes the catch and
      // fails the test as well.
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.signal, SIGTERM);
    }
    TerminalOutcome failed = outcome(TerminalEnd::FileFailed, 0, "Write fault");
    failed.action = "writing";
    failed.fileName = "the terminal";
    failed.systemText = "Input/output error";
    // The enum crosses as an int and must come back as the same enumerator in the FileError.
    failed.concerns = static_cast<int>(ErrorConcerns::OutputName);
    script_(&failed, "");
    try {
      call(console, model_);
      ADD_FAILURE() << "no file error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, "Write fault");
      EXPECT_EQ(error.action, "writing");
      EXPECT_EQ(error.fileName, "the terminal");
      EXPECT_EQ(error.systemText, "Input/output error");
      EXPECT_EQ(error.concerns, ErrorConcerns::OutputName);
    }
    const TerminalOutcome outOfMemory = outcome(TerminalEnd::OutOfMemory);
    script_(&outOfMemory, "");
    EXPECT_THROW(call(console, model_), std::bad_alloc);
    const TerminalOutcome other = outcome(TerminalEnd::Failed, 0, "curses went wrong");
    script_(&other, "");
    try {
      call(console, model_);
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
      // Compares the characters, not the pointers.
      EXPECT_STREQ(error.what(), "curses went wrong");
    }
  }
}

}  // namespace
