// The built velbor on a board on disk, with standard output not a terminal (as under cron).
#include <gtest/gtest.h>

#include <filesystem>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "support/board_fixture.hpp"
#include "support/run_program.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

TEST(VelborHeadless, whole_run_on_a_fixture_board_byte_for_byte) {
  ConfigRecord config;
  config.data_path = "D:\\SF";
  BoardFixture board({{"Alice", 30, 10, 50},
                      {"Bob Leech", 30, 1, 21},
                      {"Carol", 9, 5, 5},
                      {"Sysop", 5, 1, 500},
                      {"Dave", 9, 1, 11}},
                     config);
  board.dir().WriteText(BoardFixture::kLog, "earlier run\r\n\x1A");
  const auto before = board.UserFile();

  const ProgramResult run = RunProgram(VELBOR_BINARY, board.start_dir());

  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  EXPECT_EQ(run.output,
            " User... : Alice\n Uploads = 10\n Downloads = 50\n"
            " User... : Bob Leech\n Uploads = 1\n Downloads = 21\n"
            " User... : Carol\n Uploads = 5\n Downloads = 5\n"
            " User... : Sysop\n Uploads = 1\n Downloads = 500\n"
            " User... : Dave\n Uploads = 1\n Downloads = 11\n"
            "5 users checked: 2 downgraded, 1 of them already at 9, 1 upgraded, 0 not changed "
            "(record in use)\n");
  EXPECT_EQ(run.errors, "");
  auto expected = before;
  SetLevelInFile(expected, 1, 9);
  SetLevelInFile(expected, 2, 20);
  SetLevelInFile(expected, 4, 9);
  EXPECT_EQ(board.UserFile(), expected);
  SystemClock clock;  // the run's date line is today's
  EXPECT_EQ(board.Log(), "earlier run\r\n" + HeaderLines(DateText(clock)) +
                             "Bob Leech Was Downgraded to a..: 9\r\n"
                             "Carol Was Upgraded to a..: 20\r\n"
                             "Dave Was Downgraded to a..: 9\r\n");
}

TEST(VelborHeadless, exit_codes_of_the_failures) {
  struct Case {
    const char* what;
    const char* remove;  // a file taken away before the run
    int exit_code;
    const char* output;
  };
  const Case cases[] = {
      {"no_config", "velbor.cfg", 2, "Runtime error 2 opening velbor.cfg\n"},
      {"no_user_file", BoardFixture::kUserFile, 1,
       "Created Velbor.log\nUnable to Find SFUSERS.Dat\n"},
  };
  for (const Case& c : cases) {
    // A fresh board per case, so one removal cannot affect the next.
    BoardFixture board({{"Alice", 30, 10, 50}});
    std::filesystem::remove(board.dir().Join(c.remove));
    const ProgramResult run = RunProgram(VELBOR_BINARY, board.start_dir());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
