// The built velbor in tmux, a terminal emulator as sysops use it: the window shrunk and grown back
// in the middle of a long pass. tmux pulls lines back from its history when the window grows, so
// only a whole frame drawn afresh shows the screen again; at the end the window shows what the
// virtual screen of the same run in-process shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"
#include "support/tmux_window.hpp"

namespace velbor::test {
namespace {

bool ShowsRow(const TmuxWindow& window, std::string_view text) {
  const std::vector<std::string> rows = window.Rows();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

std::vector<std::string> FirstRows(std::vector<std::string> rows, std::size_t count) {
  rows.resize(std::min(rows.size(), count));
  return rows;
}

TEST(VelborTmux, window_resized_in_a_long_pass_shows_the_virtual_screen_again) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  std::vector<UserSpec> users;
  for (int i = 0; i < 20000; ++i) {
    users.push_back({"User " + std::to_string(i), 30, 1, i % 2 == 0 ? 99 : 1});
  }
  // A board node holds the last record until the window has its size again: the pass waits there.
  users.push_back({"Held Leech", 30, 1, 99});
  ConfigRecord config;
  config.data_path = "d:\\nowhere";  // the run stops after the pass, its screen left standing

  BoardFixture in_process(users, config);
  CheckerHarness harness(in_process.start_dir());
  ASSERT_EQ(harness.RunWhole().exit_code, 3);
  constexpr std::size_t kAboveWatchInterior = 15;  // rows the pass does not write

  BoardFixture board(users, config);
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  const std::string held = std::to_string(users.size() - 1);
  ASSERT_EQ(node.Send("lock " + held), "ok");
  TmuxWindow window(VELBOR_BINARY, board.start_dir());
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsRow(w, "Uploads = "); }))
      << window.Dump();

  // While the pass writes, frames go out many times a second: one at the small size.
  window.Resize(60, 20);
  const std::vector<std::string> small = GridRows(harness.grid, 60, kAboveWatchInterior);
  ASSERT_TRUE(window.WaitUntil([&](const TmuxWindow& w) {
    return FirstRows(w.Rows(), kAboveWatchInterior) == small;
  })) << "shrunk:\n"
      << window.Dump();
  window.Resize(80, 25);
  const std::vector<std::string> whole = GridRows(harness.grid, 80, kAboveWatchInterior);
  const auto shows_whole = [&](const TmuxWindow& w) {
    return FirstRows(w.Rows(), kAboveWatchInterior) == whole;
  };
  ASSERT_TRUE(window.WaitUntil(shows_whole)) << "grown back:\n" << window.Dump();

  // While the pass waits for the held record, a frame goes out with each try: shrunk and grown
  // back between two of them, the window has its old size but not its old picture.
  ASSERT_TRUE(window.WaitUntil([](const TmuxWindow& w) { return ShowsRow(w, "Held Leech"); }))
      << window.Dump();
  window.Resize(60, 20);
  window.Resize(80, 25);
  ASSERT_TRUE(window.WaitUntil(shows_whole)) << "shrunk and grown back at once:\n" << window.Dump();
  EXPECT_FALSE(window.ExitCode().has_value()) << "the pass waits for the held record";

  ASSERT_EQ(node.Send("unlock " + held), "ok");
  EXPECT_EQ(window.WaitForExit(), 3) << window.Dump();
  // The screen left standing; under it the error in words and where it happened, for which a
  // window of 25 rows scrolls the screen's top away.
  const std::vector<std::string> rows = window.Rows();
  const auto words = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.starts_with("velbor: changing to ");
  });
  ASSERT_NE(words, rows.end()) << window.Dump();
  const std::vector<std::string> grid = GridRows(harness.grid);
  const std::vector<std::string> above(rows.begin(), words);
  ASSERT_LT(above.size(), grid.size()) << window.Dump();
  EXPECT_EQ(above, std::vector<std::string>(grid.end() - static_cast<std::ptrdiff_t>(above.size()),
                                            grid.end()))
      << window.Dump();
  EXPECT_EQ(window.CursorColumn(), 1);
  EXPECT_EQ(window.CursorRow(), 25);
  EXPECT_EQ(board.UserFile(), in_process.UserFile());
}

}  // namespace
}  // namespace velbor::test
