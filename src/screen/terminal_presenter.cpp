#include "screen/terminal_presenter.hpp"

#include <algorithm>
#include <string>

#include "screen/cp437.hpp"

namespace velbor {

namespace {
constexpr int kBlinkBit = 0x80;
}  // namespace

TerminalPresenter::TerminalPresenter(Terminal& terminal, const Console& console, Now now)
    : terminal_(terminal), console_(console), now_(std::move(now)) {}

TerminalPresenter::~TerminalPresenter() {
  DrawFrame();
  const TerminalCaps& caps = terminal_.caps();
  if (ScreenCleared()) {
    terminal_.Write(caps.ResetAttributes() + caps.ClearScreen() +
                    caps.MoveCursor(shown_cursor_row_ - 1, shown_cursor_column_ - 1));
  } else {
    const int below = std::min(terminal_.rows(), CellGrid::kRows + 1);
    std::string leave = caps.MoveCursor(below - 1, 0) + caps.ResetAttributes();
    // On the screen's own last row: a line feed there scrolls it up, in the default colours, so
    // that what comes next does not write over that row.
    if (below <= CellGrid::kRows) leave += "\n";
    terminal_.Write(leave);
  }
  terminal_.Flush();
}

// Blanks alone, in whatever colours: what a ClrScr leaves.
bool TerminalPresenter::ScreenCleared() const {
  const CellGrid& grid = console_.grid();
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      const std::uint8_t character = grid.At(column, row).character;
      if (character != ' ' && character != 0) return false;
    }
  }
  return true;
}

void TerminalPresenter::Written(std::string_view) {
  // A write that comes too soon draws nothing; its cells go out with the next frame.
  if (now_() - last_frame_ >= kFrameInterval) DrawFrame();
}

// The grid already holds the glyphs: nothing here looks at the bytes.
void TerminalPresenter::WrittenGlyphs(std::string_view bytes) {
  Written(bytes);
}

void TerminalPresenter::Present() {
  DrawFrame();
}

void TerminalPresenter::Bell() {
  terminal_.Write(terminal_.caps().Bell());
  terminal_.Flush();
}

void TerminalPresenter::DrawFrame() {
  last_frame_ = now_();
  const TerminalCaps& caps = terminal_.caps();
  // The count before the size: a change in between brings another whole frame.
  const unsigned long redraws = terminal_.redraw_count();
  const int terminal_columns = terminal_.columns();
  const int terminal_rows = terminal_.rows();
  if (redraws != shown_redraws_ || terminal_columns != shown_columns_ ||
      terminal_rows != shown_rows_) {
    shown_valid_ = false;
  }

  std::string out;
  if (!shown_valid_) {
    // Before the clear, because many terminals fill the cleared screen with the current background
    // colour.
    out += caps.ResetAttributes();
    out += caps.ClearScreen();
    // Stored before AppendCells runs, which finds the terminal's corner by these sizes.
    shown_columns_ = terminal_columns;
    shown_rows_ = terminal_rows;
    shown_redraws_ = redraws;
  }
  const int columns = std::min(CellGrid::kColumns, terminal_columns);
  const int rows = std::min(CellGrid::kRows, terminal_rows);
  AppendCells(out, columns, rows);
  shown_valid_ = true;

  const int cursor_column = std::min(console_.CursorColumn(), columns);
  const int cursor_row = std::min(console_.CursorRow(), rows);
  // Sending cells moves the terminal's cursor, so it has to be put back even when its own place is
  // unchanged.
  if (!out.empty() || cursor_column != shown_cursor_column_ || cursor_row != shown_cursor_row_) {
    out += caps.MoveCursor(cursor_row - 1, cursor_column - 1);
    shown_cursor_column_ = cursor_column;
    shown_cursor_row_ = cursor_row;
  }
  if (out.empty()) return;
  terminal_.Write(out);
  terminal_.Flush();
}

// Sends the cells that differ from what the terminal shows, with the cursor hidden meanwhile.
void TerminalPresenter::AppendCells(std::string& out, int columns, int rows) {
  const CellGrid& grid = console_.grid();
  const TerminalCaps& caps = terminal_.caps();
  const bool skip_last_cell = caps.last_cell_scrolls() && columns == shown_columns_ &&
                              rows == shown_rows_;  // it would scroll the whole terminal
  // out may already hold the clear sequence, so "no cell sent yet" is measured from here and not
  // by empty().
  const std::size_t start = out.size();
  int at_column = 0;  // where the terminal's cursor stands; 0 when unknown
  int at_row = 0;
  int attr = -1;  // the attribute the terminal draws in; -1 when reset
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      if (skip_last_cell && row == rows && column == columns) continue;
      const Cell& cell = grid.At(column, row);
      Cell& shown = shown_[static_cast<std::size_t>((row - 1) * CellGrid::kColumns + column - 1)];
      if (shown_valid_ && shown == cell) continue;
      if (out.size() == start) out += caps.HideCursor();
      // Neighbouring cells in a row share one move. A new row gets its own, so nothing depends on
      // how the terminal wraps at the margin.
      if (column != at_column || row != at_row) out += caps.MoveCursor(row - 1, column - 1);
      if (cell.attribute != attr) {
        attr = cell.attribute;
        // Attribute 0x9E is foreground 14, background 1 and blinking.
        out += caps.Colours(attr & 0x0F, (attr >> 4) & 0x07, (attr & kBlinkBit) != 0);
      }
      AppendCp437AsUtf8(out, cell.character);
      at_column = column + 1;
      at_row = row;
      shown = cell;
    }
  }
  if (out.size() == start) return;
  out += caps.ResetAttributes();
  out += caps.ShowCursor();
}

}  // namespace velbor
