/*
 * Turns a name of the run, or a file found for one, into a FileJob: where the input is, where its
 * output goes and how both are shown. The functions for paths, found files and walked files each
 * gather their parts and leave the rest to jobFor, which follows plan.placement. lookUpOutput then
 * resolves the job's output, and the resulting DosLookup gives the key under which noteWritten
 * records it and writtenBefore finds it again. That record is a hash table in plan.written, whose
 * slots point into its list of outputs.
 */
#include "run/run_plan.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "ascii/ascii_case.h"
#include "platform/dos_name_checks.h"
#include "platform/dos_output_name.h"

namespace {

// An empty part adds no slash: "out" and "" give "out", while "/" and "a" give "/a".
std::string joinFolder(const std::string& folder, const std::string& below) {
  if (below.empty()) return folder;
  if (folder.empty()) return below;
  return folder.back() == '/' ? folder + below : folder + "/" + below;
}

// The folder part of a name as shown, with its separator: "DOCS\" of "DOCS\A.TXT",
// "./a/" of "./a/B.TXT".
std::string shownFolderOf(const std::string& shownName, const std::string& foundName) {
  // Only lengths are used, so foundName must be the tail of shownName: 10 characters less the 5 of
  // "A.TXT" leave "DOCS\".
  return shownName.substr(0, shownName.size() - foundName.size());
}

// The source of a job of the run's names, a path or a DOS name: `survey` when the
// name is a pattern that takes a folder whole.
JobSource sourceOfName(const RunPlan& plan, bool survey) {
  // Several names outweigh a survey: "*.*" beside another name is AmongNames.
  if (plan.names.size() > 1) return JobSource::AmongNames;
  return survey ? JobSource::FolderSurvey : JobSource::OneName;
}

FileJob jobFor(const RunPlan& plan, JobSource source, std::string inputPath,
               const std::string& shownFolder, std::string foundName, const std::string& below) {
  FileJob job;
  job.source = source;
  job.placement = plan.placement;
  job.outputFolder = outputFolderFor(plan, inputPath, below);
  switch (plan.placement) {
    case Placement::InCurrentFolder: job.outputName = deriveFoundOutputName(foundName); break;
    case Placement::BesideInput:
      job.outputName = deriveFoundOutputName(foundName);
      job.shownOutputFolder = shownFolder;
      break;
    case Placement::InOutputFolder:
      // The folder keeps copies and originals apart: the input's own name.
      job.outputName = foundName;
      job.outputBelow = below;
      // back() needs a folder that is not empty; placementFor picks this placement only when
      // outputDir, the root, has text.
      job.shownOutputFolder = job.outputFolder + (job.outputFolder.back() == '/' ? "" : "/");
      break;
  }
  // The moves come last, because outputFolderFor reads inputPath and inputName is built from
  // foundName.
  job.inputPath = std::move(inputPath);
  job.inputName = shownFolder + foundName;
  job.foundName = std::move(foundName);
  return job;
}

// One output, one key, however its folder was spelt: "./docs/A.TX@" and
// "docs/a.tx@" are the same output.
std::string writtenKey(const DosLookup& output) {
  const std::string& path = output.path;
  std::string key;
  key.reserve(path.size());
  // Keeps "/a" and "a" two different keys.
  if (!path.empty() && path[0] == '/') key = "/";
  std::string::size_type start = 0;
  // Empty and "." parts are dropped, so "./docs//A.TX@" becomes "DOCS/A.TX@". After the last part
  // start is one past the end, which stops the loop.
  while (start <= path.size()) {
    std::string::size_type slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view name(path.data() + start, slash - start);
    if (!name.empty() && name != ".") {
      if (!key.empty() && key != "/") key += '/';
      key += name;
    }
    start = slash + 1;
  }
  upperAsciiInPlace(key);
  return key;
}

// The key's hash, the half of it a slot keeps.
std::uint32_t slotHash(const std::string& key) {
  const std::uint64_t hash = std::hash<std::string_view>{}(key);
  return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

// The slot that holds `key`, or the free one where it would go; `slots` is not empty.
std::size_t slotOf(const WrittenOutputs& written, const std::string& key, std::uint32_t hash) {
  // The mask works because growSlots makes the size a power of two. The probe ends because
  // noteWritten keeps at least half of the slots free.
  const std::size_t mask = written.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = written.slots[at];
    if (slot == 0) return at;
    // The upper 32 bits hold the hash, the lower 32 the output's index plus one, so a used slot is
    // never 0. Comparing hashes first spares most key comparisons.
    if (static_cast<std::uint32_t>(slot >> 32) == hash &&
        written.outputs[static_cast<std::uint32_t>(slot) - 1].key == key)
      return at;
  }
}

// Twice the slots (at least 64), each output placed again by the hash its slot keeps.
void growSlots(WrittenOutputs& written) {
  std::vector<std::uint64_t> old = std::move(written.slots);
  written.slots.assign(std::max<std::size_t>(64, old.size() * 2), 0);
  const std::size_t mask = written.slots.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The outputs already have different keys, so the first free slot will do and no key is
    // compared.
    std::size_t at = static_cast<std::uint32_t>(slot >> 32) & mask;
    while (written.slots[at] != 0) at = (at + 1) & mask;
    written.slots[at] = slot;
  }
}

}  // namespace

// An output folder wins over /S when both are given.
Placement placementFor(const RunOptions& options) {
  if (!options.outputDir.empty()) return Placement::InOutputFolder;
  return options.recursive ? Placement::BesideInput : Placement::InCurrentFolder;
}

std::string outputFolderFor(const RunPlan& plan, const std::string& inputPath,
                            const std::string& below) {
  switch (plan.placement) {
    case Placement::InCurrentFolder: break;
    case Placement::BesideInput: return directoryPartOf(inputPath);
    case Placement::InOutputFolder: return joinFolder(plan.outputFolders.root, below);
  }
  return {};
}

// The folders of a relative path to repeat below the output folder: "./a//b/F.TXT" gives "a/b", an
// absolute path nothing.
std::string foldersKeptOf(const std::string& path) {
  if (path.empty() || path[0] == '/') return {};
  const std::string folder = directoryPartOf(path);
  std::string kept;
  std::string::size_type start = 0;
  while (start <= folder.size()) {
    std::string::size_type slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    const std::string name = folder.substr(start, slash - start);
    // Drops what was kept so far as well, so that the joined path cannot climb out of the output
    // folder.
    if (name == "..") return {};
    if (!name.empty() && name != ".") kept += (kept.empty() ? "" : "/") + name;
    start = slash + 1;
  }
  return kept;
}

FileJob jobForPath(const RunPlan& plan, const std::string& path) {
  const std::string found = namePartOf(path);
  return jobFor(plan, sourceOfName(plan, false), path, shownFolderOf(path, found), found,
                foldersKeptOf(path));
}

// Puts the found name in place of the pattern, behind the drive and folder as typed:
// "C:DOCS\*.TXT" and "A.TXT" give "C:DOCS\A.TXT".
std::string inputNameFor(const std::string& fileSpec, const std::string& foundName) {
  std::string::size_type end = fileSpec.find_last_of("\\:");
  return (end == std::string::npos ? std::string() : fileSpec.substr(0, end + 1)) + foundName;
}

// With an output folder, the empty `below` puts the output directly in it, whatever folder the
// name had.
FileJob jobForFound(const RunPlan& plan, const std::string& fileSpec, const SearchRecord& search) {
  const std::string found = getFoundName(search);
  return jobFor(plan, sourceOfName(plan, endsInBadWildcard(fileSpec)), foundPath(search),
                shownFolderOf(inputNameFor(fileSpec, found), found), found, "");
}

FileJob jobForWalked(const RunPlan& plan, const std::string& shownFolder, const std::string& below,
                     const SearchRecord& search) {
  return jobFor(plan, JobSource::FolderWalk, foundPath(search), shownFolder, getFoundName(search),
                below);
}

// Shares plan.listings with noteWritten, which adds each output to it.
DosLookup lookUpOutput(RunPlan& plan, const FileJob& job) {
  return lookUpInFolder(job.outputFolder, job.outputName, &plan.listings);
}

std::string shownOnDisk(const FileJob& job, const DosLookup& output) {
  return job.shownOutputFolder + namePartOf(output.path);
}

std::string shownOutput(const FileJob& job) { return job.shownOutputFolder + job.outputName; }

std::string shownInput(const FileJob& job) {
  return job.placement == Placement::InCurrentFolder ? job.foundName : job.inputName;
}

// The pointer leads into written.outputs, so it holds only until the next noteWritten, which may
// move or replace the entry.
const WrittenOutput* writtenBefore(const RunPlan& plan, const DosLookup& output) {
  const WrittenOutputs& written = plan.written;
  if (written.slots.empty()) return nullptr;
  const std::string key = writtenKey(output);
  const std::uint64_t slot = written.slots[slotOf(written, key, slotHash(key))];
  return slot == 0 ? nullptr : &written.outputs[static_cast<std::uint32_t>(slot) - 1];
}

void noteWritten(RunPlan& plan, const FileJob& job, const DosLookup& output) {
  noteCreatedName(plan.listings, output.path);
  WrittenOutputs& written = plan.written;
  std::string key = writtenKey(output);
  const std::uint32_t hash = slotHash(key);
  // Growing comes before slotOf, since it moves the slots. With 64 slots the 33rd output triggers
  // it: 33 * 2 is more than 64.
  if ((written.outputs.size() + 1) * 2 > written.slots.size()) growSlots(written);
  const std::size_t at = slotOf(written, key, hash);
  WrittenOutput now{shownOnDisk(job, output), job.inputName, std::move(key)};
  if (written.slots[at] != 0) {  // written again (after the user's yes): the latest counts
    written.outputs[static_cast<std::uint32_t>(written.slots[at]) - 1] = std::move(now);
    return;
  }
  written.outputs.push_back(std::move(now));
  // Taken after push_back, the size is the new index plus one: the first output stores 1.
  written.slots[at] = std::uint64_t{hash} << 32 | written.outputs.size();
}

// A name that derivation leaves unchanged already has the form of an output.
bool isOwnOutputName(const std::string& foundName) {
  return !foundName.empty() && deriveFoundOutputName(foundName) == foundName;
}

// A file named alone is converted even if it looks like an output; in a pattern, walk or list it
// is skipped, so that earlier outputs are not taken as inputs.
bool passesOver(const FileJob& job) {
  return job.source != JobSource::OneName && isOwnOutputName(job.foundName);
}
