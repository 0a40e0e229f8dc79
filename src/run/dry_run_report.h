#pragma once
// The report of a run that converts nothing (/N): a line for each file saying what a
// run would do to it, and the totals. Plain records in, text out; the names come as
// they are shown (escaped by the caller).

#include <cstdint>
#include <string>
#include <vector>

struct ReportLine {
  std::string input;   // as shown
  std::string output;  // as shown
  std::string kind;    // fileKindName
  // Set when the kind refuses the file: refusedKindText, "UTF-16 text, skipped".
  std::string refused;
  // Set when the file failed: the error in place of the figures.
  std::string error;
  std::string lineEnds;  // lineEndsName
  int64_t lines = 0;     // written
  int64_t inputBytes = 0;
  int64_t outputBytes = 0;
  bool replaces = false;           // the output exists
  std::vector<std::string> notes;  // the notes' texts, without the name
};

// "A.TXT -> A.TX@: CP437, CR LF, 1,204 lines, 41,233 -> 39,870 bytes, replaces", then
// "; " and each note; "A.TXT: UTF-16 text, skipped" for a refused file;
// "A.TXT -> A.TX@: CP437, " and the error for a failed one.
std::string reportLine(const ReportLine& line);

struct ReportTotals {
  int64_t files = 0;  // every file found, refused and failed ones too
  int64_t refused = 0;
  int64_t errors = 0;
  int64_t inputBytes = 0;  // of the files with figures
  int64_t outputBytes = 0;
};

// "12 files, 2 refused, 1 error: 812,400 -> 790,112 bytes"
std::string reportTotals(const ReportTotals& totals);
