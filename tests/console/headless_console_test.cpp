#include "platform/headless_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "platform/stop_signal.h"
#include "toolkit/key_reader.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

namespace {

// A pipe whose write end the test feeds; closing it is the end of input.
class HeadlessInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    closeWriter();
    StopSignal = 0;
  }
  void feed(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  int readEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

bool sameKey(const KeyPress& a, const KeyPress& b) {
  return a.charCode == b.charCode && a.scanCode == b.scanCode;
}

}  // namespace

TEST_F(HeadlessInput, BytesAsDosKeysThenEscapeForEver) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> keys;
  } cases[] = {
      {"F1 is 0 then 59", "\0;"s, {{0, Scan::F1}}},
      {"F10 and a letter", "\0Dy"s, {{0, Scan::F10}, {'y', 0}}},
      {"CR LF is one Enter", "\r\n"s, {{13, 0}}},
      {"CR alone", "\rN"s, {{13, 0}, {'N', 0}}},
      {"LF alone", "\n\n"s, {{13, 0}, {13, 0}}},
      {"CR CR LF", "\r\r\n"s, {{13, 0}, {13, 0}}},
      {"LF CR is two", "\n\r"s, {{13, 0}, {13, 0}}},
      {"high bytes pass", "\x82\xff"s, {{130, 0}, {255, 0}}},
      {"a lone 0 at the end", "a\0"s, {{'a', 0}}},
      {"nothing", ""s, {}},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    close(fds[1]);
    HeadlessKeyReader reader;
    reader.fd = fds[0];
    for (const KeyPress& expected : c.keys) {
      std::optional<KeyPress> key = readHeadlessKey(reader, -1);
      ASSERT_TRUE(key.has_value()) << c.name;
      EXPECT_TRUE(sameKey(*key, expected))
          << c.name << ": got " << key->charCode << "," << key->scanCode;
    }
    for (int after = 0; after < 3; ++after) {
      std::optional<KeyPress> key = readHeadlessKey(reader, 0);
      ASSERT_TRUE(key.has_value()) << c.name;
      EXPECT_TRUE(sameKey(*key, {Key::Escape, 0})) << c.name;
    }
    close(fds[0]);
  }
}

TEST_F(HeadlessInput, NoInputYetIsNoKeyThenTheKeyWhenItComes) {
  HeadlessKeyReader reader;
  reader.fd = readEnd();
  EXPECT_FALSE(readHeadlessKey(reader, 10).has_value());
  feed("\r");
  EXPECT_TRUE(sameKey(*readHeadlessKey(reader, 10), {13, 0}));
  // The LF of a CR LF that comes late is still part of the same Enter.
  EXPECT_FALSE(readHeadlessKey(reader, 10).has_value());
  feed("\nx");
  EXPECT_TRUE(sameKey(*readHeadlessKey(reader, 10), {'x', 0}));
}

// Polled and waited for as the screens read keys, through the toolkit.
TEST_F(HeadlessInput, ConsolePollsAndWaits) {
  using namespace std::string_literals;
  HeadlessConsole console(readEnd(), -1);
  Toolkit tk{console};
  EXPECT_EQ(pollKey(tk), "");
  feed("\0;"s + "\0R"s + "q"s);
  EXPECT_EQ(pollKey(tk), "\0;"s);
  EXPECT_FALSE(tk.insertMode);
  KeyPress insert = waitKey(tk);
  EXPECT_TRUE(sameKey(insert, {0, Scan::Insert}));
  EXPECT_TRUE(tk.insertMode);
  EXPECT_EQ(pollKey(tk), "q");
  closeWriter();
  EXPECT_EQ(pollKey(tk), "\x1b");
  EXPECT_TRUE(sameKey(waitKey(tk), {Key::Escape, 0}));
}

TEST_F(HeadlessInput, StopSignalEndsAWait) {
  HeadlessConsole console(readEnd(), -1);
  ScreenModel model;
  StopSignal = SIGTERM;
  try {
    console.readKey(model, -1);
    FAIL() << "the wait went on after the stop signal";
  } catch (const RunStopped& stopped) {
    EXPECT_EQ(stopped.signal, SIGTERM);
    EXPECT_EQ(stopped.exitCode(), 143);
  }
}

TEST(HeadlessScreen, FinalScreenAsText) {
  ScreenModel model;
  for (Cell& cell : model.cells) cell = {32, 31};
  EXPECT_EQ(headlessScreenText(model), "");

  const std::string hello = "Hello  world";
  for (size_t i = 0; i < hello.size(); ++i) model.at(1, 3 + static_cast<int>(i)).code = hello[i];
  model.at(3, 1).code = 130;  // é
  model.at(3, 2).code = 201;  // ╔
  model.at(3, 3).code = 0;    // shown as a blank, and trailing, so cut
  model.at(4, 80).code = 1;   // ☺ in the last column
  EXPECT_EQ(headlessScreenText(model),
            "  Hello  world\n\n\xC3\xA9\xE2\x95\x94\n" + std::string(79, ' ') + "\xE2\x98\xBA\n");
}

TEST_F(HeadlessInput, FinishWritesTheScreenToItsOutput) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  HeadlessConsole console(readEnd(), out[1]);
  ScreenModel model;
  model.at(2, 1).code = 'S';
  console.finish(model);
  close(out[1]);
  char text[16] = {};
  ssize_t got = read(out[0], text, sizeof text);
  close(out[0]);
  EXPECT_EQ(std::string(text, got > 0 ? static_cast<size_t>(got) : 0), "\nS\n");
}

// At the overwrite question a line end is no consent: `yes n` and `echo N` answer
// with N alone. Everywhere else Enter is Enter.
TEST_F(HeadlessInput, LineEndsAreSkippedWhileConsentIsAsked) {
  HeadlessConsole console(readEnd(), -1);
  Toolkit tk{console};
  feed("n\nn\r\n\r\ny\r");
  console.askingConsent(true);
  EXPECT_EQ(waitKey(tk).charCode, 'n');
  EXPECT_EQ(pollKey(tk), "n");
  EXPECT_EQ(waitKey(tk).charCode, 'y');
  console.askingConsent(false);
  EXPECT_EQ(waitKey(tk).charCode, Key::Enter);
}

namespace {

// Writes `text` into `model` from `column` of `row`.
void put(ScreenModel& model, int row, int column, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    model.at(row, column + static_cast<int>(i)).code = static_cast<uint8_t>(text[i]);
}

// A model whose cursor waits on row `row` after `text` and a blank, a frame before it.
ScreenModel modelAsking(int row, const std::string& text) {
  ScreenModel model;
  model.at(row, 1).code = 186;  // a frame is no part of the question
  put(model, row, 3, text);
  model.cursor.row = row;
  model.cursor.column = static_cast<int>(text.size()) + 4;
  return model;
}

// What was written to the read end of `fds` once its write end is closed.
std::string drained(int fds[2]) {
  close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fds[0]);
  return text;
}

}  // namespace

// At a terminal that cannot be drawn on, each question is told every time it is
// asked, naming its file, even when it reads as the one before; a wait that is no
// question (the name field) is told when the cursor comes to its row.
TEST_F(HeadlessInput, QuestionsAreToldEveryTimeTheyAreAsked) {
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  HeadlessConsole console(readEnd(), -1);
  console.tellQuestionsTo(told[1]);
  Toolkit tk{console};
  const std::string prompt = "OVERWRITE? (Y/N):";
  tk.model = modelAsking(17, prompt);
  feed("x\ny\ny\nab\r");
  console.questionShown("A.TX@");
  EXPECT_EQ(waitKey(tk).charCode, 'x');  // refused: the same question waits on, untold
  EXPECT_EQ(waitKey(tk).charCode, 'y');
  console.questionAnswered();
  console.questionShown("B\x1b.TX@");
  EXPECT_EQ(waitKey(tk).charCode, 'y');
  console.questionAnswered();
  tk.model = modelAsking(8, "NAME: ab");
  EXPECT_EQ(waitKey(tk).charCode, 'a');
  EXPECT_EQ(waitKey(tk).charCode, 'b');
  EXPECT_EQ(waitKey(tk).charCode, Key::Enter);
  EXPECT_EQ(drained(told), "A.TX@: " + prompt + "\nB\\033.TX@: " + prompt + "\nNAME: ab\n");
}

// What is told of a question is the question alone: its row from the nearest frame
// to the left of the cursor up to the cursor, without what other fields or the text
// under a popup leave on the row.
TEST(QuestionText, IsTheQuestionAlone) {
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> cells;  // column, text on row 10
    int cursorColumn;
    const char* told;
  } cases[] = {
      {"the offset popup over a field that has its answer",
       {{9, "\xba"}, {18, "\xb3 Offset How Many Spaces? (0 to 9):  \xb3...:  Yes"}},
       54,
       "Offset How Many Spaces? (0 to 9):"},
      {"a field of the form, answers after it",
       {{9, "\xba"}, {18, "INSERT A PAGE OFFSET? (Y/N)....:"}, {64, "Yes"}, {74, "\xba"}},
       64,
       "INSERT A PAGE OFFSET? (Y/N)....:"},
      {"no frame on the row",
       {{28, "Hit ANY Key To Continue..."}},
       54,
       "Hit ANY Key To Continue..."},
      {"the cursor at the start of its row", {{1, "x"}}, 1, ""},
      {"only a frame before the cursor", {{9, "\xba   "}}, 13, ""},
      {"glyphs beyond ASCII", {{3, "\x82t\xe9"}}, 6, "\u00e9t\u0398"},
  };
  for (const auto& c : cases) {
    ScreenModel model;
    for (const auto& [column, text] : c.cells) put(model, 10, column, text);
    model.cursor.row = 10;
    model.cursor.column = c.cursorColumn;
    EXPECT_EQ(questionText(model), c.told) << c.name;
  }
}

// Such a terminal hands a whole line over: the first key of a line answers and the
// rest of it, its end included, is dropped, so that the line end answers nothing.
// Outside a question (the name field) every key counts.
TEST_F(HeadlessInput, AtALineTerminalAnAnswerTakesItsWholeLine) {
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  HeadlessConsole console(readEnd(), -1);
  console.tellQuestionsTo(told[1]);
  Toolkit tk{console};
  tk.model = modelAsking(13, "CORRECT? (Y/N):");
  feed("yes\n\nnope\r\nq\nname\n");
  console.questionShown("");
  EXPECT_EQ(waitKey(tk).charCode, 'y');
  console.questionAnswered();
  console.questionShown("");
  EXPECT_EQ(waitKey(tk).charCode, Key::Enter);  // an empty line is Enter
  console.questionAnswered();
  console.questionShown("");
  EXPECT_EQ(waitKey(tk).charCode, 'n');
  console.questionAnswered();
  console.questionShown("");
  EXPECT_EQ(waitKey(tk).charCode, 'q');  // the CR LF of "nope" went with it
  console.questionAnswered();
  for (char c : std::string("name")) EXPECT_EQ(waitKey(tk).charCode, c);
  EXPECT_EQ(waitKey(tk).charCode, Key::Enter);
  drained(told);
}

// Input from a pipe or a file holds answers given in advance: a question throws
// nothing of it away, and every byte is a key.
TEST_F(HeadlessInput, ScriptedInputIsNeverDiscarded) {
  HeadlessConsole console(readEnd(), -1);
  Toolkit tk{console};
  feed("yes\n");
  for (char c : std::string("yes")) {
    console.questionShown("A.TX@");
    EXPECT_EQ(waitKey(tk).charCode, c);
    console.questionAnswered();
  }
  EXPECT_EQ(waitKey(tk).charCode, Key::Enter);
}

TEST(HeadlessFinish, AFailedFinalScreenIsReported) {
  ScreenModel model;
  model.at(1, 1).code = 'x';
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  HeadlessConsole console(-1, full);
  console.finish(model);
  EXPECT_EQ(console.finishError(), ENOSPC);
  close(full);
  int null = open("/dev/null", O_WRONLY);
  HeadlessConsole fine(-1, null);
  fine.finish(model);
  EXPECT_EQ(fine.finishError(), 0);
  close(null);
}
