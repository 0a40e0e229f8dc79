#include "run/command_line.h"

#include <utility>

#include "ascii/ascii_case.h"
#include "platform/file_error.h"
#include "platform/path_kind.h"
#include "run/long_options.h"
#include "text/text_ops.h"

namespace {

// The cast matters where char is signed: bytes from 128 up would be negative and count as blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr const char* UsageHint = "; try 'linesweep --help'";

// A word of the options: it begins with "-", and is not the filter ("-", "-/E").
bool isOptionWord(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && argument[1] != '/';
}

// The line for an option word that cannot be run here. Help and version are command
// lines of their own; among other words they would be taken for names and the rest
// converted.
std::string optionError(const std::string& argument) {
  const bool wholeLineOnly =
      argument == "--help" || argument == "-h" || argument == "--version" || argument == "-V";
  return "linesweep: " + shownEscaped(argument) +
         (wholeLineOnly ? " must be the whole command line" : " is no option") + UsageHint;
}

// A name after "--": a path, or a DOS name upper-cased and trimmed, no switches in it.
RunName nameAfterOptions(const std::string& argument, const IsPath& isPath) {
  if (isPath(argument)) return RunName{argument, NameSource::Path};
  std::string word = argument;
  upperAsciiInPlace(word);
  trimBlanks(word);
  return RunName{word, NameSource::DosName};
}

// A name read by the rules of words: "-" is the filter.
RunName dosNameOf(std::string text) {
  const bool filter = text.size() == 1 && text[0] == '-';
  const NameSource source = filter ? NameSource::Filter : NameSource::DosName;
  return RunName{std::move(text), source};
}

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
  trimBlanks(text);

  setSwitches(text, settings, options);
  return text.substr(0, text.find('/'));
}

CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings,
                               const IsPath& isPath) {
  CommandWords words;
  if (arguments.size() == 1) {
    const std::string& argument = arguments.front();
    if (argument == "--") return words;
    if (isOptionWord(argument)) {
      words.error = optionError(argument);
      return words;
    }
    if (argument != "-" && isPath(argument)) {
      words.names.push_back(RunName{argument, NameSource::Path});
      return words;
    }
    std::string fileSpec = parseCommandLine(argument, settings, &words.options);
    if (!fileSpec.empty()) words.names.push_back(dosNameOf(std::move(fileSpec)));
    return words;
  }
  // The long options become their switch words, "--" and what follows it names.
  OptionWords read = readOptionWords(arguments);
  if (!read.error.empty()) {
    words.error = std::move(read.error);
    return words;
  }
  words.options.outputDir = std::move(read.outputDir);
  for (const std::string& argument : read.words) {
    if (argument.empty()) continue;
    if (argument != "-" && isPath(argument)) {
      words.names.push_back(RunName{argument, NameSource::Path});
      continue;
    }
    std::string word = argument;
    upperAsciiInPlace(word);
    trimBlanks(word);
    if (std::string bad = badSwitchIn(word); !bad.empty()) {
      if (words.error.empty()) {
        words.error = "linesweep: no switch " + shownEscaped(bad);
        // A word with "/" that is no path reads as a name with switches attached.
        if (word[0] != '/') words.error += " (and no file " + shownEscaped(argument) + ")";
        words.error += UsageHint;
      }
      continue;
    }
    setSwitches(word, settings, &words.options);
    std::string name = word.substr(0, word.find('/'));
    if (!name.empty()) words.names.push_back(dosNameOf(std::move(name)));
  }
  for (const std::string& argument : read.names)
    if (!argument.empty()) words.names.push_back(nameAfterOptions(argument, isPath));
  return words;
}

CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings) {
  return parseCommandWords(arguments, settings, isWrittenPath);
}
