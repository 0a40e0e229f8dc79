// WordStar documents through the conversion loop: each step of the WordStar reading,
// paragraphs joined at soft returns, and their meetings with each other and with the
// other switches, at every level of the byte kernels and every block size (so each
// case is also split across blocks at every place).

#include "simd_levels.h"
#include "text/wordstar_steps.h"
#include "text_runs.h"

namespace {

class WordStar : public AtEveryLevel {};
LINESWEEP_AT_EVERY_LEVEL(WordStar);

using namespace std::string_literals;

struct WordStarCase {
  const char* switches;
  std::string input;
  std::string output;
  int64_t lines;
  int64_t dropped = 0;
};

void expectCases(const std::vector<WordStarCase>& cases) {
  for (const WordStarCase& c : cases) {
    for (size_t blockSize : testBlockSizes()) {
      PipelineState state;
      RunSettings settings = settingsFrom(c.switches, state);
      const std::string output = convertText(c.input, settings, state, blockSize);
      EXPECT_EQ(shown(output), shown(c.output))
          << "/" << c.switches << " on " << shown(c.input) << ", blocks of " << blockSize;
      EXPECT_EQ(state.LineCount, c.lines) << "/" << c.switches << " on " << shown(c.input);
      EXPECT_EQ(state.DroppedCount, c.dropped) << "/" << c.switches << " on " << shown(c.input);
    }
  }
}

// Every print code, and each byte below 32 that is none.
std::string allPrintCodes() {
  std::string codes;
  for (int b = 1; b < 32; ++b)
    if (isPrintCode(static_cast<unsigned char>(b))) codes += static_cast<char>(b);
  return codes;
}

TEST(WordStarSteps, PrintCodesAreTheListedBytes) {
  EXPECT_EQ(shown(allPrintCodes()),
            shown("\x01\x02\x03\x04\x05\x06\x07\x0b\x0e\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                  "\x1b\x1c\x1d"s));
}

TEST_P(WordStar, EachStep) {
  expectCases({
      // Extended characters: the byte itself, bit 7 kept; with /C its character.
      {"W", "caf\x1b\x82\x1c\r\n"s, "caf\x82\r\n"s, 1},
      {"WC", "caf\x1b\x82\x1c au lait\r\n"s, "café au lait\r\n"s, 1},
      {"WC", "\x1b\xa0\x1c\r\n"s, "á\r\n"s, 1},  // a 160 that is a letter is not trimmed
      {"WC",
       "\x1b\xae\x1c"
       "x\r\n"s,
       "«x\r\n"s, 1},  // not a dot command
      {"WC",
       "\x1b\x8d\x1c"
       "ti\x1b\x8a\x1c\r\n"s,
       "ìtiè\r\n"s, 1},  // 141 and 138 as letters
      {"W",
       "a\x1b\r\x1c"
       "b\r\n"s,
       "a\r\nb\r\n"s, 2},  // 13 is a line end: a stray 27 and a print code around it
      {"WC",
       "a\x1b\x8d"
       "b\x8d\n"s,
       "a\r\nb\r\n"s, 2},  // no 28: a soft return
      // Bit 7, soft spaces and soft returns.
      {"W", "H\xe5llo \xa0\x8d\nw\xef\xf2ld\r\n"s, "Hello\r\nworld\r\n"s, 2},
      // Dot commands: neither written nor counted, also with bit 7 or print codes.
      {"W", ".pa\r\n.he Title\r\ntext\r\n..comment\r\n\xaeop\r\n.he \x02X\x02\r\n"s, "text\r\n"s,
       1},
      {"W", " .pa\r\n.\r\n"s, " .pa\r\n"s, 1},
      // A print code first makes no dot command; an extended "." does.
      {"W", "\x02.pa\r\n\x1b.\x1cpa\r\n.he \x1b\x8d\x1c\x8d\n"s, ".pa\r\n"s, 1},
      // Print codes, with bit 7 too; the other control bytes stay.
      {"W",
       "\x02"
       "bold\x02 and \x13under\x13 \x99it\x19\r\n"s,
       "bold and under it\r\n"s, 1},
      {"W", "a" + allPrintCodes() + "b\x1b\r\n", "ab\r\n"s, 1},
      {"W", "a\tb\x0c\r\n"s, "a\tb\x0c\r\n"s, 1},
      {"WE", "a\tb\x0c\r\n"s, "a\tb\r\n"s, 1},
      // Binding spaces.
      {"W",
       "a\x0f"
       "b\x8f"
       "c\x0f\r\n"s,
       "a b c\r\n"s, 1},
      // Soft hyphens: "-" at the end, spaces and print codes after it aside.
      {"W", "inter\x1f\x8d\nnational\r\n"s, "inter-\r\nnational\r\n"s, 2},
      {"W", "co\x1eop\x9f\r\n"s, "coop-\r\n"s, 1},
      {"W", "ab\x1f  \x0f\r\nab\x1f\x02\r\nab\x02\x1f\r\nab\x1f\x1f\r\nab\x1fx\r\n"s,
       "ab-\r\nab-\r\nab-\r\nab-\r\nabx\r\n"s, 5},
      // Overprint: the letter under an underscore, else the later byte; at the start
      // or the end of a line the 8 goes.
      {"W", "_\x08x y\x08_ e\x08' x\x08x \x02_\x08\x02z\r\n"s, "x y ' x z\r\n"s, 1},
      {"W", "\x08x\r\nx\x08\r\n\x88y\x08\x08z\r\n"s, "x\r\nx\r\nz\r\n"s, 3},
      // Page breaks after a hard and a soft return.
      {"W",
       "one\r\x8atwo\x8d\x8athree\x8a"
       "four\r\n"s,
       "one\r\ntwo\r\nthree\r\nfour\r\n"s, 4},
  });
}

TEST_P(WordStar, ParagraphsJoined) {
  expectCases({
      {"WP", "one \x8d\ntwo  \x8d\n  three\r\nnext\r\n"s, "one two three\r\nnext\r\n"s, 2},
      {"WP", "inter\x1f\x8d\n  national\r\n"s, "international\r\n"s, 1},
      {"WP", "inter\x1f\x02 \x8d\nnational\r\n"s, "international\r\n"s, 1},
      {"WP", "well-\x8d\nknown\r\n"s, "well- known\r\n"s, 1},
      {"WP", "inter\x1f\r\nx\r\n"s, "inter-\r\nx\r\n"s, 2},
      // A dot command inside a paragraph, and a page break on a soft return.
      {"WP", "one \x8d\n.pa\r\ntwo \x8d\x8athree\r\n"s, "one two three\r\n"s, 1},
      // Overprint at the start and the end of joined lines.
      {"WP", "x\x08\x8d\n\x08y\r\n"s, "x y\r\n"s, 1},
      // The last paragraph ends with the data; soft lines without text add nothing.
      {"WP", "one \x8d\ntwo \x8d\n"s, "one two\r\n"s, 1},
      {"WP", "\x8d\n \x8d\nx \x8d\n\x8d\ny\r\n\x8d\n"s, "x y\r\n\r\n"s, 2},
      // /H alone joins too, and knows no soft hyphen (31 is a blank there).
      {"HP",
       "one \x8d\ntwo\x1f\x8d\nthree\x8d\x8a"
       "four\r\n"s,
       "one two three four\r\n"s, 1},
      // The limiter sees each paragraph whole.
      {"WPL", "a\r\n\r\n\r\n\x8d\n\r\n.pa\r\n\r\nb \x8d\nc\r\n"s, "a\r\n\r\n\r\nb c\r\n"s, 6, 2},
      // Offsets go in front of the paragraph; un-justify, /E, /U and /C as ever.
      {"WPI3", "one \x8d\n  two\r\n"s, "   one two\r\n"s, 1},
      {"WPR2", "  one \x8d\n  two\r\n"s, "one two\r\n"s, 1},
      {"WPJ", "a  b \x8d\n c   d\r\n"s, "a b c d\r\n"s, 1},
      {"WPE", "a\x02\t \x8d\n\tb\x0c\r\n"s, "a b\r\n"s, 1},
      {"WPU", "one \x8d\ntwo\nthree\n"s, "one two\nthree\n"s, 2},
      {"WPC", "caf\x1b\x82\x1c \x8d\nau lait\r\n"s, "café au lait\r\n"s, 1},
      // Without /H or /W nothing ends in a soft return.
      {"P", "one \x8d\ntwo\r\n"s, "one \x8d\ntwo\r\n"s, 1},
  });
}

TEST_P(WordStar, WithTheOtherSwitches) {
  expectCases({
      {"WE", "text\x02 \t\x8d\n\x8a"s, "text\r\n\r\n"s, 2},
      {"WL", "a\r\n\r\n\r\n.pa\r\n\r\nb\r\n"s, "a\r\n\r\n\r\nb\r\n"s, 5, 1},
      {"WJ", "a  b\x02  c \x8d\n"s, "a b c\r\n"s, 1},
      {"WI2", "\x02x\r\n.op\r\n\r\n"s, "  x\r\n\r\n"s, 2},
      {"WR1", "\x13 x\r\n"s, "x\r\n"s, 1},
      {"WU", "a\x02\nb\n\r.pa\n"s, "a\nb\n"s, 2},
      {"WC", "\xe9t\xe9\x1b\x82\x1c\r\n"s, "iti\xc3\xa9\r\n"s, 1},
  });
}

}  // namespace
