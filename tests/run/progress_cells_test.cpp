// The running line number in the per-file screen's cells, as the run control draws the
// counts the engine tells it, up to the line where a run stops.
#include "run/progress_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "run/file_streams.h"
#include "run/run_control.h"
#include "run_fixture.h"
#include "text/line_pipeline.h"
#include "toolkit/screen_text.h"

namespace {

class ProgressCells : public RunFixture {
 protected:
  // The input: lineCount lines of mixed lengths (many lines to a 64-byte chunk, some
  // blank, some with trailing spaces), then one line too long to read, so that the run
  // stops with the count of lineCount lines on the screen and no final call.
  void writeInput(int lineCount) {
    std::string input;
    for (int line = 0; line < lineCount; ++line) {
      const int kind = line % 7;
      if (kind == 3)
        input += "\r\n";
      else if (kind == 5)
        input += std::string(1 + line % 90, 'w') + "  \r\n";
      else
        input += std::string(1 + kind, 'a' + kind) + "\r\n";
    }
    input += std::string(MaxLineLength + 1, 'x') + "\r\n";
    writeFile("IN.TXT", input);
  }

  // Converts IN.TXT until the long line stops it; the model as it was left.
  ScreenModel convertUntilStopped(const RunSettings& settings) {
    ProgressDisplay display{tk};
    PipelineState state;
    LineReader reader(fileSource(openForReading("IN.TXT")));
    LineWriter writer(discardingSink("IN.TX@"));
    EXPECT_THROW(convertLines(reader, writer, settings, state, progressHookFor(display)),
                 FileError);
    return tk.model;
  }
};

TEST_F(ProgressCells, HoldTheCountOfEveryLineAndNothingElseChanges) {
  RunSettings off;
  RunSettings every;
  every.StripControls = every.LimitBlankLines = every.Unjustify = true;
  every.InsertOffset = true;
  every.OffsetAmount = 3;
  const int counts[] = {1,    2,    9,    10,   11,   99,    100,   101,   999,   1000,  1001,
                        1023, 1024, 1025, 3001, 9999, 10000, 10001, 54321, 99999, 100000};
  for (const RunSettings* settings : {&off, &every}) {
    for (int count : counts) {
      SCOPED_TRACE("count " + std::to_string(count) +
                   (settings == &off ? ", options off" : ", /E/J/L/I"));
      // What the screen held before: a label, and marks past where the count goes.
      printAt(tk, "Working On Line Number:", 12, 20, 14);
      printAt(tk, std::string(30, '#'), 12, 51, 9);
      ScreenModel expected = tk.model;
      writeInput(count);
      const ScreenModel seen = convertUntilStopped(*settings);
      const std::string text = " " + std::to_string(count);
      for (size_t i = 0; i < text.size(); ++i)
        expected.at(12, 51 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), 15};
      EXPECT_EQ(textAt(seen, 12, 51, 30), textAt(expected, 12, 51, 30));
      EXPECT_TRUE(seen.cells == expected.cells);
    }
  }
}

TEST_F(ProgressCells, TheFirstCountEveryThousandLinesAndTheEndReachTheConsole) {
  std::string input;
  for (int line = 0; line < 2500; ++line) input += "ab\r\n";
  writeFile("IN.TXT", input);
  ProgressDisplay display{tk};
  PipelineState state;
  LineReader reader(fileSource(openForReading("IN.TXT")));
  LineWriter writer(discardingSink("IN.TX@"));
  convertLines(reader, writer, RunSettings{}, state, progressHookFor(display));
  EXPECT_EQ(textAt(tk.model, 12, 51, 6), " 2500 ");
  // The first count (at once and in full; the first 64-byte chunk holds 16 lines), then
  // about every 1024 lines, and the last.
  EXPECT_EQ(console.fullPresents, 1);
  EXPECT_GE(console.presents, 3);
  EXPECT_LE(console.presents, 5);
}

}  // namespace
