// The plan turns each source of files into jobs: a DOS name is resolved to a path
// once, and the output is named from the file's own name.

#include "run/run_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"

namespace {

using RunPlanTest = RunFixture;

// A pattern's file is opened at the path its search resolved, and shown with the
// folder part as typed; a path as written is both; every output lands here.
TEST_F(RunPlanTest, EachSourceGivesTheInputsPathAndTheNamesShown) {
  writeFile("sub/Docs/a.txt", "");
  writeFile("my.report.txt", "");
  RunPlan plan;
  SearchRecord search;
  ASSERT_EQ(findFirst(search, "SUB\\DOCS\\*.TXT", 0, &plan.listings), SearchFound);
  const struct {
    FileJob job;
    const char* inputPath;
    const char* inputName;
    const char* foundName;
    const char* outputName;
  } cases[] = {
      {jobForFound(plan, "SUB\\DOCS\\*.TXT", search), "sub/Docs/a.txt", "SUB\\DOCS\\a.txt", "a.txt",
       "a.tx@"},
      {jobForPath(plan, "./my.report.txt"), "./my.report.txt", "./my.report.txt", "my.report.txt",
       "my.report.tx@"},
      {jobForPath(plan, "odd\\name.t"), "odd\\name.t", "odd\\name.t", "odd\\name.t",
       "odd\\name.t@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputName);
    EXPECT_EQ(c.job.inputPath, c.inputPath);
    EXPECT_EQ(c.job.inputName, c.inputName);
    EXPECT_EQ(c.job.foundName, c.foundName);
    EXPECT_EQ(c.job.outputName, c.outputName);
    EXPECT_EQ(c.job.outputFolder, "");
    EXPECT_EQ(c.job.placement, Placement::InCurrentFolder);
  }
}

// What the run wrote is known by its path without regard to case, with the name it
// has on disk and the input it came from; another run knows nothing of it.
TEST_F(RunPlanTest, KnowsEveryOutputItWroteWhateverTheCase) {
  writeFile("REPORT.TX@", "");
  RunPlan plan;
  const FileJob first = jobForPath(plan, "REPORT.TXT");
  const DosLookup written = lookUpOutput(plan, first);
  EXPECT_EQ(writtenBefore(plan, written), nullptr);
  noteWritten(plan, first, written);
  const FileJob second = jobForPath(plan, "report.txt");
  const DosLookup again = lookUpOutput(plan, second);
  EXPECT_EQ(again.path, "REPORT.TX@");  // the name on disk, found case-blind
  EXPECT_EQ(shownOnDisk(second, again), "REPORT.TX@");
  const WrittenOutput* earlier = writtenBefore(plan, again);
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->onDisk, "REPORT.TX@");
  EXPECT_EQ(earlier->inputName, "REPORT.TXT");
  EXPECT_NE(writtenBefore(plan, DosLookup{"report.tx@"}), nullptr);
  RunPlan other;
  EXPECT_EQ(writtenBefore(other, again), nullptr);
}

TEST(OwnOutputName, IsANameWhoseOutputIsItself) {
  const struct {
    const char* name;
    bool own;
  } cases[] = {
      {"A.TX@", true}, {"RE@", true},    {"my.report.tx@", true}, {"a.t@", false},
      {"R@", false},   {"A.TXT", false}, {"A.TX@.TXT", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOwnOutputName(c.name), c.own) << c.name;
}

}  // namespace
