/*
 * Fits the screen model to a terminal's size: the view computed once from the size then turns
 * model rows into terminal rows.
 */
#include "platform/terminal_view.h"

TerminalView terminalViewFor(int lines, int columns) {
  TerminalView view;
  view.fits = lines >= TerminalRowsNeeded && columns >= TerminalColumnsNeeded;
  // Also 1 when the terminal is too short to fit, so `fits` must be checked first.
  view.hiddenRows = lines >= ScreenRows ? 0 : ScreenRows - TerminalRowsNeeded;
  return view;
}

std::optional<int> terminalRowFor(const TerminalView& view, int row) {
  if (!view.fits || row <= view.hiddenRows || row > ScreenRows) return std::nullopt;
  // With one row hidden, model row 2 lands on terminal row 0.
  return row - 1 - view.hiddenRows;
}

std::string enlargeRequest(int lines, int columns) {
  const std::string needed =
      std::to_string(TerminalColumnsNeeded) + " x " + std::to_string(TerminalRowsNeeded);
  const std::string wayOut = "; Ctrl-C quits";
  std::string request = "Please enlarge the terminal to " + needed + " (it is " +
                        std::to_string(columns) + " x " + std::to_string(lines) + ")" + wayOut;
  // The short form takes 32 characters, the next 21.
  if (static_cast<int>(request.size()) > columns) request = "Enlarge to " + needed + wayOut;
  if (static_cast<int>(request.size()) > columns) request = needed + wayOut;
  // A negative width would convert to a huge size, hence the 0.
  if (static_cast<int>(request.size()) > columns) request.resize(columns > 0 ? columns : 0);
  return request;
}
