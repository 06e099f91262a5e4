// make_demo_board [--users=N] DIR: lays out a small Spitfire board for trying velbor:
// DIR/velbor.cfg with the default settings, the drive link DIR/dosdevices/d: -> ../drive-d, and
// DIR/drive-d/SF/WORK/SFUSERS.DAT with 50 users (or N) whose counts and levels meet every rule of
// the checker. The link is relative, so the board still works when it is moved or copied.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "checker/user_record.hpp"
#include "config/config_record.hpp"
#include "dos/length_prefixed.hpp"
#include "dos/little_endian.hpp"
#include "program/options.hpp"
#include "signals/write_signals.hpp"

namespace {

namespace fs = std::filesystem;

struct DemoUser {
  std::string name;
  std::int16_t level;
  std::int32_t uploads;
  std::int32_t downloads;
  const char* from;
};

// Default settings: exempt 5 10 15 20 25, ratio 10, downgrade to 9, upgrade to 20.
const DemoUser kUsers[] = {
    {"Sysop", 25, 120, 800, "Springfield, IL"},  // exempt, far above the limit
    {"Joe Uploader", 30, 40, 80, "Dayton, OH"},  // within
    {"Mary Leech", 30, 2, 21, "Tulsa, OK"},      // 10.5: downgraded
    {"Exact Limit", 30, 2, 20, "Reno, NV"},      // exactly 10: stays
    {"New Caller", 30, 0, 0, "Boise, ID"},       // 0/0: ratio 1
    {"Never Uploads", 30, 0, 25, "Fargo, ND"},   // 0 uploads count as 1: 25, downgraded
    {"Only Uploads", 30, 4, 0, "Macon, GA"},     // 0.25
    {"Back In Line", 9, 3, 20, "Provo, UT"},     // at the downgrade level, within: upgraded
    {"Still Leeching", 9, 1, 40, "Akron, OH"},   // at the downgrade level, above: again
    {"Cosysop", 20, 1, 300, "Salem, OR"},        // exempt
    {"Odd Counts", 30, -5, 10, "Erie, PA"},      // negative: ratio -2
    {"", 30, 1, 50, "(deleted)"},                // empty name, downgraded
};

// The four fields velbor reads, and around them some of the texts, counts and dates a board keeps
// of a caller, so the demo file looks lived in; velbor carries those bytes through untouched.
velbor::checker::UserRecord DemoRecord(const DemoUser& user, int index) {
  velbor::checker::UserRecord record;
  record.SetUserName(user.name);
  record.SetSecurityLevel(user.level);
  record.SetUploads(user.uploads);
  record.SetDownloads(user.downloads);
  auto& bytes = record.bytes();
  velbor::PutLengthPrefixed(bytes, 31, 30, user.from);
  velbor::PutLengthPrefixed(bytes, 62, 14, "DEMO");
  velbor::PutLengthPrefixed(bytes, 77, 14, "12-21-26 23:00");
  velbor::PutLengthPrefixed(bytes, 92, 12, "555-01" + std::to_string(10 + index % 90));
  velbor::PutLengthPrefixed(bytes, 105, 8, "01-01-70");
  velbor::PutLittleEndian(bytes, 124, user.uploads * 37);
  velbor::PutLittleEndian(bytes, 128, user.downloads * 41);
  velbor::PutLittleEndian(bytes, 132, static_cast<std::int16_t>(index * 3 + 1));  // times on
  velbor::PutLengthPrefixed(bytes, 143, 8, "06-01-91");
  return record;
}

// The pass handles user files of at most this many records.
constexpr std::size_t kMostUsers = 32767;
constexpr std::size_t kDefaultUsers = 50;

// The named cases, then ordinary callers with spread-out counts: `count` users in all.
std::vector<DemoUser> DemoUsers(std::size_t count) {
  std::vector<DemoUser> users(std::begin(kUsers), std::end(kUsers));
  if (count < users.size()) users.resize(count);
  const std::int16_t levels[] = {30, 30, 50, 9, 15, 30};
  for (int i = 0; users.size() < count; ++i) {
    users.push_back({"Caller " + std::to_string(100 + i), levels[i % 6], (i * 7) % 13,
                     (i * 29) % 97, "Anytown, USA"});
  }
  return users;
}

// Empty on success, else why the file could not be written.
std::string WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? std::string() : path.string() + ": " + std::strerror(errno);
}

// A whole number from 0 to kMostUsers, and nothing else.
std::optional<std::size_t> ParseUserCount(const std::string& text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      count > kMostUsers) {
    return std::nullopt;
  }
  return count;
}

// The directories and the drive link; an empty text, or what failed and where.
std::string MakeLayout(const fs::path& dir) {
  std::error_code error;
  const fs::path link = dir / "dosdevices" / "d:";
  for (const fs::path& each : {dir / "drive-d" / "SF" / "WORK", dir / "dosdevices"}) {
    if (fs::create_directories(each, error); error) return each.string() + ": " + error.message();
  }
  // A board made before holds a link already, which may point elsewhere.
  if (fs::remove(link, error); error) return link.string() + ": " + error.message();
  if (fs::create_directory_symlink("../drive-d", link, error); error) {
    return link.string() + ": " + error.message();
  }
  return {};
}

const velbor::ProgramOption kOptions[] = {
    {'u', "users", "N users in SFUSERS.DAT, 0 to 32767 (default 50)", "N"},
};

const velbor::ProgramUsage kUsage{
    .name = "make_demo_board",
    .options = kOptions,
    .description =
        "Lays out a small Spitfire board in DIR (made if need be) for trying velbor and velborcf:\n"
        "velbor.cfg with the default settings, the drive link dosdevices/d: -> ../drive-d and\n"
        "drive-d/SF/WORK/SFUSERS.DAT. A board there before is made afresh, without its log.\n",
    .exit_status = "Exit status: 0 made, 1 the files could not be written, 64 a usage error.\n",
    .manual_page = false,
    .operands = {.names = "DIR", .least = 1, .most = 1},
};

}  // namespace

int main(int argc, char** argv) {
  // Past the file-size limit (ulimit -f) a write fails and is reported, not a signal that kills.
  velbor::IgnoreWriteSignals();
  const velbor::CommandLine line = velbor::ParseCommandLine(argc, argv, kUsage);
  if (line.exit_status) return *line.exit_status;
  std::size_t count = kDefaultUsers;
  for (const std::string& users : line.ArgumentsOf("users")) {
    const std::optional<std::size_t> parsed = ParseUserCount(users);
    if (!parsed) {
      return velbor::UsageError(kUsage, "--users takes a whole number from 0 to " +
                                            std::to_string(kMostUsers) + ", not '" + users + "'");
    }
    count = *parsed;
  }
  const fs::path dir = fs::absolute(line.operands[0]);
  if (const std::string failure = MakeLayout(dir); !failure.empty()) {
    std::fprintf(stderr, "make_demo_board: %s\n", failure.c_str());
    return 1;
  }
  const velbor::ConfigBytes config = velbor::EncodeConfigRecord(velbor::ConfigRecord{});
  std::vector<std::uint8_t> users;
  int index = 0;
  for (const DemoUser& user : DemoUsers(count)) {
    const velbor::checker::UserRecord record = DemoRecord(user, index++);
    users.insert(users.end(), record.bytes().begin(), record.bytes().end());
  }
  for (const auto& [path, bytes] :
       {std::pair{dir / "velbor.cfg", std::vector<std::uint8_t>(config.begin(), config.end())},
        std::pair{dir / "drive-d" / "SF" / "WORK" / "SFUSERS.DAT", users}}) {
    if (const std::string failure = WriteFile(path, bytes); !failure.empty()) {
      std::fprintf(stderr, "make_demo_board: %s\n", failure.c_str());
      return 1;
    }
  }
  std::error_code error;
  fs::remove(dir / "drive-d" / "SF" / "WORK" / "velbor.log", error);
  std::printf("demo board with %d users in %s\n", index, dir.c_str());
  return 0;
}
