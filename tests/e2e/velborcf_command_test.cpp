// The built velborcf without its menu, on boards on disk: --show prints the ten settings and where
// each path leads velbor, or what is in the way; --set changes settings in one write and refuses,
// before anything is opened, what a script would not mean; --create makes velbor.cfg and never
// over one. All plain text, no logo, no screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"
#include "support/doc_screens.hpp"
#include "support/peer_process.hpp"
#include "support/pty_screen.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

// The menu's rows as --show prints them, A to J.
constexpr std::array<const char*, 10> kShownLabels = {
    "<A> First Unaffected Security Level:.......... ",
    "<B> Second Unaffected Security Level:......... ",
    "<C> Third Unaffected Security Level:.......... ",
    "<D> Fourth Unaffected Security Level:......... ",
    "<E> Fifth Unaffected Security Level:.......... ",
    "<F> Ratio Level:.............................. ",
    "<G> SF Work Path:............................. ",
    "<H> Level Users Downgraded To:................ ",
    "<I> Level Users Upgraded To:.................. ",
    "<J> Velbor Data File Path:.................... ",
};

// What --show prints for ten values, each written behind its label.
std::string Shown(const std::array<std::string, 10>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += kShownLabels[i] + values[i] + "\n";
  return text;
}

ProgramResult Velborcf(std::vector<std::string> arguments, const std::string& dir) {
  arguments.insert(arguments.begin(), VELBORCF_BINARY);
  return RunProgramWith(arguments, dir);
}

// A board whose drive D: is `board`, with velbor.cfg holding `config`.
struct ShowBoard {
  explicit ShowBoard(const ConfigRecord& config = {}) : fixture({}, config) {}
  // Drive D:'s host directory.
  std::string Root() const { return fs::canonical(Start() + "/board").string(); }
  std::string Start() const { return fixture.start_dir(); }
  BoardFixture fixture;
};

TEST(VelborcfShow, prints_the_ten_settings_and_the_directories_velbor_reaches) {
  ConfigRecord config;
  config.unaffected_level3 = -1;
  config.ratio_level = 32767;
  const ShowBoard board(config);
  const TreeSnapshot before = SnapshotOf(board.Start());
  const ProgramResult run = Velborcf({"--show"}, board.Start());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, Shown({"5", "10", "-1", "20", "25", "32767",
                               "d:\\sf\\work -> " + board.Root() + "/sf/work", "9", "20",
                               "d:\\sf -> " + board.Root() + "/sf"}));
  EXPECT_EQ(SnapshotOf(board.Start()), before);
}

// The work path from the start directory, the data path from where the work path led, as velbor
// changes directory; what stands in the way named with its host path. "ROOT" is drive D:'s host
// directory, "START" the start directory.
TEST(VelborcfShow, follows_each_path_as_velbor_does_or_says_what_is_in_the_way) {
  struct Case {
    const char* name;
    std::string work_path;
    std::string data_path;
    std::string work_shown;  // behind the value and " -> "
    std::string data_shown;
  };
  const Case cases[] = {
      {"case_blind", "D:\\SF\\WORK", "d:/Sf", "ROOT/sf/work", "ROOT/sf"},
      {"data_relative_to_work", "d:\\sf\\work", "..\\data", "ROOT/sf/work", "ROOT/sf/data"},
      {"data_without_letter_on_works_drive", "d:\\sf", "work", "ROOT/sf", "ROOT/sf/work"},
      {"drive_alone_keeps_its_directory", "d:\\sf\\work", "d:", "ROOT/sf/work", "ROOT/sf/work"},
      {"empty_paths_stay_where_velbor_is", "", "", "START", "START"},
      {"empty_data_stays_in_work", "d:\\sf", "", "ROOT/sf", "ROOT/sf"},
      {"host_path_without_letter", "d:\\sf\\work", "\\tmp", "ROOT/sf/work", "/tmp"},
      {"missing_directory", "d:\\sf\\wrk", "d:\\sf",
       "path not found: no wrk in ROOT/sf (runtime error 3)",
       "not reached: velbor stops at <G> first"},
      {"missing_data_directory", "d:\\sf\\work", "d:\\sf\\logs\\old", "ROOT/sf/work",
       "path not found: no logs in ROOT/sf (runtime error 3)"},
      {"a_file_in_the_way", "d:\\sf\\work\\f\\x", "d:\\sf",
       "path not found: ROOT/sf/work/f is not a directory (runtime error 3)",
       "not reached: velbor stops at <G> first"},
      {"a_file_at_the_end", "d:\\sf\\work\\F", "d:\\sf",
       "path not found: ROOT/sf/work/f is not a directory (runtime error 3)",
       "not reached: velbor stops at <G> first"},
      {"a_file_at_the_data_paths_end", "d:\\sf\\work", "f", "ROOT/sf/work",
       "path not found: ROOT/sf/work/f is not a directory (runtime error 3)"},
      {"no_drive_link", "e:\\sf", "d:\\sf",
       "invalid drive: no link START/dosdevices/e: (runtime error 15)",
       "not reached: velbor stops at <G> first"},
      {"dangling_drive_link", "d:\\sf", "g:\\", "ROOT/sf",
       "invalid drive: START/dosdevices/g: leads to START/gone, which is not there "
       "(runtime error 15)"},
      {"drive_link_to_a_file", "d:\\sf", "f:\\", "ROOT/sf",
       "invalid drive: START/dosdevices/f: leads to START/board/sf/work/f, which is "
       "not a directory (runtime error 15)"},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.work_path = c.work_path;
    config.data_path = c.data_path;
    ShowBoard board(config);
    board.fixture.dir().MakeDir("board/sf/data");
    board.fixture.dir().WriteText("board/sf/work/f", "");
    fs::create_symlink(board.Start() + "/gone", board.Start() + "/dosdevices/g:");
    fs::create_symlink(board.Start() + "/board/sf/work/f", board.Start() + "/dosdevices/f:");
    const auto expand = [&](std::string text) {
      for (const auto& [mark, value] :
           {std::pair<std::string, std::string>{"ROOT", board.Root()}, {"START", board.Start()}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
          text.replace(at, mark.size(), value);
        }
      }
      return text;
    };
    board.fixture.dir().WriteFile("velbor.cfg", ConfigFileBytes(config));
    const TreeSnapshot before = SnapshotOf(board.Start());
    const ProgramResult run = Velborcf({"--show"}, board.Start());
    EXPECT_EQ(run.exit_code, 0) << c.name << run.errors;
    EXPECT_EQ(run.errors, "") << c.name;
    EXPECT_EQ(run.output,
              Shown({"5", "10", "15", "20", "25", "10", c.work_path + " -> " + expand(c.work_shown),
                     "9", "20", c.data_path + " -> " + expand(c.data_shown)}))
        << c.name;
    EXPECT_EQ(SnapshotOf(board.Start()), before) << c.name;
  }
}

// velbor.cfg with the defaults and bytes behind the record, which every write keeps.
std::vector<std::uint8_t> ConfigWithTail(const ConfigRecord& config) {
  std::vector<std::uint8_t> bytes = ConfigFileBytes(config);
  for (const char c : std::string("TAIL\r\n")) bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

constexpr const char* kTryHelp = "Try 'velborcf --help' for more information.\n";
constexpr const char* kNumberLimit = "' is not a whole number from -32768 to 32767\n";

// Each case on a board with the default settings: what is stored, or, for a refusal, the
// messages and velbor.cfg untouched.
TEST(VelborcfSet, changes_the_settings_in_one_write_or_refuses_before_opening_anything) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    void (*change)(ConfigRecord&);  // what is stored; nullptr: velbor.cfg untouched
    std::string errors;
  };
  const std::string path15 = "d:\\abcdefghijkl";  // 15 characters
  const std::string path20 = "d:\\abcdefghijklmnopq";
  const Case cases[] = {
      {"names",
       {"--set", "ratio-level=12", "work-path=d:\\sf\\work2", "unaffected-level-1=-7",
        "unaffected-level-5=0", "downgrade-level=8", "upgrade-level=30", "data-path=c:\\"},
       0,
       [](ConfigRecord& r) {
         r.ratio_level = 12;
         r.work_path = "d:\\sf\\work2";
         r.unaffected_level1 = -7;
         r.unaffected_level5 = 0;
         r.downgrade_level = 8;
         r.upgrade_level = 30;
         r.data_path = "c:\\";
       },
       // Stored all the same, and said: velbor would stop there.
       "velborcf: <G> SF Work Path is d:\\sf\\work2: it leads velbor to no directory: path not "
       "found: no work2 in START/board/sf (runtime error 3)\n"},
      {"letters_in_either_case",
       {"--set", "b=11", "C=12", "d=13", "E=14", "g=x", "J=y"},
       0,
       [](ConfigRecord& r) {
         r.unaffected_level2 = 11;
         r.unaffected_level3 = 12;
         r.unaffected_level4 = 13;
         r.unaffected_level5 = 14;
         r.work_path = "x";
         r.data_path = "y";
       },
       "velborcf: <G> SF Work Path is x: it leads velbor to no directory: path not found: no x in "
       "START (runtime error 3)\n"},
      {"names_in_upper_case",
       {"--set", "RATIO-LEVEL=3"},
       0,
       [](ConfigRecord& r) { r.ratio_level = 3; },
       ""},
      {"the_limits_and_signs",
       {"--set", "a=-32768", "b=32767", "c=+5", "d=007", "e=-0"},
       0,
       [](ConfigRecord& r) {
         r.unaffected_level1 = -32768;
         r.unaffected_level2 = 32767;
         r.unaffected_level3 = 5;
         r.unaffected_level4 = 7;
         r.unaffected_level5 = 0;
       },
       ""},
      {"the_last_of_a_setting_given_twice",
       {"--set", "f=1", "ratio-level=2"},
       0,
       [](ConfigRecord& r) { r.ratio_level = 2; },
       ""},
      {"paths_that_fill_their_fields",
       {"--set", "g=" + path15, "j=" + path20},
       0,
       [](ConfigRecord& r) {
         r.work_path = "d:\\abcdefghijkl";
         r.data_path = "d:\\abcdefghijklmnopq";
       },
       "velborcf: <G> SF Work Path is d:\\abcdefghijkl: it leads velbor to no directory: path not "
       "found: no abcdefghijkl in START/board (runtime error 3)\n"},
      {"empty_paths_and_an_equals_sign_in_a_value",
       {"--set", "work-path=", "data-path=a=b"},
       0,
       [](ConfigRecord& r) {
         r.work_path = "";
         r.data_path = "a=b";
       },
       "velborcf: <J> Velbor Data File Path is a=b: it leads velbor to no directory: path not "
       "found: no a=b in START (runtime error 3)\n"},
      {"options_after_the_settings",
       {"ratio-level=4", "--set"},
       0,
       [](ConfigRecord& r) { r.ratio_level = 4; },
       ""},
      {"a_number_that_does_not_fit",
       {"--set", "ratio-level=70000"},
       65,
       nullptr,
       std::string("velborcf: ratio-level: '70000") + kNumberLimit},
      {"numbers_a_script_would_not_mean",
       {"--set", "a=12a", "b=$10", "c=", "d= 12", "e=32768", "f=-32769", "h=1e3", "i=0x10"},
       65,
       nullptr,
       std::string("velborcf: unaffected-level-1: '12a") + kNumberLimit +
           "velborcf: unaffected-level-2: '$10" + kNumberLimit + "velborcf: unaffected-level-3: '" +
           kNumberLimit + "velborcf: unaffected-level-4: ' 12" + kNumberLimit +
           "velborcf: unaffected-level-5: '32768" + kNumberLimit +
           "velborcf: ratio-level: '-32769" + kNumberLimit + "velborcf: downgrade-level: '1e3" +
           kNumberLimit + "velborcf: upgrade-level: '0x10" + kNumberLimit},
      {"paths_longer_than_their_fields",
       {"--set", "f=3", "g=" + path15 + "m", "j=" + path20 + "r"},
       65,
       nullptr,
       "velborcf: work-path: '" + path15 +
           "m' has 16 characters, more than the 15 the field holds\n"
           "velborcf: data-path: '" +
           path20 + "r' has 21 characters, more than the 20 the field holds\n"},
      {"an_unknown_name",
       {"--set", "f=3", "ratio=4"},
       64,
       nullptr,
       std::string("velborcf: unknown setting 'ratio': the settings are unaffected-level-1 to "
                   "unaffected-level-5, ratio-level, work-path, downgrade-level, upgrade-level "
                   "and data-path, or the menu's letters A to J\n") +
           kTryHelp},
      {"a_letter_beyond_the_fields",
       {"--set", "q=1"},
       64,
       nullptr,
       std::string("velborcf: unknown setting 'q': the settings are unaffected-level-1 to "
                   "unaffected-level-5, ratio-level, work-path, downgrade-level, upgrade-level "
                   "and data-path, or the menu's letters A to J\n") +
           kTryHelp},
      {"no_equals_sign_and_a_bad_value",
       {"--set", "ratio-level", "a=x"},
       64,
       nullptr,
       std::string("velborcf: unaffected-level-1: 'x") + kNumberLimit +
           "velborcf: 'ratio-level' is not NAME=VALUE\n" + kTryHelp},
      {"set_without_settings",
       {"--set"},
       64,
       nullptr,
       std::string("velborcf: --set needs at least one NAME=VALUE\n") + kTryHelp},
      {"settings_without_set",
       {"--show", "ratio-level=4"},
       64,
       nullptr,
       std::string("velborcf: unexpected argument 'ratio-level=4'\n") + kTryHelp},
  };
  for (const Case& c : cases) {
    BoardFixture board({});
    board.dir().WriteFile("velbor.cfg", ConfigWithTail({}));
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = Velborcf(c.arguments, board.start_dir());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << run.errors;
    std::string errors = c.errors;
    for (std::size_t at; (at = errors.find("START")) != std::string::npos;) {
      errors.replace(at, 5, board.start_dir());
    }
    EXPECT_EQ(run.errors, errors) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    if (c.change == nullptr) {
      EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.name;
    } else {
      ConfigRecord expected;
      c.change(expected);
      EXPECT_EQ(board.dir().ReadFile("velbor.cfg"), ConfigWithTail(expected)) << c.name;
    }
  }
}

TEST(VelborcfSet, with_show_shows_what_it_wrote) {
  BoardFixture board({});
  const ProgramResult run =
      Velborcf({"--show", "--set", "f=12", "j=d:\\sf\\work"}, board.start_dir());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const std::string root = fs::canonical(board.dir().Join("board")).string();
  EXPECT_EQ(run.output,
            Shown({"5", "10", "15", "20", "25", "12", "d:\\sf\\work -> " + root + "/sf/work", "9",
                   "20", "d:\\sf\\work -> " + root + "/sf/work"}));
}

// Without velbor.cfg: --show and --set make none and say how to; --create makes it with the
// defaults and --set's values, and never over one there in any case.
TEST(VelborcfCreate, makes_velbor_cfg_only_where_there_is_none) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* existing;  // a velbor.cfg there before under this name, or nullptr
    int exit_code;
    void (*change)(ConfigRecord&);  // the new file's record; nullptr: the directory untouched
    const char* errors;             // "START" stands for the directory
  };
  const Case cases[] = {
      {"show_without_a_file",
       {"--show"},
       nullptr,
       2,
       nullptr,
       "velborcf: opening START/velbor.cfg: file not found (runtime error 2); velborcf --create "
       "makes one with the defaults\n"},
      {"set_without_a_file",
       {"--set", "f=3"},
       nullptr,
       2,
       nullptr,
       "velborcf: opening START/velbor.cfg: file not found (runtime error 2); velborcf --create "
       "makes one with the defaults\n"},
      {"create", {"--create"}, nullptr, 0, [](ConfigRecord&) {}, ""},
      {"create_with_settings",
       {"--create", "--set", "f=3", "work-path=c:\\bbs"},
       nullptr,
       0,
       [](ConfigRecord& r) {
         r.ratio_level = 3;
         r.work_path = "c:\\bbs";
       },
       "velborcf: <G> SF Work Path is c:\\bbs: it leads velbor to no directory: invalid drive: no "
       "link START/dosdevices/c: (runtime error 15)\n"},
      {"create_with_a_refused_value",
       {"--create", "--set", "f=3x"},
       nullptr,
       65,
       nullptr,
       "velborcf: ratio-level: '3x' is not a whole number from -32768 to 32767\n"},
      {"create_over_one",
       {"--create"},
       "velbor.cfg",
       80,
       nullptr,
       "velborcf: creating START/velbor.cfg: file exists (runtime error 80); --create never "
       "overwrites it; velborcf --set changes it\n"},
      {"create_over_one_in_capitals",
       {"--create", "--set", "f=3"},
       "VELBOR.CFG",
       80,
       nullptr,
       "velborcf: creating START/VELBOR.CFG: file exists (runtime error 80); --create never "
       "overwrites it; velborcf --set changes it\n"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    if (c.existing != nullptr) dir.WriteFile(c.existing, ConfigWithTail({}));
    const TreeSnapshot before = SnapshotOf(dir.path());
    const ProgramResult run = Velborcf(c.arguments, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << run.errors;
    std::string errors = c.errors;
    if (const std::size_t at = errors.find("START"); at != std::string::npos) {
      errors.replace(at, 5, dir.path());
    }
    EXPECT_EQ(run.errors, errors) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    if (c.change == nullptr) {
      EXPECT_EQ(SnapshotOf(dir.path()), before) << c.name;
    } else {
      ConfigRecord expected;
      c.change(expected);
      EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << c.name;
      EXPECT_EQ(SnapshotOf(dir.path()).size(), 1u) << c.name;
    }
  }
}

// A velbor.cfg that cannot serve: cut short, a directory; and a disk that takes no new file.
TEST(VelborcfCommand, a_file_that_cannot_serve_is_said_with_its_host_path_and_code) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    void (*prepare)(const TempDir&);
    std::string shell_before;  // run from sh -c after this, e.g. a ulimit
    int exit_code;
    const char* errors;  // "START" stands for the directory
  };
  const auto short_file = [](const TempDir& dir) {
    dir.WriteFile("velbor.cfg", std::vector<std::uint8_t>(52, 0));
  };
  const auto directory = [](const TempDir& dir) { dir.MakeDir("Velbor.cfg"); };
  const Case cases[] = {
      {"show_short",
       {"--show"},
       short_file,
       "",
       100,
       "velborcf: reading START/velbor.cfg: short read (runtime error 100); START/velbor.cfg is "
       "shorter than 53 bytes: remove it and run velborcf --create\n"},
      {"set_short",
       {"--set", "f=1"},
       short_file,
       "",
       100,
       "velborcf: reading START/velbor.cfg: short read (runtime error 100); START/velbor.cfg is "
       "shorter than 53 bytes: remove it and run velborcf --create\n"},
      {"show_directory",
       {"--show"},
       directory,
       "",
       5,
       "velborcf: opening START/Velbor.cfg: access denied (runtime error 5); START/Velbor.cfg is "
       "a directory, not a file: move it away\n"},
      {"create_at_the_file_size_limit",
       {"--create"},
       [](const TempDir&) {},
       "ulimit -f 0; ",
       101,
       "velborcf: creating START/velbor.cfg: short write, the disk is full or the file-size "
       "limit is reached (runtime error 101); START/velbor.cfg may not be written beyond the "
       "file-size limit of 0 bytes (ulimit -f 0), or its file system is full: raise ulimit -f, "
       "or free some space there\n"},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    c.prepare(dir);
    const TreeSnapshot before = SnapshotOf(dir.path());
    std::string command = c.shell_before + "exec \"$0\"";
    for (std::size_t i = 0; i < c.arguments.size(); ++i) {
      command += " \"$" + std::to_string(i + 1) + "\"";
    }
    std::vector<std::string> argv{"/bin/sh", "-c", command, VELBORCF_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult run = RunProgramWith(argv, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << run.errors;
    std::string errors = c.errors;
    for (std::size_t at; (at = errors.find("START")) != std::string::npos;) {
      errors.replace(at, 5, dir.path());
    }
    EXPECT_EQ(run.errors, errors) << c.name;
    EXPECT_EQ(SnapshotOf(dir.path()), before) << c.name;  // a file made and not filled is gone
  }
}

TEST(VelborcfShow, output_that_cannot_be_written_ends_with_1) {
  BoardFixture board({});
  const ProgramResult run = RunProgramWith(
      {"/bin/sh", "-c", "exec \"$0\" --show >/dev/full", VELBORCF_BINARY}, board.start_dir());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, "velborcf: writing the settings: No space left on device\n");
}

// The argv that runs a program as user nobody when the test runs as root (who reads and writes
// whatever the mode bits say), and as the test's user otherwise.
std::vector<std::string> AsUnprivileged(std::vector<std::string> argv) {
  if (::geteuid() == 0) {
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  return argv;
}

// --show opens velbor.cfg for reading only, so a file the user may only read is shown; --set
// says whose the file is and who the run is.
TEST(VelborcfCommand, a_read_only_velbor_cfg_is_shown_and_not_set) {
  BoardFixture board({});
  fs::permissions(board.start_dir(), static_cast<fs::perms>(0755));
  fs::permissions(board.dir().Join("velbor.cfg"), static_cast<fs::perms>(0444));
  const TreeSnapshot before = SnapshotOf(board.start_dir());
  const ProgramResult shown =
      RunProgramWith(AsUnprivileged({VELBORCF_BINARY, "--show"}), board.start_dir());
  EXPECT_EQ(shown.exit_code, 0) << shown.errors;
  EXPECT_TRUE(shown.output.starts_with(kShownLabels[0] + std::string("5\n"))) << shown.output;

  const ProgramResult set =
      RunProgramWith(AsUnprivileged({VELBORCF_BINARY, "--set", "f=1"}), board.start_dir());
  EXPECT_EQ(set.exit_code, 5);
  const std::string config = board.start_dir() + "/velbor.cfg";
  EXPECT_TRUE(set.errors.starts_with("velborcf: opening " + config +
                                     ": access denied (runtime error 5); user "))
      << set.errors;
  EXPECT_NE(set.errors.find(" may not read and write " + config + " (owner "), std::string::npos)
      << set.errors;
  EXPECT_NE(set.errors.find(", mode -r--r--r--): let that user in (chown, chmod) or run as the "
                            "file's owner\n"),
            std::string::npos)
      << set.errors;
  if (::geteuid() == 0) {
    EXPECT_NE(set.errors.find("; user nobody (uid 65534) may not read and write " + config +
                              " (owner root:root, mode -r--r--r--)"),
              std::string::npos)
        << set.errors;
  }
  EXPECT_EQ(SnapshotOf(board.start_dir()), before);
}

// A drive whose directory lies beyond a directory the user may not enter: the link is there, the
// user is not let through, and --show says which user.
TEST(VelborcfShow, a_drive_out_of_the_users_reach_names_the_user) {
  ConfigRecord config;
  config.work_path = "e:\\";
  BoardFixture board({}, config);
  board.dir().MakeDir("private/drive-e");
  board.dir().MapDrive('e', "private/drive-e");
  fs::permissions(board.start_dir(), static_cast<fs::perms>(0755));
  fs::permissions(board.dir().Join("private"), static_cast<fs::perms>(::geteuid() == 0 ? 0700 : 0));
  const ProgramResult run =
      RunProgramWith(AsUnprivileged({VELBORCF_BINARY, "--show"}), board.start_dir());
  fs::permissions(board.dir().Join("private"), fs::perms::owner_all);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const std::string line =
      "<G> SF Work Path:............................. e:\\ -> invalid drive: " + board.start_dir() +
      "/dosdevices/e: leads to " + board.dir().Join("private/drive-e") + ", which user ";
  EXPECT_NE(run.output.find("\n" + line), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" may not reach (runtime error 15)\n"), std::string::npos)
      << run.output;
}

// On a terminal too: the text and nothing else, no logo, no screen.
TEST(VelborcfShow, on_a_terminal_is_plain_text) {
  BoardFixture board({});
  PtyProgram program;
  program.argv = {VELBORCF_BINARY, "--show"};
  program.cwd = board.start_dir();
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_EQ(status->code, 0);
  const std::array<const char*, 6> numbers = {"5", "10", "15", "20", "25", "10"};
  for (std::size_t i = 0; i < numbers.size(); ++i) {  // the numbers' lines, each from column 1
    std::string text = pty.screen().RowText(static_cast<int>(i) + 1);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, std::string(kShownLabels[i]) + numbers[i]) << pty.screen().Dump();
  }
  EXPECT_FALSE(pty.screen().Contains("\u2593")) << pty.screen().Dump();  // the shade of a screen
}

TEST(VelborcfCommand, help_names_the_settings_and_shows_examples_in_80_columns) {
  const TempDir dir;
  const ProgramResult run = Velborcf({"--help"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  for (const char* line : {"\n      --show ", "\n      --set ", "\n      --create ",
                           "\n  A unaffected-level-1 ", "    J data-path (at most 20 characters)\n",
                           "\n  velborcf --set ratio-level=12 work-path='d:\\sf\\work'\n",
                           "\n  velborcf --show\n", "\n  65   ", "\n  80   "}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// A board node that holds velbor.cfg in a sharing mode: --show reads past one that only denies
// writing, --set is refused by it, both by one that denies everything, and the message says who.
TEST(VelborcfCommand, a_node_holding_velbor_cfg_refuses_what_its_sharing_forbids) {
  struct Case {
    const char* open;  // the node's open
    int show_exit_code;
    int set_exit_code;
  };
  const Case cases[] = {{"open r denywrite", 0, 5}, {"open rw denyall", 5, 5}};
  for (const Case& c : cases) {
    BoardFixture board({});
    PeerProcess node(board.dir().Join("velbor.cfg"));
    ASSERT_EQ(node.Send(c.open), "ok") << c.open;
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const std::string refused =
        "velborcf: opening " + board.start_dir() +
        "/velbor.cfg: access denied (runtime error 5); another program (a "
        "board node) holds velbor.cfg open in a sharing mode that refuses this; "
        "try again when it lets go\n";
    const ProgramResult shown = Velborcf({"--show"}, board.start_dir());
    EXPECT_EQ(shown.exit_code, c.show_exit_code) << c.open << shown.errors;
    EXPECT_EQ(shown.errors, c.show_exit_code == 0 ? "" : refused) << c.open;
    const ProgramResult set = Velborcf({"--set", "f=1"}, board.start_dir());
    EXPECT_EQ(set.exit_code, c.set_exit_code) << c.open;
    EXPECT_EQ(set.errors, refused) << c.open;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.open;
  }
}

// The README's and the manual page's --show are what it prints on the board they describe: drive
// D: /srv/bbs/drive-d, linked from /srv/bbs, with the defaults.
TEST(VelborcfShow, the_readme_and_the_manual_page_show_what_it_prints) {
  const TempDir board;
  board.MakeDir("drive-d/SF/WORK");
  board.MapDrive('d', "drive-d");
  board.WriteFile("velbor.cfg", ConfigFileBytes({}));
  const ProgramResult run = Velborcf({"--show"}, board.path());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string printed = run.output;
  for (std::size_t at; (at = printed.find(board.path())) != std::string::npos;) {
    printed.replace(at, board.path().size(), "/srv/bbs");
  }
  EXPECT_EQ(LinesAfter(SourceText("README.md"), "    $ velborcf --show\n", "", 4), printed);
  std::string manual =
      LinesAfter(SourceText("docs/man/velborcf.1"), "$ velborcf \\-\\-show\n", ".EE", 0);
  for (const auto& [escape, character] :
       {std::pair<std::string, std::string>{"\\e", "\\"}, {"\\-", "-"}}) {
    for (std::size_t at; (at = manual.find(escape)) != std::string::npos;) {
      manual.replace(at, escape.size(), character);
    }
  }
  EXPECT_EQ(manual, printed);
}

}  // namespace
}  // namespace velbor::test
