#include "screen/window_kit.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace velbor {

namespace {

struct FrameChars {
  std::uint8_t top_left = ' ';
  std::uint8_t top_right = ' ';
  std::uint8_t bottom_left = ' ';
  std::uint8_t bottom_right = ' ';
  std::uint8_t vertical = ' ';
  std::uint8_t horizontal = ' ';
};

constexpr std::array<FrameChars, 3> kFrameStyles = {{
    {218, 191, 192, 217, 179, 196},  // single line
    {201, 187, 200, 188, 186, 205},  // double line
    {213, 184, 212, 190, 179, 205},  // double across, single down
}};

// Style values start at 1 and the table at 0, so kDouble (2) picks kFrameStyles[1]. kNone and
// values past the table get the blanks that FrameChars starts with.
FrameChars CharsOf(FrameStyle style) {
  const auto index = static_cast<std::size_t>(style);
  if (index < 1 || index > kFrameStyles.size()) return FrameChars{};
  return kFrameStyles[index - 1];
}

// The first column of a text centred on a window, as the kit has always placed it.
int CentredColumn(int column, int width, std::string_view text) {
  // The halves are rounded down separately: column 10, width 20 and 5 characters give 10 + 10 - 2
  // = 18, not the 17 that halving the difference would give.
  return column + width / 2 - static_cast<int>(text.size()) / 2;
}

}  // namespace

// The source loses its kit, so only one of the two handles can still close the window.
WindowHandle::WindowHandle(WindowHandle&& other) noexcept
    : kit_(std::exchange(other.kit_, nullptr)), serial_(other.serial_) {}

bool WindowHandle::open() const {
  return kit_ != nullptr && kit_->Holds(serial_);
}

void WindowHandle::Close() {
  if (kit_ == nullptr) return;
  // The handle lets go of the kit before the window closes, so a second Close finds nullptr and
  // does nothing.
  std::exchange(kit_, nullptr)->CloseWindow(serial_);
}

WindowKit::WindowKit(Console& console) : console_(console), grid_(console.grid()) {
  InitWindows();
}

void WindowKit::InitWindows() {
  // The saved cells go with the entries and are not put back on the screen. last_serial_ runs on,
  // so an old handle can't match a window opened later.
  stack_.clear();
  Entry screen;
  screen.interior_attr = console_.text_attr();
  screen.cursor_x = console_.WhereX();
  screen.cursor_y = console_.WhereY();
  stack_.push_back(std::move(screen));
}

WindowHandle WindowKit::OpenWindow(const WindowSpec& spec) {
  if (open_windows() >= kMaxWindows) return WindowHandle();
  // Must be read while the console still has the lower window; CloseWindow passes these values to
  // GotoXY.
  stack_.back().cursor_x = console_.WhereX();
  stack_.back().cursor_y = console_.WhereY();

  Entry entry;
  entry.serial = ++last_serial_;
  entry.box = spec.box();
  entry.interior_attr = spec.interior_attr;
  entry.text_window = spec.interior();
  const bool shadowed = spec.shadow == ShadowKind::kRight;
  // With a shadow, a box over columns 10 to 29 and rows 5 to 14 saves columns 10 to 31 and rows 5
  // to 15.
  entry.saved_rect = entry.box;
  if (shadowed) {
    entry.saved_rect.right += 2;
    entry.saved_rect.bottom += 1;
  }
  // Has to come before the first drawing, or closing would bring back parts of this window.
  SaveCells(entry);

  if (spec.grow_from_centre) GrowFromCentre(spec);
  DrawBox(entry.box, spec);
  if (shadowed) {
    const Rect& box = entry.box;
    // Only the attribute changes, so the covered characters still show through. For that same box
    // the shadow takes columns 30 and 31 on rows 6 to 14, then columns 12 to 31 on row 15.
    for (int r = box.top + 1; r <= box.bottom; ++r) {
      grid_.At(box.right + 1, r).attribute = spec.shadow_attr;
      grid_.At(box.right + 2, r).attribute = spec.shadow_attr;
    }
    for (int c = box.left + 2; c <= box.right + 2; ++c) {
      grid_.At(c, box.bottom + 1).attribute = spec.shadow_attr;
    }
  }
  grid_.Touch();

  console_.Window(entry.text_window);
  console_.SetTextAttr(spec.interior_attr);
  // Copied out first, because the entry is moved into the stack before the handle is made.
  const std::uint64_t serial = entry.serial;
  stack_.push_back(std::move(entry));
  return WindowHandle(*this, serial);
}

bool WindowKit::Holds(std::uint64_t serial) const {
  // Skips the whole screen, whose serial 0 is no window's. The constructor's InitWindows puts that
  // entry there, so begin() + 1 is valid.
  return std::any_of(stack_.begin() + 1, stack_.end(),
                     [serial](const Entry& entry) { return entry.serial == serial; });
}

void WindowKit::CloseWindow(std::uint64_t serial) {
  if (!Holds(serial)) return;  // InitWindows took it down
  if (stack_.back().serial != serial) {
    // Its saved cells lie under a window that still stands: there is no right thing to show.
    std::fputs("window kit: a window closed before a window opened over it\n", stderr);
    std::abort();
  }
  // The cells are read from the entry itself, so they go back before pop_back destroys it.
  RestoreCells(stack_.back());
  stack_.pop_back();
  grid_.Touch();
  const Entry& top = stack_.back();
  // The text window is set before the cursor, whose saved position counts within it.
  console_.Window(top.text_window);
  console_.SetTextAttr(top.interior_attr);
  console_.GotoXY(top.cursor_x, top.cursor_y);
}

void WindowKit::WindowTitle(TitlePosition position, std::uint8_t attr, std::string_view text) {
  const Rect& box = stack_.back().box;
  const int length = static_cast<int>(text.size());
  switch (position) {
    case TitlePosition::kTop:
      WriteGlyphs(box.top, CentredColumn(box.left, box.width(), text), attr, text);
      break;
    case TitlePosition::kBottomLeft:
      WriteGlyphs(box.bottom, box.left + 2, attr, text);
      break;
    case TitlePosition::kBottomRight:
      // With the right edge at 29, a text of 5 starts at 23 and ends at 27, leaving one frame cell
      // before the corner.
      WriteGlyphs(box.bottom, box.right - length - 1, attr, text);
      break;
    default:
      break;
  }
}

void WindowKit::WriteCentered(int line, std::string_view text) {
  const Entry& top = stack_.back();
  WriteGlyphs(top.box.top + line, CentredColumn(top.box.left, top.box.width(), text),
              top.interior_attr, text);
}

void WindowKit::FillBlock(int row, int column, int rows, int columns, std::uint8_t character,
                          std::uint8_t attr) {
  // Rect includes its last column and row, hence the - 1: 80 columns from column 1 end at 80.
  grid_.Fill(Rect{column, row, column + columns - 1, row + rows - 1}, Cell{character, attr});
}

void WindowKit::DrawBox(const Rect& box, const WindowSpec& spec) {
  const FrameChars chars = CharsOf(spec.frame);
  const std::uint8_t frame_attr = spec.frame_attr;
  grid_.At(box.left, box.top) = Cell{chars.top_left, frame_attr};
  grid_.At(box.right, box.top) = Cell{chars.top_right, frame_attr};
  grid_.At(box.left, box.bottom) = Cell{chars.bottom_left, frame_attr};
  grid_.At(box.right, box.bottom) = Cell{chars.bottom_right, frame_attr};
  for (int c = box.left + 1; c < box.right; ++c) {
    grid_.At(c, box.top) = Cell{chars.horizontal, frame_attr};
    grid_.At(c, box.bottom) = Cell{chars.horizontal, frame_attr};
  }
  for (int r = box.top + 1; r < box.bottom; ++r) {
    grid_.At(box.left, r) = Cell{chars.vertical, frame_attr};
    grid_.At(box.right, r) = Cell{chars.vertical, frame_attr};
  }
  grid_.Fill(Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
             Cell{' ', spec.interior_attr});
}

// From the 3 x 3 box around the centre cell, each side moves out by up to 3 columns or 1 row a
// step, with a short pause before each step, until the box has the window's size.
void WindowKit::GrowFromCentre(const WindowSpec& spec) {
  const Rect final_box = spec.box();
  // For columns 10 to 29 and rows 5 to 14 the centre is column 20, row 10, and the first box spans
  // 19 to 21 and 9 to 11. The limits keep it inside a window smaller than 3 x 3.
  const int centre_column = final_box.right - (final_box.right - final_box.left) / 2;
  const int centre_row = final_box.bottom - (final_box.bottom - final_box.top) / 2;
  Rect box{std::max(centre_column - 1, final_box.left), std::max(centre_row - 1, final_box.top),
           std::min(centre_column + 1, final_box.right),
           std::min(centre_row + 1, final_box.bottom)};
  DrawBox(box, spec);
  while (box != final_box) {
    console_.Delay(kGrowStepPause);
    // Each side stops at its final place, so the sides may arrive at different steps. In the
    // example the top needs four steps (9 to 5) and the right side three, the last cut from 30 to
    // 29.
    box.left = std::max(box.left - 3, final_box.left);
    box.right = std::min(box.right + 3, final_box.right);
    box.top = std::max(box.top - 1, final_box.top);
    box.bottom = std::min(box.bottom + 1, final_box.bottom);
    DrawBox(box, spec);
  }
}

void WindowKit::WriteGlyphs(int row, int column, std::uint8_t attr, std::string_view text) {
  for (const char byte : text) {
    grid_.At(column++, row) = Cell{static_cast<std::uint8_t>(byte), attr};
  }
  grid_.Touch();
}

void WindowKit::SaveCells(Entry& entry) {
  const Rect& rect = entry.saved_rect;
  entry.saved_cells.clear();
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) entry.saved_cells.push_back(grid_.At(c, r));
  }
}

void WindowKit::RestoreCells(const Entry& entry) {
  const Rect& rect = entry.saved_rect;
  // Relies on SaveCells having stored the same rectangle row by row, left to right; the loops here
  // must keep that order.
  auto saved = entry.saved_cells.begin();
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) grid_.At(c, r) = *saved++;
  }
}

}  // namespace velbor
