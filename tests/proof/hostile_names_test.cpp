// User names holding every byte 0-255 on the terminal: through the terminal presenter into a
// terminal emulator (libvterm), in this process and from the built velbor on a pseudo-terminal.
// The cells equal the virtual screen, and no byte of a name changes the terminal's state: no bell,
// the cursor where the console has it, and a full screen of every character and colour drawn
// afterwards still shows exactly as it should (a changed character set, mode or scroll region
// would show there).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "screen/console.hpp"
#include "screen/terminal.hpp"
#include "screen/terminal_presenter.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/pty_screen.hpp"
#include "support/virtual_screen.hpp"
#include "support/vterm_screen.hpp"

namespace velbor::test {
namespace {

// Every byte, in names of up to 30 (the room of the board's name field), then whole strings that
// terminals act on: clear screen, title, reset, character sets, alternate screen, scroll region,
// 8-bit CSI and OSC, shift out, and UTF-8 that would mean direction overrides.
std::vector<std::string> HostileNames() {
  std::vector<std::string> names;
  for (int first = 0; first < 256; first += 30) {
    std::string name;
    for (int byte = first; byte < std::min(first + 30, 256); ++byte)
      name += static_cast<char>(byte);
    names.push_back(name);
  }
  names.push_back(std::string("\x1b[2J\x1b[H\x1b]0;owned\x07", 17));
  names.push_back(
      "\x1b"
      "c\x1b(0lqk\x0e"
      "abc\x0f");
  names.push_back("\x1b[?1049h\x1b[?25l\x1b[5;10r\x1b[4h");
  names.push_back(
      "\x9b"
      "31m\x9d"
      "2;x\x9c\x90q\x9c");
  names.push_back(
      "\xe2\x80\xae"
      "RTL\xef\xbb\xbf\xc2\x85");
  names.push_back(std::string(1, '\0') +
                  "nul\x7f\x08\x08\x08"
                  "del");
  return names;
}

// A pseudo-terminal whose screen side is read into a buffer as it comes, so the presenter never
// blocks; Collect gives what arrived, up to a mark written behind it.
class PtyOutput {
 public:
  static constexpr std::chrono::seconds kPatience{20};  // only a broken run waits so long

  PtyOutput() {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_fd_, &terminal_fd_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "cannot make a pseudo-terminal";
      return;
    }
    reader_ = std::thread([this] {
      std::array<char, 4096> buffer{};
      for (;;) {
        const ssize_t n = ::read(master_fd_, buffer.data(), buffer.size());
        if (n <= 0) return;
        std::lock_guard lock(mutex_);
        received_.append(buffer.data(), static_cast<std::size_t>(n));
      }
    });
  }
  ~PtyOutput() {
    ::close(terminal_fd_);  // the reader sees the end
    if (reader_.joinable()) reader_.join();
    ::close(master_fd_);
  }
  int terminal_fd() const { return terminal_fd_; }
  std::string Collect() {
    static constexpr std::string_view kMark = "\x1b]7777;proof-sync\x1b\\";
    if (::write(terminal_fd_, kMark.data(), kMark.size()) != static_cast<ssize_t>(kMark.size())) {
      return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        if (const std::size_t at = received_.find(kMark); at != std::string::npos) {
          std::string bytes = received_.substr(0, at);
          received_.erase(0, at + kMark.size());
          return bytes;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the terminal's output did not arrive";
    return {};
  }

 private:
  int master_fd_ = -1;
  int terminal_fd_ = -1;
  std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

// Every cell a different character and attribute: a terminal in any other state than ours shows
// it wrong somewhere.
void DrawProbe(CellGrid& grid) {
  for (int i = 0; i < CellGrid::kColumns * CellGrid::kRows; ++i) {
    grid.At(i % 80 + 1, i / 80 + 1) =
        Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 37 + i / 256)};
  }
  grid.Touch();
}

TEST(HostileNames, every_byte_of_a_name_is_a_glyph_and_leaves_the_terminal_as_it_was) {
  setenv("TERM", "xterm-256color", 1);
  PtyOutput pty;
  termios modes_before{};
  ASSERT_EQ(tcgetattr(pty.terminal_fd(), &modes_before), 0);
  {
    VirtualScreen virtual_screen;
    Console& console = virtual_screen.console;
    CellGrid& grid = virtual_screen.grid;
    std::unique_ptr<Terminal> terminal =
        Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), CtrlC::kKeyByte);
    ASSERT_NE(terminal, nullptr);
    TerminalPresenter presenter(*terminal, console);
    console.SetPresenter(&presenter);
    VtermScreen screen;
    // A narrow window and a wide one, in several colours, so names wrap and scroll.
    const Rect windows[] = {{1, 1, 80, 25}, {5, 15, 37, 18}};
    int step = 0;
    for (const Rect& window : windows) {
      console.Window(window);
      for (const std::string& name : HostileNames()) {
        console.SetTextAttr(static_cast<std::uint8_t>(0x1E + 0x11 * (step++ % 7)));
        console.Write(" User... : ");
        console.WriteGlyphs(name);
        console.WriteLn();
        console.Present();
        screen.Feed(pty.Collect());
        ASSERT_TRUE(ShowsGrid(screen, grid)) << "after name " << step;
        EXPECT_EQ(screen.CursorColumn(), console.CursorColumn()) << "after name " << step;
        EXPECT_EQ(screen.CursorRow(), console.CursorRow()) << "after name " << step;
      }
    }
    EXPECT_EQ(screen.bells(), 0);
    EXPECT_TRUE(screen.TakeReplies().empty()) << "a name made the terminal answer";

    DrawProbe(grid);
    console.Window({1, 1, 80, 25});
    console.GotoXY(41, 13);
    console.Present();
    screen.Feed(pty.Collect());
    EXPECT_TRUE(ShowsGrid(screen, grid)) << "the terminal's state changed";
    EXPECT_EQ(screen.CursorColumn(), 41);
    EXPECT_EQ(screen.CursorRow(), 13);
    console.SetPresenter(nullptr);
  }
  termios modes_after{};
  ASSERT_EQ(tcgetattr(pty.terminal_fd(), &modes_after), 0);
  EXPECT_EQ(modes_after.c_lflag, modes_before.c_lflag);
  EXPECT_EQ(modes_after.c_iflag, modes_before.c_iflag);
  EXPECT_EQ(modes_after.c_oflag, modes_before.c_oflag);
}

// The built velbor over a board of these users, stopped after the pass (its data path is missing)
// so its windows stay: the terminal shows what the virtual screen of the same run holds.
TEST(HostileNames, velbor_on_a_terminal_shows_them_as_the_virtual_screen_does) {
  std::vector<UserSpec> users;
  int index = 0;
  for (const std::string& name : HostileNames()) {
    users.push_back({name, 30, 1, index++ % 2 == 0 ? 99 : 1});
  }
  ConfigRecord config;
  config.data_path = "d:\\nowhere";

  BoardFixture on_terminal(users, config);
  PtyProgram program;
  program.argv = {VELBOR_BINARY};
  program.cwd = on_terminal.start_dir();
  program.rows = 30;  // room under the screen for what the run says there
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 3);

  BoardFixture in_process(users, config);
  CheckerHarness harness(in_process.start_dir());
  ASSERT_EQ(harness.RunWhole().exit_code, 3);

  EXPECT_TRUE(ShowsGrid(pty.screen(), harness.grid));
  EXPECT_EQ(pty.screen().bells(), 0);
  // The screen left standing; under it the error in words and where it happened, and the
  // cursor at the start of the row after them, for the shell.
  EXPECT_TRUE(pty.screen().RowText(26).starts_with("velbor: changing to d:\\nowhere: "))
      << pty.screen().Dump();
  EXPECT_EQ(pty.screen().CursorColumn(), 1);
  EXPECT_GT(pty.screen().CursorRow(), 27);
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_EQ(on_terminal.UserFile(), in_process.UserFile());
}

}  // namespace
}  // namespace velbor::test
