// The checker's pass over any user-file bytes, in this process on a virtual clock: the first 53
// bytes of an input (when it has them) are velbor.cfg's levels, the rest is SFUSERS.DAT. The
// pass must end normally, change no byte but the levels the rules call for, keep a trailing
// partial record, show three lines a record, and log exactly its changes (with the log's cut at
// an end-of-file mark, which a name may carry).
#include <stdio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "checker/checker_run.hpp"
#include "checker/user_record.hpp"
#include "clock/virtual_clock.hpp"
#include "config/config_record.hpp"
#include "fuzz/fuzz_support.hpp"
#include "halt/halt.hpp"
#include "screen/headless_presenter.hpp"
#include "support/board_files.hpp"

namespace {

using velbor::checker::UserRecord;
using velbor::fuzz::Check;

// The rules as the operator reads them: the new level, or nothing.
std::optional<std::pair<bool, std::int16_t>> Decide(const velbor::ConfigRecord& config,
                                                    std::int16_t level, std::int32_t uploads,
                                                    std::int32_t downloads) {
  const double ratio = (downloads == 0 ? 1.0 : downloads) / (uploads == 0 ? 1.0 : uploads);
  const std::int16_t exempt[] = {config.unaffected_level1, config.unaffected_level2,
                                 config.unaffected_level3, config.unaffected_level4,
                                 config.unaffected_level5};
  const bool is_exempt = std::find(std::begin(exempt), std::end(exempt), level) != std::end(exempt);
  if (ratio > config.ratio_level && !is_exempt) return std::pair{true, config.downgrade_level};
  if (level == config.downgrade_level && ratio <= config.ratio_level) {
    return std::pair{false, config.upgrade_level};
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  velbor::ConfigRecord config;
  std::string users = input;
  if (size >= velbor::ConfigRecord::kSize) {
    velbor::ConfigBytes bytes{};
    std::copy_n(data, bytes.size(), bytes.begin());
    config = velbor::DecodeConfigRecord(bytes);
    users = input.substr(bytes.size());
  }
  config.work_path = "work";
  config.data_path = "";
  const velbor::ConfigBytes config_bytes = velbor::EncodeConfigRecord(config);
  velbor::fuzz::Remove("work");
  velbor::fuzz::WriteFile("velbor.cfg", std::string(config_bytes.begin(), config_bytes.end()));
  std::filesystem::create_directory(velbor::fuzz::Join("work"));
  velbor::fuzz::WriteFile("work/SFUSERS.DAT", users);

  velbor::VirtualClock clock;
  velbor::CellGrid grid;
  velbor::BreakFlag break_flag;
  velbor::Console console(grid, clock, break_flag);
  velbor::DosFileSystem dos(velbor::fuzz::ScratchDir());
  char* transcript_bytes = nullptr;
  std::size_t transcript_size = 0;
  FILE* stream = open_memstream(&transcript_bytes, &transcript_size);
  int exit_code = 0;
  {
    velbor::HeadlessPresenter transcript(stream);
    console.SetPresenter(&transcript);
    try {
      velbor::checker::PassThenDataPath(dos, console, clock);
    } catch (const velbor::ProgramHalt& halt) {
      exit_code = halt.exit_code;
    }
    console.SetPresenter(nullptr);
  }
  fclose(stream);
  const std::string transcript(transcript_bytes, transcript_size);
  std::free(transcript_bytes);
  Check(exit_code == 0, "the pass did not end normally");

  std::string expected_users = users;
  std::string expected_log;
  velbor::fuzz::AppendToLog(expected_log, velbor::test::HeaderLines("Friday March 15, 1991"));
  const std::size_t records = users.size() / UserRecord::kSize;
  for (std::size_t n = 0; n < records; ++n) {
    const auto at = static_cast<std::ptrdiff_t>(n * UserRecord::kSize);
    UserRecord record;
    std::copy_n(users.begin() + at, UserRecord::kSize, record.bytes().begin());
    const auto change =
        Decide(config, record.SecurityLevel(), record.Uploads(), record.Downloads());
    if (!change) continue;
    record.SetSecurityLevel(change->second);
    std::copy(record.bytes().begin(), record.bytes().end(), expected_users.begin() + at);
    // The line names the record as written back: a name longer than its field runs into the
    // level, and shows the new one.
    velbor::fuzz::AppendToLog(
        expected_log, velbor::fuzz::LoggedName(record.UserName()) +
                          (change->first ? " Was Downgraded to a..: " : " Was Upgraded to a..: ") +
                          std::to_string(change->second) + "\r\n");
  }
  Check(velbor::fuzz::ReadFile("work/SFUSERS.DAT") == expected_users,
        "the user file is not what the rules make of it");
  Check(velbor::fuzz::ReadFile("work/velbor.log") == expected_log, "the log is not the changes");
  Check(static_cast<std::size_t>(std::count(transcript.begin(), transcript.end(), '\n')) ==
            1 + 3 * records,
        "not three lines a record after the log's creation");
  return 0;
}
