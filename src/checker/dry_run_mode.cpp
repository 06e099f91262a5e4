#include "checker/dry_run_mode.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "checker/dry_run_report.hpp"
#include "checker/mode_words.hpp"
#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"

namespace velbor::checker {

namespace {

class DryRun final : public VelborMode {
 public:
  DryRun(const LevelOverride& levels, bool quiet) : levels_(levels), quiet_(quiet) {}

  void Run(RunFrame& frame) override {
    watch_.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    ActivityLog log(frame.dos, frame.console, frame.clock);
    DryRunChanges told(
        log, [this](std::string_view line) { report_.Line(line); }, levels_);
    const ConfigRecord config = RatioPass(frame.dos, frame.console, frame.clock, told, watch_);
    // The report is whole before the data path is entered, as a run's pass is.
    if (!quiet_) {
      report_.Line(SummaryLine(watch_.tally, SummaryMood::kWould));
      for (const std::string& line : OverrideLines(levels_, config)) report_.Line(line);
    }
    EnterDataPath(frame.dos, frame.console, config);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    if (!quiet_) report_.SayNothingWritten();
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    return report_.ExitStatus();
  }

 private:
  LevelOverride levels_;
  bool quiet_;
  PassWatch watch_;
  DryRunReport report_;
};

}  // namespace

std::unique_ptr<VelborMode> DryRunMode(const LevelOverride& levels, bool quiet) {
  return std::make_unique<DryRun>(levels, quiet);
}

}  // namespace velbor::checker
