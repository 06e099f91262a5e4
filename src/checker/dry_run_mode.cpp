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
#include "checker/report_json.hpp"
#include "codepage/board_code_page.hpp"
#include "codepage/host_json.hpp"

namespace velbor::checker {

namespace {

class DryRun final : public VelborMode {
 public:
  DryRun(const LevelOverride& levels, bool quiet, bool json)
      : levels_(levels), quiet_(quiet), json_(json) {}

  void Run(RunFrame& frame) override {
    watch_.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    if (json_) {
      watch_.record_changed = [this](const PassChange& change, const UserRecord& record) {
        changes_.push_back({{"record", change.n},
                            {"name", BoardToUtf8(record.UserName())},
                            {"change", KindName(change.kind)},
                            {"level_before", change.level_before},
                            {"new_level", record.SecurityLevel()},
                            {"log_line", BoardToUtf8(ChangeLine(change.kind, record))}});
      };
    }
    ActivityLog log(frame.dos, frame.console, frame.clock);
    DryRunChanges told(
        log,
        [this](std::string_view line) {
          if (!json_) report_.Line(BoardToUtf8(line));
        },
        levels_);
    const ConfigRecord config = RatioPass(frame.dos, frame.console, frame.clock, told, watch_);
    // The report is whole before the data path is entered, as a run's pass is.
    if (json_) {
      const nlohmann::json document = {{"levels", LevelsJson(levels_.AppliedTo(config), config)},
                                       {"changes", changes_},
                                       {"tally", TallyJson(watch_.tally)},
                                       {"written", false}};
      report_.Line(HostJson(document));
    } else if (!quiet_) {
      report_.Line(SummaryLine(watch_.tally, SummaryMood::kWould));
      for (const std::string& line : OverrideLines(levels_, config)) report_.Line(line);
    }
    EnterDataPath(frame.dos, frame.console, config);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    if (!quiet_ && !json_) report_.SayNothingWritten();
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    return report_.ExitStatus();
  }

 private:
  LevelOverride levels_;
  bool quiet_;
  bool json_;
  nlohmann::json changes_ = nlohmann::json::array();  // --json's, as told
  PassWatch watch_;
  DryRunReport report_;
};

}  // namespace

std::unique_ptr<VelborMode> DryRunMode(const LevelOverride& levels, bool quiet, bool json) {
  return std::make_unique<DryRun>(levels, quiet, json);
}

}  // namespace velbor::checker
