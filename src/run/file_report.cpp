/*
 * Builds the /V lines, and supplies the digit grouping that the notes and the dry-run report
 * share.
 */
#include "run/file_report.h"

#include "platform/file_error.h"

std::string groupedNumber(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Working from the right keeps the positions still to come valid: 1204567 becomes 1204,567 and
  // then 1,204,567. The test at > 3 stops a comma from landing in front of 123.
  for (std::string::size_type at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return value < 0 ? "-" + digits : digits;
}

std::string convertedReport(const std::string& input, const std::string& output, int64_t linesRead,
                            int64_t linesWritten, int64_t inputBytes, int64_t outputBytes,
                            std::string_view kind, const std::vector<std::string>& notes) {
  std::string lines = groupedNumber(linesRead);
  if (linesWritten != linesRead) lines += " -> " + groupedNumber(linesWritten);
  // The singular needs both counts to be 1, so a single line that was dropped reads "1 -> 0
  // lines".
  lines += linesRead == 1 && linesWritten == 1 ? " line" : " lines";
  std::string text = "linesweep: " + shownEscaped(input) + " -> " + shownEscaped(output) + ": ";
  if (!kind.empty()) text += std::string(kind) + ", ";
  text += lines + ", " + groupedNumber(inputBytes) + " -> " + groupedNumber(outputBytes) + " bytes";
  for (const std::string& note : notes) text += "; " + note;
  return text;
}

std::string keptReport(const std::string& input, const std::string& output) {
  return "linesweep: " + shownEscaped(input) + ": kept " + shownEscaped(output) + " (not replaced)";
}
