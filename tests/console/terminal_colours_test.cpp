#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include "platform/terminal_cursor.h"
#include "platform/terminal_final_screen.h"

TEST(TerminalColours, ModeFromWhatTheTerminalOffers) {
  struct Case {
    int colours, pairs;
    ColourMode mode;
  } cases[] = {
      {256, 65536, ColourMode::Vga256}, {256, 256, ColourMode::Vga256},
      {256, 64, ColourMode::Ansi8},     {16, 256, ColourMode::Ansi16},
      {16, 64, ColourMode::Ansi8},      {8, 64, ColourMode::Ansi8},
      {8, 32, ColourMode::None},        {0, 0, ColourMode::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourModeFor(c.colours, c.pairs), c.mode) << c.colours << " colours, " << c.pairs;
  }
}

TEST(TerminalColours, PcPaletteOnTerminalColours) {
  // PC colour order: black blue green cyan red magenta brown grey, then bright.
  const int vga256[16] = {16, 19, 34, 37, 124, 127, 130, 145, 59, 63, 83, 87, 203, 207, 227, 231};
  const int ansi16[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(terminalColour(pc, ColourMode::Vga256), vga256[pc]) << pc;
    EXPECT_EQ(terminalColour(pc, ColourMode::Ansi16), ansi16[pc]) << pc;
    EXPECT_EQ(terminalColour(pc, ColourMode::Ansi8), ansi16[pc] & 7) << pc;
    EXPECT_EQ(terminalColour(pc, ColourMode::None), -1) << pc;
  }
}

TEST(TerminalColours, EveryCombinationHasAPairSetUpWithItsColours) {
  for (ColourMode mode : {ColourMode::Vga256, ColourMode::Ansi16}) {
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        CellLook look = cellLook(fg, bg, false, mode);
        ASSERT_GT(look.pair, 0);
        ASSERT_LT(look.pair, pairCount(mode));
        PairColours colours = pairColours(look.pair, mode);
        if (fg == 0 && bg == 0) {
          // Pair 0 is the terminal's own colours: a blank in grey on black instead.
          EXPECT_TRUE(look.hideGlyph);
          EXPECT_EQ(colours.background, 0);
          continue;
        }
        EXPECT_EQ(colours.foreground, fg);
        EXPECT_EQ(colours.background, bg);
        EXPECT_FALSE(look.bold || look.hideGlyph);
      }
    }
  }
}

TEST(TerminalColours, EightColoursUseBoldForBrightForegrounds) {
  struct Case {
    int fg, bg;
    CellLook look;
  } cases[] = {
      {15, 1, {.pair = 7 + 8 * 1, .bold = true}},  // white on blue
      {7, 1, {.pair = 7 + 8 * 1}},                 // grey on blue
      {14, 4, {.pair = 6 + 8 * 4, .bold = true}},  // yellow on red
      {0, 7, {.pair = 0 + 8 * 7}},                 // black on grey
      {7, 9, {.pair = 7 + 8 * 1}},                 // bright border on dark blue
      {0, 0, {.pair = 7, .hideGlyph = true}},      // black on black
      {8, 0, {.pair = 7, .dim = true}},            // dark grey on black
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellLook(c.fg, c.bg, false, ColourMode::Ansi8), c.look) << c.fg << " on " << c.bg;
  }
  EXPECT_TRUE(cellLook(14, 1, true, ColourMode::Ansi8).blink);
}

TEST(TerminalColours, MonochromeReversesLightBackgrounds) {
  EXPECT_EQ(cellLook(0, 7, false, ColourMode::None), (CellLook{.reverse = true}));
  EXPECT_EQ(cellLook(15, 1, false, ColourMode::None), (CellLook{.bold = true}));
  EXPECT_EQ(cellLook(7, 0, true, ColourMode::None), (CellLook{.blink = true}));
}

TEST(TerminalColours, SgrOfAnAttribute) {
  struct Case {
    int attribute;
    ColourMode mode;
    const char* sgr;
  } cases[] = {
      {31, ColourMode::Vga256, "\x1b[0;38;5;231;48;5;19m"},
      {79, ColourMode::Vga256, "\x1b[0;38;5;231;48;5;124m"},
      {112, ColourMode::Vga256, "\x1b[0;38;5;16;48;5;145m"},
      {0x9E, ColourMode::Vga256, "\x1b[0;38;5;227;48;5;19;5m"},
      {79, ColourMode::Ansi16, "\x1b[0;97;41m"},
      {0x16, ColourMode::Ansi16, "\x1b[0;33;44m"},
      {79, ColourMode::Ansi8, "\x1b[0;1;37;41m"},
      {7, ColourMode::Ansi8, "\x1b[0;37;40m"},
      {112, ColourMode::None, "\x1b[0;7m"},
      {15, ColourMode::None, "\x1b[0;1m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgrForAttribute(static_cast<uint8_t>(c.attribute), c.mode), c.sgr) << c.attribute;
  }
}

namespace {

ScreenModel summaryLikeScreen() {
  ScreenModel model;
  for (Cell& cell : model.cells) cell = {32, 7};
  model.at(1, 1) = {201, 79};
  model.at(1, 2) = {205, 79};
  model.at(3, 5) = {'O', 7};
  model.at(3, 6) = {'K', 7};
  model.cursor.row = 16;
  model.cursor.column = 1;
  return model;
}

// The text of narrowScreenText without its colours.
std::string withoutColours(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      while (i < text.size() && text[i] != 'm') ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

TEST(TerminalFinalScreen, RowsInColourUpToTheCursorRow) {
  std::string text = finalScreenText(summaryLikeScreen(), ColourMode::Vga256, true);
  std::string expected =
      "\x1b[0;38;5;231;48;5;124m\xE2\x95\x94\xE2\x95\x90\x1b[0m\n"
      "\n"
      "\x1b[0;38;5;145;48;5;16m    OK\x1b[0m\n";
  for (int row = 4; row <= 15; ++row) expected += "\n";
  EXPECT_EQ(text, expected);
}

TEST(TerminalFinalScreen, ContentBelowTheCursorIsKeptAndTheColumnRestored) {
  ScreenModel model = summaryLikeScreen();
  model.at(20, 1) = {'Z', 23};
  model.cursor.row = 5;
  model.cursor.column = 7;
  std::string text = finalScreenText(model, ColourMode::Ansi8, false);
  const std::string start = "\x1b[0;1;37;41m+-\x1b[0m\n\n\x1b[0;37;40m    OK\x1b[0m\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 20u);
  EXPECT_EQ(text.substr(text.size() - 5), "\n\x1b[6C");
}

// Outside UTF-8 the frame goes through the terminal's line-drawing set, with its own
// letters where its map says so; text stays plain.
TEST(TerminalFinalScreen, FrameThroughTheLineDrawingSetOutsideUtf8) {
  LineDrawingSet drawing{"<on>", "<", ">", "lLqQ"};  // l -> L, q -> Q, the rest as is
  std::string text = finalScreenText(summaryLikeScreen(), ColourMode::Ansi8, false, &drawing);
  const std::string start = "<on>\x1b[0;1;37;41m<L><Q>\x1b[0m\n\n\x1b[0;37;40m    OK\x1b[0m\n";
  EXPECT_EQ(text.substr(0, start.size()), start);

  LineDrawingSet none;  // a terminal without smacs: ASCII look-alikes as before
  EXPECT_EQ(finalScreenText(summaryLikeScreen(), ColourMode::Ansi8, false, &none),
            finalScreenText(summaryLikeScreen(), ColourMode::Ansi8, false));
}

// Narrower than 80 columns the frame would wrap: each text row alone, without the
// frame or the blanks around it, and never longer than the terminal is wide; a word
// longer than the width goes on on the next line.
TEST(TerminalFinalScreen, NarrowTerminalGetsTheTextRowsWithoutTheFrame) {
  ScreenModel model;
  for (Cell& cell : model.cells) cell = {32, 7};
  for (int column = 1; column <= 79; ++column) {
    model.at(1, column) = {205, 79};
    model.at(3, column) = {205, 79};
    model.at(14, column) = {205, 79};
  }
  for (int row = 2; row <= 13; ++row) {
    if (row == 3) continue;
    model.at(row, 1) = {186, 79};
    model.at(row, 79) = {186, 79};
  }
  auto write = [&model](int row, int column, std::string_view text, uint8_t attribute) {
    for (char c : text) model.at(row, column++) = {static_cast<uint8_t>(c), attribute};
  };
  write(2, 30, "TITLE BAR", 112);
  write(5, 20, "Converted  \"A.TXT\"  To  \"A.TX@\"", 15);
  write(9, 5, std::string(60, '9'), 14);
  model.cursor.row = 16;

  EXPECT_EQ(withoutColours(narrowScreenText(model, ColourMode::Vga256, true, 60)),
            "TITLE BAR\nConverted  \"A.TXT\"  To  \"A.TX@\"\n" + std::string(60, '9') + "\n");
  EXPECT_EQ(withoutColours(narrowScreenText(model, ColourMode::Ansi8, false, 40)),
            "TITLE BAR\nConverted  \"A.TXT\"  To  \"A.TX@\"\n" + std::string(40, '9') + "\n" +
                std::string(20, '9') + "\n");
  // Still in colour: the title bar in black on grey.
  std::string coloured = narrowScreenText(model, ColourMode::Vga256, true, 60);
  EXPECT_EQ(coloured.substr(0, coloured.find('T')), sgrForAttribute(112, ColourMode::Vga256));
}

// The summary's rows on a narrow terminal: left-aligned, and a row too long for the
// width breaks at the gap between its fields, so that no figure is cut or parted
// from its label; where a row has no such gap, at a blank.
TEST(TerminalFinalScreen, NarrowRowsBreakBetweenWordsAndKeepEveryFigure) {
  const std::string sizes =
      "Input Bytes = 123456789   Output Bytes = 987654321   Difference = 864197532";
  const std::string counts = "Lines Of Text Input = 123456789     Lines Of Text Output = 123456789";
  const std::string contact =
      "LINE-SWEEP v1.0.0  -  manual: man linesweep  -  summary: linesweep --help";
  const struct {
    const char* what;
    std::string row;
    int columns;
    std::string lines;
  } cases[] = {
      {"sizes at 79", sizes, 79, sizes + "\n"},
      {"sizes at 70", sizes, 70,
       "Input Bytes = 123456789   Output Bytes = 987654321\nDifference = 864197532\n"},
      {"sizes at 40", sizes, 40,
       "Input Bytes = 123456789\nOutput Bytes = 987654321\nDifference = 864197532\n"},
      {"sizes at 20", sizes, 20,
       "Input Bytes =\n123456789\nOutput Bytes =\n987654321\nDifference =\n864197532\n"},
      {"counts at 70", counts, 70, counts + "\n"},
      {"counts at 60", counts, 60,
       "Lines Of Text Input = 123456789\nLines Of Text Output = 123456789\n"},
      {"contact line at 70", contact, 70,
       "LINE-SWEEP v1.0.0  -  manual: man linesweep  -\nsummary: linesweep --help\n"},
      {"single blanks only", "one two three four", 10, "one two\nthree four\n"},
      {"a word longer than the width", "ABCDEFGHIJKLMNOP xy", 6, "ABCDEF\nGHIJKL\nMNOP\nxy\n"},
  };
  for (const auto& c : cases) {
    ScreenModel model;
    for (Cell& cell : model.cells) cell = {32, 7};
    // Centred, as the summary writes it, between the sides of its box.
    model.at(9, 1) = {186, 79};
    model.at(9, 79) = {186, 79};
    int column = 40 - static_cast<int>(c.row.size()) / 2;
    for (char ch : c.row) model.at(9, column++) = {static_cast<uint8_t>(ch), 14};
    EXPECT_EQ(withoutColours(narrowScreenText(model, ColourMode::Vga256, true, c.columns)), c.lines)
        << c.what;
  }
}

// The PC cursor blinks: the blinking DECSCUSR shapes, through the entry's own string
// where it has one.
TEST(TerminalCursor, BlinkingShapes) {
  EXPECT_EQ(cursorShapeFor(0), BlinkingBlock);
  EXPECT_EQ(cursorShapeFor(3), BlinkingBlock);
  EXPECT_EQ(cursorShapeFor(4), BlinkingUnderline);
  EXPECT_EQ(cursorShapeFor(6), BlinkingUnderline);
  EXPECT_EQ(cursorShapeSequence(BlinkingBlock, nullptr), "\x1b[1 q");
  EXPECT_EQ(cursorShapeSequence(BlinkingUnderline, nullptr), "\x1b[3 q");
  EXPECT_EQ(cursorShapeSequence(BlinkingUnderline, "\x1b[%p1%d q"), "\x1b[3 q");
  EXPECT_EQ(cursorShapeSequence(BlinkingBlock, reinterpret_cast<const char*>(-1)), "\x1b[1 q");
}
