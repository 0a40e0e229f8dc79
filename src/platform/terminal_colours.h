#pragma once
// The PC text palette on a terminal: which colours a terminal offers, the colour
// pair and video attributes of a cell, and the SGR sequence of an attribute.

#include <cstdint>
#include <string>

// What the terminal can show. Vga256 uses the 256-colour entries nearest the VGA
// colours; Ansi16 the 16 ANSI colours; Ansi8 the 8 with bold for the bright
// foregrounds; None is a monochrome terminal.
enum class ColourMode { None, Ansi8, Ansi16, Vga256 };

// The mode for a terminal offering `colours` colours and `pairs` colour pairs.
ColourMode colourModeFor(int colours, int pairs);

// The terminal's colour number for PC colour 0-15 (PC 1 is blue, 4 red, 6 brown).
// Bright colours fold onto the dark ones in Ansi8; -1 in None.
int terminalColour(int pcColour, ColourMode mode);

// Number of colour pairs a mode uses (pair numbers 1 to pairCount() - 1).
int pairCount(ColourMode mode);

// The foreground and background PC colours that colour pair `pair` is set up with.
struct PairColours {
  int foreground = 7;
  int background = 0;
};
PairColours pairColours(int pair, ColourMode mode);

// How one cell is shown: its colour pair (0 = none), the video attributes, and
// whether its glyph must be left out (black on black: pair 0 means the
// terminal's own default colours, so that cell takes grey on black and a blank).
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  bool hideGlyph = false;
  bool operator==(const CellLook&) const = default;
};

// The look of foreground 0-15 on background 0-15 (backgrounds above 7 come from the
// border colour), blinking when `blink`.
CellLook cellLook(int foreground, int background, bool blink, ColourMode mode);

// The SGR sequence that sets the colours of a cell Attribute (foreground bits 0-3,
// background bits 4-6, blink bit 7), starting from a reset: "\e[0;...m".
std::string sgrForAttribute(uint8_t attribute, ColourMode mode);
