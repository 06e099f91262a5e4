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

// The kit's arguments as both programs pass them.
enum class FrameStyle : std::uint8_t {
  kNone = 0,          // a frame of blanks (as every style the kit does not know)
  kSingle = 1,        // ┌ ┐ └ ┘ │ ─
  kDouble = 2,        // ╔ ╗ ╚ ╝ ║ ═
  kDoubleAcross = 3,  // ╒ ╕ ╘ ╛ │ ═: double lines across, single lines down
};
enum class ShadowKind : std::uint8_t {
  kNone = 0,
  kRight = 2,  // two columns right of the window and one row below it
};
enum class TitlePosition : std::uint8_t {
  kTop = 2,          // the top frame row, centred
  kBottomLeft = 4,   // the bottom frame row from column + 2
  kBottomRight = 6,  // the bottom frame row, ending at column + width - 3
};
inline constexpr std::uint8_t kShadowAttr = ColorAttr(PcColour::kDarkGrey, PcColour::kBlack);
inline constexpr std::uint8_t kDarkShade = 178;  // ▓
inline constexpr std::uint8_t kShadeAttr = ColorAttr(PcColour::kLightGrey, PcColour::kBlack);

// One window as OpenWindow takes it. Row, column, height and width give the outer rectangle, frame
// included (screen positions from 1).
struct WindowSpec {
  int row = 1;
  int column = 1;
  int height = 3;
  int width = 3;
  std::uint8_t interior_attr = Console::kStartupAttribute;
  std::uint8_t frame_attr = Console::kStartupAttribute;
  FrameStyle frame = FrameStyle::kSingle;
  std::uint8_t shadow_attr = kShadowAttr;
  ShadowKind shadow = ShadowKind::kNone;
  bool grow_from_centre = false;

  constexpr Rect box() const { return Rect{column, row, column + width - 1, row + height - 1}; }
  constexpr Rect interior() const {
    return Rect{column + 1, row + 1, column + width - 2, row + height - 2};
  }
};

class WindowKit;

// One open window of the kit, for closing exactly that window. Closing puts back what the window
// covered; windows close in the reverse order of opening, and closing one while a window opened
// over it still stands is a fault of the program, which ends it at once. Closing is always asked
// for: a handle that is dropped leaves its window standing, as a program that halts leaves its
// screen. A handle of a refused open, or of a window InitWindows took down, closes nothing.
class [[nodiscard]] WindowHandle {
 public:
  WindowHandle() = default;
  WindowHandle(WindowHandle&& other) noexcept;
  WindowHandle& operator=(WindowHandle&&) = delete;

  bool open() const;
  void Close();

 private:
  friend class WindowKit;
  WindowHandle(WindowKit& kit, std::uint64_t serial) : kit_(&kit), serial_(serial) {}

  WindowKit* kit_ = nullptr;  // nullptr once closed
  std::uint64_t serial_ = 0;
};

class WindowKit {
 public:
  static constexpr int kMaxWindows = 30;  // open at once, the whole screen not counted
  static constexpr std::chrono::milliseconds kGrowStepPause{15};

  explicit WindowKit(Console& console);

  // Starts the stack afresh: only the whole screen, in the console's current text attribute.
  void InitWindows();

  // Saves what the window and its shadow cover, draws the frame and blank interior (growing from
  // the centre first when asked), then the shadow; the interior becomes the console's text window.
  // A frame style the kit does not know draws a frame of blanks, a shadow kind it does not know
  // none. A 31st open window is refused: nothing changes, and the handle closes nothing.
  // Closing the handle puts back what the window covered and returns to the window beneath, its
  // text attribute and the cursor it had.
  WindowHandle OpenWindow(const WindowSpec& spec);

  // Text over a frame row of the top window without moving the cursor; a position the kit does not
  // know writes nothing. Every byte is a glyph.
  void WindowTitle(TitlePosition position, std::uint8_t attr, std::string_view text);
  // Text on screen row (window row + line), centred on the window, in its interior attribute.
  // Not clipped; the cursor does not move; every byte is a glyph.
  void WriteCentered(int line, std::string_view text);
  // rows x columns cells from (row, column), regardless of windows and cursor.
  void FillBlock(int row, int column, int rows, int columns, std::uint8_t character,
                 std::uint8_t attr);

  int open_windows() const { return static_cast<int>(stack_.size()) - 1; }

 private:
  friend class WindowHandle;

  struct Entry {
    std::uint64_t serial = 0;  // the handle's; 0 for the whole screen
    Rect box{};                // frame included; the whole screen for the bottom entry
    std::uint8_t interior_attr = Console::kStartupAttribute;
    Rect text_window{};
    int cursor_x = 1;  // the cursor in text_window when the next window opened over this one
    int cursor_y = 1;
    Rect saved_rect{};
    std::vector<Cell> saved_cells;
  };

  bool Holds(std::uint64_t serial) const;
  void CloseWindow(std::uint64_t serial);
  void DrawBox(const Rect& box, const WindowSpec& spec);
  void GrowFromCentre(const WindowSpec& spec);
  void WriteGlyphs(int row, int column, std::uint8_t attr, std::string_view text);
  void SaveCells(Entry& entry);
  void RestoreCells(const Entry& entry);

  Console& console_;
  CellGrid& grid_;
  std::vector<Entry> stack_;  // stack_[0] is the whole screen
  std::uint64_t last_serial_ = 0;
};

}  // namespace velbor
