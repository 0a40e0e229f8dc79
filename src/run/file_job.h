#pragma once
// One file of the run, as the plan yields it: every source of files (a name or
// pattern searched by the DOS rules, a path as written) gives its files as jobs in
// the order of the run, and convertJob converts each alike.

#include <string>

// How a job's output lands. Every output is in the current folder today; a walk over
// a folder tree would put each beside its input, and a folder the user names for the
// outputs would hold them all: each is one more placement here, and one more case of
// outputFolderFor.
enum class Placement {
  InCurrentFolder,
};

struct FileJob {
  std::string inputPath;  // the POSIX path that is opened
  // The input as the questions, notices and /V show it: with its folder whenever that
  // is not the current one (the path as given, or a pattern's folder part as typed
  // before the name found).
  std::string inputName;
  std::string foundName;     // the input's own name, as its folder holds it
  std::string outputName;    // from foundName by the output-name rule (the screens show it)
  std::string outputFolder;  // the POSIX folder the output lands in ("" the current one)
  Placement placement = Placement::InCurrentFolder;
};
