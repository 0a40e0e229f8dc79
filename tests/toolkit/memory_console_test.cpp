/*
 * Feeds scripted keys to an in-memory console, reads them back, and checks what the console
 * records of the screens handed to it. Keys come out in the order they were pushed, through one
 * helper that polls and one that waits. Reading past the end of the script throws instead of
 * blocking, so a test that queues too few keys fails rather than hangs.
 */
#include "platform/memory_console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "toolkit/key_reader.h"
#include "toolkit/keys.h"

namespace {

// The console's key read as the toolkit's poll and wait forms see it.
std::string pollConsole(MemoryConsole& console, const ScreenModel& model) {
  std::optional<KeyPress> key = console.readKey(model, PollWaitMs);
  return key ? keyText(*key) : std::string();
}

// The optional is dereferenced unchecked, which relies on a wait of -1 ending in a key or an
// exception.
KeyPress waitConsole(MemoryConsole& console, const ScreenModel& model) {
  return *console.readKey(model, -1);
}

TEST(MemoryConsoleKeys, TextAndSpecialKeysInTheDosEncoding) {
  MemoryConsole console;
  ScreenModel model;
  console.pushText("a\r");
  // The brace list keeps the 0 byte, which joins the scan code after it as one key: a, Enter, F10,
  // b and Up make five.
  console.pushText(std::string{'\0', char{Scan::F10}, 'b'});
  console.pushSpecial(Scan::Up);
  EXPECT_EQ(console.keysLeft(), 5u);
  EXPECT_EQ(pollConsole(console, model), "a");
  const KeyPress enter = waitConsole(console, model);
  EXPECT_EQ(enter.charCode, 13);
  const KeyPress f10 = waitConsole(console, model);
  EXPECT_EQ(f10.charCode, 0);
  EXPECT_EQ(f10.scanCode, 68);
  EXPECT_EQ(pollConsole(console, model), "b");
  EXPECT_EQ(waitConsole(console, model).scanCode, Scan::Up);
  EXPECT_THROW(pollConsole(console, model), ScriptExhausted);
  EXPECT_THROW(waitConsole(console, model), ScriptExhausted);
}

TEST(MemoryConsoleKeys, WaitSkipsEmptyPollsAndHighBytesStayPositive) {
  MemoryConsole console;
  ScreenModel model;
  console.pushNoKey();
  // As a signed char this byte is -126, so 130 proves it is widened as unsigned.
  console.pushText("\x82");
  EXPECT_EQ(waitConsole(console, model).charCode, 130);
}

TEST(MemoryConsoleKeys, AByte0AtTheEndIsCodeZeroWithScanCodeZero) {
  MemoryConsole console;
  ScreenModel model;
  console.pushText(std::string("a\0", 2));
  EXPECT_EQ(console.keysLeft(), 2u);
  EXPECT_EQ(pollConsole(console, model), "a");
  EXPECT_EQ(pollConsole(console, model), (std::string{'\0', '\0'}));
}

TEST(MemoryConsoleRecords, PresentsFinishAndScreenText) {
  MemoryConsole console;
  ScreenModel model;
  model.at(1, 1).code = 'H';
  model.at(1, 2).code = 'i';
  model.at(2, 1).code = 'w';
  model.at(3, 80).code = 'z';
  console.present(model, false);
  console.present(model, true);
  console.finish(model);
  EXPECT_EQ(console.presents, 2);
  EXPECT_EQ(console.fullPresents, 1);
  ASSERT_TRUE(console.finalScreen);
  // Blanks after a row's last character and empty rows at the bottom are dropped, while the 79
  // blanks before z stay.
  EXPECT_EQ(screenText(*console.finalScreen), "Hi\nw\n" + std::string(79, ' ') + "z\n");
  EXPECT_EQ(rowText(model, 1), "Hi" + std::string(78, ' '));
  EXPECT_EQ(textAt(model, 1, 80, 2), " w");
}

}  // namespace
