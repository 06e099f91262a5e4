// Root acts only on a board that no one else may change: on boards that another user owns, that a
// group other than root's may write, or where the owner has planted a link to a file or directory
// of root's, the built programs run as root end with 77 and say where and how to go on, and leave
// the board and the link's target byte for byte and time for time. Each set-up is run as root, as
// an unprivileged user (65534, whom the permission bits bind) and as root with --user of that user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/tree_snapshot.hpp"
#include "support/as_nobody.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

const std::vector<UserSpec> kUsers = {{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}};
constexpr const char* kWorkDir = "board/sf/work";
constexpr const char* kNoSuchUser = "velbor-no-such-user";

// The refusal's first line: the place under the board's start directory ({start}), its owner
// and mode.
std::string Refusal(const char* place, const char* owner_and_mode) {
  return std::string("refusing to run as root on a board someone else may change: {start}") +
         place + " is " + owner_and_mode;
}
constexpr const char* kNobodysDir = "owner nobody:nogroup, mode drwxr-xr-x";

// How a run ends: its code and the start of its first line on standard error (after "NAME: "),
// "" for none; {start} stands for the board's start directory.
struct Ending {
  int exit_code = 0;
  std::string words;
};

// Where the set-ups live: the board, and a directory of root's that a planted link points into.
struct Scene {
  BoardFixture& board;
  TempDir& victim;
};

struct BoardSetup {
  const char* name;
  std::function<void(const Scene&)> make;
  std::vector<std::string> args;  // after the program: "velborcf" first for the editor
  Ending as_root;
  Ending as_user;  // 65534, and root with --user of 65534
};

void ChownTree(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
  }
}

void Chmod(const std::string& path, unsigned mode) {
  fs::permissions(path, static_cast<fs::perms>(mode));
}

// A link the owner of its directory made: it belongs to them.
void PlantLink(const std::string& target, const std::string& at) {
  fs::remove(at);
  fs::create_symlink(target, at);
  ASSERT_EQ(::lchown(at.c_str(), kNobody, kNobody), 0) << at;
}

// The work directory handed to user 65534, the rest root's and open for it to pass.
void WorkDirToNobody(const Scene& s) {
  ChownTree(s.board.dir().Join(kWorkDir));
}

const BoardSetup kSetups[] = {
    {"a_board_another_user_owns",
     [](const Scene& s) { ChownTree(s.board.start_dir()); },
     {"velbor", "-q"},
     {77, Refusal("", kNobodysDir)},
     {0, ""}},
    {"a_board_a_non_root_group_may_write",
     [](const Scene& s) {
       const std::string dir = s.board.dir().Join(kWorkDir);
       ASSERT_EQ(::chown(dir.c_str(), 0, kNobody), 0);
       Chmod(dir, 0775);
       ASSERT_EQ(::chown(s.board.dir().Join(BoardFixture::kUserFile).c_str(), 0, kNobody), 0);
       Chmod(s.board.dir().Join(BoardFixture::kUserFile), 0664);
     },
     {"velbor", "-q"},
     {77, Refusal("/board/sf/work", "owner root:nogroup, mode drwxrwxr-x")},
     {0, ""}},
    {"a_root_owned_board",
     [](const Scene&) {},
     {"velbor", "-q"},
     {0, ""},
     {5, "creating velbor.log: access denied (runtime error 5)"}},
    {"velbor_log_planted_to_a_file_of_roots",
     [](const Scene& s) {
       WorkDirToNobody(s);
       PlantLink(s.victim.Join("passwd"), s.board.dir().Join(BoardFixture::kLog));
     },
     {"velbor", "-q"},
     {77, Refusal("/board/sf/work", kNobodysDir)},
     {5, "opening velbor.log: access denied (runtime error 5)"}},
    {"user_file_planted_to_a_file_of_roots",
     [](const Scene& s) {
       WorkDirToNobody(s);
       fs::copy_file(s.board.dir().Join(BoardFixture::kUserFile), s.victim.Join("users"));
       PlantLink(s.victim.Join("users"), s.board.dir().Join(BoardFixture::kUserFile));
     },
     {"velbor", "-q"},
     {77, Refusal("/board/sf/work", kNobodysDir)},
     {1, "Unable to Open SFUSERS.Dat - Access Denied"}},
    {"undo_file_planted_in_a_sticky_work_directory",
     [](const Scene& s) {
       Chmod(s.board.dir().Join(kWorkDir), 01777);  // as /tmp: anyone may add a name
       PlantLink(s.victim.Join("passwd"), s.board.dir().Join(kWorkDir) + "/VELBOR.UND");
     },
     {"velbor", "-q"},
     {77, Refusal("/board/sf/work/VELBOR.UND", "owner nobody:nogroup, mode lrwxrwxrwx")},
     {1, "Unable to Open SFUSERS.Dat - Access Denied"}},
    {"drive_link_planted_to_a_directory_of_roots",
     [](const Scene& s) {
       ChownTree(s.board.dir().Join("dosdevices"));
       fs::create_directories(s.victim.Join("sf/work"));
       fs::copy_file(s.board.dir().Join(BoardFixture::kUserFile),
                     s.victim.Join("sf/work/SFUSERS.DAT"));
       PlantLink(s.victim.path(), s.board.dir().Join("dosdevices/d:"));
     },
     {"velbor", "-q"},
     {77, Refusal("/dosdevices", kNobodysDir)},
     {5, "creating velbor.log: access denied (runtime error 5)"}},
    {"velbor_cfg_planted_to_a_file_of_roots",
     [](const Scene& s) {
       fs::copy_file(s.board.dir().Join("velbor.cfg"), s.victim.Join("velbor.cfg"));
       ChownTree(s.board.start_dir());
       PlantLink(s.victim.Join("velbor.cfg"), s.board.dir().Join("velbor.cfg"));
     },
     {"velborcf", "--set", "ratio-level=12"},
     {77, Refusal("", kNobodysDir)},
     {5, "opening {start}/velbor.cfg: access denied (runtime error 5)"}},
    {"velborcf_create_in_a_directory_another_user_owns",
     [](const Scene& s) {
       fs::remove(s.board.dir().Join("velbor.cfg"));
       ChownTree(s.board.start_dir());
     },
     {"velborcf", "--create"},
     {77, Refusal("", kNobodysDir)},
     {0, ""}},
    {"user_option_of_another_user",
     [](const Scene&) {},
     {"velbor", "-q", "--user=root"},
     {0, ""},
     {77, "--user=root: only root can run as another user"}},
    {"user_option_of_an_unknown_user",
     [](const Scene&) {},
     {"velborcf", "--show", std::string("--user=") + kNoSuchUser},
     {67, std::string("--user: no user '") + kNoSuchUser + "'"},
     {67, std::string("--user: no user '") + kNoSuchUser + "'"}},
};

void PrintTo(const BoardSetup& setup, std::ostream* out) {
  *out << setup.name;
}

// Who runs the program.
struct Runner {
  const char* who;
  std::vector<std::string> prefix;
  std::vector<std::string> suffix;
  bool root;
};

std::vector<Runner> Runners() {
  return {{"root", {}, {}, true},
          {"nobody",
           {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
           {},
           false},
          {"root with --user", {}, {"--user=nobody"}, false}};
}

std::string Replaced(std::string text, const std::string& start) {
  for (std::size_t at; (at = text.find("{start}")) != std::string::npos;) {
    text.replace(at, 7, start);
  }
  return text;
}

class BoardOthersMayChange : public ::testing::TestWithParam<BoardSetup> {};

TEST_P(BoardOthersMayChange, root_leaves_it_alone_and_says_how_to_go_on) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the boards are handed to user 65534";
  const BoardSetup& setup = GetParam();
  // The programs where every user may run them.
  TempDir programs;
  Chmod(programs.path(), 0755);
  for (const char* name : {"velbor", "velborcf"}) {
    fs::copy_file(std::string(name) == "velbor" ? VELBOR_BINARY : VELBORCF_BINARY,
                  programs.Join(name));
  }

  for (const Runner& runner : Runners()) {
    SCOPED_TRACE(runner.who);
    // A case that gives --user itself is not run again with another.
    if (!runner.suffix.empty() && setup.args.back().starts_with("--user=")) continue;
    BoardFixture board(kUsers);
    TempDir victim;
    for (const char* dir : {"", "board", "board/sf", "dosdevices"}) {
      Chmod(board.dir().Join(dir), 0755);
    }
    Chmod(victim.path(), 0755);
    victim.WriteText("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    setup.make({board, victim});
    const Ending& expected = runner.root ? setup.as_root : setup.as_user;

    std::vector<std::string> argv = runner.prefix;
    argv.push_back(programs.Join(setup.args.front()));
    argv.insert(argv.end(), setup.args.begin() + 1, setup.args.end());
    argv.insert(argv.end(), runner.suffix.begin(), runner.suffix.end());
    std::vector<std::vector<std::string>> runs = {argv};
    if (setup.args.front() == "velbor") {
      // The dry run ends as the run does.
      std::vector<std::string> dry = argv;
      *std::find(dry.begin(), dry.end(), "-q") = "-n";
      runs.insert(runs.begin(), dry);
    }
    for (const std::vector<std::string>& run : runs) {
      SCOPED_TRACE(run[runner.prefix.size() + 1]);
      const TreeSnapshot board_before = SnapshotOf(board.start_dir());
      const TreeSnapshot victim_before = SnapshotOf(victim.path());
      const ProgramResult result = RunProgramWith(run, board.start_dir());
      EXPECT_EQ(SnapshotOf(victim.path()), victim_before) << "the link's target was changed";
      const bool refused = expected.exit_code == 77 || expected.exit_code == 67;
      if (refused || run[runner.prefix.size() + 1] == "-n") {
        EXPECT_EQ(SnapshotOf(board.start_dir()), board_before) << "a run that writes nothing wrote";
      }
      EXPECT_EQ(result.exit_code, expected.exit_code) << result.errors;
      // What the run made is its user's: with --user, that user's, never root's.
      for (const auto& [path, entry] : SnapshotOf(board.start_dir())) {
        if (board_before.contains(path)) continue;
        struct stat info {};
        ASSERT_EQ(::lstat(board.dir().Join(path).c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_uid, runner.root ? 0 : kNobody) << path << " was made by the wrong user";
      }
      const std::string program = setup.args.front();
      const std::string first = result.errors.substr(0, result.errors.find('\n'));
      const std::string words = Replaced(expected.words, board.start_dir());
      if (words.empty()) {
        EXPECT_EQ(first, "");
      } else {
        EXPECT_TRUE(first.starts_with(program + ": " + words)) << first;
      }
      if (expected.exit_code == 77 && runner.root) {
        // The ways on: as the board's user, or with --user of that user.
        const std::string second = result.errors.substr(first.size() + 1);
        EXPECT_TRUE(second.starts_with(program + ": run it as the board's user (runuser -u ") &&
                    second.find(" --user=") != std::string::npos)
            << second;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardOthersMayChange, ::testing::ValuesIn(kSetups), CaseName());

}  // namespace
}  // namespace velbor::test
