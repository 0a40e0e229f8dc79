/*
 * Builds the text of the report by joining the fields of one record in a fixed order; counts and
 * sizes go through groupedNumber, so they are grouped as in the /V lines.
 */
#include "run/dry_run_report.h"

#include "run/file_report.h"

namespace {

std::string counted(int64_t count, const char* one, const char* many) {
  return groupedNumber(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string reportLine(const ReportLine& line) {
  // A refused line needs only input and refused filled in, since nothing else of the record is
  // read.
  if (!line.refused.empty()) return line.input + ": " + line.refused;
  std::string text = line.input + " -> " + line.output + ": " + line.kind + ", ";
  // An error also drops the notes, because the return comes before the loop that adds them.
  if (!line.error.empty()) return text + line.error;
  text += line.lineEnds + ", " + counted(line.lines, "line", "lines") + ", " +
          groupedNumber(line.inputBytes) + " -> " + groupedNumber(line.outputBytes) + " bytes, " +
          (line.replaces ? "replaces" : "new");
  for (const std::string& note : line.notes) text += "; " + note;
  return text;
}

std::string reportTotals(const ReportTotals& totals) {
  return counted(totals.files, "file", "files") + ", " + groupedNumber(totals.refused) +
         " refused, " + counted(totals.errors, "error", "errors") + ": " +
         groupedNumber(totals.inputBytes) + " -> " + groupedNumber(totals.outputBytes) + " bytes";
}
