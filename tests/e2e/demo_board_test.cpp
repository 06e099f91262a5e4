// The demo board as a sysop uses it: made by make_demo_board, moved or copied with mv and cp -a,
// made again over one that ran, handed to a user of its own and run as that user with the built
// programs, as the README sets a board up; and the README, the example service and the example
// logrotate file naming the same user and board directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/board_files.hpp"
#include "support/doc_screens.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUserFile = "drive-d/SF/WORK/SFUSERS.DAT";
constexpr const char* kLog = "drive-d/SF/WORK/velbor.log";
// Records of the demo board that the default settings change.
constexpr std::size_t kMaryLeech = 2;   // level 30, ratio 10.5: downgraded to 9
constexpr std::size_t kBackInLine = 7;  // level 9, within the ratio: upgraded to 20
constexpr uid_t kBoardUser = 65534;

std::string In(const std::string& board, const char* relative) {
  return board + "/" + relative;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

void MakeBoard(const std::string& board) {
  const ProgramResult made = RunProgramWith({MAKE_DEMO_BOARD_BINARY, board}, "/");
  ASSERT_EQ(made.exit_code, 0) << made.errors;
}

// The changes the default settings make, in the user file and the log.
void ExpectPassRan(const std::string& board) {
  const std::vector<std::uint8_t> users = ReadBytes(In(board, kUserFile));
  EXPECT_EQ(LevelInFile(users, kMaryLeech), 9) << board;
  EXPECT_EQ(LevelInFile(users, kBackInLine), 20) << board;
  const std::string log = ReadText(In(board, kLog));
  EXPECT_NE(log.find("\r\nMary Leech Was Downgraded to a..: 9\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nBack In Line Was Upgraded to a..: 20\r\n"), std::string::npos) << log;
}

TEST(DemoBoard, a_board_moved_or_copied_runs_on_its_own_files) {
  struct Case {
    const char* command;  // run in the scratch directory
    bool original_stays;
  };
  const Case cases[] = {
      {"mv board elsewhere/deeper/board", false},
      {"cp -a board elsewhere/deeper/board", true},
      {"cd elsewhere && mv ../board .", false},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    MakeBoard(dir.Join("board"));
    EXPECT_EQ(fs::read_symlink(dir.Join("board/dosdevices/d:")), "../drive-d");
    const std::vector<std::uint8_t> users_made = dir.ReadFile(std::string("board/") + kUserFile);
    dir.MakeDir("elsewhere/deeper");
    const ProgramResult moved = RunProgramWith({"/bin/sh", "-c", c.command}, dir.path());
    ASSERT_EQ(moved.exit_code, 0) << c.command << ": " << moved.errors;
    const std::string board = dir.Exists("elsewhere/board") ? dir.Join("elsewhere/board")
                                                            : dir.Join("elsewhere/deeper/board");

    const ProgramResult run = RunProgramWith({VELBOR_BINARY, "-q"}, board);
    EXPECT_EQ(run.exit_code, 0) << c.command << ": " << run.errors;
    EXPECT_EQ(run.output + run.errors, "") << c.command;
    ExpectPassRan(board);
    if (c.original_stays) {
      // The copy's run reached the copy's files alone.
      EXPECT_EQ(dir.ReadFile(std::string("board/") + kUserFile), users_made) << c.command;
      EXPECT_FALSE(dir.Exists(std::string("board/") + kLog)) << c.command;
    } else {
      EXPECT_FALSE(dir.Exists("board")) << c.command;
    }
  }
}

// scripts/demo.sh makes its board again on every run, also over one made by an older maker whose
// link pointed elsewhere.
TEST(DemoBoard, made_again_over_a_board_that_ran_it_is_as_new) {
  const TempDir dir;
  const std::string board = dir.Join("board");
  MakeBoard(board);
  const std::vector<std::uint8_t> users_made = ReadBytes(In(board, kUserFile));
  const std::vector<std::uint8_t> config_made = ReadBytes(In(board, "velbor.cfg"));
  ASSERT_EQ(RunProgramWith({VELBOR_BINARY, "-q"}, board).exit_code, 0);
  ExpectPassRan(board);
  dir.MakeDir("elsewhere");
  fs::remove(In(board, "dosdevices/d:"));
  fs::create_directory_symlink(dir.Join("elsewhere"), In(board, "dosdevices/d:"));

  MakeBoard(board);
  EXPECT_EQ(fs::read_symlink(In(board, "dosdevices/d:")), "../drive-d");
  EXPECT_EQ(ReadBytes(In(board, kUserFile)), users_made);
  EXPECT_EQ(ReadBytes(In(board, "velbor.cfg")), config_made);
  EXPECT_FALSE(fs::exists(In(board, kLog)));
  EXPECT_TRUE(fs::is_empty(dir.Join("elsewhere")));
}

// A board that cannot be laid out names the file that failed and why, and ends with 1.
TEST(DemoBoard, a_board_that_cannot_be_made_names_what_failed) {
  struct Case {
    const char* shell;  // run in the scratch directory, with the maker as $0
    const char* error;  // standard error after "make_demo_board: " and the scratch directory
  };
  const Case cases[] = {
      {"ulimit -f 8; exec \"$0\" board", "/board/drive-d/SF/WORK/SFUSERS.DAT: File too large\n"},
      {": >board; exec \"$0\" board", "/board/drive-d/SF/WORK: Not a directory\n"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const ProgramResult run =
        RunProgramWith({"/bin/sh", "-c", c.shell, MAKE_DEMO_BOARD_BINARY}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.shell << ": " << run.errors;
    EXPECT_EQ(run.errors, "make_demo_board: " + dir.path() + c.error) << c.shell;
  }
}

std::vector<std::string> AsBoardUser(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(kBoardUser),
                             "--regid=" + std::to_string(kBoardUser), "--clear-groups"});
  return argv;
}

uid_t OwnerOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

// The README's set-up: the board's directory handed to its user with chown -R, velbor.cfg made
// by velborcf as that user, the dry run as that user and then the run the service makes. Every
// file stays the user's, and the run logs what the dry run said.
TEST(DemoBoard, handed_to_a_user_of_its_own_it_runs_as_that_user) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root hands a board to another user";
  const TempDir dir;
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  const std::string board = dir.Join("board");
  MakeBoard(board);
  fs::remove(In(board, "velbor.cfg"));
  const std::string owner = std::to_string(kBoardUser) + ":" + std::to_string(kBoardUser);
  ASSERT_EQ(RunProgramWith({"/bin/chown", "-R", owner, board}, "/").exit_code, 0);

  const ProgramResult editor = RunProgramWith(AsBoardUser({VELBORCF_BINARY}), board, "y\nq");
  EXPECT_EQ(editor.exit_code, 0) << editor.output << editor.errors;
  const ProgramResult dry = RunProgramWith(AsBoardUser({VELBOR_BINARY, "-n"}), board);
  EXPECT_EQ(dry.exit_code, 0) << dry.errors;
  EXPECT_FALSE(fs::exists(In(board, kLog)));
  const ProgramResult run = RunProgramWith(AsBoardUser({VELBOR_BINARY, "-q"}), board);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output + run.errors, "");

  ExpectPassRan(board);
  for (const char* file : {"velbor.cfg", kUserFile, kLog}) {
    EXPECT_EQ(OwnerOf(In(board, file)), kBoardUser) << file;
  }
  // The log after its two header lines holds the dry run's lines, less its summary and the line
  // that says nothing was written.
  std::string logged = ReadText(In(board, kLog));
  for (int header = 0; header < 2; ++header) logged.erase(0, logged.find('\n') + 1);
  std::erase(logged, '\r');
  std::string foretold = dry.output;
  for (int end = 0; end < 2; ++end) {
    foretold.erase(foretold.rfind('\n', foretold.size() - 2) + 1);
  }
  EXPECT_TRUE(dry.output.ends_with("\nDry run: nothing was written.\n")) << dry.output;
  EXPECT_EQ(logged, foretold);
}

// The rest of the first line that begins with `prefix`, its indentation left out.
std::string RestOfLine(const std::string& text, std::string_view prefix) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string_view unindented =
        std::string_view(line).substr(std::min(line.find_first_not_of(' '), line.size()));
    if (unindented.starts_with(prefix)) return std::string(unindented.substr(prefix.size()));
  }
  return {};
}

// A sysop copies the README's set-up and the two examples: they must fit together.
TEST(DemoBoard, readme_service_and_logrotate_file_name_one_user_and_board) {
  const std::string readme = SourceText("README.md");
  const std::string set_up = readme.substr(readme.find("\n## Setting up a board\n"));
  const std::string user = RestOfLine(set_up, "adduser --system --group ");
  ASSERT_FALSE(user.empty()) << "the set-up makes no system user";
  const std::string board = RestOfLine(set_up, "chown -R " + user + ":" + user + " ");
  ASSERT_FALSE(board.empty()) << "the set-up hands no directory to " << user;
  EXPECT_NE(set_up.find("runuser -u " + user + " -- velbor -n"), std::string::npos);

  const std::string service = SourceText("docs/examples/velbor.service");
  EXPECT_EQ(RestOfLine(service, "User="), user);
  EXPECT_EQ(RestOfLine(service, "WorkingDirectory="), board);
  const std::string logrotate = SourceText("docs/examples/velbor.logrotate");
  EXPECT_EQ(RestOfLine(logrotate, "su "), user + " " + user);
  EXPECT_EQ("/" + RestOfLine(logrotate, "/"), board + "/" + kLog + " {");
}

}  // namespace
}  // namespace velbor::test
