// velbor stopped at random moments by SIGINT, SIGTERM and SIGKILL on a board of 5000 users with
// many changes. After every stop: each record is as it was or fully changed, the changes on disk
// and the log's change lines are the same prefix of the pass (SIGKILL may leave the one change in
// flight without its line), and the log's lines are whole. The undo file holds the pass's changes
// in order, every one on disk among them (its line comes first: one more may be in it), and after
// SIGKILL `velbor --undo` makes the user file what it was before the run. SIGINT and SIGTERM end
// with 255 after the record being shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>
#include <thread>

#include "checker/activity_log.hpp"
#include "checker/log_header.hpp"
#include "checker/undo_file.hpp"
#include "clock/clock.hpp"
#include "proof/log_reading.hpp"
#include "proof/proof_board.hpp"
#include "proof/velbor_process.hpp"
#include "support/case_name.hpp"
#include "support/run_program.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kUsers = 5000;
constexpr int kParallelRuns = 10;  // the runs mostly wait out the logo: several share the cores
constexpr auto kPatience = 60s;    // only a hung run takes so long
constexpr const char* kTranscript = "transcript.txt";

// What the log held before the run, and what of it must still stand in front.
struct OldLog {
  const char* content;  // nullptr: no log yet
  const char* kept;
};
const std::string kHeaderLine = std::string(kLogHeaderLine) + "\r\n";

constexpr OldLog kOldLogs[] = {
    {nullptr, ""},
    {"earlier run\r\n", "earlier run\r\n"},
    {"earlier run\r\n\x1A", "earlier run\r\n"},  // a DOS end-of-file mark, cut by the first append
};

std::uintmax_t LogSize(BoardFixture& board) {
  std::error_code error;
  const std::uintmax_t size =
      std::filesystem::file_size(board.dir().Join(BoardFixture::kLog), error);
  return error ? 0 : size;
}

std::vector<std::string> DateLines() {
  SystemClock clock;
  return {DateText(clock)};
}

struct RunPlan {
  int signal = SIGINT;
  const OldLog* old_log = &kOldLogs[0];
  bool from_start = false;  // the moment counts from the start, not from the log header
  std::chrono::microseconds delay{0};
};

struct RunOutcome {
  std::optional<ExitStatus> end;
  bool signalled = false;  // the signal was sent while the run was still going
  std::string log;
  std::vector<std::uint8_t> users;
  std::string transcript;
  std::chrono::microseconds pass_time{0};  // from the header to the end, for runs left alone
  std::string undo_file;                   // empty: none made
  std::optional<ProgramResult> undo;       // after SIGKILL: velbor --undo
  std::vector<std::uint8_t> undone_users;  // the user file after it
};

RunOutcome RunOnce(const ProofBoard& proof, const RunPlan& plan, bool left_alone) {
  BoardFixture board({});
  LayOut(board, proof);
  if (plan.old_log->content != nullptr)
    board.dir().WriteText(BoardFixture::kLog, plan.old_log->content);
  const std::uintmax_t old_size = LogSize(board);
  RunOutcome outcome;
  {
    VelborProcess velbor(VELBOR_BINARY, board.start_dir(), board.dir().Join(kTranscript));
    if (!velbor.started()) return outcome;
    const auto started = Clock::now();
    auto header_seen = started;
    if (!plan.from_start || left_alone) {
      // The header is the pass's first write: from here on records are being done.
      while (LogSize(board) <= old_size && !velbor.Ended() && Clock::now() - started < kPatience) {
        std::this_thread::sleep_for(500us);
      }
      header_seen = Clock::now();
    }
    if (!left_alone) {
      std::this_thread::sleep_until((plan.from_start ? started : header_seen) + plan.delay);
      outcome.signalled = !velbor.Ended();
      velbor.Signal(plan.signal);
    }
    outcome.end = velbor.Wait(kPatience);
    outcome.pass_time =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - header_seen);
  }
  const std::vector<std::uint8_t> log = ReadWhole(board.dir().Join(BoardFixture::kLog));
  outcome.log.assign(log.begin(), log.end());
  outcome.users = ReadWhole(board.dir().Join(BoardFixture::kUserFile));
  const std::vector<std::uint8_t> transcript = ReadWhole(board.dir().Join(kTranscript));
  outcome.transcript.assign(transcript.begin(), transcript.end());
  const std::string undo_path = board.dir().Join("board/sf/work/VELBOR.UND");
  if (std::filesystem::exists(undo_path)) {
    const std::vector<std::uint8_t> undo = ReadWhole(undo_path);
    outcome.undo_file.assign(undo.begin(), undo.end());
  }
  if (plan.signal == SIGKILL && !left_alone) {
    outcome.undo = RunProgramWith({VELBOR_BINARY, "--undo", "-q"}, board.start_dir());
    outcome.undone_users = ReadWhole(board.dir().Join(BoardFixture::kUserFile));
  }
  return outcome;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// How far the run got: the number of the pass's changes whose log lines are in the log.
struct Judgement {
  std::size_t logged = 0;
  bool completed = false;
};

Judgement Judge(const ProofBoard& proof, const RunPlan& plan, const RunOutcome& run,
                const std::string& what) {
  Judgement judgement;
  EXPECT_TRUE(run.end.has_value()) << what << ": still running after " << kPatience.count() << " s";
  if (!run.end) return judgement;

  const std::string old_content = plan.old_log->content != nullptr ? plan.old_log->content : "";
  const std::string kept = plan.old_log->kept;
  // SIGKILL inside a write that crosses a page leaves part of it: the kernel stops copying at the
  // page. What stands behind the last whole line is then the append in flight, torn; the next
  // append ends it (ActivityLog). The header goes out as one append, so a torn date line takes
  // its header line with it.
  std::string log_text = run.log;
  std::string torn;
  if (plan.signal == SIGKILL && log_text != old_content && log_text.size() > kept.size() &&
      !log_text.ends_with("\r\n")) {
    const std::size_t line_end = log_text.rfind("\r\n");
    std::size_t from =
        line_end == std::string::npos || line_end + 2 < kept.size() ? kept.size() : line_end + 2;
    if (from >= kept.size() + kHeaderLine.size() &&
        log_text.compare(from - kHeaderLine.size(), kHeaderLine.size(), kHeaderLine) == 0) {
      from -= kHeaderLine.size();
    }
    torn = log_text.substr(from);
    log_text.resize(from);
  }
  // A log the run never reached is the old one as it was, end-of-file mark and all.
  const LogReading log =
      log_text == old_content ? LogReading{} : ReadLog(log_text, kept, DateLines());
  EXPECT_EQ(log.problem, "") << what;
  EXPECT_LE(log.headers, 1) << what;
  if (!log.change_lines.empty()) {
    EXPECT_EQ(log.headers, 1) << what << ": change lines without header";
  }

  // The log's change lines are the first of the pass's changes, in order.
  const std::size_t logged = log.change_lines.size();
  if (!torn.empty()) {
    const bool torn_change = logged < proof.changes.size() &&
                             proof.changes[logged].line.starts_with(torn) &&
                             torn.size() < proof.changes[logged].line.size();
    const bool torn_header =
        log.headers == 0 && (kHeaderLine + DateLines().front() + "\r\n").starts_with(torn);
    EXPECT_TRUE(torn_change || torn_header)
        << what << ": the log ends in \"" << torn << "\", which is not the append in flight";
  }
  EXPECT_LE(logged, proof.changes.size()) << what;
  for (std::size_t j = 0; j < std::min(logged, proof.changes.size()); ++j) {
    EXPECT_EQ(log.change_lines[j], proof.changes[j].line) << what << ": change line " << j;
    if (log.change_lines[j] != proof.changes[j].line) break;
  }

  // Every record is whole: as it was, or as the pass makes it.
  EXPECT_EQ(run.users.size(), proof.before.size()) << what;
  if (run.users.size() != proof.before.size()) return judgement;
  for (std::size_t i = 0; i < proof.users.size(); ++i) {
    const auto record = RecordAt(run.users, i);
    const bool as_it_was = record == RecordAt(proof.before, i);
    const bool as_changed = record == RecordAt(proof.after, i);
    EXPECT_TRUE(as_it_was || as_changed) << what << ": record " << i << " torn";
    if (!as_it_was && !as_changed) break;
  }

  // Changes on disk are the same prefix as the log's lines; SIGKILL may have struck between one
  // change's write and its line.
  const bool may_lack_line = plan.signal == SIGKILL;
  for (std::size_t j = 0; j < proof.changes.size(); ++j) {
    const ExpectedChange& change = proof.changes[j];
    if (!change.level_moves) continue;
    const bool on_disk = RecordAt(run.users, change.index) != RecordAt(proof.before, change.index);
    if (j < logged) {
      EXPECT_TRUE(on_disk) << what << ": change " << j << " logged but not on disk";
    } else if (j == logged && may_lack_line) {
      continue;
    } else {
      EXPECT_FALSE(on_disk) << what << ": change " << j << " (record " << change.index
                            << ") on disk without its log line (" << logged << " lines)";
    }
  }

  // The undo file: the pass's changes that move a level, in order, each line in it before its
  // record's write (a user downgraded again at the level it holds has nothing to put back).
  std::vector<std::size_t> moved;  // the records, in the pass's order
  for (const ExpectedChange& change : proof.changes) {
    if (LevelInFile(proof.before, change.index) != LevelInFile(proof.after, change.index)) {
      moved.push_back(change.index);
    }
  }
  std::size_t bad_line = 0;
  const std::optional<UndoRun> undo =
      run.undo_file.empty() ? UndoRun{} : ParseUndoFile(run.undo_file, bad_line);
  EXPECT_TRUE(undo) << what << ": the undo file's line " << bad_line;
  if (!undo) return judgement;
  EXPECT_LE(undo->changes.size(), moved.size()) << what;
  for (std::size_t j = 0; j < std::min(undo->changes.size(), moved.size()); ++j) {
    const std::size_t index = moved[j];
    const UndoEntry expected{index, proof.users[index].name, LevelInFile(proof.before, index),
                             LevelInFile(proof.after, index)};
    EXPECT_EQ(undo->changes[j], expected) << what << ": undo line of moved change " << j;
    if (undo->changes[j] != expected) break;
  }
  for (std::size_t j = undo->changes.size(); j < moved.size(); ++j) {
    const std::size_t index = moved[j];
    EXPECT_EQ(RecordAt(run.users, index), RecordAt(proof.before, index))
        << what << ": moved change " << j << " on disk without its undo line";
  }
  if (run.undo) {
    EXPECT_EQ(run.undo->exit_code, run.undo_file.empty() ? 1 : 0) << what << run.undo->errors;
    EXPECT_EQ(run.undone_users, proof.before) << what << ": not undone\n" << run.undo->errors;
  }

  judgement.logged = logged;
  judgement.completed = log.headers == 1 && logged == proof.changes.size();
  if (judgement.completed && run.end->exited && run.end->code == 0) return judgement;
  // A signal that comes before the program has set its handlers ends it at once, with nothing
  // done.
  const bool untouched = run.log == old_content && run.users == proof.before;
  if (plan.from_start && untouched && !run.end->exited && run.end->signal == plan.signal) {
    return judgement;
  }

  if (plan.signal == SIGKILL) {
    EXPECT_FALSE(run.end->exited) << what << ": exit " << run.end->code;
    EXPECT_EQ(run.end->signal, SIGKILL) << what;
    return judgement;
  }
  EXPECT_TRUE(run.end->exited && run.end->code == 255)
      << what << ": exited " << run.end->exited << " code " << run.end->code << " signal "
      << run.end->signal << "\n"
      << run.transcript.substr(run.transcript.size() > 300 ? run.transcript.size() - 300 : 0);
  EXPECT_TRUE(run.transcript.ends_with("^C\n")) << what;
  EXPECT_EQ(run.transcript.find("Runtime error"), std::string::npos) << what;
  // Stopped after the record being shown: every change before it is done, none after it.
  const std::size_t shown = Occurrences(run.transcript, " User... : ");
  for (std::size_t j = 0; j < proof.changes.size(); ++j) {
    const std::size_t index = proof.changes[j].index;
    if (index + 1 < shown) {
      EXPECT_LT(j, logged) << what << ": record " << index << " passed over, " << shown << " shown";
    } else if (index >= shown) {
      EXPECT_GE(j, logged) << what << ": record " << index << " done but never shown";
    }
  }
  return judgement;
}

struct KillCase {
  int signal;
  const char* name;
  int runs;
};

void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, every_stop_leaves_whole_records_and_a_log_that_matches_them) {
  const KillCase kill = GetParam();
  const std::uint64_t seed = ProofSeed();
  std::mt19937_64 random(seed);
  const ProofBoard proof = MakeProofBoard(random, kUsers);
  ASSERT_GT(proof.changes.size(), kUsers / 3);

  // One run left alone: the whole pass as it must be, and how long a pass takes here.
  const RunPlan whole;
  const RunOutcome calibration = RunOnce(proof, whole, true);
  const Judgement full = Judge(proof, whole, calibration, "run left alone");
  ASSERT_TRUE(full.completed) << calibration.transcript.substr(0, 500);
  ASSERT_EQ(calibration.users, proof.after);
  const auto pass_us = std::max<long long>(calibration.pass_time.count(), 1000);
  std::cout << "a whole pass over " << kUsers << " users: " << pass_us / 1000 << " ms\n";

  int stopped_in_pass = 0, stopped_before = 0, completed = 0;
  // The stops are drawn over the time a pass takes; runs side by side on few cores take longer,
  // runs that end before their stop shorten the span.
  long long span_us = pass_us;
  for (int first = 0; first < kill.runs; first += kParallelRuns) {
    const int wave = std::min(kParallelRuns, kill.runs - first);
    std::vector<RunPlan> plans(static_cast<std::size_t>(wave));
    for (int k = 0; k < wave; ++k) {
      RunPlan& plan = plans[static_cast<std::size_t>(k)];
      plan.signal = kill.signal;
      plan.old_log = &kOldLogs[random() % std::size(kOldLogs)];
      plan.from_start = random() % 8 == 0;  // now and then during the logo and the windows
      const long long range_us = plan.from_start ? 4'000'000 : span_us;
      plan.delay = std::chrono::microseconds(
          static_cast<long long>(random() % static_cast<std::uint64_t>(range_us)));
    }
    std::vector<std::future<RunOutcome>> runs;
    for (const RunPlan& plan : plans) {
      runs.push_back(
          std::async(std::launch::async, [&proof, &plan] { return RunOnce(proof, plan, false); }));
    }
    int completed_in_wave = 0;
    for (int k = 0; k < wave; ++k) {
      const RunPlan& plan = plans[static_cast<std::size_t>(k)];
      const RunOutcome run = runs[static_cast<std::size_t>(k)].get();
      const std::string what = std::string(kill.name) + " run " + std::to_string(first + k) +
                               " after " + std::to_string(plan.delay.count()) + " us" +
                               (plan.from_start ? " from the start" : " from the header");
      const Judgement judgement = Judge(proof, plan, run, what);
      if (judgement.completed) {
        ++completed;
        ++completed_in_wave;
      } else if (run.log.find("*****") == std::string::npos) {
        ++stopped_before;
      } else {
        ++stopped_in_pass;
      }
      if (HasFailure()) return;
    }
    if (completed_in_wave > wave / 4) span_us = std::max<long long>(span_us * 2 / 3, 1000);
    if (completed_in_wave == 0) span_us = span_us * 5 / 4;
  }
  std::cout << kill.name << ": " << kill.runs << " runs, " << stopped_in_pass
            << " stopped in the pass, " << stopped_before << " before the log header, " << completed
            << " ran to the end first\n";
  RecordProperty("runs", kill.runs);
  RecordProperty("stopped_in_pass", stopped_in_pass);
  // The moments are drawn over the pass's own length: most stops fall inside it.
  EXPECT_GE(stopped_in_pass, kill.runs / 4);
}

INSTANTIATE_TEST_SUITE_P(Signals, KillTest,
                         ::testing::Values(KillCase{SIGINT, "SIGINT", 70},
                                           KillCase{SIGTERM, "SIGTERM", 65},
                                           KillCase{SIGKILL, "SIGKILL", 70}),
                         CaseName());

}  // namespace
}  // namespace velbor::test
