// ShowLogo's run: the switch, the hold on the clock, the close, and both failure reports.
#include <gtest/gtest.h>

#include "graphics/block_rendition.hpp"
#include "graphics/recording_display.hpp"
#include "graphics/terminal_display.hpp"
#include "halt/halt.hpp"
#include "logo/logo.hpp"
#include "screen/fake_terminal.hpp"
#include "screen/keyboard.hpp"
#include "support/case_name.hpp"
#include "support/grid_text.hpp"
#include "support/virtual_screen.hpp"

namespace velbor {
namespace {

using test::FakeTerminal;
using test::RecordingDisplay;

// The row's text without the blanks behind it.
std::string Shown(const CellGrid& grid, int row) {
  const std::string text = test::RowText(grid, row);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty. For "ab" and blanks it gives 1, and two characters are kept.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ShowLogoTest : public ::testing::Test, protected test::VirtualScreen {
 protected:
  // Runs ShowLogo; the exit code when it halts.
  std::optional<int> Run(GraphicsDisplay& display) {
    DriverImages images;
    for (const BgiDriver image : damaged_) images.damaged[static_cast<std::size_t>(image)] = true;
    graph_.emplace(display, grid, images);
    try {
      ShowLogo(console, *graph_);
    } catch (const ProgramHalt& halt) {
      return halt.exit_code;
    }
    return std::nullopt;
  }
  std::optional<Graph> graph_;
  std::vector<BgiDriver> damaged_;  // driver images in memory that registration refuses
};

// Text is written and the cursor moved away first; otherwise a blank grid and a cursor at 1, 1
// would prove nothing about the return to text mode.
TEST_F(ShowLogoTest, shows_the_logo_for_3000_ms_and_returns_to_a_blank_text_screen) {
  console.Write("before the logo");
  console.GotoXY(7, 3);
  RecordingDisplay display(DisplayKind::kVga);
  std::vector<std::string> events_at_hold;
  // The hook runs during the sleep, so the copied events are those that came before the hold
  // ended. The absence of "leave" in the copy shows that graphics mode is closed after the wait
  // and not before it.
  clock.on_sleep = [&](long long) { events_at_hold = display.events_; };
  EXPECT_EQ(Run(display), std::nullopt);
  EXPECT_EQ(clock.sleeps_ms(), std::vector<long long>{3000});
  EXPECT_EQ(events_at_hold, (std::vector<std::string>{"enter", "show"}));
  EXPECT_EQ(display.events_, (std::vector<std::string>{"enter", "show", "leave"}));
  for (int row = 1; row <= CellGrid::kRows; ++row) EXPECT_EQ(Shown(grid, row), "") << row;
  EXPECT_EQ(grid.At(1, 1), Cell{});
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST_F(ShowLogoTest, keys_typed_during_the_hold_stay_queued) {
  FakeTerminal terminal(80, 24);
  TerminalDisplay display(terminal);
  // The keys arrive in the middle of the hold. The byte count shows that none was read, and the
  // unread text shows that none was thrown away.
  clock.on_sleep = [&](long long) { terminal.Type("q\x1b"); };
  EXPECT_EQ(Run(display), std::nullopt);
  EXPECT_EQ(clock.slept_ms(), 3000);
  EXPECT_EQ(terminal.bytes_read_, 0);
  EXPECT_EQ(terminal.Unread(), "q\x1b");
}

// Ctrl-Break ends the hold at once: a signal (velbor, and velborcf from outside) or Ctrl-C typed
// (velborcf, whose keyboard the hold looks at). The terminal gets its text screen back, blank, and
// the program ends there with "^C" and 255; every key typed stays queued. Other keys end nothing.
struct HoldBreakCase {
  const char* name;
  bool raised_before;   // a signal before the hold began
  bool raised_in_hold;  // a signal during it
  std::string typed;    // during it
  std::optional<int> exit_code;
  std::vector<long long> sleeps_ms;  // on the virtual clock a break in the hold comes at its end
};

class HoldBreakTest : public ShowLogoTest, public ::testing::WithParamInterface<HoldBreakCase> {};

TEST_P(HoldBreakTest, ends_the_hold_and_the_program_on_the_text_screen) {
  const HoldBreakCase& c = GetParam();
  FakeTerminal terminal(80, 24);
  TerminalDisplay display(terminal);
  TerminalKeys keys(terminal);
  Keyboard keyboard(console, keys, break_flag);
  if (c.raised_before) break_flag.Raise();
  clock.on_sleep = [&](long long) {
    if (c.raised_in_hold) break_flag.Raise();
    if (!c.typed.empty()) terminal.Type(c.typed);
  };
  EXPECT_EQ(Run(display), c.exit_code);
  EXPECT_EQ(clock.sleeps_ms(), c.sleeps_ms);
  const TerminalCaps& caps = terminal.caps();
  EXPECT_TRUE(terminal.flushed_.ends_with(caps.ResetAttributes() + caps.ClearScreen() +
                                          caps.MoveCursor(0, 0) + caps.ShowCursor()))
      << "back in text mode, the cursor shown";
  EXPECT_EQ(terminal.Unread(), c.typed);
  EXPECT_EQ(terminal.bytes_read_, 0);
  EXPECT_EQ(Shown(grid, 1), c.exit_code ? "^C" : "");
  for (int row = 2; row <= CellGrid::kRows; ++row) EXPECT_EQ(Shown(grid, row), "") << row;
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, HoldBreakTest,
    ::testing::Values(
        HoldBreakCase{"signal_in_the_hold", false, true, "", 255, {3000}},
        HoldBreakCase{"signal_before_the_hold", true, false, "", 255, {}},
        HoldBreakCase{"ctrl_c_typed_in_the_hold", false, false, "q\x03", 255, {3000}},
        HoldBreakCase{"other_keys_typed_in_the_hold", false, false, "q\x1b", std::nullopt, {3000}}),
    test::CaseName());

TEST_F(ShowLogoTest, terminal_sees_the_block_rendition_then_a_blank_screen) {
  FakeTerminal terminal(80, 24);
  TerminalDisplay display(terminal);
  RecordingDisplay recorder(DisplayKind::kVga);
  // The recorder's run supplies the frame from which the expected blocks are made. It never
  // touches the terminal, so the terminal's output comes from the second run alone.
  ASSERT_EQ(Run(recorder), std::nullopt);
  const std::string expected_blocks = BlockRendition(recorder.shown_.at(0), terminal);

  ASSERT_EQ(Run(display), std::nullopt);
  EXPECT_EQ(terminal.attribute_queries_, 1);
  const TerminalCaps& caps = terminal.caps();
  const std::string enter = caps.HideCursor() + caps.ResetAttributes() + caps.ClearScreen();
  const std::string leave =
      caps.ResetAttributes() + caps.ClearScreen() + caps.MoveCursor(0, 0) + caps.ShowCursor();
  // Comparing the whole flushed text fixes the order of the parts and rules out stray output
  // between them.
  EXPECT_EQ(terminal.flushed_, enter + expected_blocks + leave);
}

TEST_F(ShowLogoTest, display_no_driver_serves_gives_one_line_and_exit_1) {
  // Starting at column 3 of row 5 shows that the report begins at the cursor: the expected line
  // has two blanks in front, and no other row changes.
  console.GotoXY(3, 5);
  RecordingDisplay display(DisplayKind::kNone);
  EXPECT_EQ(Run(display), 1);
  EXPECT_EQ(Shown(grid, 5), "  Graphics error:Graphics hardware not detected");
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    if (row != 5) {
      EXPECT_EQ(Shown(grid, row), "") << row;
    }
  }
  EXPECT_EQ(console.CursorRow(), 6) << "a line end follows";
  EXPECT_TRUE(display.events_.empty()) << "nothing drawn";
  EXPECT_TRUE(clock.sleeps_ms().empty());
}

TEST_F(ShowLogoTest, terminal_without_cursor_addressing_gets_the_report_only) {
  FakeTerminal terminal(80, 24);
  // Without cursor addressing the display counts as no graphics hardware, so the run ends as it
  // does for kNone.
  terminal.caps().move_cursor.clear();  // TERM=dumb
  TerminalDisplay display(terminal);
  EXPECT_EQ(Run(display), 1);
  EXPECT_EQ(Shown(grid, 1), "Graphics error:Graphics hardware not detected");
  // Joining both buffers also catches output that was queued but not yet flushed.
  EXPECT_EQ(terminal.flushed_ + terminal.pending_, "");
}

// The lists follow the order of registration: CGA, EGA/VGA, Hercules, AT&T, PC3270. When EGA/VGA
// is refused, the CGA driver is already in place and serves kCga and kMcga, while kinds that need
// a later driver fail. A change of that order means changing these lists.
struct RefusalCase {
  BgiDriver refused;
  const char* line;
  std::vector<DisplayKind> served;      // by the drivers registered before it
  std::vector<DisplayKind> not_served;  // by the refused driver and all after it
};

class RefusedDriverTest : public ShowLogoTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDriverTest, names_the_driver_and_registers_no_later_one) {
  const RefusalCase& c = GetParam();
  damaged_ = {c.refused};
  // The display is VGA in each case, yet a refusal of the PC3270 driver still stops the run: one
  // failed registration is enough, whether or not this display needs that driver.
  RecordingDisplay display(DisplayKind::kVga);
  EXPECT_EQ(Run(display), 1);
  EXPECT_EQ(Shown(grid, 1), c.line);
  EXPECT_TRUE(display.events_.empty());
  EXPECT_TRUE(clock.sleeps_ms().empty());
  EXPECT_EQ(graph_->GraphResult(), 0) << "the report read the status";
  for (const DisplayKind kind : c.served) {
    // The same display changes its kind under the Graph that Run left behind, so each InitGraph
    // tries the drivers registered before the refusal. Driver 0 asks for detection, and both
    // variables are reset on each pass because InitGraph can change them.
    display.kind_ = kind;
    int driver = 0;
    int mode = 0;
    graph_->InitGraph(driver, mode, "");
    EXPECT_EQ(graph_->GraphResult(), 0) << static_cast<int>(kind);
    // Returns to text mode so that the next kind starts from the same state.
    graph_->CloseGraph();
  }
  for (const DisplayKind kind : c.not_served) {
    display.kind_ = kind;
    int driver = 0;
    int mode = 0;
    graph_->InitGraph(driver, mode, "");
    // In the BGI numbering -3 means that the driver file was not found, which here shows that no
    // registered driver serves this kind.
    EXPECT_EQ(graph_->GraphResult(), -3) << static_cast<int>(kind);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, RefusedDriverTest,
    ::testing::Values(
        RefusalCase{BgiDriver::kCga,
                    "CGA: Invalid device driver file ()",
                    {},
                    {DisplayKind::kCga, DisplayKind::kMcga, DisplayKind::kEga, DisplayKind::kVga,
                     DisplayKind::kHercules, DisplayKind::kAtt400, DisplayKind::kPc3270}},
        RefusalCase{BgiDriver::kEgaVga,
                    "EGA/VGA: Invalid device driver file ()",
                    {DisplayKind::kCga, DisplayKind::kMcga},
                    {DisplayKind::kEga, DisplayKind::kVga, DisplayKind::kHercules,
                     DisplayKind::kAtt400, DisplayKind::kPc3270}},
        RefusalCase{BgiDriver::kHerc,
                    "Hercules: Invalid device driver file ()",
                    {DisplayKind::kCga, DisplayKind::kVga},
                    {DisplayKind::kHercules, DisplayKind::kAtt400, DisplayKind::kPc3270}},
        RefusalCase{BgiDriver::kAtt,
                    "AT&T: Invalid device driver file ()",
                    {DisplayKind::kEga, DisplayKind::kHercules},
                    {DisplayKind::kAtt400, DisplayKind::kPc3270}},
        RefusalCase{BgiDriver::kPc3270,
                    "PC3270: Invalid device driver file ()",
                    {DisplayKind::kEgaMono, DisplayKind::kAtt400},
                    {DisplayKind::kPc3270}}));

TEST_F(ShowLogoTest, report_of_a_registration_in_graphics_mode_names_error_11) {
  RecordingDisplay display(DisplayKind::kEga);
  // A Graph of its own, because the second registration has to come after InitGraph, a state that
  // a test using Run does not set up.
  Graph graph(display, grid);
  graph.RegisterBGIdriver(BgiDriver::kEgaVga);
  int driver = 0;
  int mode = 0;
  graph.InitGraph(driver, mode, "");
  ASSERT_EQ(graph.GraphResult(), 0);
  // The status is not read between this call and the report, since reading it would clear the
  // error that ReportGraphFailure has to find.
  EXPECT_LT(graph.RegisterBGIdriver(BgiDriver::kCga), 0);
  try {
    ReportGraphFailure(console, graph, "CGA");
    // Reached only if the report returns instead of halting.
    FAIL() << "returned";
  } catch (const ProgramHalt& halt) {
    EXPECT_EQ(halt.exit_code, 1);
  }
  EXPECT_EQ(Shown(grid, 1), "CGA: Graphics error");
  EXPECT_EQ(graph.GraphResult(), 0);
}

}  // namespace
}  // namespace velbor
