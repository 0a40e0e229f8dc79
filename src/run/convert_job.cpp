#include "run/convert_job.h"

#include <string>

#include "dialogue/name_notices.h"
#include "platform/file_error.h"
#include "platform/file_output.h"
#include "platform/output_folders.h"
#include "platform/screen_name.h"
#include "run/file_report.h"
#include "run/lf_note.h"
#include "run/open_pair.h"
#include "run/progress_cells.h"
#include "run/run_plan.h"
#include "text/line_pipeline.h"
#include "toolkit/colours.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {

// A centred row of the per-file screen stays inside the box's white field (columns
// 12 to 69) up to this length.
constexpr std::string::size_type FileRowRoom = 57;

// `label`, then the name in quotes, shortened to stay inside the box.
std::string fileRow(const std::string& label, const std::string& name) {
  return label + "\"" + screenName(name, FileRowRoom - label.size() - 2) + "\"";
}

void showFileScreen(Toolkit& tk, const std::string& foundName, const std::string& outputName) {
  beginScreen(tk);
  drawBox(tk, 6, 10, 14, 72, Colour::WhiteOnCyan, Colour::WhiteOnBlack);
  // ESC does nothing while files are converted, so the title bar's hint goes.
  printAt(tk, std::string(30, ' '), 25, 0, Colour::GreyOnBlue);
  printAt(tk, fileRow("READING: ", foundName), 8, 0, Colour::WhiteOnBlack);
  printAt(tk, fileRow("CREATING: ", outputName), 10, 0, Colour::WhiteOnBlack);
  printAt(tk, "Working On Line Number:    ", 12, 0, Colour::YellowOnBlack);
  placeCursor(tk, CursorPlacement{.visible = false});
  tk.console.present(tk.model, false);
}

// True when the user agrees to replace the existing output: Y, or Enter where Enter
// is a key the user pressed.
bool askOverwrite(Toolkit& tk, const std::string& outputName) {
  alertBeep(tk);
  tk.console.askingConsent(true);
  const Choice choice =
      questionPopup(tk, " OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N): ", 17, 0, outputName)
          .choice;
  tk.console.askingConsent(false);
  return choice.is('Y');
}

void resetCounts(RunState& run) {
  run.pipeline.LineCount = 0;
  run.pipeline.DroppedCount = 0;
}

// The job failed on its own: told (and shown where a user sees the screens), and the
// run goes on with the next file.
void failAlone(Toolkit& tk, RunState& run, const FileJob& job, const std::string& line,
               const std::string& failure) {
  resetCounts(run);
  run.fileFailed = true;
  run.told.push_back({line});
  if (run.showsNotices) showBadFileNotice(tk, failure, job.inputName);
}

// Opens, converts and settles the pair; false when the output was kept because its
// name was taken meanwhile and the user did not agree to replace it.
bool convertPair(Toolkit& tk, RunState& run, const FileJob& job, const DosLookup& output,
                 OutputPlacement placement) {
  openPair(run.pair, job, output.path, placement, &run.plan.listings);
  run.pair.aside.keepsDate = run.options.keepDate;  // dated before it is put in place
  ProgressDisplay display{tk};
  convertLines(*run.pair.input, *run.pair.output, run.settings, run.pipeline,
               progressHookFor(display));
  // Another program made the output meanwhile: the question is asked now, and a no
  // counts as it does when asked first.
  if (finishOutput(run.pair, [&] { return askOverwrite(tk, shownOutput(job)); }) ==
      OutputEnd::Placed)
    return true;
  resetCounts(run);
  closePair(run.pair);
  return false;
}

// The output folder of a job placed in the folder the user named, made where missing.
// False when the job failed alone (a file or a link where its folder belongs); throws
// an error of the output folder itself, which ends the run.
bool makeOutputFolderOf(Toolkit& tk, RunState& run, const FileJob& job) {
  if (job.placement != Placement::InOutputFolder) return true;
  try {
    makeOutputFolder(run.plan.outputFolders, job.outputBelow);
  } catch (const FileError& error) {
    if (!run.severalFiles || faultOf(error) == FileFault::OutputFolder) throw;
    failAlone(tk, run, job, error.message(), error.failure);
    return false;
  }
  return true;
}

void convertOneJob(Toolkit& tk, RunState& run, const FileJob& job) {
  // A walk down a tree meets the outputs of earlier runs beside their inputs.
  if ((run.severalNames || run.options.recursive) && isOwnOutputName(job.foundName)) {
    if (run.options.verbose)
      run.told.push_back(
          {"linesweep: skipped " + shownEscaped(job.inputName) + " (an output of this program)"});
    return;
  }
  run.FoundName = job.foundName;
  run.OutputName = job.outputName;
  showFileScreen(tk, shownInput(job), shownOutput(job));
  resetCounts(run);
  if (!makeOutputFolderOf(tk, run, job)) return;

  const DosLookup output = lookUpOutput(run.plan, job);
  if (const WrittenOutput* earlier = writtenBefore(run.plan, output)) {
    failAlone(tk, run, job,
              "linesweep: " + shownEscaped(job.inputName) + ": not converted: its output " +
                  shownEscaped(earlier->onDisk) + " was written from " +
                  shownEscaped(earlier->inputName) + " in this run",
              "Output written in this run");
    return;
  }
  const bool taken = nameTaken(output);
  if (taken && !askOverwrite(tk, shownOutput(job))) {
    if (run.options.verbose)
      run.told.push_back({keptReport(job.inputName, shownOnDisk(job, output))});
    return;
  }
  try {
    if (!convertPair(tk, run, job, output,
                     taken ? OutputPlacement::Replace : OutputPlacement::New)) {
      if (run.options.verbose)
        run.told.push_back({keptReport(job.inputName, shownOnDisk(job, output))});
      return;
    }
  } catch (const FileError& error) {
    // An error of the output folder would meet every later file too; and the one file
    // of a run ends it, as any file error does.
    if (!run.severalFiles || faultOf(error) == FileFault::OutputFolder) throw;
    dropPair(run.pair);  // the output of a bad file is not put in place
    failAlone(tk, run, job, error.message(), error.failure);
    return;
  }
  noteWritten(run.plan, job, output);
  if (run.options.verbose)
    run.told.push_back(
        {convertedReport(job.inputName, shownOnDisk(job, output), run.pipeline.LineCount,
                         run.pipeline.LineCount - run.pipeline.DroppedCount, run.pair.input->size(),
                         run.pair.output->size())});
  // Without /U only CR ends a line: a Unix text came out as one line.
  if (!run.settings.unixLines && run.pipeline.LineCount <= 1 && run.pair.input->size() > 0 &&
      linesEndInLfAlone(job.inputPath))
    run.told.push_back({lfNote(job.inputName)});
}

}  // namespace

void convertJob(Toolkit& tk, RunState& run, const FileJob& job) {
  run.converting = job.inputName;
  convertOneJob(tk, run, job);
  run.converting.clear();
}
