#include "checker/explain_mode.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "checker/dry_run_report.hpp"
#include "checker/mode_words.hpp"
#include "checker/pass_actions.hpp"
#include "checker/ratio_explain.hpp"
#include "checker/ratio_pass.hpp"
#include "checker/report_json.hpp"
#include "codepage/host_json.hpp"

namespace velbor::checker {

namespace {

// A lookup that found nothing: a failure velbor handles.
constexpr int kNotFound = 1;

// The dry run's actions on the records asked about alone: those are locked, read again and
// decided as a dry run does, waiting as it waits for a node. Any other record is rated as read
// and left without its lock, so that a node holding someone else's record does not hold up the
// answer.
class AskedAbout final : public PassActions {
 public:
  using Asked = std::function<bool(std::uint64_t n, const UserRecord& record)>;
  AskedAbout(PassActions& dry_run, Asked asked) : dry_run_(dry_run), asked_(std::move(asked)) {}

  ConfigRecord DecidingWith(const ConfigRecord& read) const override {
    return dry_run_.DecidingWith(read);
  }
  void BeginPass() override { dry_run_.BeginPass(); }
  void EndPass() override { dry_run_.EndPass(); }
  WriteOutcome ChangeRecord(UserFile& users, std::uint64_t n, UserRecord& record,
                            const ReviseRecord& revise, ChangeUnderWay& change) override {
    if (!asked_(n, record)) return WriteOutcome::kUnchanged;
    return dry_run_.ChangeRecord(users, n, record, revise, change);
  }
  void RecordChange(UserFile& users, ChangeKind kind, const UserRecord& record) override {
    dry_run_.RecordChange(users, kind, record);
  }

 private:
  PassActions& dry_run_;
  Asked asked_;
};

class Explain final : public VelborMode {
 public:
  Explain(std::vector<UserLookup> lookups, const LevelOverride& levels, bool json)
      : lookups_(std::move(lookups)), levels_(levels), json_(json) {}

  void Run(RunFrame& frame) override {
    // The records are rated once each, in file order from 0.
    watch_.record_rated = [this](const UserRecord& record, double) {
      const std::uint64_t n = rated_++;
      if (Wanted(n, record)) found_.push_back({n, record});
    };
    // Only the records asked about are locked: a record a node holds is one of them.
    watch_.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    ActivityLog log(frame.dos, frame.console, frame.clock);
    DryRunChanges told(
        log, [](std::string_view) {}, levels_);
    AskedAbout asked(
        told, [this](std::uint64_t n, const UserRecord& record) { return Wanted(n, record); });
    const ConfigRecord read = RatioPass(frame.dos, frame.console, frame.clock, asked, watch_);
    // The answer is whole before the data path is entered, as a run's pass is.
    Answer(levels_.AppliedTo(read), read);
    EnterDataPath(frame.dos, frame.console, read);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    const int report_status = report_.ExitStatus();
    if (!missing_.empty()) {
      for (const std::string& words : missing_) Complain(words);
      return kNotFound;
    }
    return report_status;
  }

 private:
  bool Wanted(std::uint64_t n, const UserRecord& record) const {
    for (const UserLookup& lookup : lookups_) {
      if (lookup.Matches(n, record.UserName())) return true;
    }
    return false;
  }

  // What no record answered, in the words said for it.
  void FindMissing() {
    for (const UserLookup& lookup : lookups_) {
      const bool answered = std::ranges::any_of(found_, [&lookup](const auto& found) {
        return lookup.Matches(found.first, found.second.UserName());
      });
      if (answered) continue;
      missing_.push_back(NotFoundWords(lookup, rated_));
      missing_given_.push_back(lookup.shown);
    }
  }

  void Answer(const ConfigRecord& rules, const ConfigRecord& read) {
    FindMissing();
    std::vector<RecordExplained> explained;
    for (const auto& [n, record] : found_) {
      explained.push_back(ExplainRecord(rules, n, record.UserName(), record.SecurityLevel(),
                                        record.Uploads(), record.Downloads()));
    }
    if (json_) {
      nlohmann::json records = nlohmann::json::array();
      for (const RecordExplained& record : explained) {
        records.push_back(ExplainedJson(rules, record));
      }
      const nlohmann::json document = {{"levels", LevelsJson(rules, read)},
                                       {"records", std::move(records)},
                                       {"not_found", missing_given_}};
      report_.Line(HostJson(document));
      return;
    }
    for (std::size_t i = 0; i < explained.size(); ++i) {
      if (i != 0) report_.Line("");
      for (const std::string& line : ExplanationLines(rules, explained[i])) report_.Line(line);
    }
    const std::vector<std::string> overrides = OverrideLines(levels_, read);
    if (!overrides.empty() && !explained.empty()) report_.Line("");
    for (const std::string& line : overrides) report_.Line(line);
  }

  std::vector<UserLookup> lookups_;
  LevelOverride levels_;
  bool json_;
  PassWatch watch_;
  std::uint64_t rated_ = 0;
  std::vector<std::pair<std::uint64_t, UserRecord>> found_;  // in file order
  std::vector<std::string> missing_;                         // what is said for each
  std::vector<std::string> missing_given_;                   // as given, in UTF-8
  DryRunReport report_;
};

}  // namespace

std::unique_ptr<VelborMode> ExplainMode(std::vector<UserLookup> lookups,
                                        const LevelOverride& levels, bool json) {
  return std::make_unique<Explain>(std::move(lookups), levels, json);
}

}  // namespace velbor::checker
