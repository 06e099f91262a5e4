// The frame buffer on a terminal: the sixel image decoded back, the block rendition read back
// from a terminal emulator (libvterm), and the terminal display: what it detects, which of the two
// it shows, and its switches between text and graphics.
#include "graphics/terminal_display.hpp"

#include <gtest/gtest.h>
#include <sixel.h>
#include <vterm.h>

#include <cstdlib>
#include <memory>

#include "graphics/block_rendition.hpp"
#include "graphics/fill_patterns.hpp"
#include "graphics/pc_palette.hpp"
#include "graphics/sixel_image.hpp"
#include "screen/fake_terminal.hpp"
#include "support/case_name.hpp"

namespace velbor {
namespace {

using test::FakeTerminal;

// Every colour in stripes, blocks and single pixels, on a size that is no multiple of six rows.
FrameBuffer Sampler(int width, int height) {
  FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.Plot(x, y, static_cast<std::uint8_t>((x / 3 + y * 7 + (x * y) % 5) % 16));
    }
  }
  return frame;
}

int NearestPcColour(int red, int green, int blue) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int index = 0; index < 16; ++index) {
    const Rgb& c = kPcPalette[static_cast<std::size_t>(index)];
    const int distance = (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green) +
                         (c.blue - blue) * (c.blue - blue);
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// The sixel image decoded by libsixel, as PC colour numbers.
FrameBuffer DecodeSixel(std::string image) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()),
                                              static_cast<int>(image.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  EXPECT_TRUE(SIXEL_SUCCEEDED(status));
  FrameBuffer decoded(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = pixels[y * width + x];
      EXPECT_LT(index, colours);
      const unsigned char* rgb = palette + 3 * index;
      decoded.Plot(x, y, static_cast<std::uint8_t>(NearestPcColour(rgb[0], rgb[1], rgb[2])));
    }
  }
  std::free(pixels);
  std::free(palette);
  return decoded;
}

TEST(SixelImageTest, decodes_back_to_the_frame_buffer) {
  // libsixel starts images under six rows with a stray line feed; the modes are far taller.
  for (const auto& [width, height] : {std::pair{37, 23}, std::pair{640, 480}, std::pair{7, 6}}) {
    const FrameBuffer frame = Sampler(width, height);
    const std::string image = SixelImage(frame);
    ASSERT_TRUE(image.starts_with("\x1bP")) << "a DCS sequence";
    ASSERT_TRUE(image.ends_with("\x1b\\")) << "ended by ST";
    EXPECT_EQ(DecodeSixel(image), frame) << width << " x " << height;
  }
}

// A terminal emulator fed with what the block rendition wrote.
class Emulator {
 public:
  Emulator(int columns, int rows)
      : vterm_(vterm_new(rows, columns), vterm_free), screen_(vterm_obtain_screen(vterm_.get())) {
    vterm_set_utf8(vterm_.get(), 1);
    vterm_screen_reset(screen_, 1);
  }
  void Feed(const std::string& bytes) {
    vterm_input_write(vterm_.get(), bytes.data(), bytes.size());
  }
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vterm_;
  VTermScreen* screen_;
};

// The PC colour number of an ANSI colour index, as the fake terminal maps them.
int PcOfAnsi(const VTermColor& colour) {
  EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&colour));
  constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int index = colour.indexed.idx;
  return (index >= 8 ? 8 : 0) + kPcOfAnsi[index & 7];
}

TEST(BlockRenditionTest, terminal_shows_each_half_cell_in_its_colour) {
  struct Size {
    int columns;
    int rows;
  };
  for (const Size size : {Size{80, 24}, Size{100, 37}, Size{13, 5}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    // Each half cell of this terminal gets a colour of its own, everywhere the same. Part p of n
    // along w pixels starts at pixel p * w / n, rounded down.
    FrameBuffer frame(640, 480);
    const auto half_cell_colour = [&](int column, int half_row) {
      return (column * 3 + half_row * 5) % 16;
    };
    const auto part_of = [](int pixel, int parts, int pixels) {
      return ((pixel + 1) * parts + pixels - 1) / pixels - 1;
    };
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        frame.Plot(x, y,
                   static_cast<std::uint8_t>(half_cell_colour(part_of(x, size.columns, 640),
                                                              part_of(y, 2 * size.rows, 480))));
      }
    }
    FakeTerminal terminal(size.columns, size.rows);
    Emulator emulator(size.columns, size.rows);
    emulator.Feed(BlockRendition(frame, terminal));
    for (int row = 0; row < size.rows; ++row) {
      for (int column = 0; column < size.columns; ++column) {
        const VTermScreenCell cell = emulator.Cell(row, column);
        ASSERT_EQ(cell.chars[0], 0x2580U) << row << "," << column;
        ASSERT_EQ(PcOfAnsi(cell.fg), half_cell_colour(column, 2 * row)) << row << "," << column;
        ASSERT_EQ(PcOfAnsi(cell.bg), half_cell_colour(column, 2 * row + 1)) << row << "," << column;
      }
    }
  }
}

TEST(BlockRenditionTest, leaves_the_last_cell_where_writing_it_would_scroll) {
  const FrameBuffer frame = Sampler(640, 480);
  for (const bool scrolls : {false, true}) {
    FakeTerminal terminal(20, 6);
    terminal.caps().delays_wrap = !scrolls;
    Emulator emulator(20, 6);
    emulator.Feed(BlockRendition(frame, terminal));
    EXPECT_EQ(emulator.Cell(5, 18).chars[0], 0x2580U);
    EXPECT_EQ(emulator.Cell(5, 19).chars[0], scrolls ? 0U : 0x2580U) << scrolls;
  }
}

TEST(BlockCellsTest, thin_patterns_keep_their_colour_and_specks_stay_black) {
  FrameBuffer frame(16, 20);  // two columns of two cells, 8 x 5 pixels a half cell
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (PatternBitAt(BuiltInFillPattern(8), x, y)) frame.Plot(x, y, 4);  // a red hatch
    }
  }
  frame.Plot(9, 1, 9);  // a single speck: under an eighth of its half cell
  for (int x = 8; x < 16; ++x) {
    frame.Plot(x, 10, 9);  // a line of light blue beside more pixels of red
    frame.Plot(x, 11, 9);
    frame.Plot(x, 12, 9);
  }
  frame.Plot(8, 13, 4);
  frame.Plot(9, 13, 4);
  EXPECT_EQ(BlockCells(frame, 2, 2), (std::vector<BlockCell>{{4, 4}, {0, 0}, {0, 0}, {9, 0}}));
}

struct DetectCase {
  const char* name;
  bool cursor;
  bool colours;
  std::vector<int> answer;
  DisplayKind display;
  bool sixel;
};

class TerminalDetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(TerminalDetectTest, finds_the_display) {
  const DetectCase& c = GetParam();
  FakeTerminal terminal;
  if (!c.cursor) terminal.caps().move_cursor.clear();
  if (!c.colours) terminal.caps().colour_count = -1;
  terminal.attributes_answer_ = c.answer;
  TerminalDisplay display(terminal);
  EXPECT_EQ(display.Detect(), c.display);
  EXPECT_EQ(terminal.bytes_read_, 0);
  if (c.display == DisplayKind::kNone) return;
  // What it shows tells the choice: a sixel image (a DCS sequence) or the block rendition.
  terminal.flushed_.clear();
  display.Show(Sampler(64, 48));
  EXPECT_EQ(terminal.flushed_.starts_with(terminal.caps().MoveCursor(0, 0) + "\x1bP"), c.sixel);
  if (!c.sixel) {
    EXPECT_EQ(terminal.flushed_, BlockRendition(Sampler(64, 48), terminal));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalDetectTest,
    ::testing::Values(
        DetectCase{"no_cursor_addressing", false, true, {62, 4}, DisplayKind::kNone, false},
        DetectCase{"no_colours", true, false, {62, 4}, DisplayKind::kNone, false},
        DetectCase{
            "sixel_terminal", true, true, {63, 1, 2, 4, 6, 9, 15, 22}, DisplayKind::kVga, true},
        DetectCase{"without_sixel", true, true, {1, 2}, DisplayKind::kVga, false},
        DetectCase{"class_4_is_no_attribute", true, true, {4, 6}, DisplayKind::kVga, false},
        DetectCase{"no_answer", true, true, {}, DisplayKind::kVga, false}),
    test::CaseName());

TEST(TerminalDisplayTest, shows_sixels_from_the_top_left_corner) {
  FakeTerminal terminal;
  terminal.attributes_answer_ = {64, 4};
  TerminalDisplay display(terminal);
  ASSERT_EQ(display.Detect(), DisplayKind::kVga);
  const FrameBuffer frame = Sampler(64, 48);
  display.Show(frame);
  EXPECT_TRUE(terminal.pending_.empty()) << "flushed";
  const std::string home = terminal.caps().MoveCursor(0, 0);
  ASSERT_TRUE(terminal.flushed_.starts_with(home + "\x1bP"));
  EXPECT_EQ(DecodeSixel(terminal.flushed_.substr(home.size())), frame);
}

TEST(TerminalDisplayTest, mode_switches_clear_the_screen_and_hide_the_cursor_meanwhile) {
  FakeTerminal terminal(20, 6);
  TerminalDisplay display(terminal);
  display.Detect();
  display.EnterGraphics();
  EXPECT_EQ(terminal.flushed_, "\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
  terminal.flushed_.clear();
  display.Show(Sampler(64, 48));
  EXPECT_EQ(terminal.flushed_, BlockRendition(Sampler(64, 48), terminal));
  terminal.flushed_.clear();
  display.LeaveGraphics();
  EXPECT_EQ(terminal.flushed_, "\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[?25h");
  EXPECT_TRUE(terminal.pending_.empty());
}

}  // namespace
}  // namespace velbor
