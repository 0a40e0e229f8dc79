#include "platform/dos_output_name.h"

#include "platform/dos_search.h"

namespace {

std::string outputNameAfter(std::string_view name, std::string_view::size_type dot) {
  std::string_view::size_type kept = dot == std::string_view::npos ? 0 : dot + 1;
  std::string result(name.substr(0, kept));
  result += name.substr(kept, 2);
  result += '@';
  return result;
}

}  // namespace

std::string deriveOutputName(std::string_view name) { return outputNameAfter(name, name.find('.')); }

std::string deriveFoundOutputName(std::string_view foundName) {
  return outputNameAfter(foundName, foundName.rfind('.'));
}

std::string previewOutputName(std::string_view spec) {
  std::string_view::size_type slash = spec.rfind('\\');
  std::string_view last = slash == std::string_view::npos ? spec : spec.substr(slash + 1);
  if (spec.find_first_of("*?") != std::string_view::npos || fitsDosName(std::string(last)))
    return deriveOutputName(spec);
  return std::string(spec.substr(0, spec.size() - last.size())) + deriveFoundOutputName(last);
}
