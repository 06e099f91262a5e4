#pragma once
// Shows the cell grid on a terminal at its top-left corner, code page 437 as Unicode glyphs and PC
// attributes as the terminal's colours and blink. Only cells that differ from what the terminal
// shows are sent, at most one frame per frame interval while the console writes; Present always
// brings the terminal up to date. After the terminal's window has changed its size, even back to
// the size of the last frame, and after the program was continued from a stop, the frame clears
// the terminal and sends every cell. The cursor stands where the console's cursor is.
// When the presenter goes, the terminal is left for what comes after the program: a screen the
// program cleared is cleared again in the terminal's default colours; a screen left standing
// (an error, Ctrl-Break) stays, with the cursor at the first column of the row under its 25 rows,
// where the program's own lines and the shell's prompt then come: a terminal that has no more
// rows is scrolled up one row for it, so that nothing writes over the screen's last.
// For terminals that can address the cursor; the headless presenter serves the others.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/presenter.hpp"
#include "screen/terminal.hpp"

namespace velbor {

class TerminalPresenter final : public Presenter {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Now = std::function<TimePoint()>;
  static constexpr std::chrono::microseconds kFrameInterval{16'667};  // 60 frames a second

  TerminalPresenter(
      Terminal& terminal, const Console& console,
      Now now = [] { return std::chrono::steady_clock::now(); });
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  void Written(std::string_view bytes) override;
  void WrittenGlyphs(std::string_view bytes) override;
  void Present() override;
  void Bell() override;
  void Invalidate() override { shown_valid_ = false; }  // the next frame clears the terminal

 private:
  void DrawFrame();
  void AppendCells(std::string& out, int columns, int rows);
  bool ScreenCleared() const;

  Terminal& terminal_;
  const Console& console_;
  Now now_;
  TimePoint last_frame_{};
  std::array<Cell, CellGrid::kCells> shown_{};
  bool shown_valid_ = false;
  int shown_columns_ = 0;  // the terminal's size at the last frame
  int shown_rows_ = 0;
  unsigned long shown_redraws_ = 0;  // its redraw count then
  int shown_cursor_column_ = 0;
  int shown_cursor_row_ = 0;
};

}  // namespace velbor
