#include <gtest/gtest.h>

#include <string>

#include "platform/memory_console.h"
#include "toolkit/keys.h"

namespace {

TEST(MemoryConsoleKeys, TextAndSpecialKeysInTheDosEncoding) {
  MemoryConsole console;
  ScreenModel model;
  console.pushText("a\r");
  console.pushText(std::string{'\0', char{Scan::F10}, 'b'});
  console.pushSpecial(Scan::Up);
  EXPECT_EQ(console.keysLeft(), 5u);
  EXPECT_EQ(console.pollKey(model), "a");
  const KeyPress enter = console.waitKey(model);
  EXPECT_EQ(enter.charCode, 13);
  const KeyPress f10 = console.waitKey(model);
  EXPECT_EQ(f10.charCode, 0);
  EXPECT_EQ(f10.scanCode, 68);
  EXPECT_EQ(console.pollKey(model), "b");
  EXPECT_EQ(console.waitKey(model).scanCode, Scan::Up);
  EXPECT_THROW(console.pollKey(model), ScriptExhausted);
  EXPECT_THROW(console.waitKey(model), ScriptExhausted);
}

TEST(MemoryConsoleKeys, WaitSkipsEmptyPollsAndHighBytesStayPositive) {
  MemoryConsole console;
  ScreenModel model;
  console.pushNoKey();
  console.pushText("\x82");
  EXPECT_EQ(console.waitKey(model).charCode, 130);
}

TEST(MemoryConsoleKeys, InsertKeyTogglesAsItIsRead) {
  MemoryConsole console;
  ScreenModel model;
  EXPECT_FALSE(console.insertMode());
  console.pushSpecial(Scan::Insert);
  console.pushSpecial(Scan::Insert);
  console.pushText("x");
  EXPECT_EQ(console.waitKey(model).scanCode, Scan::Insert);
  EXPECT_TRUE(console.insertMode());
  EXPECT_EQ(console.pollKey(model), (std::string{'\0', char{Scan::Insert}}));
  EXPECT_FALSE(console.insertMode());
  console.pollKey(model);
  EXPECT_FALSE(console.insertMode());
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
  EXPECT_EQ(screenText(*console.finalScreen), "Hi\nw\n" + std::string(79, ' ') + "z\n");
  EXPECT_EQ(rowText(model, 1), "Hi" + std::string(78, ' '));
  EXPECT_EQ(textAt(model, 1, 80, 2), " w");
}

}  // namespace
