#include "platform/terminal_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>

// Which model rows a terminal of each size shows, and where: whole from 25 rows, all
// but the first on 24 (moved up one row, cursor and popups with them), none below.
TEST(TerminalView, RowsShownForEachSize) {
  const struct {
    int lines;
    int columns;
    bool fits;
    int hidden;
    std::optional<int> row1, row2, row17, row25;
  } cases[] = {
      {25, 80, true, 0, 0, 1, 16, 24},
      {40, 120, true, 0, 0, 1, 16, 24},
      {24, 80, true, 1, std::nullopt, 0, 15, 23},
      {24, 200, true, 1, std::nullopt, 0, 15, 23},
      {23, 80, false, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {24, 79, false, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {25, 79, false, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {20, 70, false, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
    const TerminalView view = terminalViewFor(c.lines, c.columns);
    EXPECT_EQ(view.fits, c.fits);
    // hiddenRows is compared only for a view that fits; for the other sizes the table's value is
    // not checked.
    if (c.fits) {
      EXPECT_EQ(view.hiddenRows, c.hidden);
    }
    EXPECT_EQ(terminalRowFor(view, 1), c.row1);
    EXPECT_EQ(terminalRowFor(view, 2), c.row2);
    EXPECT_EQ(terminalRowFor(view, 17), c.row17);
    EXPECT_EQ(terminalRowFor(view, 25), c.row25);
    EXPECT_EQ(terminalRowFor(view, 26), std::nullopt);
  }
}

TEST(TerminalView, TheRequestNamesTheSizeNeededAndTheWayOut) {
  EXPECT_EQ(enlargeRequest(20, 70),
            "Please enlarge the terminal to 80 x 24 (it is 70 x 20); Ctrl-C quits");
  EXPECT_EQ(enlargeRequest(10, 40), "Enlarge to 80 x 24; Ctrl-C quits");
  EXPECT_EQ(enlargeRequest(10, 25), "80 x 24; Ctrl-C quits");
  EXPECT_EQ(enlargeRequest(10, 21), "80 x 24; Ctrl-C quits");
  // Narrower, whole words go from the end; no word is ever cut.
  EXPECT_EQ(enlargeRequest(5, 20), "80 x 24; Ctrl-C");
  EXPECT_EQ(enlargeRequest(5, 15), "80 x 24; Ctrl-C");
  EXPECT_EQ(enlargeRequest(5, 14), "80 x 24");
  EXPECT_EQ(enlargeRequest(5, 7), "80 x 24");
  EXPECT_EQ(enlargeRequest(5, 6), "");
  EXPECT_EQ(enlargeRequest(10, 0), "");
  // At every width the request fits and is made of whole words of its forms.
  auto words = [](const std::string& text) {
    std::set<std::string> all;
    std::istringstream in(text);
    for (std::string word; in >> word;) all.insert(word);
    return all;
  };
  for (int columns = 0; columns <= 80; ++columns) {
    const std::string request = enlargeRequest(5, columns);
    EXPECT_LE(static_cast<int>(request.size()), columns);
    std::set<std::string> allowed =
        words("Please enlarge the terminal to 80 x 24 (it is " + std::to_string(columns) +
              " x 5); Enlarge 24; Ctrl-C quits");
    for (const std::string& word : words(request))
      EXPECT_TRUE(allowed.count(word)) << columns << ": [" << request << "]";
  }
}
