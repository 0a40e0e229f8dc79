/*
 * Fits the fixed-size screen model to a terminal's size. The view computed first drives the row
 * mapping, while the enlarge request needs only the size and keeps no state.
 */
#include "platform/terminal_view.h"

TerminalView terminalViewFor(int lines, int columns) {
  TerminalView view;
  view.fits = lines >= TerminalRowsNeeded && columns >= TerminalColumnsNeeded;
  // Also 1 on terminals too small to fit, so it counts only while fits is true.
  view.hiddenRows = lines >= ScreenRows ? 0 : ScreenRows - TerminalRowsNeeded;
  return view;
}

std::optional<int> terminalRowFor(const TerminalView& view, int row) {
  if (!view.fits || row <= view.hiddenRows || row > ScreenRows) return std::nullopt;
  // With one row hidden, model row 2 lands on terminal row 0 and row 25 on 23.
  return row - 1 - view.hiddenRows;
}

std::string enlargeRequest(int lines, int columns) {
  const std::string needed =
      std::to_string(TerminalColumnsNeeded) + " x " + std::to_string(TerminalRowsNeeded);
  const std::string wayOut = "; Ctrl-C quits";
  std::string request = "Please enlarge the terminal to " + needed + " (it is " +
                        std::to_string(columns) + " x " + std::to_string(lines) + ")" + wayOut;
  if (static_cast<int>(request.size()) > columns) request = "Enlarge to " + needed + wayOut;
  if (static_cast<int>(request.size()) > columns) request = needed + wayOut;
  if (static_cast<int>(request.size()) <= columns) return request;
  // Narrower still, the shortest form loses whole words from its end, never part of
  // one (the size needed is one word): a word cut short could read as something else.
  const std::string words[] = {needed + ";", "Ctrl-C", "quits"};
  request.clear();
  for (const std::string& word : words) {
    const std::string longer = request.empty() ? word : request + " " + word;
    // At 16 columns "80 x 24; Ctrl-C" (15) stays; "quits" would make 21.
    if (static_cast<int>(longer.size()) > columns) break;
    request = longer;
  }
  // At exactly 7 columns "80 x 24;" is one too long, but the bare size fits.
  if (request.empty() && static_cast<int>(needed.size()) <= columns) request = needed;
  if (!request.empty() && request.back() == ';') request.pop_back();
  return request;
}
