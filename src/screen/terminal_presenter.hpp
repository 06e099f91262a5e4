#pragma once
// Shows the cell grid on a terminal at its top-left corner, code page 437 as Unicode glyphs and PC
// attributes as the terminal's colours and blink. Only cells that differ from what the terminal
// shows are sent, at most one frame per frame interval while the console writes; Present always
// brings the terminal up to date. After the terminal's window has changed its size, even back to
// the size of the last frame, the frame clears the terminal and sends every cell. The cursor
// stands where the console's cursor is.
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

  void Written(std::string_view bytes) override;
  void WrittenGlyphs(std::string_view bytes) override;
  void CursorMoved(int) override {}  // every frame puts the cursor where the console has it
  void CursorReset() override {}
  void Present() override;
  void Bell() override;
  void Invalidate() override { shown_valid_ = false; }  // the next frame clears the terminal

 private:
  void DrawFrame();
  void AppendCells(std::string& out, int columns, int rows);

  Terminal& terminal_;
  const Console& console_;
  Now now_;
  TimePoint last_frame_{};
  std::array<Cell, CellGrid::kColumns * CellGrid::kRows> shown_{};
  bool shown_valid_ = false;
  int shown_columns_ = 0;  // the terminal's size at the last frame
  int shown_rows_ = 0;
  unsigned long shown_resizes_ = 0;  // its resize count then
  int shown_cursor_column_ = 0;
  int shown_cursor_row_ = 0;
};

}  // namespace velbor
