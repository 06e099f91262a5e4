#include "screen/terminal_presenter.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "pty_pair.hpp"
#include "screen/window_kit.hpp"
#include "screen_fixture.hpp"
#include "show_scene.hpp"
#include "support/case_name.hpp"
#include "support/vterm_screen.hpp"

namespace velbor::test {
namespace {

using namespace std::chrono_literals;

// The console's grid shown through the real terminal code on a pty, into a terminal emulator.
struct PresenterOnPty : ::testing::Test {
  explicit PresenterOnPty(int columns = 80, int rows = 25)
      : pty(columns, rows), screen(columns, rows) {
    setenv("TERM", "xterm-256color", 1);
    terminal = Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), CtrlC::kKeyByte);
    presenter = std::make_unique<TerminalPresenter>(*terminal, s.console, [this] { return now; });
    s.console.SetPresenter(presenter.get());
  }

  // What the presenter sent since the last call, also fed to the emulator.
  std::string Sent() {
    const std::string bytes = pty.Collect();
    screen.Feed(bytes);
    return bytes;
  }

  ConsoleOnGrid s;
  WindowKit kit{s.console};
  PtyPair pty;
  VtermScreen screen;
  std::unique_ptr<Terminal> terminal;
  TerminalPresenter::TimePoint now{std::chrono::seconds(1000)};
  std::unique_ptr<TerminalPresenter> presenter;
};

TEST_F(PresenterOnPty, every_character_and_attribute_shows_as_its_glyph_and_colours) {
  for (int i = 0; i < CellGrid::kColumns * CellGrid::kRows; ++i) {
    s.grid.At(i % 80 + 1, i / 80 + 1) =
        Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 37 + i / 256)};
  }
  s.console.GotoXY(33, 12);
  s.console.Present();
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  EXPECT_EQ(screen.CursorColumn(), 33);
  EXPECT_EQ(screen.CursorRow(), 12);
}

// Bytes that terminals take for controls, written through the console and over frames: the console
// acts on BEL, CR and LF; everything else, and every byte written into cells, is a glyph.
TEST_F(PresenterOnPty, control_bytes_in_text_are_shown_as_glyphs_and_harm_nothing) {
  DrawShowScene(kit, s.console);
  s.console.Present();
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_TRUE(screen.Contains("│Ne←[2Jon    ")) << screen.Dump();
  EXPECT_TRUE(screen.Contains("│X¢31mY    "));
  EXPECT_TRUE(screen.Contains("Ne←[2Jo•n♪◙X¢31mY"));
  EXPECT_EQ(screen.CursorColumn(), s.console.CursorColumn());
  EXPECT_EQ(screen.CursorRow(), s.console.CursorRow());
}

TEST_F(PresenterOnPty, only_changed_cells_are_sent) {
  DrawShowScene(kit, s.console);
  s.console.Present();
  Sent();
  s.console.Present();
  EXPECT_EQ(Sent(), "") << "nothing changed, nothing sent";
  kit.FillBlock(3, 70, 1, 1, 'Q', 0x4F);
  s.console.Present();
  const std::string frame = Sent();
  EXPECT_NE(frame.find('Q'), std::string::npos);
  EXPECT_LT(frame.size(), 80u);
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
}

TEST_F(PresenterOnPty, writes_are_coalesced_to_one_frame_per_interval) {
  s.console.Write("a");  // the first frame goes out at once
  EXPECT_NE(Sent().find('a'), std::string::npos);
  now += 5ms;
  s.console.Write("b");
  EXPECT_EQ(Sent(), "");
  now += 5ms;
  s.console.Write("c");
  EXPECT_EQ(Sent(), "");
  now += TerminalPresenter::kFrameInterval;
  s.console.Write("d");
  const std::string frame = Sent();
  EXPECT_NE(frame.find("bcd"), std::string::npos);
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  now += 1ms;
  s.console.Write("e");
  s.console.Present();  // always shows everything
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  EXPECT_EQ(screen.CursorColumn(), 6);
}

TEST_F(PresenterOnPty, bottom_right_cell_does_not_scroll_the_terminal) {
  kit.FillBlock(1, 1, 1, 80, 'T', 0x1F);
  kit.FillBlock(25, 80, 1, 1, 'Z', 0x4E);
  s.console.Present();
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
}

TEST_F(PresenterOnPty, invalidated_terminal_is_cleared_and_drawn_again) {
  DrawShowScene(kit, s.console);
  s.console.Present();
  Sent();
  terminal->Write("\x1b[2J\x1b[5;5Hgraphics were here");
  terminal->Flush();
  Sent();
  presenter->Invalidate();
  s.console.Present();
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
}

TEST_F(PresenterOnPty, bell_rings_the_terminals_bell) {
  s.console.Write("\a\a");
  Sent();
  EXPECT_EQ(screen.bells(), 2);
}

struct PresenterOnSmallPty : PresenterOnPty {
  PresenterOnSmallPty() : PresenterOnPty(60, 20) {}
};

TEST_F(PresenterOnSmallPty, smaller_terminal_shows_the_top_left_part) {
  DrawShowScene(kit, s.console);
  kit.FillBlock(1, 1, 1, 80, 'T', 0x1F);
  kit.FillBlock(20, 1, 1, 80, 'B', 0x1F);
  s.console.Window(Rect{});
  s.console.GotoXY(75, 22);  // beyond the terminal's corner: the cursor stays in it
  s.console.Present();
  Sent();
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  EXPECT_EQ(screen.CursorColumn(), 60);
  EXPECT_EQ(screen.CursorRow(), 20);
}

TEST_F(PresenterOnPty, resized_terminal_is_drawn_afresh) {
  DrawShowScene(kit, s.console);
  s.console.Present();
  Sent();
  pty.Resize(100, 30);
  s.console.Present();
  const std::string frame = Sent();
  EXPECT_NE(frame.find(terminal->caps().ClearScreen()), std::string::npos);
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
}

// tmux pulls lines back from its history onto the screen when its window grows again: the size is
// the old one, but what the terminal shows has moved.
TEST_F(PresenterOnPty, window_shrunk_and_grown_back_between_frames_is_drawn_afresh) {
  DrawShowScene(kit, s.console);
  s.console.Present();
  Sent();
  pty.Resize(60, 20);
  pty.Resize(80, 25);
  raise(SIGWINCH);  // as the kernel sends it for each change; one for both, as when they come fast
  screen.Feed("\x1b[H\x1b[5Lold lines");
  s.console.Present();
  const std::string frame = Sent();
  EXPECT_NE(frame.find(terminal->caps().ClearScreen()), std::string::npos);
  EXPECT_TRUE(ShowsGrid(screen, s.grid));
  std::uint8_t byte = 0;
  EXPECT_EQ(terminal->ReadByte(byte, std::chrono::milliseconds(-1)), ReadResult::kRedraw)
      << "a key wait wakes for it too";
  s.console.Present();
  EXPECT_EQ(Sent(), "") << "one whole frame for one change";
}

// When the presenter goes, the terminal is left for the shell: a cleared screen cleared again in
// the default colours with the cursor where the console has it; a standing screen kept, with the
// cursor at the first column of the row under its 25, also on a terminal with no more, which is
// scrolled up a row for it: nothing the shell writes lands on the screen.
struct EndCase {
  const char* name;
  int rows;
  bool cleared;
  int cursor_row;
  int scrolled = 0;  // the screen's rows gone over the top
};

struct PresenterEnd : PresenterOnPty, ::testing::WithParamInterface<EndCase> {
  PresenterEnd() : PresenterOnPty(80, GetParam().rows) {}
};

TEST_P(PresenterEnd, leaves_the_terminal_for_the_shell) {
  const EndCase& c = GetParam();
  DrawShowScene(kit, s.console);
  if (c.cleared) {
    s.console.Window({1, 1, 80, 25});
    s.console.SetTextAttr(0x1F);  // a cleared screen in colours
    s.console.ClrScr();
  }
  s.console.Present();
  Sent();
  presenter.reset();
  const std::string last = Sent();
  const TerminalCaps& caps = terminal->caps();
  if (c.cleared) {
    EXPECT_TRUE(
        last.ends_with(caps.ResetAttributes() + caps.ClearScreen() + caps.MoveCursor(0, 0)));
    EXPECT_EQ(screen.At(1, 1).background, 0) << "the terminal's own background";
  } else {
    EXPECT_TRUE(ShowsGrid(screen, s.grid, c.scrolled)) << "the screen stands";
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(screen.At(column, c.cursor_row).text, " ") << "the cursor's row is blank";
      EXPECT_EQ(screen.At(column, c.cursor_row).background, 0) << "in the default colours";
    }
  }
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), c.cursor_row);
}

INSTANTIATE_TEST_SUITE_P(Ends, PresenterEnd,
                         ::testing::Values(EndCase{"cleared", 25, true, 1},
                                           EndCase{"standing_on_30_rows", 30, false, 26},
                                           EndCase{"standing_on_25_rows", 25, false, 25, 1},
                                           EndCase{"standing_on_20_rows", 20, false, 20, 1}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
