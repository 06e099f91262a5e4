// The built velbor beside a sysop who renames, creates and deletes case variants of the log
// between two of its change lines: every line lands in the file that is the first case-blind
// match in byte order at that moment (or creates the log under its own spelling when there is
// none), exactly as the same program does when it lists the directory for every lookup.
//
// The steps are taken in lockstep with the run: a board node holds the record of every change
// locked, so the run waits before each one; once the previous line is in the log, the test makes
// its change to the directory and lets the record go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "proof/proof_board.hpp"
#include "proof/velbor_process.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kUsers = 40;
constexpr std::size_t kEveryChange = 5;  // users 0, 5, 10, ... are far above the limit
constexpr auto kStepPatience = 30s;
constexpr const char* kWork = "board/sf/work";
constexpr const char* kDateMark = "<date>";

// The log variants (and whatever else) in the work directory, name by name; the user file and the
// undo file (whose lines tell the time of the run) aside.
using Files = std::map<std::string, std::string>;

bool IsLogName(const std::string& name) {
  const std::string log = "velbor.log";
  return std::equal(name.begin(), name.end(), log.begin(), log.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// Where a line goes, worked out from the names alone: the first log name in byte order, or the
// downgrade's own spelling when there is none.
std::string LogFor(const Files& files) {
  for (const auto& [name, content] : files) {  // std::map orders by bytes
    if (IsLogName(name)) return name;
  }
  return "Velbor.log";
}

// One change to the work directory, made to the directory and to the model alike.
struct Change {
  enum Kind { Create, Remove, Rename } kind;
  const char* name;
  const char* to = nullptr;

  void Make(const std::string& dir, Files& model) const {
    const std::string path = dir + "/" + name;
    switch (kind) {
      case Create:
        std::ofstream{path};
        model[name] = "";
        break;
      case Remove:
        fs::remove(path);
        model.erase(name);
        break;
      case Rename:
        fs::rename(path, dir + "/" + to);
        model[to] = model[name];
        model.erase(name);
        break;
    }
  }
};

struct Step {
  const char* what;
  std::vector<Change> changes;
};

const Step kSteps[] = {
    {"a variant that sorts first made", {{Change::Create, "VELBOR.LOG"}}},
    {"renamed to another variant", {{Change::Rename, "VELBOR.LOG", "Velbor.Log"}}},
    {"the first variant deleted", {{Change::Remove, "Velbor.Log"}}},
    {"the log rotated away", {{Change::Rename, "velbor.log", "velbor.log.1"}}},
    {"a variant that sorts first made again", {{Change::Create, "VELBOR.log"}}},
    {"the log renamed in front of it", {{Change::Rename, "Velbor.log", "VELBOR.LOG"}}},
    {"a variant that sorts last made", {{Change::Create, "velbor.LOG"}}},
    {"all but the last deleted", {{Change::Remove, "VELBOR.LOG"}, {Change::Remove, "VELBOR.log"}}},
};

// The work directory as it stands, the date of a header line marked.
Files Read(const std::string& dir, const std::vector<std::string>& dates) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "SFUSERS.DAT" || name == "VELBOR.UND") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& date : dates) {
      for (std::size_t at; (at = content.find("\r\n" + date + "\r\n")) != std::string::npos;) {
        content.replace(at + 2, date.size(), kDateMark);
      }
    }
    files[name] = content;
  }
  return files;
}

std::string Show(const Files& files) {
  std::string text;
  for (const auto& [name, content] : files) {
    text += "[" + name + "] ";
    for (const char c : content) text += c == '\r' ? std::string("\\r") : std::string(1, c);
  }
  return text;
}

std::vector<UserSpec> Users() {
  std::vector<UserSpec> users;
  for (std::size_t i = 0; i < kUsers; ++i) {
    const bool leech = i % kEveryChange == 0;
    users.push_back({"User " + std::to_string(i), 30, leech ? 1 : 10, leech ? 50 : 5});
  }
  return users;
}

struct RunResult {
  Files files;
  std::vector<std::uint8_t> user_file;
};

// One run of `program` in lockstep with the steps; the work directory and the user file at its
// end.
RunResult RunInLockstep(const char* program) {
  BoardFixture board(Users());
  const std::string work = board.dir().Join(kWork);
  board.dir().WriteText(std::string(kWork) + "/velbor.log", "old lines\r\n");
  SystemClock clock;
  std::vector<std::string> dates{checker::DateText(clock)};
  auto settled = [&](const Files& model) {
    const auto give_up = std::chrono::steady_clock::now() + kStepPatience;
    for (;;) {
      const Files now = Read(work, dates);
      if (now == model) return true;
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "the work directory holds\n"
                      << Show(now) << "where it should hold\n"
                      << Show(model);
        return false;
      }
      std::this_thread::sleep_for(2ms);
      dates.push_back(checker::DateText(clock));  // a run across midnight
    }
  };

  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  EXPECT_EQ(node.Send("open rw denynone"), "ok");
  for (std::size_t k = 0; k < kUsers; k += kEveryChange) {
    EXPECT_EQ(node.Send("lock " + std::to_string(k)), "ok");
  }
  VelborProcess run(program, board.start_dir(), board.dir().Join("transcript"));
  EXPECT_TRUE(run.started());

  Files model = Read(work, dates);
  model["velbor.log"] += HeaderLines(kDateMark);
  if (!settled(model)) return {};
  std::size_t record = 0;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    for (const Change& change : step.changes) change.Make(work, model);
    EXPECT_EQ(node.Send("unlock " + std::to_string(record)), "ok");
    model[LogFor(model)] += "User " + std::to_string(record) + " Was Downgraded to a..: 9\r\n";
    if (!settled(model)) return {};
    record += kEveryChange;
  }
  const std::optional<ExitStatus> end = run.Wait(kStepPatience);
  EXPECT_TRUE(end && end->exited && end->code == 0)
      << board.dir().ReadText("transcript").substr(0, 400);
  return {Read(work, dates), board.UserFile()};
}

TEST(ListingCacheRace, each_line_reaches_the_first_variant_as_it_stands_cache_on_and_off) {
  ASSERT_EQ(std::size(kSteps), kUsers / kEveryChange);
  const RunResult cached = RunInLockstep(VELBOR_BINARY);
  const RunResult listed = RunInLockstep(VELBOR_LISTING_CACHE_OFF_BINARY);
  ASSERT_FALSE(cached.files.empty());
  EXPECT_EQ(cached.files, listed.files) << "cache on:\n"
                                        << Show(cached.files) << "cache off:\n"
                                        << Show(listed.files);
  EXPECT_EQ(cached.user_file, listed.user_file);
  for (std::size_t k = 0; k < kUsers; ++k) {
    EXPECT_EQ(LevelInFile(cached.user_file, k), k % kEveryChange == 0 ? 9 : 30) << "user " << k;
  }
}

}  // namespace
}  // namespace velbor::test
