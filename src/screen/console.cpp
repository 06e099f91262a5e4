#include "screen/console.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "halt/halt.hpp"
#include "screen/console_controls.hpp"

namespace velbor {

Console::Console(CellGrid& grid, Clock& clock, BreakFlag& break_flag)
    : grid_(grid), clock_(clock), break_flag_(break_flag) {}

void Console::CheckBreak() {
  if (!break_flag_.raised() || break_flag_.held()) return;
  break_flag_.Clear();  // the report itself must not trip over the flag again
  Write("^C\r\n");
  Present();
  Halt(255);
}

void Console::Write(std::string_view bytes) {
  CheckBreak();
  for (std::size_t at = 0; at < bytes.size();) {
    if (!IsConsoleControl(static_cast<std::uint8_t>(bytes[at]))) {
      at += PutGlyphs<Controls::kSteer>(bytes.substr(at));
      if (at == bytes.size()) break;
    }
    switch (static_cast<std::uint8_t>(bytes[at++])) {
      case 7:
        if (presenter_ != nullptr) presenter_->Bell();
        break;
      case 8:
        if (cursor_x_ > 1) --cursor_x_;
        break;
      case 10:
        LineFeed();
        break;
      default:  // 13
        cursor_x_ = 1;
    }
  }
  grid_.Touch();
  if (presenter_ != nullptr) presenter_->Written(bytes);
}

void Console::WriteGlyphs(std::string_view bytes) {
  CheckBreak();
  PutGlyphs<Controls::kAsGlyphs>(bytes);
  grid_.Touch();
  if (presenter_ != nullptr) presenter_->WrittenGlyphs(bytes);
}

void Console::WriteLn(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void Console::WriteInt(long long value) {
  char digits[24];
  Write(std::string_view(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr));
}

template <Console::Controls controls>
std::size_t Console::PutGlyphs(std::string_view bytes) {
  // Held apart from the member: a store into a cell might be a store into it, as far as the
  // compiler knows, and it would read it again for every cell.
  const std::uint8_t attr = attr_;
  std::size_t put = 0;
  // A row of the window at a time: its cells stand side by side in the grid.
  while (put < bytes.size()) {
    const int room = std::max(window_.width() - cursor_x_ + 1, 1);
    const std::size_t most = std::min(bytes.size() - put, static_cast<std::size_t>(room));
    const int column = CursorColumn();
    const int row = CursorRow();
    const char* const glyphs = bytes.data() + put;
    std::size_t count = 0;
    const auto put_run = [&](const auto& cell) {
      for (; count < most; ++count) {
        const auto glyph = static_cast<std::uint8_t>(glyphs[count]);
        if (controls == Controls::kSteer && IsConsoleControl(glyph)) break;
        cell(count) = Cell{glyph, attr};
      }
    };
    if (CellGrid::OnScreen(column, row) &&
        CellGrid::OnScreen(column + static_cast<int>(most) - 1, row)) {
      Cell* const cells = &grid_.At(column, row);
      put_run([cells](std::size_t i) -> Cell& { return cells[i]; });
    } else {
      // A window partly off the screen: each cell is looked at on its own.
      put_run([&](std::size_t i) -> Cell& { return grid_.At(column + static_cast<int>(i), row); });
    }
    put += count;
    cursor_x_ += static_cast<int>(count);
    if (cursor_x_ > window_.width()) {
      cursor_x_ = 1;
      LineFeed();
    }
    if (count < most) break;  // a control
  }
  return put;
}

void Console::LineFeed() {
  if (cursor_y_ < window_.height()) {
    ++cursor_y_;
  } else {
    ScrollUp();
  }
}

void Console::ScrollUp() {
  const Cell blank{' ', attr_};
  if (!CellGrid::OnScreen(window_.left, window_.top) ||
      !CellGrid::OnScreen(window_.right, window_.bottom)) {
    grid_.Fill(Rect{window_.left, window_.bottom, window_.right, window_.bottom}, blank);
    return;
  }
  if (blank_row_[0] != blank) blank_row_.fill(blank);
  // Rows of the grid are contiguous, one screen width apart: one copy per row, and a copy of
  // blanks into the new one.
  const auto width = static_cast<std::size_t>(window_.width());
  Cell* row = &grid_.At(window_.left, window_.top);
  for (int rows = window_.height() - 1; rows > 0; --rows, row += CellGrid::kColumns) {
    std::copy_n(row + CellGrid::kColumns, width, row);
  }
  std::copy_n(blank_row_.begin(), width, row);
  grid_.Touch();
}

void Console::Window(const Rect& window) {
  window_ = window;
  cursor_x_ = 1;
  cursor_y_ = 1;
  CursorReset();
}

void Console::CursorReset() {
  if (cursor_follower_ != nullptr) cursor_follower_->CursorReset();
}

void Console::TextBackground(int colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 7) << 4));
}

void Console::ClrScr() {
  grid_.Fill(window_, Cell{' ', attr_});
  cursor_x_ = 1;
  cursor_y_ = 1;
  CursorReset();
}

void Console::ClrEol() {
  grid_.Fill(Rect{CursorColumn(), CursorRow(), window_.right, CursorRow()}, Cell{' ', attr_});
}

void Console::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > window_.width() || row > window_.height()) return;
  if (column == cursor_x_ && row == cursor_y_) return;
  const int cells = (row - cursor_y_) * window_.width() + (column - cursor_x_);
  cursor_x_ = column;
  cursor_y_ = row;
  if (cursor_follower_ != nullptr) cursor_follower_->CursorMoved(cells);
}

void Console::Delay(std::chrono::milliseconds duration) {
  CheckBreak();
  Present();
  Wait(duration);
  CheckBreak();
}

bool Console::BreakCame() {
  if (typed_keys_ != nullptr && typed_keys_->CtrlCTyped()) break_flag_.Raise();
  return break_flag_.raised();
}

bool Console::Wait(std::chrono::milliseconds duration) {
  if (break_flag_.held()) {
    clock_.Sleep(duration);
    return false;
  }
  // A break that came before the wait began: a signal's byte may be taken already, and keys may
  // have been read ahead.
  if (BreakCame()) return true;
  const auto end = clock_.Now() + duration;
  std::chrono::milliseconds left = duration;
  for (;;) {
    const int wake_fds[] = {break_flag_.wake_fd(),
                            typed_keys_ != nullptr ? typed_keys_->typed_wake_fd() : -1};
    const bool woken = clock_.SleepUnlessWoken(left, wake_fds);
    if (!woken) return BreakCame();  // a clock that sleeps through still sees a break at its end
    // Woken by keys that held no Ctrl-C, or by a signal's byte left from before this flag: the
    // byte is taken before the flag is looked at, so a signal after the look wakes the next turn.
    break_flag_.TakeStaleWake();
    if (BreakCame()) return true;
    left = std::chrono::ceil<std::chrono::milliseconds>(end - clock_.Now());
    if (left.count() <= 0) return false;
  }
}

void Console::Present() {
  if (presenter_ != nullptr) presenter_->Present();
}

void Console::Invalidate() {
  if (presenter_ != nullptr) presenter_->Invalidate();
}

}  // namespace velbor
