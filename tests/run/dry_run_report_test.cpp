// The report's lines and totals, and the notes' texts.

#include "run/dry_run_report.h"

#include <gtest/gtest.h>

#include "run/file_notes.h"

namespace {

// Pins the exact wording of report lines, the totals line and the per-file notes by comparing
// whole strings. The cases for file lines start from the record built here and change only the
// fields they are about, so a different value here shifts several expected texts at once. The note
// helpers supply bare text, which goes into a report line as it is or behind the program's and
// file's names through fileNote.
ReportLine converted() {
  ReportLine line;
  line.input = "A.TXT";
  line.output = "A.TX@";
  line.kind = "CP437";
  line.lineEnds = "CR LF";
  line.lines = 1204;
  line.inputBytes = 41233;
  line.outputBytes = 39870;
  line.replaces = true;
  return line;
}

TEST(DryRunReport, FileLines) {
  struct Case {
    const char* what;
    ReportLine line;
    const char* text;
  } cases[] = {
      {"replaces", converted(),
       "A.TXT -> A.TX@: CP437, CR LF, 1,204 lines, 41,233 -> 39,870 bytes, replaces"},
      {"new, one line",
       [] {
         ReportLine l = converted();
         l.replaces = false;
         // One line takes the singular, no bytes prints as 0, and 1234567 is grouped twice, as
         // 1,234,567.
         l.lines = 1;
         l.inputBytes = 0;
         l.outputBytes = 1234567;
         l.kind = "UTF-8";
         l.lineEnds = "LF";
         return l;
       }(),
       "A.TXT -> A.TX@: UTF-8, LF, 1 line, 0 -> 1,234,567 bytes, new"},
      {"with notes",
       [] {
         ReportLine l = converted();
         l.lineEnds = "mixed";
         // Notes follow in vector order, each after "; ". The first note holds a "; " of its own,
         // so the line can't be split back into notes there.
         l.notes = {lfAsDataText(12), afterEndMarkText(64)};
         return l;
       }(),
       "A.TXT -> A.TX@: CP437, mixed, 1,204 lines, 41,233 -> 39,870 bytes, replaces; 12 LF bytes "
       "inside lines; /U reads them as line ends; 64 bytes after the end mark (Ctrl-Z) were not "
       "converted"},
      {"refused",
       [] {
         ReportLine l = converted();
         l.kind = "UTF-16";
         // A refusal leaves only the input name and this text, though the output name and figures
         // are still set.
         l.refused = refusedKindText("UTF-16");
         return l;
       }(),
       "A.TXT: UTF-16 text, skipped"},
      {"an error in place of the figures",
       [] {
         ReportLine l = converted();
         // The names and the kind stay; the error takes the place of line ends, counts and
         // "replaces".
         l.error = "Illegal function call: a line of A.TXT is longer than 32,767 bytes";
         return l;
       }(),
       "A.TXT -> A.TX@: CP437, Illegal function call: a line of A.TXT is longer than 32,767 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportLine(c.line), c.text) << c.what;
}

// Fields run files, refused, errors, bytes in, bytes out. The last case passes 32 bits, so the
// byte sums must be 64-bit.
TEST(DryRunReport, Totals) {
  struct Case {
    ReportTotals totals;
    const char* text;
  } cases[] = {
      {{12, 2, 1, 812400, 790112}, "12 files, 2 refused, 1 error: 812,400 -> 790,112 bytes"},
      {{1, 0, 0, 5, 4}, "1 file, 0 refused, 0 errors: 5 -> 4 bytes"},
      {{0, 0, 0, 0, 0}, "0 files, 0 refused, 0 errors: 0 -> 0 bytes"},
      {{3000, 1000, 2, 3000000000LL, 2999999999LL},
       "3,000 files, 1,000 refused, 2 errors: 3,000,000,000 -> 2,999,999,999 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportTotals(c.totals), c.text);
}

TEST(FileNotes, Texts) {
  EXPECT_EQ(fileNote("A.TXT", lfAsDataText(12)),
            "linesweep: A.TXT: 12 LF bytes inside lines; /U reads them as line ends");
  EXPECT_EQ(lfAsDataText(1), "1 LF byte inside lines; /U reads them as line ends");
  EXPECT_EQ(fileNote("CAT.TXT", afterEndMarkText(64)),
            "linesweep: CAT.TXT: 64 bytes after the end mark (Ctrl-Z) were not converted");
  // The verb changes with the count too: "was" for 1, "were" for more.
  EXPECT_EQ(afterEndMarkText(1), "1 byte after the end mark (Ctrl-Z) was not converted");
  EXPECT_EQ(afterEndMarkText(12345), "12,345 bytes after the end mark (Ctrl-Z) were not converted");
  EXPECT_EQ(fileNote("A.TXT", alreadyUtf8Text()),
            "linesweep: A.TXT: already UTF-8; /C /H not applied");
  EXPECT_EQ(fileNote("A.TXT", refusedKindText("UTF-16")), "linesweep: A.TXT: UTF-16 text, skipped");
  // "binary" stands alone, where UTF-16 gets "text" after it.
  EXPECT_EQ(fileNote("B.BIN", refusedKindText("binary")), "linesweep: B.BIN: binary, skipped");
  // A name cannot drive the terminal.
  EXPECT_EQ(fileNote("a\x1b[2J.txt", alreadyUtf8Text()),
            "linesweep: a\\033[2J.txt: already UTF-8; /C /H not applied");
}

}  // namespace
