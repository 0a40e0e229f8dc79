#pragma once
// The plan of a run: the names it was given, what it knows of its folders, and every
// output it has written. It turns each name into jobs (see file_job.h): a DOS name is
// resolved to a path here, once, through the one resolver (lookUpDosName and the
// search), so that the file services below take paths only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_lookup.h"
#include "platform/dos_search.h"
#include "platform/output_folders.h"
#include "run/command_line.h"
#include "run/file_job.h"
#include "run/run_options.h"

// An output the run has written, and the input it came from.
struct WrittenOutput {
  std::string onDisk;     // the output as it is on disk, with its folder where shown
  std::string inputName;  // as FileJob::inputName
  std::string key;        // its path upper-cased, its folder's spelling made plain
};

// Every output the run has written, found by its key. Asked once a file, so kept
// flat: a look-up reads one slot (the key's hash and the output's place), not a chain
// of nodes, as the kernel's work between two files leaves little of a run's memory in
// the cache.
struct WrittenOutputs {
  std::vector<WrittenOutput> outputs;  // in the order first written
  // Open addressing by the key's hash: its high half above, the output's place + 1
  // below; 0 is a free slot. Never fuller than half.
  std::vector<std::uint64_t> slots;
};

struct RunPlan {
  std::vector<RunName> names;  // the sources of files, in the order given
  Placement placement = Placement::InCurrentFolder;
  OutputFolders outputFolders;  // with InOutputFolder: the folder named, made as needed
  DirectoryListings listings;   // the run's listings, for every look-up and search
  // Every output the run has written, by its path upper-cased: the run never replaces
  // or asks about one of them again, whatever case a later name spells it in.
  WrittenOutputs written;
};

// The placement of a run's outputs: in the folder named (--output-dir), else beside
// each input with /S, else in the current folder.
Placement placementFor(const RunOptions& options);

// The POSIX folder a job's output lands in, for an input at `inputPath` whose folder
// is `below` the folder its source searched ('/' between names, "" that folder).
std::string outputFolderFor(const RunPlan& plan, const std::string& inputPath,
                            const std::string& below);

// The folders of a path as written that an output folder keeps: its folder without
// "." ("./a/B.TXT" gives "a"), or "" for an absolute path or one with "..".
std::string foldersKeptOf(const std::string& path);

// The job of a path as written (a word the shell gave): its output is named from the
// file's own name, bytes and all.
FileJob jobForPath(const RunPlan& plan, const std::string& path);

// The job of the file the last search step found for the name or pattern `fileSpec`
// (a pattern that ends in a wildcard takes its folder whole).
FileJob jobForFound(const RunPlan& plan, const std::string& fileSpec, const SearchRecord& search);

// The job of the file the last step of `search` found in one folder of a walk down a
// tree: `shownFolder` is that folder as shown (the pattern's folder part as typed, then
// the folders below it, each ended by '\'), `below` the same below the folder searched
// first ('/' between names).
FileJob jobForWalked(const RunPlan& plan, const std::string& shownFolder, const std::string& below,
                     const SearchRecord& search);

// The input name of a match of `fileSpec`: its drive and directory part as typed (up
// to its last '\' or ':') before the name found.
std::string inputNameFor(const std::string& fileSpec, const std::string& foundName);

// The output of `job` as it is now: its name looked up case-blind in its folder, so an
// existing REPORT.TX@ is the output report.tx@ too.
DosLookup lookUpOutput(RunPlan& plan, const FileJob& job);

// The output as /V and the messages name it: the name on disk, with its folder when
// that is not the current one.
std::string shownOnDisk(const FileJob& job, const DosLookup& output);

// The output as the screens and the question name it: its name, with its folder when
// that is not the current one.
std::string shownOutput(const FileJob& job);

// The input as the per-file screen shows it: its own name where the output lands in
// the current folder, as before, else with its folder (inputName).
std::string shownInput(const FileJob& job);

// The earlier output of this run at `output`, or null when the run has written none
// there (valid until the next noteWritten).
const WrittenOutput* writtenBefore(const RunPlan& plan, const DosLookup& output);

// The run has put job's output in place at `output`.
void noteWritten(RunPlan& plan, const FileJob& job, const DosLookup& output);

// True when a file of this name is one the program writes: its output would be the
// name itself (A.TX@, RE@).
bool isOwnOutputName(const std::string& foundName);

// True when the job is one of the program's own outputs that its source handed over
// beside their inputs: the run passes it over. The run's one name is converted as
// given (its output is then its input: "File already open").
bool passesOver(const FileJob& job);
