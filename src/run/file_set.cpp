#include "run/file_set.h"

#include <string>
#include <string_view>

#include "dialogue/name_notices.h"
#include "platform/dos_output_name.h"
#include "platform/dos_search.h"
#include "platform/file_error.h"
#include "platform/file_output.h"
#include "platform/screen_name.h"
#include "run/file_report.h"
#include "run/lf_note.h"
#include "run/open_pair.h"
#include "run/progress_cells.h"
#include "text/line_pipeline.h"
#include "toolkit/colours.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {

// The longest FileSpec that the centred "UNABLE TO LOCATE" popup can show whole
// (its prompt holds at most 71 characters, 33 of them fixed).
constexpr std::string::size_type LocatePromptNameRoom = 38;

std::string unableToLocatePrompt(const std::string& shownSpec) {
  return " UNABLE TO LOCATE \"" + shownSpec + "\" INPUT FILE: ";
}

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

// The found file lies where the pattern pointed: FileSpec's drive and directory part
// (up to its last '\' or ':') before the bare found name.
std::string inputNameFor(const std::string& fileSpec, const std::string& foundName) {
  std::string::size_type end = fileSpec.find_last_of("\\:");
  return (end == std::string::npos ? std::string() : fileSpec.substr(0, end + 1)) + foundName;
}

// Converts one file found (inputName, a DOS name, or with literal a path as written)
// under the run's current FoundName. In a run of several files, a file that fails on
// its input side fails alone: told, its output left as it was, and the run goes on.
void convertFoundFile(Toolkit& tk, RunState& run, const std::string& inputName, bool literal) {
  const RunSettings& settings = run.settings;
  run.OutputName = deriveFoundOutputName(run.FoundName);
  showFileScreen(tk, run.FoundName, run.OutputName);
  run.pipeline.LineCount = 0;
  run.pipeline.DroppedCount = 0;
  const bool taken = fileExists(run.OutputName, literal);
  if (taken && !askOverwrite(tk, run.OutputName)) {
    if (run.options.verbose) run.told.push_back({keptReport(inputName, run.OutputName)});
    return;
  }
  try {
    // The output always goes to the current directory, wherever the input lies.
    openPair(run.pair, inputName, run.OutputName,
             taken ? OutputPlacement::Replace : OutputPlacement::New, literal);
    run.pair.aside.keepsDate = run.options.keepDate;  // dated before it is put in place
    ProgressDisplay display{tk};
    convertLines(*run.pair.input, *run.pair.output, settings, run.pipeline,
                 progressHookFor(display));
    // Another program made the output meanwhile: the question is asked now, and a no
    // counts as it does when asked first.
    if (finishOutput(run.pair, [&] { return askOverwrite(tk, run.OutputName); }) ==
        OutputEnd::Kept) {
      run.pipeline.LineCount = 0;
      run.pipeline.DroppedCount = 0;
      closePair(run.pair);
      if (run.options.verbose) run.told.push_back({keptReport(inputName, run.OutputName)});
      return;
    }
  } catch (const FileError& error) {
    // An error of the output side would meet every later file too; and the one file of
    // a run ends it, as any file error does.
    if (!run.severalFiles || !concernsInput(error, inputName)) throw;
    dropPair(run.pair);  // the output of a bad input is not put in place
    run.pipeline.LineCount = 0;
    run.pipeline.DroppedCount = 0;
    run.fileFailed = true;
    run.told.push_back({error.message()});
    if (run.showsNotices) showBadFileNotice(tk, error.failure, inputName);
    return;
  }
  if (run.options.verbose)
    run.told.push_back({convertedReport(inputName, run.OutputName, run.pipeline.LineCount,
                                        run.pipeline.LineCount - run.pipeline.DroppedCount,
                                        run.pair.input->size(), run.pair.output->size())});
  // Without /U only CR ends a line: a Unix text came out as one line.
  if (!settings.unixLines && run.pipeline.LineCount <= 1 && run.pair.input->size() > 0 &&
      linesEndInLfAlone(inputName, literal))
    run.told.push_back({lfNote(inputName)});
}

}  // namespace

FileSetEnd convertFileSet(Toolkit& tk, RunState& run) {
  if (findFirst(run.search, run.FileSpec, 0) != SearchFound) {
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
  if (run.search.matches.size() > 1) run.severalFiles = true;
  do {
    run.FoundName = getFoundName(run.search);
    convertFoundFile(tk, run, inputNameFor(run.FileSpec, run.FoundName), false);
  } while (findNext(run.search) == SearchFound);
  return FileSetEnd::NoMoreFiles;
}

void convertNamedFile(Toolkit& tk, RunState& run, const std::string& path) {
  run.FileSpec = path;
  std::string::size_type slash = path.rfind('/');
  run.FoundName = slash == std::string::npos ? path : path.substr(slash + 1);
  convertFoundFile(tk, run, path, true);
}
