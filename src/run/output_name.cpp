/*
 * Builds an output name from everything through one dot, up to two characters after it, and '@'.
 */
#include "run/output_name.h"

namespace {

std::string outputNameAfter(std::string_view name, std::string_view::size_type dot) {
  // With no dot, kept is 0: README gives RE@.
  std::string_view::size_type kept = dot == std::string_view::npos ? 0 : dot + 1;
  std::string result(name.substr(0, kept));
  result += name.substr(kept, 2);
  result += '@';
  return result;
}

}  // namespace

std::string deriveOutputName(std::string_view name) { return outputNameAfter(name, name.find('.')); }

// The last dot counts here: a.b.txt gives a.b.tx@.
std::string deriveFoundOutputName(std::string_view foundName) {
  return outputNameAfter(foundName, foundName.rfind('.'));
}
