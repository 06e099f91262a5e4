#include "checker/ratio_pass.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "checker/activity_log.hpp"
#include "checker/ratio_rules.hpp"
#include "checker/user_file.hpp"
#include "config/config_file.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"
#include "runtime/stop.hpp"

namespace velbor::checker {

namespace {

// Appends the decimal digits of `count`.
char* PutCount(char* at, char* end, std::int32_t count) {
  return std::to_chars(at, end, count).ptr;
}

// Shows the record's three lines and gives its ratio. The name goes out as glyphs: it is whatever
// a caller typed at the board, and cannot steer the console. The line end behind it and the two
// lines of counts go out in one write.
double RateUser(Console& console, const UserRecord& record) {
  console.Write(" User... : ");
  console.WriteGlyphs(record.UserName());
  constexpr std::string_view kUploads = "\r\n Uploads = ";
  constexpr std::string_view kDownloads = "\r\n Downloads = ";
  constexpr std::size_t kCountDigits = 11;  // "-2147483648"
  char lines[kUploads.size() + kDownloads.size() + 2 * kCountDigits + 2];
  char* const end = std::end(lines);
  char* at = std::copy(kUploads.begin(), kUploads.end(), lines);
  at = PutCount(at, end, record.Uploads());
  at = std::copy(kDownloads.begin(), kDownloads.end(), at);
  at = PutCount(at, end, record.Downloads());
  *at++ = '\r';
  *at++ = '\n';
  console.Write(std::string_view(lines, static_cast<std::size_t>(at - lines)));
  return UserRatio(record.Uploads(), record.Downloads());
}

void Count(PassTally& tally, const PassChange& change, const UserRecord& record) {
  ++(change.kind == ChangeKind::kDowngrade ? tally.downgraded : tally.upgraded);
  if (change.kind == ChangeKind::kDowngrade && !change.Moved(record)) ++tally.already_down;
}

void ProcessRecord(std::uint64_t n, const ConfigRecord& config, UserFile& users,
                   PassActions& actions, PassWatch& watch, Console& console) {
  UserRecord record;
  users.ReadUserRecord(n, record);
  const double ratio = RateUser(console, record);
  ++watch.tally.checked;
  if (watch.record_rated) watch.record_rated(record, ratio);
  if (!DecideChange(config, record.SecurityLevel(), ratio)) return;

  // A board node may have changed the record since we read it: decide again on the copy read
  // under the lock, so its update is kept. From the lock to the log line a stop waits.
  std::optional<LevelChange> change;
  std::int16_t level_before = 0;
  ChangeUnderWay under_way(console);
  const WriteOutcome outcome = actions.ChangeRecord(
      users, n, record,
      [&](UserRecord& fresh) {
        level_before = fresh.SecurityLevel();
        change = DecideChange(config, fresh.SecurityLevel(),
                              UserRatio(fresh.Uploads(), fresh.Downloads()));
        if (change) fresh.SetSecurityLevel(change->new_level);
        return change.has_value();
      },
      under_way);
  switch (outcome) {
    case WriteOutcome::kWritten: {
      // A change the log cannot show is taken back before the run stops.
      actions.RecordChange(users, change->kind, record);
      const PassChange made{n, change->kind, level_before};
      Count(watch.tally, made, record);
      if (watch.record_changed) watch.record_changed(made, record);
      break;
    }
    case WriteOutcome::kInUse:
      console.WriteLn(" Record In Use - Not Changed ");
      ++watch.tally.in_use;
      if (watch.record_in_use) watch.record_in_use(n, record);
      break;
    case WriteOutcome::kUnchanged:
      break;
  }
  under_way.End();  // a stop asked for during the change comes now, after the last record too
}

// Opens SFUSERS.Dat in the work path and takes every whole record in turn.
void WalkUserFile(const ConfigRecord& config, UserFile& users, PassActions& actions,
                  PassWatch& watch, Console& console) {
  users.OpenUserFile();
  const std::uint64_t count = users.UserRecordCount();
  for (std::uint64_t n = 0; n < count; ++n) {
    ProcessRecord(n, config, users, actions, watch, console);
  }
  if (users.CloseUserFile() != DosError::kNone) {
    StopWith(console, " Problem Closing Users File  Program Halting... ", 1, LineEnd::kNone,
             "Problem Closing Users File");
  }
}

}  // namespace

void EnterDirectory(DosFileSystem& dos, Console& console, const std::string& dos_path,
                    FailedOn failed_on) {
  CheckIoOn(console, dos.ChangeDir(dos_path), "changing to " + dos_path, dos, dos_path, failed_on);
}

std::string SummaryLine(const PassTally& tally, SummaryMood mood) {
  const bool would = mood == SummaryMood::kWould;
  const std::string already = tally.already_down == 0
                                  ? std::string()
                                  : std::to_string(tally.already_down) + " of them already at " +
                                        std::to_string(tally.downgrade_level) + ", ";
  return std::to_string(tally.checked) + " users checked: " + std::to_string(tally.downgraded) +
         (would ? " would be downgraded, " : " downgraded, ") + already +
         std::to_string(tally.upgraded) + " upgraded, " + std::to_string(tally.in_use) +
         (would ? " in use" : " not changed (record in use)");
}

ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock, PassActions& actions,
                       PassWatch& watch) {
  // velbor only reads it: a velbor.cfg it may not write is no obstacle.
  DosFile config_file =
      CheckIoOn(console, OpenConfigFile(dos, kConfigFileName, Access::kRead),
                {"opening", kConfigFileName}, dos, kConfigFileName, FailedOn::kConfigFile);
  ConfigRecord config;
  CheckIo(console, ReadConfigRecord(config_file, config), {"reading", kConfigFileName});

  // From here on every name is the board's, in its work directory.
  EnterDirectory(dos, console, config.work_path, FailedOn::kWorkPath);
  actions.BeginPass();
  UserFile users(dos, console, clock);
  const ConfigRecord deciding = actions.DecidingWith(config);
  watch.tally.downgrade_level = deciding.downgrade_level;
  WalkUserFile(deciding, users, actions, watch, console);
  actions.EndPass();

  CheckIo(console, config_file.Close(), {"closing", kConfigFileName});
  return config;
}

ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock) {
  ActivityLog log(dos, console, clock);
  WrittenChanges changes(log);
  PassWatch watch;
  return RatioPass(dos, console, clock, changes, watch);
}

}  // namespace velbor::checker
