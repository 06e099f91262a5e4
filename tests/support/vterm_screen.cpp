#include "support/vterm_screen.hpp"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "screen/cp437.hpp"

namespace velbor::test {

namespace {

// The terminal's colour order (red first) back to the PC's (blue first).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Bold adds 8 to the eight base colours: index 1 with bold gives 4 + 8 = 12, the same as index 9
// without. A default colour comes back as given, whatever bold says.
int PcColour(const VTermColor& colour, int default_colour, bool bold) {
  if (!VTERM_COLOR_IS_INDEXED(&colour) || (colour.type & VTERM_COLOR_DEFAULT_MASK) != 0) {
    return default_colour;
  }
  const int index = colour.indexed.idx;
  if (index >= 16) return -1;  // not one of the sixteen: never matches
  const int bright = (index >= 8 || bold) ? 8 : 0;
  return kAnsiToPc[static_cast<std::size_t>(index & 7)] + bright;
}

}  // namespace

VtermScreen::VtermScreen(int columns, int rows)
    : columns_(columns), rows_(rows), vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer and does not copy the table, so the table is static; each screen
  // gets its own `this` back as the callback's user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = &VtermScreen::OnBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm wants a reset before the first input; 1 asks for a hard one.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // This frees the screen layer as well, so screen_ needs no call of its own.
  vterm_free(vterm_);
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::TakeReplies() {
  // Sized to what is pending; the read then drains it, so a second call gives an empty string.
  std::string replies(vterm_output_get_buffer_current(vterm_), '\0');
  replies.resize(vterm_output_read(vterm_, replies.data(), replies.size()));
  return replies;
}

ScreenCell VtermScreen::At(int column, int row) const {
  ScreenCell result;
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return result;
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // An erased cell has no characters and keeps the default blank; otherwise combining characters
  // follow the base one.
  if (cell.chars[0] != 0) {
    result.text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(result.text, cell.chars[i]);
    }
  }
  const bool reversed = cell.attrs.reverse != 0;
  result.foreground = PcColour(reversed ? cell.bg : cell.fg, 7, cell.attrs.bold != 0);
  result.background = PcColour(reversed ? cell.fg : cell.bg, 0, false);
  result.blink = cell.attrs.blink != 0;
  return result;
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += At(column, row).text;
  return text;
}

bool VtermScreen::Contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

std::string VtermScreen::Dump() const {
  std::string dump;
  // The bar marks the row's end, so trailing blanks can be seen.
  for (int row = 1; row <= rows_; ++row) dump += RowText(row) + "|\n";
  return dump;
}

int VtermScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

int VtermScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

::testing::AssertionResult ShowsGrid(const VtermScreen& screen, const CellGrid& grid,
                                     int scrolled) {
  std::ostringstream differences;
  int count = 0;
  const int columns = std::min(screen.columns(), CellGrid::kColumns);
  const int rows = std::min(screen.rows(), CellGrid::kRows) - scrolled;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& want = grid.At(column, row + scrolled);
      std::string glyph;
      AppendCp437AsUtf8(glyph, want.character);
      const ScreenCell got = screen.At(column, row);
      const int foreground = want.attribute & 0x0F;
      const int background = (want.attribute >> 4) & 0x07;
      const bool blink = (want.attribute & 0x80) != 0;
      if (got.text == glyph && got.foreground == foreground && got.background == background &&
          got.blink == blink) {
        continue;
      }
      if (++count <= 10) {
        differences << "\n  (" << column << "," << row << "): want '" << glyph << "' " << foreground
                    << "/" << background << (blink ? " blink" : "") << ", shows '" << got.text
                    << "' " << got.foreground << "/" << got.background
                    << (got.blink ? " blink" : "");
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " cells differ:" << differences.str() << "\nscreen:\n"
         << screen.Dump();
}

}  // namespace velbor::test
