#include "run/run_plan.h"

#include <string_view>

#include "ascii/ascii_case.h"
#include "platform/dos_name_checks.h"
#include "platform/dos_output_name.h"

namespace {

std::string joinFolder(const std::string& folder, const std::string& below) {
  if (below.empty()) return folder;
  if (folder.empty()) return below;
  return folder.back() == '/' ? folder + below : folder + "/" + below;
}

// The folder part of a name as shown, with its separator: "DOCS\" of "DOCS\A.TXT",
// "./a/" of "./a/B.TXT".
std::string shownFolderOf(const std::string& shownName, const std::string& foundName) {
  return shownName.substr(0, shownName.size() - foundName.size());
}

// The source of a job of the run's names, a path or a DOS name: `survey` when the
// name is a pattern that takes a folder whole.
JobSource sourceOfName(const RunPlan& plan, bool survey) {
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
      job.shownOutputFolder = job.outputFolder + (job.outputFolder.back() == '/' ? "" : "/");
      break;
  }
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
  if (!path.empty() && path[0] == '/') key = "/";
  std::string::size_type start = 0;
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

}  // namespace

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

std::string foldersKeptOf(const std::string& path) {
  if (path.empty() || path[0] == '/') return {};
  const std::string folder = directoryPartOf(path);
  std::string kept;
  std::string::size_type start = 0;
  while (start <= folder.size()) {
    std::string::size_type slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    const std::string name = folder.substr(start, slash - start);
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

std::string inputNameFor(const std::string& fileSpec, const std::string& foundName) {
  std::string::size_type end = fileSpec.find_last_of("\\:");
  return (end == std::string::npos ? std::string() : fileSpec.substr(0, end + 1)) + foundName;
}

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

const WrittenOutput* writtenBefore(const RunPlan& plan, const DosLookup& output) {
  auto found = plan.written.find(writtenKey(output));
  return found == plan.written.end() ? nullptr : &found->second;
}

void noteWritten(RunPlan& plan, const FileJob& job, const DosLookup& output) {
  noteCreatedName(plan.listings, output.path);
  plan.written[writtenKey(output)] = WrittenOutput{shownOnDisk(job, output), job.inputName};
}

bool isOwnOutputName(const std::string& foundName) {
  return !foundName.empty() && deriveFoundOutputName(foundName) == foundName;
}

bool passesOver(const FileJob& job) {
  return job.source != JobSource::OneName && isOwnOutputName(job.foundName);
}
