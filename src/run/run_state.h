#pragma once
// Everything one run carries from the command line to the closing summary.

#include <string>
#include <vector>

#include "platform/dos_search.h"
#include "run/dry_run_report.h"
#include "run/open_pair.h"
#include "run/run_options.h"
#include "run/run_plan.h"
#include "text/run_settings.h"
#include "toolkit/screen_model.h"

// A line for standard error, told once the run is over and the terminal restored.
struct ToldLine {
  std::string text;  // "linesweep: no file matches NOPE.TXT"
  // A popup showed it at the terminal already (a name that matched nothing), so it
  // is told only where nobody saw the popups.
  bool headlessOnly = false;
  // Told after the failure that ended the run, which it follows up (the names that
  // were not converted).
  bool afterEnd = false;
  bool operator==(const ToldLine&) const = default;
};

// The per-file screen but its two names, as drawn whole for the first file of a run:
// the screen of each later file is this with its names printed on it, which is what
// drawing it whole gives (that drawing starts from a cleared screen), for a copy.
struct FileScreenFrame {
  bool drawn = false;
  ScreenModel model;
  int logicalRow = 1;
  int logicalColumn = 1;
};

// A folder a walk down a tree (/S) is still to search.
struct PendingFolder {
  std::string path;   // the POSIX folder
  std::string shown;  // as the names show it, ended by '\' ("" the current one)
  std::string below;  // below the folder searched first, '/' between names
};

// Where a walk down a tree has got to: the folder whose matches run.search holds, and
// the folders left, the next one last.
struct FolderWalk {
  bool walking = false;
  std::string namePart;     // the name or pattern searched in every folder
  std::string shownFolder;  // the folder of the search under way, as shown
  std::vector<PendingFolder> pending;
};

struct RunState {
  // The names, the run's listings and the outputs written: every job comes from here.
  RunPlan plan;
  // The run's name or pattern ('\' between directories, as a DOS name), from the
  // command line or the file-entry screen; emptied when nothing matches it.
  std::string FileSpec;
  // The output name of the current file (the dialogue's preview before the first);
  // emptied when nothing matches and after a run left with ESC.
  std::string OutputName;
  RunSettings settings;
  RunOptions options;
  // A user sees the screens (a terminal, or the tests' console): a file that fails on
  // its own gets a notice popup. Headless it is told on standard error only.
  bool showsNotices = true;
  PipelineState pipeline;
  FileScreenFrame fileScreen;  // drawn with the run's first file
  SearchRecord search;
  FolderWalk walk;        // with /S, the walk of the name under way
  std::string FoundName;  // the bare name of the file the last search step found
  OpenPair pair;
  // The lines for standard error, in the order met: names that matched nothing or
  // were refused, files that failed alone, the /V reports and the LF notes.
  std::vector<ToldLine> told;
  // The run has more than one file (several names, or a pattern that matched more
  // than one): then a file that fails on its input side fails alone.
  bool severalFiles = false;
  // The input name of the job under way, empty between jobs: a run that an error of
  // the output folder ends names it among the files not converted.
  std::string converting;
  // /N: the report's line for each file, in the order of the run, and its totals.
  std::vector<std::string> report;
  ReportTotals reportTotals;
  // A name matched nothing or was refused, or /A refused a file's kind.
  bool nameMissed = false;
  bool fileFailed = false;  // a file failed alone; the run went on
  // The last name was refused by a notice, or the dialogue was left with ESC: the
  // summary then names no output, whatever preview the dialogue showed.
  bool leftWithEscape = false;
};
