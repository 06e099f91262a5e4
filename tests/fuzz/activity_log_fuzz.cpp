// The log's appends over any existing log: the first byte of an input chooses what is done (a
// header, up to three change lines, whether a log exists at all), the second the length of the
// user's name that follows, and the rest is the log as it stands. The log afterwards is the old
// one with every append made as the log appends: cut at the first 0x1A among its last 128 bytes
// (else a last line left open ended first),
// then the new line; a missing log is made once, and only the header says so.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "clock/virtual_clock.hpp"
#include "fuzz/fuzz_support.hpp"
#include "halt/halt.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"
#include "support/board_files.hpp"

namespace {

using velbor::fuzz::Check;

constexpr std::uint8_t kHeader = 1, kDowngrade = 2, kUpgrade = 4, kSecondDowngrade = 8, kNoLog = 16;

velbor::checker::UserRecord Record(const std::string& name, std::int16_t level) {
  velbor::checker::UserRecord record;
  record.SetUserName(name);
  record.SetSecurityLevel(level);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t ops = data[0];
  const std::size_t name_length = std::min<std::size_t>(data[1], size - 2);
  const std::string name(reinterpret_cast<const char*>(data) + 2, name_length);
  const std::string old_log(reinterpret_cast<const char*>(data) + 2 + name_length,
                            size - 2 - name_length);

  velbor::fuzz::Remove("log");
  std::filesystem::create_directory(velbor::fuzz::Join("log"));
  const bool has_log = (ops & kNoLog) == 0;
  if (has_log) velbor::fuzz::WriteFile("log/VeLbOr.LoG", old_log);

  velbor::VirtualClock clock;
  velbor::CellGrid grid;
  velbor::BreakFlag break_flag;
  velbor::Console console(grid, clock, break_flag);
  char* shown_bytes = nullptr;
  std::size_t shown_size = 0;
  FILE* stream = open_memstream(&shown_bytes, &shown_size);
  auto transcript = std::make_unique<velbor::HeadlessPresenter>(stream);
  console.SetPresenter(transcript.get());
  velbor::DosFileSystem dos(velbor::fuzz::Join("log"));
  velbor::checker::ActivityLog log(dos, console, clock);

  std::string expected = has_log ? old_log : "";
  std::string expected_shown;
  try {
    if (ops & kHeader) {
      log.WriteLogHeader();
      if (!has_log) expected_shown = "Created Velbor.log\n";
      velbor::fuzz::AppendToLog(expected, velbor::test::HeaderLines("Friday March 15, 1991"));
    }
    struct Change {
      std::uint8_t bit;
      velbor::checker::ChangeKind kind;
      std::int16_t level;
      const char* text;
    };
    for (const Change& change : {Change{kDowngrade, velbor::checker::ChangeKind::kDowngrade, 9,
                                        " Was Downgraded to a..: 9\r\n"},
                                 Change{kUpgrade, velbor::checker::ChangeKind::kUpgrade, 20,
                                        " Was Upgraded to a..: 20\r\n"},
                                 Change{kSecondDowngrade, velbor::checker::ChangeKind::kDowngrade,
                                        -32768, " Was Downgraded to a..: -32768\r\n"}}) {
      if ((ops & change.bit) == 0) continue;
      // A name longer than its field runs into the level: the line shows the record's bytes.
      const velbor::checker::UserRecord record = Record(name, change.level);
      log.LogChange(change.kind, record);
      velbor::fuzz::AppendToLog(expected,
                                velbor::fuzz::LoggedName(record.UserName()) + change.text);
    }
  } catch (const velbor::ProgramHalt&) {
    Check(false, "an append stopped the program");
  }
  console.SetPresenter(nullptr);
  transcript.reset();
  fclose(stream);
  const std::string shown(shown_bytes, shown_size);
  std::free(shown_bytes);

  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(velbor::fuzz::Join("log"))) {
    files.push_back(entry.path().filename().string());
  }
  const bool wrote = (ops & (kHeader | kDowngrade | kUpgrade | kSecondDowngrade)) != 0;
  Check(files.size() == (has_log || wrote ? 1u : 0u), "the spellings reached more than one file");
  if (!files.empty()) Check(velbor::fuzz::ReadFile("log/" + files[0]) == expected, "log content");
  Check(shown == expected_shown, "the console showed more than the creation");
  return 0;
}
