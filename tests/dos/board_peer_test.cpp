// The emulated board node itself: its record writes and its answers to bad commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/peer_process.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

TEST(BoardPeer, writes_levels_and_bytes_into_the_records) {
  test::TempDir dir;
  dir.WriteFile("SFUSERS.DAT", std::vector<std::uint8_t>(3 * 315, 0));
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  ASSERT_EQ(peer.Send("open rw denynone"), "ok");
  ASSERT_EQ(peer.Send("setlevel 2 -7"), "ok");
  ASSERT_EQ(peer.Send("setlevel 1 258"), "ok");
  ASSERT_EQ(peer.Send("poke 10 41FF0a"), "ok");
  ASSERT_EQ(peer.Send("sleep 0"), "ok");
  const std::vector<std::uint8_t> bytes = dir.ReadFile("SFUSERS.DAT");
  ASSERT_EQ(bytes.size(), 3U * 315);
  EXPECT_EQ(bytes[2 * 315 + 114], 0xF9);
  EXPECT_EQ(bytes[2 * 315 + 115], 0xFF);
  EXPECT_EQ(bytes[315 + 114], 0x02);
  EXPECT_EQ(bytes[315 + 115], 0x01);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 13)),
            (std::vector<std::uint8_t>{0x41, 0xFF, 0x0A}));
}

TEST(BoardPeer, answers_each_bad_command_with_an_error_line) {
  struct CommandCase {
    std::string command;
    std::string answer_start;
  };
  const CommandCase cases[] = {
      {"lock 1", "error not open"},
      {"close", "error not open"},
      {"frobnicate", "error unknown command"},
      {"open x compat", "error bad access"},
      {"open rw sometimes", "error bad sharing"},
      {"open rw", "error unknown command"},
      {"open rw compat", "ok"},
      {"open rw compat", "error already open"},
      {"setlevel 1 40000", "error bad level"},
      {"poke 0 abc", "error bad poke"},
      {"lockrange 0 0", "error bad range"},
      {"lock -1", "error bad record number"},
      {"close", "ok"},
  };
  test::TempDir dir;
  dir.WriteText("SFUSERS.DAT", std::string(315, 'r'));
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  for (const CommandCase& c : cases) {
    EXPECT_TRUE(peer.Send(c.command).starts_with(c.answer_start)) << c.command;
  }
  test::PeerProcess lost(dir.Join("NOSUCH.DAT"));
  EXPECT_TRUE(lost.Send("open r compat").starts_with("error open")) << "missing file";
}

}  // namespace
}  // namespace velbor
