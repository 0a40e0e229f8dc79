/*
 * Checks the closing screen by drawing it through a toolkit on an in-memory console and reading
 * back the characters, attributes and cursor. Two plain tests cover the text helpers for numbers
 * and the contact line; the rest share a fixture. There a test fills in the figures, calls
 * showClosingSummary, and only then reads the console's finalScreen, which is optional and must
 * hold a screen before the helpers look at it. Tests that loop over cases draw on a new console
 * and copy its screen into the fixture's, so the same helpers read it.
 */
#include "run/closing_summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/memory_console.h"
#include "toolkit/screen_text.h"

namespace {

// The sign place is a blank for zero and above and a minus below, so 1234 takes five characters.
// The lowest 64-bit value is included because its positive counterpart does not fit in int64_t.
TEST(NumberText, OneSignPlaceThenTheDigits) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {1, " 1"},
      {1234, " 1234"},
      {-5, "-5"},
      {3000000000LL, " 3000000000"},  // past 32 bits: counted right
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(ContactLine, IsExactly73CharactersWithTheNameVersionAndManual) {
  const std::string line = contactLine();
  // The box is 75 columns wide inside its margins (3 to 77), so 73 characters from column 4 end at
  // column 76 and leave one blank on each side.
  EXPECT_EQ(line.size(), 73u);
  // 73 characters of text, no blanks to make up the count.
  EXPECT_NE(line.front(), ' ');
  EXPECT_NE(line.back(), ' ');
  EXPECT_NE(line.find("LINE-SWEEP v1.0.0"), std::string::npos);
  EXPECT_NE(line.find("man linesweep"), std::string::npos);
}

// The members are built in the order declared: tk is constructed from console, so console has to
// stay above it.
class ClosingSummary : public ::testing::Test {
 protected:
  // The inside of the box on a row (columns 3 to 77), blanks trimmed at both ends.
  std::string inside(int row) {
    std::string text = textAt(*console.finalScreen, row, 3, 75);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    // For an empty text find_first_not_of gives npos, and substr would throw on it; the min turns
    // it into 0 and the result is "".
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
  }
  int attribute(int row, int column) { return attributeAt(*console.finalScreen, row, column); }

  MemoryConsole console;
  Toolkit tk{console};
  SummaryFigures figures;
};

TEST_F(ClosingSummary, DrawsTheBoxDividersBarAndCursor) {
  figures.FileSpec = "REPORT.TXT";
  figures.OutputName = "REPORT.TX@";
  figures.linesRead = 12;
  figures.linesWritten = 9;
  figures.InputBytes = 1000;
  figures.OutputBytes = 900;
  EXPECT_EQ(showClosingSummary(tk, figures), 0);
  // An ASSERT, since the lines below dereference the optional and must not run when it is empty.
  ASSERT_TRUE(console.finalScreen.has_value());
  const ScreenModel& screen = *console.finalScreen;

  EXPECT_EQ(inside(5), "Converted  \"REPORT.TXT\"  To  \"REPORT.TX@\"");
  EXPECT_EQ(inside(7), "Lines Of Text Input = 12     Lines Of Text Output = 9");
  EXPECT_EQ(inside(9), "Input Bytes = 1000   Output Bytes = 900   Difference = 100");
  // Each row centred, in its own attribute.
  const struct { int row, attribute; } rows[] = {{5, 15}, {7, 14}, {9, 14}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const int column = centredColumn(static_cast<int>(inside(r.row).size()));
    EXPECT_EQ(textAt(screen, r.row, column, static_cast<int>(inside(r.row).size())), inside(r.row));
    // The blank just left of the text shows that nothing was drawn ahead of the centred start.
    EXPECT_EQ(screen.at(r.row, column - 1).code, ' ');
    EXPECT_EQ(attribute(r.row, column), r.attribute);
  }

  for (int row : {3, 11}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.at(row, 1).code, 204);
    for (int column = 2; column <= 78; ++column) EXPECT_EQ(screen.at(row, column).code, 205);
    EXPECT_EQ(screen.at(row, 79).code, 185);
    for (int column = 1; column <= 79; ++column) EXPECT_EQ(attribute(row, column), 79);
  }
  EXPECT_EQ(screen.at(1, 1).code, 201);   // the title bar's corner
  EXPECT_EQ(screen.at(14, 1).code, 200);  // the summary box's bottom edge
  EXPECT_EQ(screen.at(14, 79).code, 188);
  for (int row : {12, 13})
    for (int column = 3; column <= 77; ++column) EXPECT_EQ(attribute(row, column), 112);
  EXPECT_EQ(textAt(screen, 12, 4, 73), contactLine());
  EXPECT_EQ(textAt(screen, 13, 3, 75), std::string(75, ' '));
  // The title bar's quit hint is blanked out in white on black.
  EXPECT_EQ(textAt(screen, 25, 25, 30), std::string(30, ' '));
  // Blank characters alone would not show a leftover background, so the attribute of the same 30
  // columns (25 to 54) is checked too.
  for (int column = 25; column <= 54; ++column) EXPECT_EQ(attribute(25, column), 15);

  EXPECT_EQ(screen.cursor.row, 16);
  EXPECT_EQ(screen.cursor.column, 1);
  EXPECT_TRUE(screen.cursor.visible);
  EXPECT_EQ(screen.foreground, 7);
  EXPECT_EQ(screen.background, 0);
  EXPECT_EQ(screen.border, 0);
}

// 1000 - 1200 is -200, but the row gives the size of the change, with one blank after the equals
// sign as for a file that shrank.
TEST_F(ClosingSummary, GrownFileShowsTheDifferenceWithoutSign) {
  figures.FileSpec = "A.TXT";
  figures.OutputName = "A.TX@";
  figures.InputBytes = 1000;
  figures.OutputBytes = 1200;
  showClosingSummary(tk, figures);
  EXPECT_EQ(inside(9), "Input Bytes = 1000   Output Bytes = 1200   Difference = 200");
}

// Sizes of many gigabytes: the three numbers stay on row 9 while they fit inside the
// box's field, else the difference goes to row 10; either way the frame and the margin
// beside it (columns 2 and 78) are whole.
TEST_F(ClosingSummary, HugeSizesKeepTheFrameWhole) {
  const struct {
    int64_t input, output;
    const char* row9;
    // Empty when the difference stayed on row 9.
    const char* row10;
  } cases[] = {
      {10'000'000'000LL, 9'999'999'000LL,
       "Input Bytes = 10000000000   Output Bytes = 9999999000   Difference = 1000", ""},
      // 74 characters, the most that fits: centred they stand in columns 3 to 76.
      {1'000'000'000'000LL, 1LL,
       "Input Bytes = 1000000000000   Output Bytes = 1   Difference = 999999999999", ""},
      // 75 would begin in the margin at column 2; 77 would cover both margins.
      {1'000'000'000'001LL, 1LL, "Input Bytes = 1000000000001   Output Bytes = 1",
       "Difference = 1000000000000"},
      {99'999'999'999'999LL, 99'999'999'999'998LL,
       "Input Bytes = 99999999999999   Output Bytes = 99999999999998", "Difference = 1"},
      {10'000'000'000'001LL, 1LL, "Input Bytes = 10000000000001   Output Bytes = 1",
       "Difference = 10000000000000"},
      {100'000'000'000'000LL, 1LL, "Input Bytes = 100000000000000   Output Bytes = 1",
       "Difference = 99999999999999"},
      {1'000'000'000'000'000'000LL, 999'999'999'999'999'000LL,
       "Input Bytes = 1000000000000000000   Output Bytes = 999999999999999000",
       "Difference = 1000"},
      {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max() - 7,
       "Input Bytes = 9223372036854775807   Output Bytes = 9223372036854775800", "Difference = 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row9);
    // A new console for each case, so a difference left on row 10 by the case before cannot be
    // taken for this one's.
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    SummaryFigures big;
    big.FileSpec = "BIG.TXT";
    big.OutputName = "BIG.TX@";
    big.InputBytes = c.input;
    big.OutputBytes = c.output;
    showClosingSummary(freshTk, big);
    console.finalScreen = fresh.finalScreen;
    // Bound after the copy: on the first pass the fixture's finalScreen holds nothing until then.
    const ScreenModel& screen = *console.finalScreen;
    // Everything between the sides (columns 2 to 78), blanks trimmed.
    auto between = [&screen](int row) {
      std::string text = textAt(screen, row, 2, 77);
      text.erase(text.find_last_not_of(' ') + 1);
      return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    };
    EXPECT_EQ(between(9), c.row9);
    EXPECT_EQ(between(10), c.row10);
    for (int row : {9, 10}) {
      const std::string text = between(row);
      // A blank row 10 has no first character whose place or attribute could be checked.
      if (text.empty()) continue;
      const int column = centredColumn(static_cast<int>(text.size()));
      EXPECT_EQ(textAt(screen, row, column, static_cast<int>(text.size())), text) << row;
      EXPECT_EQ(attribute(row, column), 14) << row;
    }
    for (int row : {9, 10}) {
      EXPECT_EQ(screen.at(row, 2).code, ' ') << row;
      EXPECT_EQ(screen.at(row, 78).code, ' ') << row;
    }
    for (int row = 2; row <= 13; ++row) {
      if (row == 3 || row == 11) continue;  // the dividers
      EXPECT_EQ(screen.at(row, 1).code, 186) << row;
      EXPECT_EQ(screen.at(row, 79).code, 186) << row;
      EXPECT_EQ(attribute(row, 1), 79) << row;
      EXPECT_EQ(attribute(row, 79), 79) << row;
    }
  }
}

// The "*.*" case shows that a missing output name is enough to drop the sizes, even when a pattern
// was given. The line counts stay, as zeros.
TEST_F(ClosingSummary, EmptyOrBlankNamesShowNoFileAndNoSizes) {
  const struct {
    const char* fileSpec;
    const char* outputName;
    const char* namesRow;
  } cases[] = {
      {"", "", "Converted  \"NO FILE\"  To  \"NO FILE\""},
      {"*.*", "", "Converted  \"*.*\"  To  \"NO FILE\""},
      {"   ", "  ", "Converted  \"NO FILE\"  To  \"NO FILE\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileSpec);
    MemoryConsole fresh;
    Toolkit freshTk{fresh};
    SummaryFigures named;
    named.FileSpec = c.fileSpec;
    named.OutputName = c.outputName;
    showClosingSummary(freshTk, named);
    console.finalScreen = fresh.finalScreen;
    EXPECT_EQ(inside(5), c.namesRow);
    EXPECT_EQ(inside(7), "Lines Of Text Input = 0     Lines Of Text Output = 0");
    EXPECT_EQ(inside(9), "");
  }
}

TEST_F(ClosingSummary, NamesWithTrailingBlanksAreShownUnchanged) {
  figures.FileSpec = "A.TXT  ";
  figures.OutputName = "A.TX@";
  showClosingSummary(tk, figures);
  EXPECT_EQ(inside(5), "Converted  \"A.TXT  \"  To  \"A.TX@\"");
  // Sizes of zero are still shown here, because both names are present: the names decide whether
  // row 9 is drawn, not the figures.
  EXPECT_EQ(inside(9), "Input Bytes = 0   Output Bytes = 0   Difference = 0");
}

// The pattern has 3 + 60 + 6 = 69 characters, which would make the row 98 long. Cutting it to 74
// leaves 45 for the pattern, the three dots included.
TEST_F(ClosingSummary, LongPatternIsShortenedToStayInsideTheBox) {
  figures.FileSpec = "..\\" + std::string(60, 'D') + "\\*.TXT";
  figures.OutputName = "LAST.TX@";
  showClosingSummary(tk, figures);
  const std::string row = inside(5);
  EXPECT_EQ(row.size(), 74u) << row;
  // inside() starts at column 3 and would miss a character drawn here.
  EXPECT_EQ(console.finalScreen->at(5, 2).code, ' ');  // the red margin stays clear
  // The middle of the pattern goes; its start and its file part stay.
  EXPECT_EQ(row.substr(0, 20), "Converted  \"..\\DDDDD");
  // At least ten characters before the file part survive behind the dots, and the output name is
  // not shortened.
  EXPECT_NE(row.find("...DDDDDDDDDD\\*.TXT\"  To  \"LAST.TX@\""), std::string::npos) << row;
  EXPECT_EQ(console.finalScreen->at(5, 1).code, 186);  // the box side is intact
  EXPECT_EQ(console.finalScreen->at(5, 79).code, 186);
}

}  // namespace
