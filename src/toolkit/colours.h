#pragma once
// The colour bytes the screens are drawn in, by what they show: foreground in bits
// 0-3, background in bits 4-6 (PC palette numbers), as a cell's Attribute holds them.

namespace Colour {
constexpr int GreyOnBlack = 7;     // body text
constexpr int YellowOnBlack = 14;  // labels
constexpr int WhiteOnBlack = 15;   // box interiors, entered values, prompts, answer echoes
constexpr int GreyOnBlue = 23;     // the hints on row 25
constexpr int WhiteOnCyan = 63;    // frames of the dialogue boxes
constexpr int WhiteOnRed = 79;     // frames of the title bar, the popups, notices, summary
constexpr int BlackOnGrey = 112;   // the title bar's inner bar
}  // namespace Colour
