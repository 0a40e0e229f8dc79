// The file set tells why it ended.
#include "run/file_set.h"

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"
#include "toolkit/screen_text.h"

namespace {

using FileSet = RunFixture;

TEST_F(FileSet, NothingMatchedAfterThePopupWithBothNamesEmptied) {
  RunState run;
  run.FileSpec = "NOPE.TXT";
  run.OutputName = "NOPE.TX@";
  console.pushText("N");  // answers the popup
  EXPECT_EQ(convertFileSet(tk, run), FileSetEnd::NothingMatched);
  ASSERT_EQ(console.screensAtKeys.size(), 1u);
  EXPECT_NE(
      rowText(console.screensAtKeys[0], 22).find(" UNABLE TO LOCATE \"NOPE.TXT\" INPUT FILE: "),
      std::string::npos);
  // The output name was set before the call, so this shows that the call itself clears it when
  // nothing is found.
  EXPECT_EQ(run.FileSpec, "");
  EXPECT_EQ(run.OutputName, "");
  EXPECT_FALSE(run.pair.isOpen());
  EXPECT_EQ(console.keysLeft(), 0u);
}

TEST_F(FileSet, NoMoreFilesAfterTheLastOneWithItsPairOpen) {
  writeFile("A.TXT", "a  \r\n");
  writeFile("B.TXT", "b\r\nbb\r\n");
  RunState run;
  run.FileSpec = "*.TXT";
  EXPECT_EQ(convertFileSet(tk, run), FileSetEnd::NoMoreFiles);
  EXPECT_EQ(run.FoundName, "B.TXT");
  EXPECT_EQ(run.OutputName, "B.TX@");
  // The count belongs to B.TXT alone; one carried over from A.TXT would make it 3.
  EXPECT_EQ(run.pipeline.LineCount, 2);
  // The last pair stays open for the caller: gatherSummaryFigures takes the sizes from it and then
  // closes it.
  EXPECT_TRUE(run.pair.isOpen());
  EXPECT_EQ(readFile("A.TX@"), "a\r\n");
  // The output is already complete under its own name although the pair is still open.
  EXPECT_EQ(readFile("B.TX@"), "b\r\nbb\r\n");
  EXPECT_TRUE(console.screensAtKeys.empty());  // nothing was asked
}

}  // namespace
