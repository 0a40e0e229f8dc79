/*
 * Both derivations share one helper and differ only in which dot they hand it; the preview picks
 * between them by whether the last part holds a pattern or fits 8.3.
 */
#include "platform/dos_output_name.h"

#include "platform/dos_search.h"

namespace {

std::string outputNameAfter(std::string_view name, std::string_view::size_type dot) {
  // Without a dot nothing is kept whole, so README gives RE@. After a final dot `kept` equals the
  // size, which substr accepts: "A." gives "A.@".
  std::string_view::size_type kept = dot == std::string_view::npos ? 0 : dot + 1;
  std::string result(name.substr(0, kept));
  result += name.substr(kept, 2);
  result += '@';
  return result;
}

}  // namespace

std::string deriveOutputName(std::string_view name) {
  return outputNameAfter(name, name.find('.'));
}

std::string deriveFoundOutputName(std::string_view foundName) {
  return outputNameAfter(foundName, foundName.rfind('.'));
}

std::string previewOutputName(std::string_view typed) {
  std::string_view::size_type slash = typed.rfind('\\');
  std::string_view last = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
  if (typed.find_first_of("*?") != std::string_view::npos || fitsDosName(std::string(last)))
    return deriveOutputName(typed);
  return std::string(typed.substr(0, typed.size() - last.size())) + deriveFoundOutputName(last);
}
