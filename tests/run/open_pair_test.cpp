// The end of one file's output: a name taken while the file was converted is replaced
// only when the user agrees, and a stop signal at the end still stops the run.

#include "run/open_pair.h"

#include <filesystem>

#include "line_calls.h"
#include "platform/stop_signal.h"
#include "run/run_plan.h"
#include "run_fixture.h"

namespace {

class OpenPairTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    writeFile("A.TXT", "text\r\n");
  }
  void TearDown() override {
    StopSignal = 0;
    RunFixture::TearDown();
  }
  // Opens A.TXT -> A.TX@ as a new output and writes its line.
  void convertNew(OpenPair& pair) {
    openPair(pair, jobForPath(RunPlan{}, "A.TXT"), "A.TX@", OutputPlacement::New);
    writeLine(*pair.output, "text");
  }
  std::size_t entries() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) count += entry.exists();
    return count;
  }
};

TEST_F(OpenPairTest, ANameTakenMeanwhileIsReplacedOnlyOnAYes) {
  struct Case {
    const char* label;
    bool questionGiven;
    bool answer;
    OutputEnd end;
    const char* left;  // what A.TX@ holds afterwards
  } cases[] = {
      {"yes", true, true, OutputEnd::Placed, "text\r\n"},
      {"no", true, false, OutputEnd::Kept, "theirs"},
      {"nobody to ask", false, false, OutputEnd::Kept, "theirs"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("A.TX@");
    OpenPair pair;
    convertNew(pair);
    writeFile("A.TX@", "theirs");
    int asked = 0;
    ReplaceQuestion question = [&] {
      ++asked;
      return c.answer;
    };
    EXPECT_EQ(finishOutput(pair, c.questionGiven ? question : ReplaceQuestion{}), c.end) << c.label;
    EXPECT_EQ(asked, c.questionGiven ? 1 : 0) << c.label;
    EXPECT_EQ(readFile("A.TX@"), c.left) << c.label;
    EXPECT_EQ(entries(), 2u) << c.label << ": no copy left";
  }
}

TEST_F(OpenPairTest, AFreeNameAsksNothing) {
  OpenPair pair;
  convertNew(pair);
  EXPECT_EQ(finishOutput(pair,
                         [] {
                           ADD_FAILURE() << "asked about a free name";
                           return false;
                         }),
            OutputEnd::Placed);
  EXPECT_EQ(readFile("A.TX@"), "text\r\n");
}

TEST_F(OpenPairTest, AStopAtTheEndStopsTheRun) {
  // Before the rename: the copy goes and nothing is made.
  {
    OpenPair pair;
    convertNew(pair);
    pair.output->close();
    StopSignal = SIGTERM;
    try {
      finishOutput(pair);
      ADD_FAILURE() << "the stop was swallowed";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.exitCode(), 143);
    }
    EXPECT_FALSE(std::filesystem::exists("A.TX@"));
    EXPECT_EQ(entries(), 1u);
  }
  StopSignal = 0;
  // Unwinding after a stop in the middle leaves no output either.
  {
    OpenPair pair;
    convertNew(pair);
  }
  EXPECT_FALSE(std::filesystem::exists("A.TX@"));
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
