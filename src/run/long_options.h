#pragma once
// The long options of a command line of several words: each stands for a DOS switch
// (--unix for /U, --insert-offset=5 for /I5) or, --output-dir, for the folder of the
// outputs, which has no DOS form. "--" ends the options. They are spelled out in full
// and in lower case, as GNU tools take them; no abbreviation is taken, so that adding
// an option never changes what an old command line means.

#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an option takes after "=" or as the next word.
enum class OptionValue {
  None,
  Digit,   // one digit 0-9, the n of /In and /Rn
  Folder,  // a folder, not empty
};

struct LongOption {
  std::string_view name;        // without the leading "--"
  OptionValue value;            //
  std::string_view switchWord;  // the DOS switch word it stands for ("/I": the digit follows)
};

// Every long option, in the order the usage text lists them.
std::span<const LongOption> longOptions();

enum class WordKind {
  NotAnOption,   // a name or a DOS switch word ("-" and "-/E" are the filter)
  Switch,        // text holds its DOS switch word: "/U", "/I5"
  OutputFolder,  // text holds the folder
  EndOfOptions,  // "--"
  Error,         // text holds the line for standard error
};

struct OptionWord {
  WordKind kind = WordKind::NotAnOption;
  std::string text;
  bool tookNext = false;  // the value was the next word (--insert-offset 5)
};

// Reads one word of the command line; `next` is the word after it, if any, which an
// option that takes a value and has no "=" takes as its value (unless it begins with
// "-": --output-dir --unix is a mistake more often than a folder).
OptionWord readOptionWord(std::string_view word, const std::string* next);

// The arguments of a run of several words, read for options up to "--".
struct OptionWords {
  std::vector<std::string> words;  // each long option as its DOS switch word, others as given
  std::vector<std::string> names;  // the words after "--": names, whatever they begin with
  std::string outputDir;           // --output-dir, the last one given; empty when none
  std::string error;               // the first option that does not exist; empty when none
};

OptionWords readOptionWords(const std::vector<std::string>& arguments);
