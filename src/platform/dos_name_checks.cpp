/*
 * Plain tests on the end of the text, with an empty name passing both.
 */
#include "platform/dos_name_checks.h"

bool endsInBadWildcard(std::string_view fileSpec) {
  return !fileSpec.empty() && (fileSpec.back() == '*' || fileSpec.back() == '?');
}

bool endsInExecutableName(std::string_view fileSpec) {
  return fileSpec.ends_with(".EXE") || fileSpec.ends_with(".COM");
}
