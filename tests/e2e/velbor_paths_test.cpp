// The built velbor on boards whose names and paths a sysop set up by hand: host paths beside a
// drive letter, and names present in several letter cases.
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

using namespace velbor::checker;

namespace fs = std::filesystem;

// One downgrade and one upgrade: a run writes the log under all three of its spellings.
const std::vector<UserSpec> kUsers = {{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}};
constexpr const char* kTranscript =
    " User... : Leech\n Uploads = 1\n Downloads = 99\n"
    " User... : Back\n Uploads = 1\n Downloads = 1\n";
// The last line of the transcript of a run that went through.
constexpr const char* kSummary =
    "2 users checked: 1 downgraded, 1 upgraded, 0 not changed (record in use)\n";

std::string RunLines() {
  SystemClock clock;  // the run's date line is today's
  return HeaderLines(DateText(clock)) +
         "Leech Was Downgraded to a..: 9\r\nBack Was Upgraded to a..: 20\r\n";
}

// The user file as the run leaves it: Leech at 9, Back at 20, every other byte as it was.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> user_file) {
  SetLevelInFile(user_file, 0, 9);
  SetLevelInFile(user_file, 1, 20);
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
  EXPECT_EQ(run.output,
            std::string(had_log ? "" : "Created Velbor.log\n") + kTranscript + kSummary);
  Snapshot expected = before;
  expected[c.user_file] = Changed(before.at(c.user_file));
  std::vector<std::uint8_t>& log = expected[c.log];  // empty when the run creates it
  const std::string lines = RunLines();
  log.insert(log.end(), lines.begin(), lines.end());
  // Beside the log, the run's undo file (whose lines its own tests tell).
  Snapshot after = FilesBelow(board.dir());
  const std::string undo = c.log.substr(0, c.log.rfind('/') + 1) + "VELBOR.UND";
  EXPECT_EQ(after.erase(undo), 1U) << undo;
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Spellings, VelborNames, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.what); });

struct HostPathCase {
  const char* what;
  const char* work_path;  // "<host>" stands for a short host directory
  const char* data_path;
  bool work_on_host;  // the pass works in the host directory's w/, else on drive D:
  int exit_code;
  const char* output_end;
};

void PrintTo(const HostPathCase& c, std::ostream* out) {
  *out << c.what;
}

// The path with "<host>" replaced by the host directory, spelled with the separator the rest of
// the path uses.
std::string OnHost(std::string path, const std::string& host) {
  const std::size_t at = path.find("<host>");
  if (at == std::string::npos) return path;
  const bool backslashes = path.find('\\') != std::string::npos;
  return path.replace(at, 6, backslashes ? WithBackslashes(host) : host);
}

const HostPathCase kHostPathCases[] = {
    {"data_path_with_slashes_after_drive_d", "d:\\sf\\work", "<host>/d", false, 0, kSummary},
    {"data_path_with_backslashes_after_drive_d", "d:\\sf\\work", "<host>\\d", false, 0, kSummary},
    {"work_path_with_slashes", "<host>/w", "d:\\sf", true, 0, kSummary},
    {"both_with_backslashes", "<host>\\w", "<host>\\d", true, 0, kSummary},
    {"relative_data_path_follows_drive_d", "d:\\sf\\work", "..\\data", false, 0, kSummary},
    {"rooted_data_path_is_not_on_drive_d", "d:\\sf\\work", "\\sf", false, 3,
     "Runtime error 3 changing to \\sf\n"},
};

class VelborPaths : public ::testing::TestWithParam<HostPathCase> {};

TEST_P(VelborPaths, a_path_without_a_drive_letter_is_a_host_path) {
  const HostPathCase& c = GetParam();
  // Short, for the 15 and 20 characters of the two fields; the board's drive D: lies elsewhere.
  const TempDir host("/tmp/vbXXXXXX");
  host.MakeDir("w");
  host.MakeDir("d");
  const std::vector<std::uint8_t> users = MakeUserFile(kUsers);
  host.WriteFile("w/SFUSERS.DAT", users);
  ConfigRecord config;
  config.work_path = OnHost(c.work_path, host.path());
  config.data_path = OnHost(c.data_path, host.path());
  ASSERT_LE(config.work_path.size(), ConfigRecord::kWorkPathCapacity) << config.work_path;
  ASSERT_LE(config.data_path.size(), ConfigRecord::kDataPathCapacity) << config.data_path;
  BoardFixture board(kUsers, config);
  board.dir().MakeDir("board/sf/data");

  const ProgramResult run = RunProgram(VELBOR_BINARY, board.start_dir());

  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  EXPECT_EQ(run.output, "Created Velbor.log\n" + std::string(kTranscript) + c.output_end);
  EXPECT_EQ(c.work_on_host ? host.ReadText("w/velbor.log") : board.Log(), RunLines());
  EXPECT_EQ(host.ReadFile("w/SFUSERS.DAT"), c.work_on_host ? Changed(users) : users);
  EXPECT_EQ(board.UserFile(), c.work_on_host ? users : Changed(users));
}

INSTANTIATE_TEST_SUITE_P(HostPaths, VelborPaths, ::testing::ValuesIn(kHostPathCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velbor::test
