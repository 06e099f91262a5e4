#include "checker/undo_mode.hpp"

#include "checker/change_list.hpp"
#include "checker/checker_run.hpp"
#include "checker/dry_run_report.hpp"
#include "checker/mode_words.hpp"
#include "checker/undo_run.hpp"

namespace velbor::checker {

namespace {

class UndoLastRunInFrame final : public VelborMode {
 public:
  UndoLastRunInFrame(bool dry_run, bool quiet)
      : mode_(dry_run ? UndoMode::kDryRun : UndoMode::kPutBack), quiet_(quiet) {}

  void Run(RunFrame& frame) override {
    watch_.put_back = [this](const UndoEntry& entry, const UserRecord&) {
      Say(PutBackLine(entry, mode_));
    };
    watch_.left = [](const UndoEntry& entry, const UserRecord& now, UndoLeft why) {
      Complain(LeftLine(entry, now, why));
    };
    watch_.in_use = [](const UndoEntry& entry) { Complain(UndoInUseLine(entry)); };
    const ConfigRecord config = UndoLastRun(frame.dos, frame.console, frame.clock, mode_, watch_);
    if (!quiet_) Say(UndoSummaryLine(watch_, mode_));
    EnterDataPath(frame.dos, frame.console, config);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    if (dry_run()) {
      if (!quiet_) report_.SayNothingWritten();
      if (halt) return TellStop(*halt, /*words_shown=*/false);
      return report_.ExitStatus();
    }
    FinishList(lines_);
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    return 0;
  }

 private:
  bool dry_run() const { return mode_ == UndoMode::kDryRun; }
  // A dry run's lines are its report, quiet or not, as a pass's dry run has them; a put-back's
  // are a copy of what the log got, which a reader gone cannot stop, and a quiet one has none.
  void Say(const std::string& line) {
    if (dry_run()) {
      report_.Line(line);
    } else if (!quiet_) {
      lines_.Add(line);
    }
  }

  UndoMode mode_;
  bool quiet_;
  UndoWatch watch_;
  DryRunReport report_;
  ChangeList lines_{stdout, ChangeList::When::kAtOnce};
};

}  // namespace

std::unique_ptr<VelborMode> UndoLastRunMode(bool dry_run, bool quiet) {
  return std::make_unique<UndoLastRunInFrame>(dry_run, quiet);
}

}  // namespace velbor::checker
