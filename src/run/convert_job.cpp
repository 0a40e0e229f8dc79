#include "run/convert_job.h"

#include <string>
#include <utility>
#include <vector>

#include "dialogue/name_notices.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_output.h"
#include "platform/output_folders.h"
#include "platform/screen_name.h"
#include "run/dry_run_report.h"
#include "run/file_notes.h"
#include "run/file_report.h"
#include "run/file_streams.h"
#include "run/kind_sample.h"
#include "run/open_pair.h"
#include "run/progress_cells.h"
#include "run/report_conversion.h"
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

// The per-file screen but its names: drawn whole the first time, then put back as it
// was drawn, the cursor's shape (which this screen never sets) kept as it is.
void showFileFrame(Toolkit& tk, FileScreenFrame& frame) {
  if (frame.drawn) {
    const CursorState cursor = tk.model.cursor;
    const uint64_t revision = tk.model.revision;
    tk.model = frame.model;
    tk.model.cursor.startLine = cursor.startLine;
    tk.model.cursor.stopLine = cursor.stopLine;
    tk.model.revision = revision + 1;  // a change, as every drawing is
    tk.logicalRow = frame.logicalRow;
    tk.logicalColumn = frame.logicalColumn;
    return;
  }
  beginScreen(tk);
  drawBox(tk, 6, 10, 14, 72, Colour::WhiteOnCyan, Colour::WhiteOnBlack);
  // ESC does nothing while files are converted, so the title bar's hint goes.
  printAt(tk, std::string(30, ' '), 25, 0, Colour::GreyOnBlue);
  printAt(tk, "Working On Line Number:    ", 12, 0, Colour::YellowOnBlack);
  placeCursor(tk, CursorPlacement{.visible = false});
  frame.model = tk.model;
  frame.logicalRow = tk.logicalRow;
  frame.logicalColumn = tk.logicalColumn;
  frame.drawn = true;
}

void showFileScreen(Toolkit& tk, FileScreenFrame& frame, const std::string& foundName,
                    const std::string& outputName) {
  showFileFrame(tk, frame);
  printAt(tk, fileRow("READING: ", foundName), 8, 0, Colour::WhiteOnBlack);
  printAt(tk, fileRow("CREATING: ", outputName), 10, 0, Colour::WhiteOnBlack);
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

// The input, open before the question where the run reads its kind; closed here
// unless it was handed to the pair.
struct OpenInput {
  FileHandle file;
  OpenInput() = default;
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput() { closeFile(file); }
  FileHandle take() { return std::exchange(file, FileHandle{}); }
};

// Opens (unless open already), converts and settles the pair; false when the output
// was kept because its name was taken meanwhile and the user did not agree to
// replace it. `counts` gets what the conversion counted of the input.
bool convertPair(Toolkit& tk, RunState& run, const FileJob& job, const DosLookup& output,
                 OutputPlacement placement, OpenInput& input, FileReading& reading,
                 InputCounts& counts) {
  if (!input.file.isOpen())
    input.file = openForReading(job.inputPath, job.inputName, run.plan.listings.inputFolder);
  openPair(run.pair, input.take(), job, output.path, placement, &run.plan.listings);
  run.pair.aside.keepsDate = run.options.keepDate;  // dated before it is put in place
  startReader(*run.pair.input, reading);
  ProgressDisplay display{tk};
  counts = convertLines(*run.pair.input, *run.pair.output, reading.reading.settings, run.pipeline,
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

// A kind /A does not convert (UTF-16, binary): one line, nothing created, and the run
// goes on; the run's exit status is then 2 unless a file error gave 1.
void refuseKind(Toolkit& tk, RunState& run, const FileJob& job, FileKind kind) {
  resetCounts(run);
  run.nameMissed = true;
  run.OutputName.clear();  // nothing was written for it
  run.told.push_back({fileNote(job.inputName, refusedKindText(fileKindName(kind)))});
  if (run.showsNotices)
    showBadFileNotice(tk, kind == FileKind::Utf16 ? "UTF-16 text" : "binary", job.inputName);
}

// The error's line without the program's name, as the report shows it.
std::string reportedError(const FileError& error) {
  std::string text = error.message();
  const std::string lead = "linesweep: ";
  return text.rfind(lead, 0) == 0 ? text.substr(lead.size()) : text;
}

// /N: what a run would do to the job, as its report line; the file is converted in
// memory for the figures, and nothing is created, replaced or asked.
void reportOneJob(RunState& run, const FileJob& job) {
  ReportLine line;
  line.input = shownEscaped(job.inputName);
  const DosLookup output = lookUpOutput(run.plan, job);
  line.output = shownEscaped(shownOnDisk(job, output));
  ++run.reportTotals.files;
  auto fail = [&](std::string error) {
    line.error = std::move(error);
    ++run.reportTotals.errors;
    run.fileFailed = true;
  };
  try {
    OpenInput input;
    input.file = openForReading(job.inputPath, job.inputName);
    FileReading reading = readingOfFile(input.file, run.settings, run.options);
    line.kind = fileKindName(reading.kind);
    if (reading.reading.refused) {
      line.refused = refusedKindText(line.kind);
      ++run.reportTotals.refused;
      run.nameMissed = true;
    } else if (const WrittenOutput* earlier = writtenBefore(run.plan, output)) {
      fail("not converted: its output " + shownEscaped(earlier->onDisk) + " was written from " +
           shownEscaped(earlier->inputName) + " in this run");
    } else if (nameTaken(output) && isFileAt(input.file, output.path)) {
      // A run would meet the input itself at the output's name.
      fail(reportedError(FileError{"File already open", "creating", shownOutput(job), ""}));
    } else {
      line.replaces = nameTaken(output);
      convertForReport(input.take(), reading, job.outputName, run.pipeline, line);
      run.reportTotals.inputBytes += line.inputBytes;
      run.reportTotals.outputBytes += line.outputBytes;
      noteWritten(run.plan, job, output);  // as a run would have written it
    }
  } catch (const FileError& error) {
    fail(reportedError(error));
  }
  run.report.push_back(reportLine(line));
}

// The output folder of a job placed in the folder the user named, made where missing.
// False when the job failed alone (a file or a link where its folder belongs); throws
// an error of the output folder itself, which ends the run.
bool makeOutputFolderOf(Toolkit& tk, RunState& run, const FileJob& job) {
  if (job.placement != Placement::InOutputFolder) return true;
  try {
    makeOutputFolder(run.plan.outputFolders, job.outputBelow);
    // A folder made just now holds only what the run puts there.
    if (run.plan.outputFolders.madeEmpty.erase(job.outputBelow) != 0)
      noteMadeFolder(run.plan.listings, job.outputFolder);
  } catch (const FileError& error) {
    if (!run.severalFiles || faultOf(error) == FileFault::OutputFolder) throw;
    failAlone(tk, run, job, error.message(), error.failure);
    return false;
  }
  return true;
}

void convertOneJob(Toolkit& tk, RunState& run, const FileJob& job) {
  if (passesOver(job)) {
    if (run.options.verbose && !run.options.dryRun)
      run.told.push_back(
          {"linesweep: skipped " + shownEscaped(job.inputName) + " (an output of this program)"});
    return;
  }
  run.FoundName = job.foundName;
  run.OutputName = job.outputName;
  if (run.options.dryRun) {
    reportOneJob(run, job);
    return;
  }
  showFileScreen(tk, run.fileScreen, shownInput(job), shownOutput(job));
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
  OpenInput input;
  FileReading reading;
  InputCounts counts;
  try {
    // The kind is read before anything is asked, so a file that is refused asks
    // nothing; a run that reads no kinds opens its input once the answer is in.
    if (runReadsKinds(run.settings, run.options)) {
      input.file = openForReading(job.inputPath, job.inputName, run.plan.listings.inputFolder);
      reading = readingOfFile(input.file, run.settings, run.options);
      if (reading.reading.refused) {
        refuseKind(tk, run, job, reading.kind);
        return;
      }
    } else {
      reading.reading.settings = run.settings;
    }
    const bool taken = nameTaken(output);
    if (taken && !askOverwrite(tk, shownOutput(job))) {
      if (run.options.verbose)
        run.told.push_back({keptReport(job.inputName, shownOnDisk(job, output))});
      return;
    }
    if (!convertPair(tk, run, job, output, taken ? OutputPlacement::Replace : OutputPlacement::New,
                     input, reading, counts)) {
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
  const std::vector<std::string> notes = fileNoteTexts(reading, counts);
  if (run.options.verbose)
    run.told.push_back({convertedReport(
        job.inputName, shownOnDisk(job, output), run.pipeline.LineCount,
        run.pipeline.LineCount - run.pipeline.DroppedCount, run.pair.input->size(),
        run.pair.output->size(),
        run.options.autoKind ? fileKindName(reading.kind) : std::string_view{}, notes)});
  for (const std::string& note : notes) run.told.push_back({fileNote(job.inputName, note)});
}

}  // namespace

void convertJob(Toolkit& tk, RunState& run, const FileJob& job) {
  run.converting = job.inputName;
  convertOneJob(tk, run, job);
  run.converting.clear();
}
