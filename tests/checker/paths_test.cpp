// Where the pass looks: velbor.cfg in the start directory, the work path through drive links and
// case-blind names, and the data path afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

// Each row gives the two configured paths and how far the run must get with them. The exit code
// and final_dir are separate facts: the last row of the table exits with 3, yet its pass has run
// and leaves the work path current.
struct PathCase {
  const char* what;
  const char* work_path;
  const char* data_path;
  int exit_code;
  const char* transcript_start;  // what the run shows first
  const char* final_dir;  // directory left current, relative to the start; "" when no pass ran
};

// GoogleTest finds this overload by the argument's namespace and prints a failing case by its
// label instead of its raw bytes, so it must stay beside the struct with this signature.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.what;
}

// Drive d: stands for the board directory, so D:\SF\WORK is board/sf/work. The data path is taken
// from where the work path led: ..\.. from board/sf/work ends in board, while d: alone or an empty
// data path leaves the directory as it was. The labels become test names, so they must be unique
// and hold only letters, digits and underscores.
const PathCase kPathCases[] = {
    {"drive_letter_and_case_blind_directories", "D:\\SF\\WORK", "d:\\sf", 0, "Created Velbor.log",
     "board/sf"},
    {"forward_slashes_work_too", "d:/sf/work", "d:/sf/work", 0, "Created Velbor.log",
     "board/sf/work"},
    {"host_path_relative_to_start", "board/sf/work", "..\\..", 0, "Created Velbor.log", "board"},
    {"drive_alone_selects_its_root", "d:sf\\work", "d:", 0, "Created Velbor.log", "board/sf/work"},
    {"empty_data_path_stays_in_work_path", "d:\\sf\\work", "", 0, "Created Velbor.log",
     "board/sf/work"},
    {"unmapped_drive_is_invalid", "q:\\sf\\work", "d:\\sf", 15, "Runtime error 15 ", ""},
    {"missing_work_directory", "d:\\sf\\nothere", "d:\\sf", 3, "Runtime error 3 ", ""},
    {"missing_data_directory_after_the_pass", "d:\\sf\\work", "d:\\sf\\gone", 3,
     "Created Velbor.log", "board/sf/work"},
};

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, pass_reaches_the_board_through_the_configured_paths) {
  const PathCase& c = GetParam();
  ConfigRecord config;
  config.work_path = c.work_path;
  config.data_path = c.data_path;
  BoardFixture board({{"Leech", 30, 1, 99}}, config);
  CheckerHarness harness(board.start_dir());

  const CheckerRun run = harness.Run();

  EXPECT_EQ(run.exit_code, c.exit_code) << run.transcript;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check; what the pass prints afterwards is left open.
  EXPECT_EQ(run.transcript.rfind(c.transcript_start, 0), 0u) << run.transcript;
  // An empty final_dir, and not the exit code, marks a run that stopped early, because a missing
  // data directory gives an error only after the users have been changed.
  const bool pass_ran = std::string(c.final_dir) != "";
  if (pass_ran) {
    // The one user has 99 downloads to 1 upload, far over the ratio of 10, so level 9 proves that
    // the pass reached this board's file.
    EXPECT_EQ(LevelInFile(board.UserFile(), 0), 9);
    EXPECT_EQ(harness.dos.CurrentHostDir(),
              std::filesystem::canonical(board.dir().Join(c.final_dir)).string());
  } else {
    // A bad work path must end the run before the log is created or level 30 is touched.
    EXPECT_FALSE(board.HasLog());
    EXPECT_EQ(LevelInFile(board.UserFile(), 0), 30);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The work path selects drive D first, so the rooted host path that follows has to undo that
// choice. Both spellings differ in case from the real directory Data, and one has backslashes, yet
// both must end in the same place.
TEST(Paths, rooted_data_path_without_a_drive_letter_leaves_drive_d_for_the_host) {
  const TempDir host("/tmp/vbXXXXXX");  // short enough for the 20 characters of DataPath
  host.MakeDir("Data");
  std::string backslashed = host.Join("data");
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& data_path : {host.Join("DATA"), backslashed}) {
    ConfigRecord config;
    config.work_path = "d:\\sf\\work";
    config.data_path = data_path;
    BoardFixture board({{"Leech", 30, 1, 99}}, config);
    CheckerHarness harness(board.start_dir());

    const CheckerRun run = harness.Run();

    EXPECT_EQ(run.exit_code, 0) << run.transcript;
    EXPECT_EQ(LevelInFile(board.UserFile(), 0), 9) << data_path;
    // A null character means that no DOS drive is current.
    EXPECT_EQ(harness.dos.current_drive(), '\0') << data_path;
    EXPECT_EQ(harness.dos.CurrentHostDir(), host.Join("Data")) << data_path;
  }
}

TEST(Paths, empty_work_path_uses_the_start_directory) {
  ConfigRecord config;
  config.work_path = "";
  config.data_path = "";
  BoardFixture board({{"Here", 30, 1, 99}}, config);
  // The fixture's own user file still lies in the board directory, so this second copy in the
  // start directory shows which of the two an empty work path picks.
  board.dir().WriteFile("sfusers.dat", MakeUserFile({{"Here", 30, 1, 99}}));
  CheckerHarness harness(board.start_dir());
  EXPECT_EQ(harness.Run().exit_code, 0);
  EXPECT_EQ(LevelInFile(board.dir().ReadFile("sfusers.dat"), 0), 9);
  EXPECT_TRUE(board.dir().Exists("velbor.log"));
}

TEST(Paths, missing_config_stops_with_2_before_anything_else) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  std::filesystem::remove(board.dir().Join("velbor.cfg"));
  CheckerHarness harness(board.start_dir());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.exit_code, 2);
  // The transcript has no line about a created log, so the configuration is read before anything
  // is written, and the current directory is still the start directory.
  EXPECT_EQ(run.transcript, "Runtime error 2 opening velbor.cfg\n");
  EXPECT_FALSE(board.HasLog());
  EXPECT_EQ(harness.dos.CurrentHostDir(), std::filesystem::canonical(board.start_dir()).string());
}

TEST(Paths, config_found_in_any_letter_case) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  // After the rename no lower-case name is left, so an exact lookup on a case-sensitive disk would
  // end with error 2 as in the test above.
  std::filesystem::rename(board.dir().Join("velbor.cfg"), board.dir().Join("VELBOR.CFG"));
  CheckerHarness harness(board.start_dir());
  EXPECT_EQ(harness.Run().exit_code, 0);
}

TEST(Paths, short_or_empty_config_stops_with_100) {
  // An empty file exists, so it gives 100 and not the 2 of a missing one. Cutting a good file
  // keeps its leading bytes intact, which leaves the length as the cause of the error.
  for (std::size_t length : {0u, 1u, 52u}) {
    BoardFixture board({{"Leech", 30, 1, 99}});
    auto bytes = board.dir().ReadFile("velbor.cfg");
    bytes.resize(length);
    board.dir().WriteFile("velbor.cfg", bytes);
    CheckerHarness harness(board.start_dir());
    const CheckerRun run = harness.Run();
    EXPECT_EQ(run.exit_code, 100) << length;
    EXPECT_EQ(run.transcript, "Runtime error 100 reading velbor.cfg\n");
    EXPECT_FALSE(board.HasLog());
  }
}

TEST(Paths, missing_user_file_is_reported_at_once_after_the_header) {
  BoardFixture board({});
  std::filesystem::remove(board.dir().Join(BoardFixture::kUserFile));
  CheckerHarness harness(board.start_dir());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.transcript, "Created Velbor.log\nUnable to Find SFUSERS.Dat\n");
  // A missing user file is not waited for: the 500 ms retries of a held file would show here as
  // further entries.
  EXPECT_EQ(harness.clock.sleeps_ms(), std::vector<long long>{200});  // the log's pause only
  EXPECT_EQ(board.Log(), HeaderLines(kHarnessDate));
}

}  // namespace
}  // namespace velbor::test
