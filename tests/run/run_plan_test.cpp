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

// Each job knows its source: the run's one name (a path, a name or a pattern) is
// converted as given, while several names, a pattern that takes its folder whole and
// a walk down a tree pass the program's own outputs over.
TEST_F(RunPlanTest, OwnOutputsArePassedOverWhereTheSourceHandsThemOver) {
  writeFile("A.TXT", "");
  writeFile("A.TX@", "");
  RunPlan one;
  one.names = {RunName{"A.TX@"}};
  RunPlan several;
  several.names = {RunName{"A.TXT"}, RunName{"A.TX@"}};
  // The search's file: A.TX@, for a name given in full and for the patterns.
  auto found = [](const RunPlan& plan, const std::string& pattern) {
    SearchRecord search;
    EXPECT_EQ(findFirst(search, pattern, 0, nullptr), SearchFound) << pattern;
    while (getFoundName(search) != "A.TX@") EXPECT_EQ(findNext(search), SearchFound) << pattern;
    return jobForFound(plan, pattern, search);
  };
  SearchRecord walked;
  ASSERT_EQ(findFirst(walked, "A.TX@", 0, nullptr), SearchFound);
  const struct {
    const char* what;
    FileJob job;
    JobSource source;
    bool passedOver;
  } cases[] = {
      {"one path", jobForPath(one, "./A.TX@"), JobSource::OneName, false},
      {"one name", found(one, "A.TX@"), JobSource::OneName, false},
      {"one pattern", found(one, "*.TX@"), JobSource::OneName, false},
      {"a folder taken whole", found(one, "*.*"), JobSource::FolderSurvey, true},
      {"a folder taken whole, by '?'", found(one, "A.TX?"), JobSource::FolderSurvey, true},
      {"a path among names", jobForPath(several, "./A.TX@"), JobSource::AmongNames, true},
      {"a name among names", found(several, "A.TX@"), JobSource::AmongNames, true},
      {"a walk down a tree", jobForWalked(one, "", "", walked), JobSource::FolderWalk, true},
      {"an input among names", jobForPath(several, "A.TXT"), JobSource::AmongNames, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.job.source, c.source) << c.what;
    EXPECT_EQ(passesOver(c.job), c.passedOver) << c.what;
  }
}

}  // namespace

TEST(OutputPlacement, TheOutputFolderFirstThenBesideWithATreeElseHere) {
  RunOptions options;
  EXPECT_EQ(placementFor(options), Placement::InCurrentFolder);
  options.recursive = true;
  EXPECT_EQ(placementFor(options), Placement::BesideInput);
  options.outputDir = "clean";
  EXPECT_EQ(placementFor(options), Placement::InOutputFolder);
  options.recursive = false;
  EXPECT_EQ(placementFor(options), Placement::InOutputFolder);
}

TEST(OutputPlacement, APathAsWrittenKeepsItsRelativeFoldersOnly) {
  const struct {
    const char* path;
    const char* kept;
  } cases[] = {
      {"B.TXT", ""},           {"./B.TXT", ""},          {"./a/B.TXT", "a"},
      {"a//b/./B.TXT", "a/b"}, {"a/../B.TXT", ""},       {"../x/B.TXT", ""},
      {"/home/a/B.TXT", ""},   {"a/..b/B.TXT", "a/..b"}, {"odd\\name.t", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(foldersKeptOf(c.path), c.kept) << c.path;
}

// Each placement names the output and its folder from the input: beside it in its own
// folder with the output-name rule, or in the folder named under the input's own name,
// in the subfolder that mirrors the input's folder below its source; the screens and
// /V show the output's folder whenever it is not the current one.
TEST_F(RunPlanTest, EachPlacementNamesTheOutputAndItsFolder) {
  writeFile("docs/old/a.txt", "");
  SearchRecord search;
  std::vector<std::string> subfolders;
  RunPlan beside;
  beside.placement = Placement::BesideInput;
  RunPlan inFolder;
  inFolder.placement = Placement::InOutputFolder;
  inFolder.outputFolders.root = "../clean";
  ASSERT_EQ(findInFolder(search, "docs/old", "*.TXT", subfolders, &beside.listings), SearchFound);
  const struct {
    FileJob job;
    const char* inputName;
    const char* outputName;
    const char* outputFolder;
    const char* shownOutput;
    const char* below;
  } cases[] = {
      {jobForWalked(beside, "DOCS\\old\\", "old", search), "DOCS\\old\\a.txt", "a.tx@", "docs/old",
       "DOCS\\old\\a.tx@", ""},
      {jobForPath(beside, "./docs/old/a.txt"), "./docs/old/a.txt", "a.tx@", "./docs/old",
       "./docs/old/a.tx@", ""},
      {jobForPath(beside, "a.txt"), "a.txt", "a.tx@", "", "a.tx@", ""},
      {jobForWalked(inFolder, "DOCS\\old\\", "old", search), "DOCS\\old\\a.txt", "a.txt",
       "../clean/old", "../clean/old/a.txt", "old"},
      {jobForWalked(inFolder, "DOCS\\", "", search), "DOCS\\a.txt", "a.txt", "../clean",
       "../clean/a.txt", ""},
      {jobForPath(inFolder, "./docs/old/a.txt"), "./docs/old/a.txt", "a.txt", "../clean/docs/old",
       "../clean/docs/old/a.txt", "docs/old"},
      {jobForPath(inFolder, "../x/a.txt"), "../x/a.txt", "a.txt", "../clean", "../clean/a.txt", ""},
      {jobForPath(inFolder, "/tmp/A.TX@"), "/tmp/A.TX@", "A.TX@", "../clean", "../clean/A.TX@", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shownOutput);
    EXPECT_EQ(c.job.inputName, c.inputName);
    EXPECT_EQ(shownInput(c.job), c.inputName);
    EXPECT_EQ(c.job.outputName, c.outputName);
    EXPECT_EQ(c.job.outputFolder, c.outputFolder);
    EXPECT_EQ(shownOutput(c.job), c.shownOutput);
    EXPECT_EQ(c.job.outputBelow, c.below);
  }
  EXPECT_EQ(jobForWalked(beside, "DOCS\\old\\", "old", search).inputPath, "docs/old/a.txt");
}

// An output is the same output however the path to its folder was spelt, so a run
// never replaces one it wrote through another spelling.
TEST_F(RunPlanTest, KnowsAnOutputWrittenWhateverTheSpellingOfItsFolder) {
  writeFile("docs/A.TXT", "");
  RunPlan plan;
  plan.placement = Placement::BesideInput;
  const FileJob first = jobForPath(plan, "./docs/A.TXT");
  noteWritten(plan, first, lookUpOutput(plan, first));
  const FileJob second = jobForPath(plan, "docs//a.txt");
  const WrittenOutput* earlier = writtenBefore(plan, lookUpOutput(plan, second));
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->onDisk, "./docs/A.TX@");
}
