/*
 * Checks the toolkit's screen colours, cursor, tones and key reading against the in-memory
 * console. Calls change the shared model or the console's tone log, and the tests read the result
 * there. Keys are queued first and then taken by polling or waiting, both of which also keep the
 * insert mode up to date.
 */
#include <string>

#include "toolkit/key_reader.h"
#include "toolkit/keys.h"
#include "toolkit/sounds.h"
#include "toolkit_fixture.h"

namespace {

using ConsoleState = ToolkitTest;

TEST_F(ConsoleState, ClearScreenFillsWithTheCurrentColoursAndHomesTheCursor) {
  placeCursor(tk, {.row = 9, .column = 9, .visible = false});
  setColors(tk, 7, 0, 0);
  clearScreen(tk);
  for (const Cell& cell : tk.model.cells) ASSERT_EQ(cell, (Cell{' ', 7}));
  EXPECT_EQ(cursorRow(tk), 1);
  EXPECT_EQ(cursorColumn(tk), 1);
  EXPECT_EQ(tk.model.cursor, (CursorState{1, 1, false, 6, 7}));
  setColors(tk, 15, 1, 9);
  clearScreen(tk);
  EXPECT_EQ(tk.model.at(25, 80), (Cell{' ', 31}));
  EXPECT_EQ(tk.model.border, 9);
}

TEST_F(ConsoleState, PlaceCursorChangesOnlyWhatItIsGiven) {
  placeCursor(tk, {.row = 4, .column = 5, .visible = true, .startLine = 0, .stopLine = 7});
  EXPECT_EQ(tk.model.cursor, (CursorState{4, 5, true, 0, 7}));
  // Fields left out of the braces keep their earlier values, so only the column moves here.
  placeCursor(tk, {.column = 60});
  EXPECT_EQ(tk.model.cursor, (CursorState{4, 60, true, 0, 7}));
  placeCursor(tk, {.visible = false});
  EXPECT_EQ(tk.model.cursor, (CursorState{4, 60, false, 0, 7}));
  placeCursor(tk, {.startLine = 4});
  EXPECT_EQ(tk.model.cursor, (CursorState{4, 60, false, 4, 7}));
  EXPECT_EQ(cursorRow(tk), 4);
  EXPECT_EQ(cursorColumn(tk), 60);
}

TEST_F(ConsoleState, TonesQueueInOrderOnTheConsole) {
  errorBuzz(tk);
  alertBeep(tk);
  const std::vector<Tone> expected{{75, 4}, {55, 5}, {100, 1}};
  EXPECT_EQ(console.toneLog, expected);
}

using KeyReading = ToolkitTest;

TEST_F(KeyReading, PollKeyReadsTheConsole) {
  console.pushNoKey();
  console.pushText("a");
  console.pushSpecial(59);
  // A poll that finds no key returns an empty string, distinct from a special key's two bytes.
  EXPECT_EQ(pollKey(tk), "");
  EXPECT_EQ(pollKey(tk), "a");
  EXPECT_EQ(pollKey(tk), (std::string{'\0', char{59}}));
}

TEST_F(KeyReading, InsertKeyTogglesAsItIsRead) {
  EXPECT_FALSE(tk.insertMode);
  console.pushSpecial(Scan::Insert);
  console.pushSpecial(Scan::Insert);
  console.pushText("x");
  // The mode flips on reading, not on pushing: two Inserts are queued, yet the first read turns it
  // on and the second turns it off.
  EXPECT_EQ(waitKey(tk).scanCode, Scan::Insert);
  EXPECT_TRUE(tk.insertMode);
  EXPECT_EQ(pollKey(tk), (std::string{'\0', char{Scan::Insert}}));
  EXPECT_FALSE(tk.insertMode);
  pollKey(tk);
  EXPECT_FALSE(tk.insertMode);
}

}  // namespace
