#include "checker/ratio_table_mode.hpp"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "checker/dry_run_report.hpp"
#include "checker/mode_words.hpp"
#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "checker/ratio_table.hpp"
#include "checker/report_json.hpp"
#include "codepage/host_json.hpp"

namespace velbor::checker {

namespace {

// The table's bars: block characters where a terminal shows them, as it shows the screens.
BarGlyphs TableGlyphs() {
  return ::isatty(STDOUT_FILENO) == 1 && HostIsUtf8() ? BarGlyphs::kBlocks : BarGlyphs::kHashes;
}

class RatioTableRun final : public VelborMode {
 public:
  RatioTableRun(const LevelOverride& levels, bool json) : levels_(levels), json_(json) {}

  void Run(RunFrame& frame) override {
    watch_.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    watch_.record_rated = [this](const UserRecord& record, double ratio) {
      rated_.push_back({record.SecurityLevel(), ratio});
    };
    ActivityLog log(frame.dos, frame.console, frame.clock);
    // The table tells no change lines: its counts stand for them.
    DryRunChanges told(
        log, [](std::string_view) {}, levels_);
    const ConfigRecord read = RatioPass(frame.dos, frame.console, frame.clock, told, watch_);
    // The table is whole before the data path is entered, as a run's pass is.
    const ConfigRecord rules = levels_.AppliedTo(read);
    if (json_) {
      report_.Line(HostJson(TableJson(rules, read)));
    } else {
      for (const std::string& line :
           RatioTableLines(rules, rated_, rules.ratio_level == read.ratio_level, TableGlyphs())) {
        report_.Line(line);
      }
      for (const std::string& line : OverrideLines(levels_, read)) report_.Line(line);
    }
    EnterDataPath(frame.dos, frame.console, read);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    if (!json_) report_.SayNothingWritten();
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    return report_.ExitStatus();
  }

 private:
  // The rows the text shows, and whether each is the RatioLevel decided with.
  nlohmann::json TableJson(const ConfigRecord& rules, const ConfigRecord& read) const {
    nlohmann::json rows = nlohmann::json::array();
    for (const RatioTableRow& row : CountAtLevels(rules, rated_, TableLevels(rules, rated_))) {
      rows.push_back({{"ratio_level", row.ratio_level},
                      {"downgraded", row.downgraded},
                      {"upgraded", row.upgraded},
                      {"decided_with", row.ratio_level == rules.ratio_level}});
    }
    return {{"levels", LevelsJson(rules, read)},
            {"users", rated_.size()},
            {"rows", std::move(rows)},
            {"written", false}};
  }

  LevelOverride levels_;
  bool json_;
  PassWatch watch_;
  std::vector<RatedUser> rated_;  // the users as the pass read them
  DryRunReport report_;
};

}  // namespace

std::unique_ptr<VelborMode> RatioTableMode(const LevelOverride& levels, bool json) {
  return std::make_unique<RatioTableRun>(levels, json);
}

}  // namespace velbor::checker
