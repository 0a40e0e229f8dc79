#include "run/run_plan.h"

#include "ascii/ascii_case.h"
#include "platform/dos_output_name.h"

std::string outputFolderFor(Placement placement, const std::string& inputPath) {
  (void)inputPath;  // where a placement beside the input would look
  switch (placement) {
    case Placement::InCurrentFolder: break;
  }
  return {};
}

namespace {

FileJob jobFor(const RunPlan& plan, std::string inputPath, std::string inputName,
               std::string foundName) {
  FileJob job;
  job.outputName = deriveFoundOutputName(foundName);
  job.outputFolder = outputFolderFor(plan.placement, inputPath);
  job.placement = plan.placement;
  job.inputPath = std::move(inputPath);
  job.inputName = std::move(inputName);
  job.foundName = std::move(foundName);
  return job;
}

std::string writtenKey(const DosLookup& output) { return upperAsciiCopy(output.path); }

}  // namespace

FileJob jobForPath(const RunPlan& plan, const std::string& path) {
  return jobFor(plan, path, path, namePartOf(path));
}

std::string inputNameFor(const std::string& fileSpec, const std::string& foundName) {
  std::string::size_type end = fileSpec.find_last_of("\\:");
  return (end == std::string::npos ? std::string() : fileSpec.substr(0, end + 1)) + foundName;
}

FileJob jobForFound(const RunPlan& plan, const std::string& fileSpec, const SearchRecord& search) {
  const std::string found = getFoundName(search);
  return jobFor(plan, foundPath(search), inputNameFor(fileSpec, found), found);
}

DosLookup lookUpOutput(RunPlan& plan, const FileJob& job) {
  return lookUpInFolder(job.outputFolder, job.outputName, &plan.listings);
}

std::string shownOnDisk(const FileJob& job, const DosLookup& output) {
  const std::string name = namePartOf(output.path);
  return job.outputFolder.empty() ? name : job.outputFolder + "/" + name;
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
