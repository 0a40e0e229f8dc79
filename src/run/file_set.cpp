#include "run/file_set.h"

#include <string>
#include <string_view>

#include "platform/dos_output_name.h"
#include "platform/dos_search.h"
#include "platform/screen_name.h"
#include "run/open_pair.h"
#include "run/progress_cells.h"
#include "text/line_pipeline.h"
#include "toolkit/colours.h"
#include "toolkit/last_key.h"
#include "toolkit/popup.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

// The search's own result codes are what run control keeps in LastKey.
static_assert(SearchFound == LastKeyValue::Found && SearchNoMoreFiles == LastKeyValue::NoMoreFiles);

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
  printAt(tk, std::string(30, ' '), 25, 0, Colour::GreyOnBlue, 0);
  printAt(tk, fileRow("READING: ", foundName), 8, 0, Colour::WhiteOnBlack, 0);
  printAt(tk, fileRow("CREATING: ", outputName), 10, 0, Colour::WhiteOnBlack, 0);
  printAt(tk, "Working On Line Number:    ", 12, 0, Colour::YellowOnBlack, 0);
  placeCursor(tk, CursorPlacement{.visible = 0});
  tk.console.present(tk.model, false);
}

// True when the user agrees to replace the existing output: Y, or Enter where Enter
// is a key the user pressed.
bool askOverwrite(Toolkit& tk, const std::string& outputName) {
  alertBeep(tk);
  tk.console.askingConsent(true);
  questionPopup(tk, " OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N): ", 17, 0, outputName);
  tk.console.askingConsent(false);
  return tk.LastKey == LastKeyValue::Answered && tk.KeyText == "Y";
}

// The found file lies where the pattern pointed: FileSpec's drive and directory part
// (up to its last '\' or ':') before the bare found name.
std::string inputNameFor(const std::string& fileSpec, const std::string& foundName) {
  std::string::size_type end = fileSpec.find_last_of("\\:");
  return (end == std::string::npos ? std::string() : fileSpec.substr(0, end + 1)) + foundName;
}

}  // namespace

FileSetEnd convertFileSet(Toolkit& tk, RunState& run) {
  RunSettings& settings = run.settings;
  tk.LastKey = findFirst(run.search, settings.FileSpec, 0);
  if (tk.LastKey != LastKeyValue::Found) {
    alertBeep(tk);
    // A name the prompt shows shortened is also named whole, to a console that
    // tells its questions in words.
    const std::string cells = screenNameCells(settings.FileSpec);
    const std::string shown = shortenedName(cells, LocatePromptNameRoom);
    questionPopup(tk, unableToLocatePrompt(shown), 22, 0,
                  shown == cells ? std::string() : settings.FileSpec);
    settings.FileSpec.clear();
    settings.OutputName.clear();
    return FileSetEnd::NothingMatched;
  }
  do {
    run.FoundName = getFoundName(run.search);
    settings.OutputName = deriveFoundOutputName(run.FoundName);
    showFileScreen(tk, run.FoundName, settings.OutputName);
    run.pipeline.LineCount = 0;
    run.pipeline.DroppedCount = 0;
    if (!fileExists(settings.OutputName) || askOverwrite(tk, settings.OutputName)) {
      // The output always goes to the current directory, wherever the input lies.
      openPair(run.pair, inputNameFor(settings.FileSpec, run.FoundName), settings.OutputName);
      ProgressDisplay display{tk};
      convertLines(*run.pair.input, *run.pair.output, settings, run.pipeline,
                   progressHookFor(display));
      finishOutput(run.pair);
    }
    tk.LastKey = findNext(run.search);
  } while (tk.LastKey == LastKeyValue::Found);
  return FileSetEnd::NoMoreFiles;
}
