#include "text/kind_reading.h"

namespace {

// The reading switches a kind decides: bit 7 cleared, WordStar's reading, UTF-8 out.
void clearKindSwitches(RunSettings& settings) {
  settings.ClearHighBit = false;
  settings.wordStar = false;
  settings.utf8Output = false;
}

bool anyKindSwitch(const RunSettings& settings) {
  return settings.ClearHighBit || settings.wordStar || settings.utf8Output;
}

}  // namespace

KindReading readingForKind(FileKind kind, const RunSettings& given, bool autoKind) {
  KindReading reading;
  reading.settings = given;
  RunSettings& settings = reading.settings;
  if (!autoKind) {
    if (kind == FileKind::Utf8 && anyKindSwitch(given)) {
      // Clearing bit 7 would turn its letters into control bytes, and /C would encode
      // them a second time.
      clearKindSwitches(settings);
      reading.alreadyUtf8 = true;
      reading.dropByteOrderMark = given.utf8Output;
    }
    return reading;
  }
  clearKindSwitches(settings);
  settings.unixLines = true;
  switch (kind) {
    case FileKind::Utf16:
    case FileKind::Binary: reading.refused = true; break;
    case FileKind::Utf8: reading.dropByteOrderMark = true; break;
    case FileKind::WordStar:
      // Its print codes and dot commands go, its extended characters come out as UTF-8.
      settings.wordStar = true;
      settings.utf8Output = true;
      break;
    case FileKind::Cp437: settings.utf8Output = true; break;
  }
  return reading;
}
