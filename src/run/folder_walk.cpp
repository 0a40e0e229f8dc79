/*
 * Walks a folder tree without recursion: run.walk.pending is a stack of folders, and each turn
 * takes the top one, searches it, stacks its subfolders and converts its matches. The walk's state
 * lives in the run rather than in locals, so that matchesLeft can still name what was not reached
 * when convertJob throws.
 */
#include "run/folder_walk.h"

#include <string>
#include <vector>

#include "platform/dos_lookup.h"
#include "platform/dos_search.h"
#include "platform/file_error.h"
#include "run/convert_job.h"
#include "run/run_plan.h"

namespace {

std::string joinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder's subfolders wait their turn after its files, the first on top.
void pushSubfolders(FolderWalk& walk, const PendingFolder& folder,
                    const std::vector<std::string>& subfolders) {
  // Stacked in reverse, so that with A and B the folder A is popped first, and all below A is done
  // before B.
  for (auto name = subfolders.rbegin(); name != subfolders.rend(); ++name)
    walk.pending.push_back({joinFolder(folder.path, *name), folder.shown + *name + "\\",
                            folder.below.empty() ? *name : folder.below + "/" + *name});
}

}  // namespace

std::size_t walkFolderTree(Toolkit& tk, RunState& run) {
  const std::string& typed = run.FileSpec;
  if (hasDrivePrefix(typed)) return 0;
  const std::string::size_type cut = typed.find_last_of("\\/");
  // The separator stays with the folder part: "SRC\*.TXT" splits into "SRC\" and "*.TXT", and
  // shown names are made by appending to it.
  const std::string typedFolder = cut == std::string::npos ? "" : typed.substr(0, cut + 1);
  FolderWalk& walk = run.walk;
  walk = FolderWalk{};
  walk.walking = true;
  walk.namePart = cut == std::string::npos ? typed : typed.substr(cut + 1);
  walk.pending.push_back(
      {typedFolder.empty() ? "" : resolveDosName(typedFolder, &run.plan.listings), typedFolder,
       ""});
  run.severalFiles = true;
  std::size_t found = 0;
  bool first = true;
  std::vector<std::string> subfolders;
  while (!walk.pending.empty()) {
    // Taken out of the stack before the pop, as pushSubfolders adds to the same stack while it
    // still reads this folder.
    const PendingFolder folder = std::move(walk.pending.back());
    walk.pending.pop_back();
    const bool top = first;
    first = false;
    if (isOutputRoot(run.plan.outputFolders, folder.path)) continue;  // never searched
    run.search = SearchRecord{};
    walk.shownFolder = folder.shown;
    const int result =
        findInFolder(run.search, folder.path, walk.namePart, subfolders, &run.plan.listings);
    if (result == SearchPathNotFound) {
      // The folder named is missing: nothing matched. A folder below that cannot be
      // read is told, so no file is left unconverted without a word.
      if (!top) {
        run.told.push_back(
            {fileErrorFromErrno(run.search.listError, "searching", folder.shown).message()});
        run.fileFailed = true;
      }
      continue;
    }
    // Stacked before any file is converted, and also when no name matched here: the folders below
    // may hold matches, and matchesLeft must find them if a conversion throws.
    pushSubfolders(walk, folder, subfolders);
    if (result != SearchFound) continue;
    do {
      ++found;
      convertJob(tk, run, jobForWalked(run.plan, folder.shown, folder.below, run.search));
    } while (findNext(run.search) == SearchFound);
  }
  // Reached only when the walk ends normally; after a throw the flag stays set, which tells
  // matchesLeft to use the walk's names.
  walk.walking = false;
  return found;
}
