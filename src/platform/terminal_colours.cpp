#include "platform/terminal_colours.h"

#include <array>

namespace {

// The 256-colour entries nearest to the 16 VGA colours, so that the screens look
// the same whatever colour theme the terminal's first 16 colours follow.
constexpr std::array<int, 16> Vga256 = {16, 19, 34, 37, 124, 127, 130, 145,
                                        59, 63, 83, 87, 203, 207, 227, 231};

// PC colour order is blue-green-red in the low bits; ANSI is red-green-blue.
constexpr std::array<int, 8> PcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

int foregroundSlots(ColourMode mode) { return mode == ColourMode::Ansi8 ? 8 : 16; }

}  // namespace

ColourMode colourModeFor(int colours, int pairs) {
  if (colours >= 256 && pairs >= 256) return ColourMode::Vga256;
  if (colours >= 16 && pairs >= 256) return ColourMode::Ansi16;
  if (colours >= 8 && pairs >= 64) return ColourMode::Ansi8;
  return ColourMode::None;
}

int terminalColour(int pcColour, ColourMode mode) {
  pcColour &= 15;
  switch (mode) {
    case ColourMode::Vga256: return Vga256[pcColour];
    case ColourMode::Ansi16: return PcToAnsi[pcColour & 7] + (pcColour & 8);
    case ColourMode::Ansi8: return PcToAnsi[pcColour & 7];
    case ColourMode::None: break;
  }
  return -1;
}

int pairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::Vga256:
    case ColourMode::Ansi16: return 256;
    case ColourMode::Ansi8: return 64;
    case ColourMode::None: break;
  }
  return 0;
}

PairColours pairColours(int pair, ColourMode mode) {
  int slots = foregroundSlots(mode);
  return {pair % slots, pair / slots};
}

CellLook cellLook(int foreground, int background, bool blink, ColourMode mode) {
  foreground &= 15;
  background &= 15;
  CellLook look;
  look.blink = blink;
  if (mode == ColourMode::None) {
    // A monochrome screen: light backgrounds and dark-on-colour show reversed.
    look.reverse = background == 7 || (background != 0 && (foreground & 7) == 0);
    look.bold = foreground >= 8;
    look.hideGlyph = foreground == background;
    return look;
  }
  int fg = foreground;
  int bg = background;
  if (mode == ColourMode::Ansi8) {
    look.bold = fg >= 8;
    fg &= 7;
    bg &= 7;
  }
  look.pair = fg + foregroundSlots(mode) * bg;
  if (look.pair == 0) {
    // Black on black (or dark grey on black with 8 colours): pair 0 is the
    // terminal's default colours, which need not be black, so use grey on black.
    look.pair = 7;
    if (foreground == 0) look.hideGlyph = true;
    if (foreground == 8) {
      look.bold = false;
      look.dim = true;
    }
  }
  return look;
}

std::string sgrForAttribute(uint8_t attribute, ColourMode mode) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 7;
  bool blink = (attribute & 128) != 0;
  std::string sgr = "\x1b[0";
  switch (mode) {
    case ColourMode::Vga256:
      sgr += ";38;5;" + std::to_string(Vga256[foreground]);
      sgr += ";48;5;" + std::to_string(Vga256[background]);
      break;
    case ColourMode::Ansi16: {
      int fg = terminalColour(foreground, mode);
      sgr += ";" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8);
      sgr += ";" + std::to_string(40 + terminalColour(background, mode));
      break;
    }
    case ColourMode::Ansi8:
      if (foreground >= 8) sgr += ";1";
      sgr += ";" + std::to_string(30 + terminalColour(foreground, mode));
      sgr += ";" + std::to_string(40 + terminalColour(background, mode));
      break;
    case ColourMode::None: {
      CellLook look = cellLook(foreground, background, false, mode);
      if (look.bold) sgr += ";1";
      if (look.reverse) sgr += ";7";
      break;
    }
  }
  if (blink) sgr += ";5";
  sgr += "m";
  return sgr;
}
