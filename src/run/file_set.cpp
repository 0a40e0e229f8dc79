#include "run/file_set.h"

#include <string>
#include <vector>

#include "platform/dos_search.h"
#include "platform/file_error.h"
#include "platform/path_kind.h"
#include "platform/screen_name.h"
#include "run/convert_job.h"
#include "run/file_notes.h"
#include "run/folder_walk.h"
#include "run/run_plan.h"
#include "toolkit/popup.h"
#include "toolkit/sounds.h"

namespace {

// The longest FileSpec that the centred "UNABLE TO LOCATE" popup can show whole
// (its prompt holds at most 71 characters, 33 of them fixed).
constexpr std::string::size_type LocatePromptNameRoom = 38;

std::string unableToLocatePrompt(const std::string& shownName) {
  return " UNABLE TO LOCATE \"" + shownName + "\" INPUT FILE: ";
}

// Why a path names no file that can be converted, as its line says it.
std::string refusalOf(const std::string& path, PathKind kind) {
  switch (kind) {
    case PathKind::Folder: return "linesweep: " + shownEscaped(path) + ": a folder, skipped";
    case PathKind::OtherFile:
      return "linesweep: " + shownEscaped(path) + ": not a regular file, skipped";
    default: return "linesweep: no file matches " + shownEscaped(path);
  }
}

// Nothing matched FileSpec: the popup says so, and the name is dropped.
FileSetEnd unableToLocate(Toolkit& tk, RunState& run) {
  alertBeep(tk);
  // A name the prompt shows shortened is also named whole, to a console that
  // tells its questions in words.
  const std::string cells = screenNameCells(run.FileSpec);
  const std::string shown = shortenedName(cells, LocatePromptNameRoom);
  questionPopup(tk, unableToLocatePrompt(shown), 22, 0,
                shown == cells ? std::string() : run.FileSpec);
  run.FileSpec.clear();
  run.OutputName.clear();
  return FileSetEnd::NothingMatched;
}

}  // namespace

FileSetEnd convertFileSet(Toolkit& tk, RunState& run) {
  if (run.options.recursive)
    return walkFolderTree(tk, run) == 0 ? unableToLocate(tk, run) : FileSetEnd::NoMoreFiles;
  const int found = findFirst(run.search, run.FileSpec, 0, &run.plan.listings);
  if (run.search.longNamesLeft > 0)
    run.told.push_back(
        {longNamesNote(run.FileSpec, run.search.listedFolder, run.search.longNamesLeft)});
  if (found != SearchFound) return unableToLocate(tk, run);
  if (run.search.matches.size() > 1) run.severalFiles = true;
  do {
    convertJob(tk, run, jobForFound(run.plan, run.FileSpec, run.search));
  } while (findNext(run.search) == SearchFound);
  return FileSetEnd::NoMoreFiles;
}

PathEnd convertPath(Toolkit& tk, RunState& run, const std::string& path) {
  run.FileSpec = path;
  const PathKind kind = pathKindOf(path);
  if (kind != PathKind::RegularFile) {
    run.told.push_back({refusalOf(path, kind)});
    run.FileSpec.clear();
    run.OutputName.clear();
    return PathEnd::Refused;
  }
  convertJob(tk, run, jobForPath(run.plan, path));
  return PathEnd::Converted;
}

std::vector<std::string> matchesLeft(const RunState& run) {
  std::vector<std::string> left;
  const FolderWalk& walk = run.walk;
  for (std::size_t at = run.search.position; at < run.search.matches.size(); ++at)
    left.push_back(walk.walking ? walk.shownFolder + run.search.matches[at]
                                : inputNameFor(run.FileSpec, run.search.matches[at]));
  // The folders a walk had still to search, as the names they were to be searched for.
  if (walk.walking)
    for (auto folder = walk.pending.rbegin(); folder != walk.pending.rend(); ++folder)
      left.push_back(folder->shown + walk.namePart);
  return left;
}
