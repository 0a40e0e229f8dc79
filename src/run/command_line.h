#pragma once
// The command line. A word that is a path (it names an existing file of any kind as the
// shell gives it: docs/IN.TXT, "$PWD/a.txt", 'my file.txt', ./a.txt from find
// -execdir, src/h; or its text before a later "/" names an existing folder:
// /usr/share/A.TXT) is that path, taken literally, before any other rule. Otherwise
// one argument is the command tail, a file name or pattern with switches attached
// (REPORT.TXT/E/H); several arguments are words the shell has split or a wildcard it
// has expanded, each a name (switches optionally attached) or, when it begins with
// "/", switches only. A word that begins with "-" is an option ("-" alone and "-/..."
// are the filter): among several words a long option (--unix) is read as its DOS
// switch; "--" ends the options.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_options.h"
#include "text/run_settings.h"

// Where the files of a name come from.
enum class NameSource {
  DosName,  // a name or pattern, searched by the DOS rules
  Path,     // a path as written: the file it names, or refused
  Filter,   // "-": standard input to standard output
};

// One name of the run.
struct RunName {
  std::string text;  // as the user gave it (a path) or upper-cased (a DOS name, "-")
  NameSource source = NameSource::DosName;
  bool operator==(const RunName&) const = default;
};

// What the command line asks for, besides the engine's settings.
struct CommandWords {
  std::vector<RunName> names;  // in the order given; none: the dialogue
  RunOptions options;          // /K /V /Q /A /N /S, --output-dir
  // A switch that does not exist among several words, or an option that does not
  // exist: the one line for standard error; nothing may be converted then. Empty
  // when all is well.
  std::string error;
};

// Reads the command tail: leading spaces skipped, letters upper-cased, everything up
// to and including the first blank dropped, blanks trimmed from both ends, and the
// switches looked for anywhere (see setSwitches) and set; other settings are left
// alone. Returns the FileSpec, the text up to the first "/" (empty: the dialogue).
std::string parseCommandLine(std::string_view argumentText, RunSettings& settings,
                             RunOptions* options = nullptr);

// Tells whether a word is a path (see isWrittenPath in platform/path_kind.h).
using IsPath = std::function<bool(const std::string&)>;

// The names of a run, with the switches of every word set in settings and the
// options. No argument gives no name. A word that begins with "-" (not "-" alone or
// "-/...") is an option: "--" ends the options, so every later word is a name (a
// path, or a DOS name upper-cased, with no switches in it); among several words a
// long option is read as its DOS switch word (readOptionWords in long_options.h); any
// other gives the error (-h, -V, --help and --version are only the whole command
// line). A word that is a path (isPath) is a Path name, with no switches in it. Any
// other single argument is read by parseCommandLine (its FileSpec, when not empty, is
// the one name). Several arguments are words of their own, each upper-cased and
// trimmed like the tail; a word that begins with "/" holds switches only, any other
// word gives the name before its first "/"; empty words are passed over. Among
// several, a switch that does not exist (see badSwitchIn) gives the error instead. A
// name "-" is the Filter.
CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings,
                               const IsPath& isPath);
// The same, with the file system asked (isWrittenPath).
CommandWords parseCommandWords(const std::vector<std::string>& arguments, RunSettings& settings);

// Sets the flags of the switches found anywhere in an upper-cased text: /E
// StripControls, /H ClearHighBit, /J Unjustify, /L LimitBlankLines, /U unixLines,
// /C utf8Output, /W wordStar, /P paragraphs, /In InsertOffset and /Rn RemoveOffset
// with OffsetAmount n (a digit; none means 0; the last offset switch given decides the
// amount), and /K /V /Q /A /N /S in the options when given. Any other text after a "/" is ignored.
void setSwitches(std::string_view text, RunSettings& settings, RunOptions* options = nullptr);

// The first switch of an upper-cased word that does not exist, with its "/" ("/X",
// "/I12", "/EH", "/" alone), or empty when every text after a "/" is one switch
// letter, /I and /R with at most one digit.
std::string badSwitchIn(std::string_view word);
