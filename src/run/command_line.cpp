#include "run/command_line.h"

#include "text/text_ops.h"
#include "toolkit/ascii_case.h"

std::string joinCommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (&argument != &arguments.front()) tail += ' ';
    tail += argument;
  }
  return tail;
}

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

void parseCommandLine(std::string_view argumentText, RunSettings& settings) {
  std::string::size_type start = argumentText.find_first_not_of(' ');
  std::string text(start == std::string_view::npos ? std::string_view{}
                                                   : argumentText.substr(start));
  upperAsciiInPlace(text);

  // The argument is meant to be one word: whatever follows a blank is what counts,
  // so "NAME.TXT /E" keeps only "/E" and a trailing blank keeps nothing.
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    if (isBlank(text[i])) {
      text.erase(0, i + 1);
      break;
    }
  }

  int length = 0;
  trimBlanks(text, 3, length);
  text.resize(static_cast<std::string::size_type>(length));

  settings.FileSpec = text.substr(0, text.find('/'));
  if (text.find("/E") != std::string::npos) settings.StripControls = true;
  if (text.find("/H") != std::string::npos) settings.ClearHighBit = true;
  if (text.find("/J") != std::string::npos) settings.Unjustify = true;
  if (text.find("/L") != std::string::npos) settings.LimitBlankLines = true;
}
