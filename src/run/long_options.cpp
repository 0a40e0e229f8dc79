/*
 * Translates long options into the slash switches they stand for, so that whatever reads the
 * resulting words has only one form of switch to know. readOptionWords goes through the arguments
 * in order and readOptionWord judges each, looking at the following argument when an option needs
 * a value. Errors are returned as text rather than thrown.
 */
#include "run/long_options.h"

#include <array>

#include "platform/file_error.h"

namespace {

// An option with a digit gets it appended to its switch word, so --insert-offset=5 becomes "/I5".
// The output folder has no switch word, as valued returns it as a kind of its own.
constexpr std::array<LongOption, 17> Options{{
    {"strip-controls", OptionValue::None, "/E"},
    {"clear-high-bit", OptionValue::None, "/H"},
    {"unjustify", OptionValue::None, "/J"},
    {"limit-blank-lines", OptionValue::None, "/L"},
    {"insert-offset", OptionValue::Digit, "/I"},
    {"remove-offset", OptionValue::Digit, "/R"},
    {"unix", OptionValue::None, "/U"},
    {"utf8", OptionValue::None, "/C"},
    {"keep-date", OptionValue::None, "/K"},
    {"verbose", OptionValue::None, "/V"},
    {"quiet", OptionValue::None, "/Q"},
    {"wordstar", OptionValue::None, "/W"},
    {"paragraphs", OptionValue::None, "/P"},
    {"auto", OptionValue::None, "/A"},
    {"dry-run", OptionValue::None, "/N"},
    {"recursive", OptionValue::None, "/S"},
    {"output-dir", OptionValue::Folder, ""},
}};

constexpr std::string_view UsageHint = "; try 'linesweep --help'";

OptionWord errorWord(std::string_view shown, std::string_view what) {
  return OptionWord{WordKind::Error, "linesweep: " + shownEscaped(shown) + std::string(what) +
                                         std::string(UsageHint)};
}

// The "-" alone is standard input, "-/E" standard input with switches attached.
bool beginsAnOption(std::string_view word) {
  // A word without a leading dash, such as "/E" or a file name, is no option either and passes
  // through unchanged.
  return word.size() > 1 && word[0] == '-' && word[1] != '/';
}

// The name must match in full and in case: neither "--verb" nor "--Verbose" is found.
const LongOption* findOption(std::string_view name) {
  for (const LongOption& option : Options)
    if (option.name == name) return &option;
  return nullptr;
}

// Checks a value that came either after "=" or as the next word; tookNext tells the caller that
// the next word is used up.
OptionWord valued(const LongOption& option, std::string_view word, std::string_view value,
                  bool tookNext) {
  OptionWord read;
  read.tookNext = tookNext;
  if (option.value == OptionValue::Digit) {
    if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
      // As /I12: an offset is one digit, and a longer one is no switch.
      const std::string shown =
          tookNext ? std::string(word) + " " + std::string(value) : std::string(word);
      return errorWord(shown, ": the offset is one digit, 0-9");
    }
    read.kind = WordKind::Switch;
    read.text = std::string(option.switchWord) + value[0];
    return read;
  }
  if (value.empty()) return errorWord(word, " names no folder");
  read.kind = WordKind::OutputFolder;
  read.text = std::string(value);
  return read;
}

}  // namespace

std::span<const LongOption> longOptions() { return Options; }

OptionWord readOptionWord(std::string_view word, const std::string* next) {
  if (!beginsAnOption(word)) return {};
  if (word == "--") return OptionWord{WordKind::EndOfOptions, {}};
  // Help and version are command lines of their own; among other words they would be
  // taken for names and the rest converted.
  if (word == "--help" || word == "-h" || word == "--version" || word == "-V")
    return errorWord(word, " must be the whole command line");
  if (word.substr(0, 2) != "--") return errorWord(word, " is no option");

  const std::string_view::size_type equals = word.find('=');
  // For "--insert-offset=5" the "=" is at 15, so 13 characters are taken from position 2. Without
  // "=" the name runs to the end of the word.
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
  const LongOption* option = findOption(name);
  if (option == nullptr) return errorWord(word, " is no option");
  const std::string_view spelled = word.substr(0, 2 + name.size());

  if (option->value == OptionValue::None) {
    if (equals != std::string_view::npos)
      return errorWord(word, ": " + std::string(spelled) + " takes no value");
    return OptionWord{WordKind::Switch, std::string(option->switchWord)};
  }
  if (equals != std::string_view::npos)
    return valued(*option, word, word.substr(equals + 1), false);
  // A following word that looks like an option is not taken as the value, so "--output-dir
  // --quiet" is an error; a folder named "-x" has to be given as --output-dir=-x. A lone "-" is
  // accepted here.
  if (next == nullptr || beginsAnOption(*next) || next->empty())
    return errorWord(word, option->value == OptionValue::Digit
                               ? " needs a digit 0-9 (" + std::string(word) + "=N)"
                               : " needs a folder (" + std::string(word) + "=DIR)");
  return valued(*option, word, *next, true);
}

OptionWords readOptionWords(const std::vector<std::string>& arguments) {
  OptionWords read;
  for (std::vector<std::string>::size_type i = 0; i < arguments.size(); ++i) {
    const std::string* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    OptionWord word = readOptionWord(arguments[i], next);
    // Steps over the value so that it is not read again as a file name. The cases below that use
    // arguments[i] belong to words that take no value, so i still points at the word itself.
    if (word.tookNext) ++i;
    switch (word.kind) {
      case WordKind::NotAnOption: read.words.push_back(arguments[i]); break;
      case WordKind::Switch: read.words.push_back(std::move(word.text)); break;
      // A later --output-dir replaces an earlier one.
      case WordKind::OutputFolder: read.outputDir = std::move(word.text); break;
      case WordKind::EndOfOptions:
        // Everything after "--" is kept as names, even "--quiet" or "/E", and apart from words so
        // that it is not mistaken for switches.
        read.names.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
        return read;
      case WordKind::Error:
        // The first error is the one kept; reading goes on, but later errors do not replace it.
        if (read.error.empty()) read.error = std::move(word.text);
        break;
    }
  }
  return read;
}
