// Root's run on a board of root's whose look found nothing wrong, when a name has been planted
// since where the run opens (a link another user added to a sticky work directory, as anyone may
// in /tmp): the open is refused, and the run ends as the look's refusal does, with 77 and a line
// that names the place, its owner and mode and the way on, the link's target untouched. The runs
// are the programs' own (velbor's frame and modes, velborcf's text commands), with the look that
// comes in front of them left out, so that the plant stands between the look and the open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "checker/dry_run_mode.hpp"
#include "checker/quiet_pass_mode.hpp"
#include "checker/run_frame.hpp"
#include "checker/undo_file.hpp"
#include "e2e/tree_snapshot.hpp"
#include "editor/config_command.hpp"
#include "support/as_nobody.hpp"
#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWorkDir = "board/sf/work";

// Standard error of the calls made while it stands, kept in a file.
class StderrKept {
 public:
  StderrKept() : kept_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int file = ::open(dir_.Join("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~StderrKept() { Restore(); }
  StderrKept(const StderrKept&) = delete;
  StderrKept& operator=(const StderrKept&) = delete;

  std::string Text() {
    Restore();
    return dir_.ReadText("stderr");
  }

 private:
  void Restore() {
    if (kept_ < 0) return;
    std::fflush(stderr);
    ::dup2(kept_, STDERR_FILENO);
    ::close(kept_);
    kept_ = -1;
  }

  TempDir dir_;
  int kept_;
};

struct PlantCase {
  const char* name;
  const char* planted;  // under the start directory: the link user 65534 planted
  const char* sticky;   // the directory made sticky and open to all, where anyone may add it
  std::function<int(const std::string& start_dir)> run;
};

int VelborQuiet(const std::string& start_dir) {
  return checker::RunInFrame(start_dir, ListingCache::kOn, *checker::QuietPassMode(false));
}

int VelborDryRun(const std::string& start_dir) {
  return checker::RunInFrame(start_dir, ListingCache::kOn,
                             *checker::DryRunMode(checker::LevelOverride{}, false, false));
}

int VelborcfShow(const std::string& start_dir) {
  editor::ConfigCommand command;
  command.show = true;
  return editor::RunConfigCommand(command, start_dir);
}

const std::string kUndoFile = std::string(kWorkDir) + "/" + std::string(checker::kUndoFileName);

const PlantCase kCases[] = {
    {"velbor_log_in_the_work_directory", BoardFixture::kLog, kWorkDir, VelborQuiet},
    {"undo_file_in_the_work_directory", kUndoFile.c_str(), kWorkDir, VelborQuiet},
    {"velbor_log_for_the_dry_run", BoardFixture::kLog, kWorkDir, VelborDryRun},
    {"velbor_cfg_for_velborcf_show", "velbor.cfg", "", VelborcfShow},
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedAfterTheLook : public ::testing::TestWithParam<PlantCase> {};

TEST_P(RefusedAfterTheLook, ends_with_77_and_names_the_place) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the link is user 65534's";
  const PlantCase& c = GetParam();
  BoardFixture board({{"Leech", 30, 1, 99}, {"Back", 9, 1, 1}});
  TempDir victim;
  fs::permissions(victim.path(), fs::perms(0755));
  victim.WriteText("roots", "root's own\n");
  const std::string planted = board.dir().Join(c.planted);
  if (fs::exists(planted)) victim.WriteFile("roots", board.dir().ReadFile(c.planted));
  for (const char* dir : {"", "board", "board/sf"}) {
    fs::permissions(board.dir().Join(dir), fs::perms(0755));
  }
  fs::permissions(board.dir().Join(c.sticky), fs::perms(01777));
  fs::remove(planted);
  AsNobody([&] {
    fs::create_symlink(victim.Join("roots"), planted);
    return std::string();
  });
  const TreeSnapshot victim_before = SnapshotOf(victim.path());

  StderrKept errors;
  const int status = c.run(board.start_dir());
  const std::string said = errors.Text();

  EXPECT_EQ(status, 77) << said;
  EXPECT_NE(said.find("refusing to run as root on a board someone else may change: " + planted +
                      " is owner nobody:nogroup, mode lrwxrwxrwx"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("--user=nobody"), std::string::npos) << said;
  EXPECT_EQ(SnapshotOf(victim.path()), victim_before) << "the link's target was changed";
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), 30) << "a change was made";
}

INSTANTIATE_TEST_SUITE_P(Plants, RefusedAfterTheLook, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace velbor::test
