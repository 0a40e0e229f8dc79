#pragma once
// The screen operations: colours, cursor, direct text with centring, boxes, the
// title bar, saved rectangles, the choice-key reader, the question popup and the
// warning sounds. Rows are 1-25, columns 1-80; column 0 centres.
//
// Nothing here ever writes outside the 25 x 80 grid. Text runs on in row order (the
// cell after row r, column 80 is row r+1, column 1) and cells that would fall before
// row 1 or after row 25, column 80 are dropped; rectangles are cut to the grid.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/screen_model.h"

struct Tone {
  int frequency = 0;
  int ticks = 0;
  bool operator==(const Tone&) const = default;
};

// Options of the field editor; they outlast an edit.
struct EditorOptions {
  char fill = '_';
  bool exitOnOtherKeys = false;
  bool beepOnInvalid = false;
  bool beepWhenFull = false;
  bool noRetraceWait = false;
  int startPosition = 0;
  bool exitWhenFull = false;
  bool upperCase = false;
  bool tabExit = false;
};

// The screen, the console that shows it and the shared key cells: one per program.
struct Toolkit {
  explicit Toolkit(Console& backend) : console(backend) {}
  Console& console;
  ScreenModel model;
  // The logical cursor position: where the cursor was last placed (cursorRow/Column).
  // It keeps the values given, even off the grid; model.cursor is kept on the grid.
  int logicalRow = 1;
  int logicalColumn = 1;
  // 0 after an ordinary answer, 27 ESC, -59 F1, -68 F10; the field editor's exit
  // code; the run control's last search result.
  int LastKey = 0;
  // The last key askChoice read, upper-cased, Enter turned into "Y" for yes/no.
  std::string KeyText;
  // Every tone asked for, in order (the tone queue).
  std::vector<Tone> tones;
  EditorOptions editor;
};

// An omitted member leaves that property of the cursor as it is.
struct CursorPlacement {
  std::optional<int> row{}, column{}, visible{}, startLine{}, stopLine{};
};

// The banner written on the title bar's grey row.
inline constexpr std::string_view TitleBanner =
    "LINE-SWEEP  -  strips the blanks from the ends of text lines";
// The quit hint on row 25 of every screen with a title bar.
inline constexpr std::string_view QuitHint = " ESC = QUIT PROGRAM ";
// The allowed keys of a yes/no question: Enter counts as Y only with this set.
inline constexpr std::string_view YesNoEnter = "YN\r";
// The cells a popup reserves for the screen under it.
inline constexpr std::size_t PopupBufferCells = 700;

// Foreground 0-15, background 0-7, border 0-15 (higher bits are dropped).
void setColors(Toolkit& tk, int foreground, int background, int border);
// Every cell a blank in background * 16 + foreground; the cursor to row 1, column 1.
void clearScreen(Toolkit& tk);
// Sets the given properties of the cursor; row and column also set the logical
// position. visible is "shown when not 0".
void placeCursor(Toolkit& tk, const CursorPlacement& placement);
int cursorRow(const Toolkit& tk);
int cursorColumn(const Toolkit& tk);
// The console's next key without waiting: "", one character, or "\0" + scan code.
std::string pollKey(Toolkit& tk);
// Queues a tone in tk.tones and on the console.
void playTone(Toolkit& tk, int frequency, int ticks);

// Puts the bytes of text into consecutive cells from (row, column) with the low 8
// bits of attribute; the cursor is untouched.
void writeDirect(Toolkit& tk, std::string_view text, int row, int column, int attribute);
// The centred column for a text of `length`: 40 - length/2, half to even.
int centredColumn(int length);
// Writes text at (row, column), column 0 centring it; returns the column used (the
// caller stores it back where it keeps the column). The cursor is hidden first;
// cursorFlag >= 1 puts a blank in attribute 15 after the text and the visible cursor
// on it.
int printAt(Toolkit& tk, std::string_view text, int row, int column, int attribute,
            int cursorFlag);
// A double-line frame over columns left to right - 1, rows top to bottom; on the inner
// rows a one-column margin in frameAttribute inside each side, the rest in
// fillAttribute. Leaves the cursor hidden.
void drawBox(Toolkit& tk, int top, int left, int bottom, int right, int frameAttribute,
             int fillAttribute);
// The red frame on rows 1-3 (column 80 untouched), the grey bar with the banner on
// row 2 and the quit hint on row 25. Leaves the cursor hidden.
void showTitleBar(Toolkit& tk);
// Replaces buffer's contents with the cells of the rectangle, bounds included, row
// after row (the part on the grid only). Keeps the buffer's capacity.
void saveRect(Toolkit& tk, std::vector<Cell>& buffer, int top, int left, int bottom, int right);
// Puts cells saved by saveRect with the same rectangle back; a short buffer restores
// as many cells as it holds.
void restoreRect(Toolkit& tk, const std::vector<Cell>& buffer, int top, int left, int bottom,
                 int right);
// Waits at the cursor for a key of `allowed` (a key is accepted when its upper-cased
// text occurs in allowed), or ESC, F1 or F10; refused keys beep. Sets LastKey and
// KeyText and echoes "Yes" or "No " for Y and N.
void askChoice(Toolkit& tk, std::string_view allowed);
// Asks a yes/no question in a red framed popup on row `row` and puts the screen back
// afterwards; results as for askChoice(YesNoEnter). Returns the column used for the
// padded prompt (centred when column is 0). A popup that would not fit is kept on
// the screen: the row is held to 2-24, the prompt cut to 71 characters and the
// column moved so that the frame fits.
int questionPopup(Toolkit& tk, std::string_view prompt, int row, int column);
// One short tone: 100 Hz for one tick.
void alertBeep(Toolkit& tk);
// Two low tones: 75 Hz for four ticks, then 55 Hz for five.
void errorBuzz(Toolkit& tk);
