#pragma once
// The text console on the cell grid: a text window, a text attribute and a cursor, written to by
// the PC console's rules. Ctrl-Break is acted on here: at the next output or key read, and in a
// wait at once, unless a hold on the break flag stands.
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "clock/clock.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/presenter.hpp"

namespace velbor {

// The keys of a program that takes Ctrl-C as a key (velborcf), as a wait that reads none looks at
// them: Ctrl-C typed ends the wait at once, and every key typed stays for the next key read.
class TypedKeys {
 public:
  virtual ~TypedKeys() = default;
  // Readable when keys have been typed that CtrlCTyped has not looked at; -1 when none can come.
  virtual int typed_wake_fd() const = 0;
  // Takes what has been typed aside for the next key read; whether Ctrl-C is among the keys that
  // wait there.
  virtual bool CtrlCTyped() = 0;
};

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
  BreakFlag& break_flag() { return break_flag_; }
  // Where a wait looks for Ctrl-C typed as a key, or nullptr (the keys are not taken so).
  void WatchTypedKeys(TypedKeys* keys) { typed_keys_ = keys; }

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

  // Acts on a pending Ctrl-Break, shows what is on the grid, then waits; Ctrl-Break during the
  // wait ends it and the program at once (CheckBreak), unless a hold stands.
  void Delay(std::chrono::milliseconds duration);
  // Waits on the clock and shows nothing (the logo's graphics screen stands where the grid would
  // be shown). Ctrl-Break ends it early, a signal or Ctrl-C typed (WatchTypedKeys): true then,
  // and the flag stays raised for CheckBreak. Under a hold on the break flag the whole time
  // passes. The time is measured on the clock, never added up from the sleeps.
  bool Wait(std::chrono::milliseconds duration);
  // Shows what is on the grid (before a key read or the exit).
  void Present();
  // Something else has drawn where the grid is shown (the graphics screen): the next frame shows
  // every cell again.
  void Invalidate();
  // Acts on a pending Ctrl-Break, unless a hold on the break flag stands: writes "^C" and a line
  // end, shows it and halts with 255.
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
  // Whether Ctrl-Break has come: the flag, or Ctrl-C typed (which raises it).
  bool BreakCame();

  CellGrid& grid_;
  Clock& clock_;
  BreakFlag& break_flag_;
  Presenter* presenter_ = nullptr;
  CursorFollower* cursor_follower_ = nullptr;  // the presenter, when it follows the cursor
  TypedKeys* typed_keys_ = nullptr;
  Rect window_{};
  std::uint8_t attr_ = kStartupAttribute;
  // A row of blanks, in the attribute of the last scroll, copied into the row a scroll brings in.
  std::array<Cell, CellGrid::kColumns> blank_row_{};
  int cursor_x_ = 1;
  int cursor_y_ = 1;
};

}  // namespace velbor
