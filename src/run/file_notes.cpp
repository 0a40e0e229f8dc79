/*
 * Words the notes with singular and plural forms chosen by the count; only fileNote adds the
 * program's prefix and the escaped name, so the bare texts can be reused in other lines.
 */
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
  // The word "text" is added for UTF-16 alone; "binary" gives "binary, skipped".
  return kindName == "UTF-16" ? "UTF-16 text, skipped" : std::string(kindName) + ", skipped";
}

std::string fileNote(const std::string& inputName, const std::string& text) {
  return "linesweep: " + shownEscaped(inputName) + ": " + text;
}
