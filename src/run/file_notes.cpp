#include "run/file_notes.h"

#include "platform/file_error.h"
#include "run/file_report.h"

std::string lfAsDataText(int64_t count) {
  return groupedNumber(count) + (count == 1 ? " LF byte" : " LF bytes") +
         " inside lines; /U reads them as line ends";
}

std::string afterEndMarkText(int64_t count) {
  return groupedNumber(count) + (count == 1 ? " byte" : " bytes") +
         " after the end mark (Ctrl-Z) " + (count == 1 ? "was" : "were") + " not converted";
}

std::string alreadyUtf8Text() { return "already UTF-8; /C /H not applied"; }

std::string refusedKindText(std::string_view kindName) {
  return kindName == "UTF-16" ? "UTF-16 text, skipped" : std::string(kindName) + ", skipped";
}

std::string fileNote(const std::string& inputName, const std::string& text) {
  return "linesweep: " + shownEscaped(inputName) + ": " + text;
}

std::vector<std::string> fileNoteTexts(const FileReading& reading, const InputCounts& counts) {
  std::vector<std::string> notes;
  if (reading.reading.alreadyUtf8) notes.push_back(alreadyUtf8Text());
  if (counts.lfAsData > 0) notes.push_back(lfAsDataText(counts.lfAsData));
  if (counts.afterEndMark > 0) notes.push_back(afterEndMarkText(counts.afterEndMark));
  return notes;
}

std::string longNamesNote(const std::string& pattern, const std::string& folder, size_t count) {
  // The shell's form: '/' between folders, the letters as a Linux user types them.
  std::string shellForm = pattern;
  for (char& c : shellForm) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const int64_t many = static_cast<int64_t>(count);
  return "linesweep: '" + shownEscaped(pattern) +
         "' matches DOS 8.3 names only: " + groupedNumber(many) +
         (count == 1 ? " longer name in " : " longer names in ") + shownEscaped(folder) +
         (count == 1 ? " was" : " were") + " left; give them as the shell expands " +
         shownEscaped(shellForm);
}
