#pragma once
// The text console on the cell grid: a text window, a text attribute and a cursor, written to by
// the PC console's rules. Ctrl-Break is acted on here, at the next output or key read.
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "clock/clock.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/presenter.hpp"

namespace velbor {

class Console {
 public:
  static constexpr std::uint8_t kStartupAttribute =
      ColorAttr(PcColour::kLightGrey, PcColour::kBlack);

  Console(CellGrid& grid, Clock& clock, BreakFlag& break_flag);

  // The presenter shows the grid; one that is a CursorFollower is told where the cursor goes.
  void SetPresenter(Presenter* presenter) {
    presenter_ = presenter;
    cursor_follower_ = dynamic_cast<CursorFollower*>(presenter);
  }
  CellGrid& grid() { return grid_; }
  const CellGrid& grid() const { return grid_; }

  // Output at the cursor: 7 bell, 8 back (not past the left edge), 10 down, 13 to the left edge;
  // every other byte is a glyph in the text attribute. Wraps at the right edge and scrolls the
  // window at the bottom.
  void Write(std::string_view bytes);
  void WriteLn(std::string_view bytes = {});
  // Every byte a glyph, controls included: for text that comes from data files.
  void WriteGlyphs(std::string_view bytes);
  void WriteInt(long long value);

  // The text window; the cursor goes to its top-left cell.
  void Window(const Rect& window);
  const Rect& text_window() const { return window_; }
  std::uint8_t text_attr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }
  void TextBackground(int colour);  // sets bits 4-6 of the attribute, keeps the rest

  void ClrScr();
  void ClrEol();
  // Window-relative, 1-based; a position outside the window is ignored, as on the PC.
  void GotoXY(int column, int row);
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }
  // Absolute screen position of the cursor.
  int CursorColumn() const { return window_.left + cursor_x_ - 1; }
  int CursorRow() const { return window_.top + cursor_y_ - 1; }

  // Shows what is on the grid, then waits.
  void Delay(std::chrono::milliseconds duration);
  // Shows what is on the grid (before a key read or the exit).
  void Present();
  // Acts on a pending Ctrl-Break: writes "^C" and a line end, shows it and halts with 255.
  void CheckBreak();

 private:
  void CursorReset();
  enum class Controls { kSteer, kAsGlyphs };
  // Glyphs at the cursor in the text attribute, wrapping at the right edge; with kSteer only up
  // to the first control byte. How many bytes were put.
  template <Controls controls>
  std::size_t PutGlyphs(std::string_view bytes);
  void LineFeed();
  void ScrollUp();

  CellGrid& grid_;
  Clock& clock_;
  BreakFlag& break_flag_;
  Presenter* presenter_ = nullptr;
  CursorFollower* cursor_follower_ = nullptr;  // the presenter, when it follows the cursor
  Rect window_{};
  std::uint8_t attr_ = kStartupAttribute;
  // A row of blanks, in the attribute of the last scroll, copied into the row a scroll brings in.
  std::array<Cell, CellGrid::kColumns> blank_row_{};
  int cursor_x_ = 1;
  int cursor_y_ = 1;
};

}  // namespace velbor
