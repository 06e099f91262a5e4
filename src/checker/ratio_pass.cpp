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
#include "runtime/io_check.hpp"
#include "runtime/stop.hpp"

namespace velbor::checker {

namespace {

// One line of a count: the label, the count in decimal, the line end, in one write.
void WriteCountLine(Console& console, std::string_view label, std::int32_t count) {
  char line[32];
  char* end = std::copy(label.begin(), label.end(), line);
  end = std::to_chars(end, std::end(line), count).ptr;
  *end++ = '\r';
  *end++ = '\n';
  console.Write(std::string_view(line, static_cast<std::size_t>(end - line)));
}

// Shows the record's three lines and gives its ratio.
double RateUser(Console& console, const UserRecord& record) {
  console.Write(" User... : ");
  // A name is whatever a caller typed at the board: shown as glyphs, it cannot steer the console.
  console.WriteGlyphs(record.UserName());
  console.WriteLn();
  WriteCountLine(console, " Uploads = ", record.Uploads());
  WriteCountLine(console, " Downloads = ", record.Downloads());
  return UserRatio(record.Uploads(), record.Downloads());
}

void ProcessRecord(std::uint64_t n, const ConfigRecord& config, UserFile& users, ActivityLog& log,
                   Console& console) {
  UserRecord record;
  users.ReadUserRecord(n, record);
  const double ratio = RateUser(console, record);
  if (!DecideChange(config, record.SecurityLevel(), ratio)) return;

  // A board node may have changed the record since we read it: decide again on the copy read
  // under the lock, so its update is kept.
  std::optional<LevelChange> change;
  const WriteOutcome outcome = users.WriteUserRecord(n, record, [&](UserRecord& fresh) {
    change =
        DecideChange(config, fresh.SecurityLevel(), UserRatio(fresh.Uploads(), fresh.Downloads()));
    if (change) fresh.SetSecurityLevel(change->new_level);
    return change.has_value();
  });
  switch (outcome) {
    case WriteOutcome::Written:
      // A change the log cannot show is taken back before the run stops.
      log.LogChange(change->kind, record, [&] { users.TakeBackLastWrite(); });
      break;
    case WriteOutcome::InUse:
      console.WriteLn(" Record In Use - Not Changed ");
      break;
    case WriteOutcome::Unchanged:
      break;
  }
}

}  // namespace

ConfigRecord RatioPass(DosFileSystem& dos, Console& console, Clock& clock) {
  DosFile config_file =
      CheckIo(console, OpenConfigFile(dos, kConfigFileName), "opening velbor.cfg");
  ConfigRecord config;
  CheckIo(console, ReadConfigRecord(config_file, config), "reading velbor.cfg");

  CheckIo(console, dos.ChangeDir(config.work_path), "changing to " + config.work_path);

  ActivityLog log(dos, console, clock);
  log.WriteLogHeader();

  UserFile users(dos, console, clock);
  users.OpenUserFile();
  const std::uint64_t count = users.UserRecordCount();
  for (std::uint64_t n = 0; n < count; ++n) ProcessRecord(n, config, users, log, console);

  if (users.CloseUserFile() != DosError::None) {
    StopWith(console, " Problem Closing Users File  Program Halting... ", 1, LineEnd::None);
  }
  CheckIo(console, config_file.Close(), "closing velbor.cfg");
  return config;
}

}  // namespace velbor::checker
