#pragma once
// One file of the run, as the plan yields it: every source of files (a name or
// pattern searched by the DOS rules, the same searched down a folder tree, a path as
// written) gives its files as jobs in the order of the run, and convertJob converts
// each alike.

#include <string>

// How a job's output lands: where, and under which name.
enum class Placement {
  InCurrentFolder,  // the output-name rule's name, in the current folder
  BesideInput,      // the output-name rule's name, in the input's own folder (/S)
  InOutputFolder,   // the input's own name, in the folder the user named (--output-dir),
                    // in the subfolder that mirrors the input's folder below its source
};

// Where the plan found a job's file. Every source but the run's one name hands over
// whatever its names take in, the program's own outputs among them (A.TX@ beside
// A.TXT), which are then passed over.
enum class JobSource {
  OneName,       // the run's only name, given in full or as a pattern
  AmongNames,    // one of the run's several names (a shell's * gives A.TXT A.TX@)
  FolderSurvey,  // a pattern ending in a wildcard ('*.*'), which takes a folder whole
  FolderWalk,    // the walk of /S down a tree
};

struct FileJob {
  std::string inputPath;  // the POSIX path that is opened
  // The input as the questions, notices and /V show it: with its folder whenever that
  // is not the current one (the path as given, or a pattern's folder part as typed,
  // then the folders a walk went down, before the name found).
  std::string inputName;
  std::string foundName;     // the input's own name, as its folder holds it
  std::string outputName;    // the output's own name (the output-name rule's, or foundName)
  std::string outputFolder;  // the POSIX folder the output lands in ("" the current one)
  // The output's folder as shown, with its separator ("" the current one).
  std::string shownOutputFolder;
  // InOutputFolder: the subfolder of the output folder ('/' between names, "" itself).
  std::string outputBelow;
  Placement placement = Placement::InCurrentFolder;
  JobSource source = JobSource::OneName;
};
