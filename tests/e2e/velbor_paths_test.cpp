// The built velbor on boards whose names a sysop set up by hand: names present in several letter
// cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "support/board_fixture.hpp"
#include "support/run_program.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

// One downgrade and one upgrade: a run writes the log under all three of its spellings.
const std::vector<UserSpec> kUsers = {{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}};
constexpr const char* kTranscript =
    " User... : Leech\n Uploads = 1\n Downloads = 99\n"
    " User... : Back\n Uploads = 1\n Downloads = 1\n";

std::string RunLines() {
  SystemClock clock;  // the run's date line is today's
  return "******************************************************* \r\n" + DateText(clock) +
         "\r\nLeech Was Downgraded to a..: 9\r\nBack Was Upgraded to a..: 20\r\n";
}

// The user file as the run leaves it: Leech at 9, Back at 20, every other byte as it was.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> user_file) {
  user_file.at(114) = 9;
  user_file.at(315 + 114) = 20;
  return user_file;
}

using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

// Every regular file below `root` by its path relative to it; links are not followed.
Snapshot FilesBelow(const TempDir& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    const std::string relative = fs::relative(entry.path(), root.path()).string();
    files[relative] = root.ReadFile(relative);
  }
  return files;
}

struct NameCase {
  const char* what;
  std::function<void(BoardFixture&)> lay_out;  // puts the other spellings beside the board
  std::string user_file;                       // the one user file the run changes
  std::string log;                             // the one log that takes all of the run's lines
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.what;
}

const std::string kWork = "board/sf/work/";

const NameCase kNameCases[] = {
    {"log_in_two_cases",
     [](BoardFixture& b) {
       b.dir().WriteText(kWork + "velbor.log", "old velbor.log\r\n");
       b.dir().WriteText(kWork + "VELBOR.LOG", "old VELBOR.LOG\r\n");
     },
     BoardFixture::kUserFile, kWork + "VELBOR.LOG"},
    {"log_in_the_three_cases_the_run_spells",
     [](BoardFixture& b) {
       for (const char* name : {"velbor.log", "Velbor.log", "VELBOR.Log"}) {
         b.dir().WriteText(kWork + name, std::string("old ") + name + "\r\n");
       }
     },
     BoardFixture::kUserFile, kWork + "VELBOR.Log"},
    {"user_file_also_in_the_case_the_run_spells",
     [](BoardFixture& b) {
       b.dir().WriteFile(kWork + "SFUSERS.Dat", MakeUserFile({{"Other", 30, 1, 99}}));
     },
     BoardFixture::kUserFile, kWork + "velbor.log"},
    {"config_also_in_the_case_the_run_spells",
     [](BoardFixture& b) {
       fs::rename(b.dir().Join("velbor.cfg"), b.dir().Join("VELBOR.CFG"));
       ConfigRecord elsewhere;
       elsewhere.work_path = "d:\\nowhere";
       b.dir().WriteFile("velbor.cfg", ConfigFileBytes(elsewhere));
     },
     BoardFixture::kUserFile, kWork + "velbor.log"},
    {"work_directory_in_two_cases",
     [](BoardFixture& b) {
       b.dir().MakeDir("board/sf/WORK");
       b.dir().WriteFile("board/sf/WORK/SFUSERS.DAT", MakeUserFile(kUsers));
     },
     "board/sf/WORK/SFUSERS.DAT", "board/sf/WORK/velbor.log"},
    {"drive_link_in_two_cases",
     [](BoardFixture& b) {
       b.dir().MakeDir("other/sf/work");
       b.dir().WriteFile("other/sf/work/SFUSERS.DAT", MakeUserFile(kUsers));
       b.dir().MapDrive('D', "other");  // "D:" sorts before the board's "d:"
     },
     "other/sf/work/SFUSERS.DAT", "other/sf/work/velbor.log"},
};

class VelborNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(VelborNames, every_spelling_reaches_one_file_and_the_others_stay_untouched) {
  const NameCase& c = GetParam();
  BoardFixture board(kUsers);
  c.lay_out(board);
  const Snapshot before = FilesBelow(board.dir());
  const bool had_log = before.contains(c.log);

  const ProgramResult run = RunProgram(VELBOR_BINARY, board.start_dir());

  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, std::string(had_log ? "" : "Created Velbor.log\n") + kTranscript);
  Snapshot expected = before;
  expected[c.user_file] = Changed(before.at(c.user_file));
  std::vector<std::uint8_t>& log = expected[c.log];  // empty when the run creates it
  const std::string lines = RunLines();
  log.insert(log.end(), lines.begin(), lines.end());
  EXPECT_EQ(FilesBelow(board.dir()), expected);
}

INSTANTIATE_TEST_SUITE_P(Spellings, VelborNames, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velbor::test
