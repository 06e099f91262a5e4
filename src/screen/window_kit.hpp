#pragma once
// The text-window kit: a stack of framed, optionally shadowed windows drawn straight into the cell
// grid. Each window saves the cells it and its shadow cover and gives them back when it closes; its
// interior becomes the console's text window while it is on top.
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/cell_grid.hpp"
#include "screen/console.hpp"

namespace velbor {

// (foreground and 15) + 16 x (background and 7), plus the blink bit when the foreground has bit 4.
constexpr std::uint8_t ColorAttr(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 7) +
                                   ((foreground & 16) != 0 ? 128 : 0));
}

// The kit's arguments as both programs pass them.
inline constexpr int kFrameSingle = 1;
inline constexpr int kFrameDouble = 2;
inline constexpr int kFrameDoubleAcross = 3;  // double lines across, single lines down
inline constexpr int kNoShadow = 0;
inline constexpr int kTitleTop = 2;
inline constexpr int kTitleBottomLeft = 4;
inline constexpr int kTitleBottomRight = 6;
inline constexpr std::uint8_t kShadowAttr = 8;  // dark grey on black
inline constexpr std::uint8_t kDarkShade = 178;
inline constexpr std::uint8_t kShadeAttr = 7;  // light grey on black

class WindowKit {
 public:
  static constexpr int kMaxWindows = 30;  // open at once, the whole screen not counted
  static constexpr int kShadowRight = 2;  // shadow kind: two columns right and one row below
  static constexpr std::chrono::milliseconds kGrowStepPause{15};

  explicit WindowKit(Console& console);

  // Starts the stack afresh: only the whole screen, in the console's current text attribute.
  void InitWindows();

  // Row, column, height and width give the outer rectangle, frame included (screen positions from
  // 1). Frame styles 1 single, 2 double, 3 double across and single down; any other style draws a
  // frame of blanks. Shadow kind 2 darkens the cells right of and below the window; every other
  // kind draws none. A 31st open window is refused: nothing changes and the result is false, and
  // the matching CloseWindow then closes the window beneath.
  bool OpenWindow(int row, int column, int height, int width, std::uint8_t interior_attr,
                  std::uint8_t frame_attr, int frame_style, std::uint8_t shadow_attr,
                  int shadow_kind, bool grow_from_centre);
  // Puts back what the top window covered and returns to the window beneath, its text attribute
  // and the cursor it had. With only the whole screen left it does nothing.
  void CloseWindow();

  // Text over a frame row of the top window without moving the cursor: position 2 top row
  // centred, 4 bottom row from column + 2, 6 bottom row ending at column + width - 3. Other
  // positions write nothing. Every byte is a glyph.
  void WindowTitle(int position, std::uint8_t attr, std::string_view text);
  // Text on screen row (window row + line), centred on the window, in its interior attribute.
  // Not clipped; the cursor does not move; every byte is a glyph.
  void WriteCentered(int line, std::string_view text);
  // rows x columns cells from (row, column), regardless of windows and cursor.
  void FillBlock(int row, int column, int rows, int columns, std::uint8_t character,
                 std::uint8_t attr);

  int open_windows() const { return static_cast<int>(stack_.size()) - 1; }

 private:
  struct Rect {  // absolute, 1-based, inclusive
    int left = 1;
    int top = 1;
    int right = CellGrid::kColumns;
    int bottom = CellGrid::kRows;
  };
  struct Entry {
    int row = 1;
    int column = 1;
    int height = CellGrid::kRows;
    int width = CellGrid::kColumns;
    std::uint8_t interior_attr = Console::kStartupAttribute;
    TextWindow text_window{};
    int cursor_x = 1;  // the cursor in text_window when the next window opened over this one
    int cursor_y = 1;
    Rect saved_rect{};
    std::vector<Cell> saved_cells;
  };

  void DrawBox(const Rect& box, std::uint8_t interior_attr, std::uint8_t frame_attr,
               int frame_style);
  void GrowFromCentre(const Rect& final_box, std::uint8_t interior_attr, std::uint8_t frame_attr,
                      int frame_style);
  void WriteGlyphs(int row, int column, std::uint8_t attr, std::string_view text);
  void SaveCells(Entry& entry);
  void RestoreCells(const Entry& entry);

  Console& console_;
  CellGrid& grid_;
  std::vector<Entry> stack_;  // stack_[0] is the whole screen
};

}  // namespace velbor
