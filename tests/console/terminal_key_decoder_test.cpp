// The key decoder on scripted bytes: every form of escape sequence read whole, as one
// key that answers no question, whatever its parameters, and the same keys however
// the bytes are split across reads.

#include "platform/terminal_key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/keys.h"

namespace {

// How long the terminal paused before a byte: not at all, less than the ESC delay
// (the byte came in a read of its own, soon after the one before), or longer.
enum class Pause { None, Short, Long };

// Bytes as a terminal hands them over, with pauses before some of them. Across a pause
// only a read that waits gets the next byte, as a read of what has already arrived
// finds nothing there; but right after an ESC, curses has waited out the ESC delay
// before it handed the ESC over, so a byte after a short pause is there by then.
class ScriptedTerminal {
 public:
  ScriptedTerminal(const std::string& bytes, const std::vector<Pause>& pauses) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      waiting_.push_back(
          {static_cast<unsigned char>(bytes[i]), i < pauses.size() ? pauses[i] : Pause::None});
    }
  }

  // Every key the bytes make, as "c:s" for each (as the DOS key codes), "refused" for a
  // refused character.
  std::string keys() {
    std::string shown;
    const KeyUnits units{
        .next = [this](bool wait) { return next(wait); },
        .giveBack =
            [this](int unit) {
              waiting_.push_front({unit, Pause::None});
            },
        .binding =
            [](const std::string& sequence) {
              // As a Linux console's entry names its F1.
              return sequence == "\x1b[[A" ? KEY_F(1) : 0;
            },
        .runtime = &runtime_,
    };
    while (!waiting_.empty()) {
      // The read for the first unit of a key waits as long as it takes.
      const int first = waiting_.front().unit;
      waiting_.pop_front();
      last_ = first;
      const size_t before = waiting_.size();
      TerminalKeyRead read = decodeKeyUnits(first, units);
      EXPECT_LE(waiting_.size(), before) << "a key gave back more than it took";
      if (!shown.empty()) shown += ' ';
      if (read.end == KeyReadEnd::Refused) {
        shown += "refused";
      } else if (read.end == KeyReadEnd::Key) {
        shown += std::to_string(read.key.charCode) + ":" + std::to_string(read.key.scanCode);
      } else {
        shown += "nothing";
      }
    }
    return shown;
  }

  // A read that did not wait met a pause after a byte other than ESC: the decoder took
  // a sequence or a character for ended while its bytes were still coming.
  bool readAcrossPauseWithoutWaiting() const { return unwaited_; }

 private:
  struct Unit {
    int unit;
    Pause pause;
  };

  std::optional<int> next(bool wait) {
    if (waiting_.empty()) return std::nullopt;
    const Pause pause = waiting_.front().pause;
    const bool afterEscape = last_ == 27;
    if (!wait && pause != Pause::None && !(afterEscape && pause == Pause::Short)) {
      if (!afterEscape) unwaited_ = true;
      return std::nullopt;
    }
    last_ = waiting_.front().unit;
    waiting_.pop_front();
    return last_;
  }

  std::deque<Unit> waiting_;
  RuntimeKeys runtime_;
  int last_ = -1;
  bool unwaited_ = false;
};

struct DecoderCase {
  const char* name;
  std::string bytes;
  const char* keys;
};

// 255 is Scan::Unnamed, the key no screen uses.
const std::vector<DecoderCase>& decoderCases() {
  static const std::vector<DecoderCase> cases = {
      // SS3 with a modifier or parameters: one key, never the letter at its end.
      {"SS3 Shift keypad 9", "\x1bO2y", "0:255"},
      {"SS3 Ctrl keypad .", "\x1bO5n", "0:255"},
      {"SS3 Shift keypad .", "\x1bO2n", "0:255"},
      {"SS3 with two parameters", "\x1bO1;2P", "0:255"},
      {"SS3 modified then y", "\x1bO2yy", "0:255 121:0"},
      {"SS3 F1", "\x1bOP", "0:59"},
      {"keypad 9", "\x1bOy", "57:0"},
      {"ESC O alone (Alt+O)", "\x1bO", "0:24"},
      // CSI with parameters and modifiers, named or not.
      {"Ctrl-Left", "\x1b[1;5D", "0:115"},
      {"Shift-Up", "\x1b[1;2A", "0:255"},
      {"CSI with a final y", "\x1b[1;2y", "0:255"},
      {"modifyOtherKeys Ctrl+Y", "\x1b[27;5;121~", "0:255"},
      {"CSI u Ctrl+N", "\x1b[110;5u", "0:255"},
      {"a device attributes reply", "\x1b[?1;2c", "0:255"},
      {"a cursor position report then n", "\x1b[12;40Rn", "0:255 110:0"},
      {"paste brackets around y", "\x1b[200~y\x1b[201~", "0:255 121:0 0:255"},
      {"focus in", "\x1b[I", "0:255"},
      {"an SGR mouse press and release", "\x1b[<0;12;5M\x1b[<0;12;5m", "0:255 0:255"},
      {"bare CSI", "\x1b[", "0:255"},
      {"a control byte ends a CSI and goes with it", "\x1b[1\ry", "0:255 121:0"},
      {"an ESC ends a CSI and begins the next key", "\x1b[1;\x1b[A", "0:255 0:72"},
      {"a CSI longer than any key, then n", "\x1b[" + std::string(40, '1') + "y" + "n",
       "0:255 110:0"},
      {"Linux console F1 (named by its entry)", "\x1b[[A", "0:59"},
      {"Linux console F2 (not named)", "\x1b[[B", "0:255"},
      // OSC, DCS, SOS, PM and APC up to BEL or ST.
      {"OSC ended by BEL", "\x1b]0;yes\a", "0:255"},
      {"OSC ended by ST", "\x1b]0;yes\x1b\\", "0:255"},
      {"OSC colour reply then y", "\x1b]11;rgb:0000/0000/0000\x1b\\y", "0:255 121:0"},
      {"OSC cut by an ESC that begins a key", "\x1b]0;n\x1b[A", "0:255 0:72"},
      {"OSC that never ends", "\x1b]0;yes", "0:255"},
      {"DCS reply", "\x1bP1$r0m\x1b\\", "0:255"},
      {"DCS of y then n", "\x1bPyes\x1b\\n", "0:255 110:0"},
      {"DCS ended by BEL", "\x1bPno\a", "0:255"},
      {"APC", "\x1b_Gi=1;OK\x1b\\", "0:255"},
      {"PM", "\x1b^yes\x1b\\", "0:255"},
      {"SOS", "\x1bXyes\x1b\\", "0:255"},
      {"ESC P alone (Alt+Shift+P)", "\x1bP", "0:25"},
      {"ESC X alone (Alt+Shift+X)", "\x1bX", "0:45"},
      {"ESC ] alone", "\x1b]", "0:255"},
      // An X10 mouse report: CSI M and three bytes of any value.
      {"X10 mouse report", "\x1b[M !!", "0:255"},
      {"X10 mouse report far right", "\x1b[M \xff\xff", "0:255"},
      {"X10 mouse report of y n y, then n", "\x1b[Mynyn", "0:255 110:0"},
      // Alt with a key, and Alt with a sequence.
      {"Alt+Y", "\x1by", "0:21"},
      {"Alt+Y then y", "\x1byy", "0:21 121:0"},
      {"Alt with an OSC", "\x1b\x1b]0;y\a", "0:255"},
      {"Alt with a modified SS3", "\x1b\x1bO2y", "0:255"},
      {"Alt+e acute", "\x1b\xc3\xa9", "0:255"},
      {"a lone ESC", "\x1b", "27:0"},
      // Characters: a code page 437 one is its byte; one without is refused.
      {"e acute", "\xc3\xa9", "130:0"},
      {"L with stroke", "\xc5\x81", "refused"},
      {"euro then y", "\xe2\x82\xacy", "refused 121:0"},
      {"emoji", "\xf0\x9f\x98\x80", "refused"},
      {"255 alone", "\xff", "0:255"},
      {"a lead byte cut short, then z", "\xc3z", "0:255 122:0"},
      {"y", "y", "121:0"},
  };
  return cases;
}

class KeyDecoder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

}  // namespace

TEST_F(KeyDecoder, EverySequenceFormIsOneKey) {
  for (const DecoderCase& c : decoderCases()) {
    ScriptedTerminal terminal(c.bytes, {});
    EXPECT_EQ(terminal.keys(), c.keys) << c.name;
  }
}

// Bytes split across reads make the same keys: a sequence or a character that has
// begun is waited for, split anywhere or with every byte a read of its own.
TEST_F(KeyDecoder, SplitAtEveryByteTheKeysAreTheSame) {
  for (const DecoderCase& c : decoderCases()) {
    for (size_t at = 1; at <= c.bytes.size(); ++at) {
      std::vector<Pause> pauses(c.bytes.size(), Pause::None);
      if (at < c.bytes.size()) {
        pauses[at] = Pause::Short;
      } else {
        pauses.assign(c.bytes.size(), Pause::Short);
      }
      const std::string split =
          at < c.bytes.size() ? "split at " + std::to_string(at) : "every byte apart";
      ScriptedTerminal terminal(c.bytes, pauses);
      EXPECT_EQ(terminal.keys(), c.keys) << c.name << ", " << split;
      EXPECT_FALSE(terminal.readAcrossPauseWithoutWaiting()) << c.name << ", " << split;
    }
  }
}

// A pause right after an ESC, longer than the ESC delay: that ESC is a key of its own
// (ESC, or Alt with ESC), and what follows is read from its own start.
TEST_F(KeyDecoder, APauseAfterTheEscapeMakesItALoneEscape) {
  const struct {
    std::string bytes;
    size_t pauseAt;
    const char* keys;
  } cases[] = {
      {"\x1bO2y", 1, "27:0 79:0 50:0 121:0"},
      {"\x1b\x1b[A", 2, "0:255 91:0 65:0"},
  };
  for (const auto& c : cases) {
    std::vector<Pause> pauses(c.bytes.size(), Pause::None);
    pauses[c.pauseAt] = Pause::Long;
    ScriptedTerminal terminal(c.bytes, pauses);
    EXPECT_EQ(terminal.keys(), c.keys) << c.bytes.substr(1);
  }
}
