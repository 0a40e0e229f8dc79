#include "run/command_line.h"

#include <utility>

#include "ascii/ascii_case.h"
#include "platform/dos_search.h"
#include "platform/file_error.h"
#include "run/long_options.h"
#include "text/text_ops.h"

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void trimBothEnds(std::string& text) { text.resize(trimBlanks(text, TrimEnds::Both)); }

constexpr const char* UsageHint = "; try 'linesweep --help'";

}  // namespace

void setSwitches(std::string_view text, RunSettings& settings, RunOptions* options) {
  auto has = [&](const char* sw) { return text.find(sw) != std::string_view::npos; };
  if (has("/E")) settings.StripControls = true;
  if (has("/H")) settings.ClearHighBit = true;
  if (has("/J")) settings.Unjustify = true;
  if (has("/L")) settings.LimitBlankLines = true;
  if (has("/U")) settings.unixLines = true;
  if (has("/C")) settings.utf8Output = true;
  if (has("/W")) settings.wordStar = true;
  if (has("/P")) settings.paragraphs = true;
  if (options != nullptr) {
    if (has("/K")) options->keepDate = true;
    if (has("/V")) options->verbose = true;
    if (has("/Q")) options->quiet = true;
    if (has("/A")) options->autoKind = true;
    if (has("/N")) options->dryRun = true;
    if (has("/S")) options->recursive = true;
  }
  for (std::string_view::size_type at = text.find('/'); at != std::string_view::npos;
       at = text.find('/', at + 1)) {
    if (at + 1 >= text.size() || (text[at + 1] != 'I' && text[at + 1] != 'R')) continue;
    (text[at + 1] == 'I' ? settings.InsertOffset : settings.RemoveOffset) = true;
    char digit = at + 2 < text.size() ? text[at + 2] : '\0';
    settings.OffsetAmount = (digit >= '0' && digit <= '9') ? digit - '0' : 0;
  }
}

std::string badSwitchIn(std::string_view word) {
  std::string_view::size_type at = word.find('/');
  while (at != std::string_view::npos) {
    std::string_view::size_type next = word.find('/', at + 1);
    std::string_view part = word.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    bool known = part.size() == 1 &&
                 std::string_view("EHJLUCKVQIRWPANS").find(part[0]) != std::string_view::npos;
    if (part.size() == 2 && (part[0] == 'I' || part[0] == 'R') && part[1] >= '0' && part[1] <= '9')
      known = true;
    if (!known) return "/" + std::string(part);
    at = next;
  }
  return {};
}

std::string parseCommandLine(std::string_view argumentText, RunSettings& settings,
                             RunOptions* options) {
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

  setSwitches(text, settings, options);
  return text.substr(0, text.find('/'));
}

CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings,
                               const NamesFile& namesFile) {
  CommandWords words;
  if (arguments.size() == 1) {
    if (arguments.front() != "-" && namesFile(arguments.front())) {
      words.names.push_back(RunName{arguments.front(), true});
      return words;
    }
    std::string fileSpec = parseCommandLine(arguments.front(), settings, &words.options);
    if (!fileSpec.empty()) words.names.push_back(RunName{std::move(fileSpec), false});
    return words;
  }
  OptionWords read = readOptionWords(arguments);
  if (!read.error.empty()) {
    words.error = std::move(read.error);
    return words;
  }
  words.options.outputDir = std::move(read.outputDir);
  for (const std::string& argument : read.words) {
    if (argument != "-" && !argument.empty() && namesFile(argument)) {
      words.names.push_back(RunName{argument, true});
      continue;
    }
    std::string word = argument;
    upperAsciiInPlace(word);
    trimBothEnds(word);
    if (std::string bad = badSwitchIn(word); !bad.empty()) {
      if (words.error.empty()) {
        words.error = "linesweep: no switch " + shownEscaped(bad);
        // A path with "/" that names no file reads as a name with switches attached.
        if (word[0] != '/') words.error += " (and no file " + shownEscaped(argument) + ")";
        words.error += UsageHint;
      }
      continue;
    }
    setSwitches(word, settings, &words.options);
    std::string name = word.substr(0, word.find('/'));
    if (!name.empty()) words.names.push_back(RunName{name, false});
  }
  // After "--" a word is a name, switches or not: the file it names, or a DOS name.
  for (const std::string& argument : read.names) {
    if (argument.empty()) continue;
    if (namesFile(argument)) {
      words.names.push_back(RunName{argument, true});
      continue;
    }
    std::string name = argument;
    upperAsciiInPlace(name);
    trimBothEnds(name);
    words.names.push_back(RunName{std::move(name), false});
  }
  return words;
}

CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings) {
  return parseCommandWords(arguments, settings, namesRegularFile);
}
