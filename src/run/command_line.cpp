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

void trimBothEnds(std::string& text) {
  int length = 0;
  trimBlanks(text, 3, length);
  text.resize(static_cast<std::string::size_type>(length));
}

}  // namespace

void setSwitches(std::string_view text, RunSettings& settings) {
  if (text.find("/E") != std::string_view::npos) settings.StripControls = true;
  if (text.find("/H") != std::string_view::npos) settings.ClearHighBit = true;
  if (text.find("/J") != std::string_view::npos) settings.Unjustify = true;
  if (text.find("/L") != std::string_view::npos) settings.LimitBlankLines = true;
  if (text.find("/U") != std::string_view::npos) settings.UnixLines = true;
  if (text.find("/C") != std::string_view::npos) settings.Utf8Output = true;
  for (std::string_view::size_type at = text.find('/'); at != std::string_view::npos;
       at = text.find('/', at + 1)) {
    if (at + 1 >= text.size() || (text[at + 1] != 'I' && text[at + 1] != 'R')) continue;
    (text[at + 1] == 'I' ? settings.InsertOffset : settings.RemoveOffset) = true;
    char digit = at + 2 < text.size() ? text[at + 2] : '\0';
    settings.OffsetAmount = (digit >= '0' && digit <= '9') ? digit - '0' : 0;
  }
}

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
  trimBothEnds(text);

  settings.FileSpec = text.substr(0, text.find('/'));
  setSwitches(text, settings);
}

std::vector<std::string> parseCommandWords(const std::vector<std::string>& arguments,
                                           RunSettings& settings) {
  std::vector<std::string> names;
  if (arguments.size() == 1) {
    parseCommandLine(arguments.front(), settings);
    if (!settings.FileSpec.empty()) names.push_back(settings.FileSpec);
    return names;
  }
  for (const std::string& argument : arguments) {
    std::string word = argument;
    upperAsciiInPlace(word);
    trimBothEnds(word);
    setSwitches(word, settings);
    std::string name = word.substr(0, word.find('/'));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}
