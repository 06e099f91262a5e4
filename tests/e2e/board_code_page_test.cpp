// The board's code page on the host: the built programs on a board whose names and paths hold
// code page 437's letters (and 0x9B, "¢" in 437 and "ø" in 850), under a UTF-8 locale and under
// C as cron runs them. Everything they write for a person is text of the locale (valid UTF-8, or
// ASCII alone), the names right; the board's files keep the code page's bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "codepage/utf8.hpp"
#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

// JOSÉ MÜLLER, ÅSA ÖBERG and BJ¢RN (BJøRN in 850), all three downgraded.
const std::vector<UserSpec> kUsers = {{"JOS\x90 M\x9aLLER", 30, 1, 50},
                                      {"\x8fSA \x99"
                                       "BERG",
                                       30, 1, 50},
                                      {"BJ\x9bRN", 30, 1, 50}};
constexpr const char* kLoggedNames[] = {"JOS\x90 M\x9aLLER",
                                        "\x8fSA \x99"
                                        "BERG",
                                        "BJ\x9bRN"};
constexpr const char* kDowngraded = " Was Downgraded to a..: 9";

const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kCron = {"LC_ALL=C"};

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::optional<DecodedCharacter> decoded = DecodeUtf8Character(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// What a person reads is the locale's text: UTF-8 under C.UTF-8, ASCII alone under C.
void ExpectLocaleText(const std::vector<std::string>& env, std::string_view text,
                      const std::string& what) {
  if (env == kCron) {
    EXPECT_TRUE(IsAscii(text)) << what << ": " << text;
  } else {
    EXPECT_TRUE(IsUtf8(text)) << what << ": " << text;
  }
}

std::string ChangeLines(const std::vector<std::string>& names) {
  std::string lines;
  for (const std::string& name : names) lines += name + kDowngraded + "\n";
  return lines;
}

std::string LoggedLines() {
  std::string lines;
  for (const char* name : kLoggedNames) lines += std::string(name) + kDowngraded + "\r\n";
  return lines;
}

const std::vector<std::string> utf8_437 = {"JOSÉ MÜLLER", "ÅSA ÖBERG", "BJ¢RN"};
const std::vector<std::string> ascii_437 = {"JOSE MULLER", "ASA OBERG", "BJcRN"};
const std::vector<std::string> utf8_850 = {"JOSÉ MÜLLER", "ÅSA ÖBERG", "BJøRN"};
const std::vector<std::string> ascii_850 = {"JOSE MULLER", "ASA OBERG", "BJoRN"};

// Every "name" in a JSON document, in the order it has them.
void NamesIn(const nlohmann::json& json, std::vector<std::string>& names) {
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (key == "name" && value.is_string()) {
        names.push_back(value.get<std::string>());
      } else {
        NamesIn(value, names);
      }
    }
  } else if (json.is_array()) {
    for (const nlohmann::json& each : json) NamesIn(each, names);
  }
}

TEST(BoardCodePage, names_reach_the_host_in_the_locale_and_the_log_keeps_the_boards_bytes) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    std::vector<std::string> names;  // as the lines show them
    bool logs;
  };
  const Case cases[] = {
      {"list_utf8", kUtf8, {"-q", "--list"}, utf8_437, true},
      {"list_cron", kCron, {"-q", "--list"}, ascii_437, true},
      {"dry_utf8", kUtf8, {"-n"}, utf8_437, false},
      {"dry_cron", kCron, {"-n"}, ascii_437, false},
      {"list_850_utf8", kUtf8, {"-q", "--list", "--codepage=850"}, utf8_850, true},
      {"list_850_cron", kCron, {"-ql", "--codepage", "850"}, ascii_850, true},
      {"dry_865_utf8", kUtf8, {"-n", "--codepage=865"}, utf8_850, false},
  };
  for (const Case& c : cases) {
    BoardFixture board(kUsers);
    std::vector<std::string> argv = {VELBOR_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ProgramResult run = RunProgramWith(argv, board.start_dir(), {}, c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    EXPECT_EQ(run.errors, "") << c.what;
    std::string expected = ChangeLines(c.names);
    if (!c.logs) {
      expected +=
          "3 users checked: 3 would be downgraded, 0 upgraded, 0 in use\n"
          "Dry run: nothing was written.\n";
    }
    EXPECT_EQ(run.output, expected) << c.what;
    ExpectLocaleText(c.env, run.output, c.what);
    if (c.logs) {
      const std::string log = board.Log();
      EXPECT_EQ(log.substr(log.size() - LoggedLines().size()), LoggedLines()) << c.what;
    } else {
      EXPECT_FALSE(board.HasLog()) << c.what;
    }
  }
}

TEST(BoardCodePage, the_transcript_shows_the_names_in_the_locale) {
  for (const auto& [env, name] :
       {std::pair{kUtf8, std::string("ÅSA ÖBERG")}, std::pair{kCron, std::string("ASA OBERG")}}) {
    BoardFixture board(kUsers);
    const ProgramResult run = RunProgramWith({VELBOR_BINARY}, board.start_dir(), {}, env);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(run.output.find(" User... : " + name + "\n"), std::string::npos) << run.output;
    ExpectLocaleText(env, run.output, env.front());
    const std::string log = board.Log();
    EXPECT_EQ(log.substr(log.size() - LoggedLines().size()), LoggedLines());
  }
}

// A node holds ÅSA ÖBERG's record for the whole wait: the line on standard error names her in
// the locale's characters. Both runs wait out the same 10 seconds side by side.
TEST(BoardCodePage, the_held_record_line_names_the_user_in_the_locale) {
  BoardFixture board(kUsers);
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 1"), "ok");
  const std::string script =
      "LC_ALL=C.UTF-8 \"$0\" -n >utf8.out 2>utf8.err & LC_ALL=C \"$0\" -n >cron.out 2>cron.err & "
      "wait";
  const ProgramResult run =
      RunProgramWith({"/bin/sh", "-c", script, VELBOR_BINARY}, board.start_dir());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(board.dir().ReadText("utf8.err"),
            "velbor: SFUSERS.Dat: record 1 (ÅSA ÖBERG): in use, not changed\n");
  EXPECT_EQ(board.dir().ReadText("cron.err"),
            "velbor: SFUSERS.Dat: record 1 (ASA OBERG): in use, not changed\n");
  EXPECT_EQ(board.dir().ReadText("cron.out"),
            "JOSE MULLER Was Downgraded to a..: 9\nBJcRN Was Downgraded to a..: 9\n"
            "3 users checked: 2 would be downgraded, 0 upgraded, 1 in use\n"
            "Dry run: nothing was written.\n");
}

// The board's directory WÖRK as the emulators show it on the host (UTF-8), reached through the
// work path's code page 437 letter in either case, and named in --show in the locale.
TEST(BoardCodePage, a_host_directory_with_a_utf8_letter_is_found_through_a_cp437_path) {
  struct Case {
    const char* what;
    const char* work_path;  // in velbor.cfg, code page 437
    std::vector<std::string> env;
    const char* shown;  // --show's line of it
  };
  const Case cases[] = {
      {"lower_utf8", "d:\\sf\\w\x94rk", kUtf8, "d:\\sf\\wörk -> "},
      {"upper_cron", "D:\\SF\\W\x99RK", kCron, "D:\\SF\\WORK -> "},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.work_path = c.work_path;
    BoardFixture board(kUsers, config);
    board.dir().MakeDir("board/sf/WÖRK");
    board.dir().WriteFile("board/sf/WÖRK/SFUSERS.DAT", board.UserFile());
    const std::string host_dir = c.env == kCron ? "/board/sf/WORK" : "/board/sf/WÖRK";
    // Before any run there is nothing to undo, and the stop names where it looked.
    const ProgramResult undo =
        RunProgramWith({VELBOR_BINARY, "--undo"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(undo.exit_code, 1) << c.what;
    EXPECT_EQ(undo.errors, "velbor: nothing to undo: no VELBOR.UND in " + board.start_dir() +
                               host_dir + ": no run has changed a record since velbor keeps one\n")
        << c.what;
    const ProgramResult run = RunProgramWith({VELBOR_BINARY, "-q"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    const std::string log = board.dir().ReadText("board/sf/WÖRK/velbor.log");
    EXPECT_EQ(log.substr(log.size() - LoggedLines().size()), LoggedLines()) << c.what;
    const ProgramResult show =
        RunProgramWith({VELBORCF_BINARY, "--show"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(show.exit_code, 0) << c.what << show.errors;
    EXPECT_NE(show.output.find(std::string(c.shown) + board.start_dir() + host_dir + "\n"),
              std::string::npos)
        << c.what << show.output;
    ExpectLocaleText(c.env, show.output, c.what);
  }
}

// velborcf from a script: a path typed with a letter of the code page is stored as its byte, and
// the transcript shows it in the locale. Both runs go side by side (the logo and the farewell
// take their seconds).
TEST(BoardCodePage, velborcf_headless_stores_a_typed_letter_and_shows_it_in_the_locale) {
  TempDir dir;
  for (const char* board : {"utf8", "cron"}) {
    dir.MakeDir(board);
    dir.WriteFile(std::string(board) + "/velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  }
  dir.WriteText("keys", "gd:\\sf\\wörk\nq");
  const std::string script =
      "cd utf8 && LC_ALL=C.UTF-8 \"$0\" <../keys >out 2>&1 & "
      "cd cron && LC_ALL=C \"$0\" <../keys >out 2>&1 & wait";
  const ProgramResult run = RunProgramWith({"/bin/sh", "-c", script, VELBORCF_BINARY}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ConfigRecord expected;
  expected.work_path = "d:\\sf\\w\x94rk";
  for (const auto& [board, shown] :
       {std::pair{"utf8", "SF Work Path:............................. d:\\sf\\wörk\n"},
        std::pair{"cron", "SF Work Path:............................. d:\\sf\\work\n"}}) {
    EXPECT_EQ(dir.ReadFile(std::string(board) + "/velbor.cfg"), ConfigFileBytes(expected)) << board;
    const std::string transcript = dir.ReadText(std::string(board) + "/out");
    EXPECT_NE(transcript.find(shown), std::string::npos) << board << transcript;
    ExpectLocaleText(std::string(board) == "cron" ? kCron : kUtf8, transcript, board);
  }
}

// A work path that leads nowhere: the report names the DOS path, the advice the host's, both in
// the locale's characters.
TEST(BoardCodePage, a_path_not_found_is_told_in_the_locale) {
  struct Case {
    std::vector<std::string> env;
    const char* errors;  // after the start directory in the second line
  };
  const Case cases[] = {
      {kUtf8,
       "velbor: changing to d:\\sf\\wörk: path not found (runtime error 3)\n"
       "velbor: @/board/sf/wörk not found: @/board/sf is the deepest part of it that exists; fix "
       "WorkPath with velborcf (G), or make the directory\n"},
      {kCron,
       "velbor: changing to d:\\sf\\work: path not found (runtime error 3)\n"
       "velbor: @/board/sf/work not found: @/board/sf is the deepest part of it that exists; fix "
       "WorkPath with velborcf (G), or make the directory\n"},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.work_path = "d:\\sf\\w\x94rk";
    BoardFixture board(kUsers, config);
    const ProgramResult run = RunProgramWith({VELBOR_BINARY, "-q"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(run.exit_code, 3);
    std::string expected = c.errors;
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) {
      expected.replace(at, 1, board.start_dir());
    }
    EXPECT_EQ(run.errors, expected) << c.env.front();
    ExpectLocaleText(c.env, run.errors, c.env.front());
  }
}

// --set stores a path as DOS stores it: each character one byte of the code page, counted so
// against the field's room; --show gives it back in the locale.
TEST(BoardCodePage, set_stores_the_code_pages_bytes_and_show_gives_them_back) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* work_path;  // the bytes velbor.cfg gets
    const char* shown;      // in --show under C.UTF-8
  };
  const Case cases[] = {
      {"umlaut", {"--set", "work-path=d:\\sf\\WÖRK"}, "d:\\sf\\W\x99RK", "d:\\sf\\WÖRK -> "},
      // 15 characters, the field's room, of 27 bytes in UTF-8.
      {"full_field",
       {"--set", "work-path=d:\\ÄÄÄÄÄÄÄÄÄÄÄÄ"},
       "d:\\\x8e\x8e\x8e\x8e\x8e\x8e\x8e\x8e\x8e\x8e\x8e\x8e",
       "d:\\ÄÄÄÄÄÄÄÄÄÄÄÄ -> "},
      // Shown as code page 850 has it, and stored as its byte, which 437 has as "¢".
      {"cp850",
       {"--codepage=850", "--set", "work-path=d:\\bjørn"},
       "d:\\bj\x9brn",
       "d:\\bj¢rn -> "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    std::vector<std::string> argv = {VELBORCF_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ProgramResult set = RunProgramWith(argv, dir.path(), {}, kUtf8);
    EXPECT_EQ(set.exit_code, 0) << c.what << set.errors;
    ConfigRecord expected;
    expected.work_path = c.work_path;
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << c.what;
    const ProgramResult show = RunProgramWith({VELBORCF_BINARY, "--show"}, dir.path(), {}, kUtf8);
    EXPECT_NE(show.output.find(c.shown), std::string::npos) << c.what << show.output;
  }
  // With the board's code page named, --show has it back as it was typed.
  TempDir dir;
  ConfigRecord nordic;
  nordic.work_path = "d:\\bj\x9brn";
  dir.WriteFile("velbor.cfg", ConfigFileBytes(nordic));
  const ProgramResult show =
      RunProgramWith({VELBORCF_BINARY, "--codepage=850", "--show"}, dir.path(), {}, kUtf8);
  EXPECT_NE(show.output.find("d:\\bjørn -> "), std::string::npos) << show.output;
}

TEST(BoardCodePage, a_character_the_code_page_lacks_is_refused_and_the_file_left_alone) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    const char* errors;
  };
  const Case cases[] = {
      {"euro",
       kUtf8,
       {"--set", "work-path=d:\\€"},
       "velborcf: work-path: 'd:\\€' has '€', which code page 437 lacks (--codepage chooses "
       "another)\n"},
      {"oslash_437",
       kUtf8,
       {"--set", "data-path=d:\\bjørn"},
       "velborcf: data-path: 'd:\\bjørn' has 'ø', which code page 437 lacks (--codepage "
       "chooses another)\n"},
      {"utf8_bytes_under_c",
       kCron,
       {"--set", "work-path=d:\\WÖRK"},
       "velborcf: work-path: 'd:\\W??RK' has the byte \\xC3, no character of the locale's "
       "ANSI_X3.4-1968 (a UTF-8 locale, e.g. LC_ALL=C.UTF-8, reads UTF-8)\n"},
      {"counted_in_code_page_characters",
       kUtf8,
       {"--set", "work-path=d:\\ÄÄÄÄÄÄÄÄÄÄÄÄÄ"},
       "velborcf: work-path: 'd:\\ÄÄÄÄÄÄÄÄÄÄÄÄÄ' has 16 characters, more than the 15 the field "
       "holds\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::vector<std::uint8_t> before = ConfigFileBytes(ConfigRecord{});
    dir.WriteFile("velbor.cfg", before);
    std::vector<std::string> argv = {VELBORCF_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ProgramResult set = RunProgramWith(argv, dir.path(), {}, c.env);
    EXPECT_EQ(set.exit_code, 65) << c.what;
    EXPECT_EQ(set.errors, c.errors) << c.what;
    ExpectLocaleText(c.env, set.errors, c.what);
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), before) << c.what;
  }
}

TEST(BoardCodePage, an_unknown_code_page_is_a_usage_error_before_anything_is_opened) {
  for (const auto& [program, mode] :
       {std::pair{VELBOR_BINARY, "-n"}, std::pair{VELBORCF_BINARY, "--show"}}) {
    // No such number; no number; a code page of two bytes to a character, which no DOS board
    // stores names in.
    for (const char* number : {"12345", "850x", "932"}) {
      TempDir dir;  // no velbor.cfg: nothing is opened before the code page is known
      const ProgramResult run = RunProgramWith({program, std::string("--codepage=") + number, mode},
                                               dir.path(), {}, kUtf8);
      EXPECT_EQ(run.exit_code, 64) << program << number;
      EXPECT_NE(run.errors.find(std::string("--codepage: '") + number + "'"), std::string::npos)
          << run.errors;
      EXPECT_FALSE(dir.Exists("velbor.cfg"));
    }
  }
}

// The reports that only read: --explain (a name typed in the locale, found case-blind as DOS folds
// the code page's letters; under C, where no such name can be typed, by its number), and the JSON
// of --explain, the dry run and the ratio table, which keeps the names' Unicode under any locale:
// UTF-8 under C.UTF-8, escaped under C. Nothing of the board changes.
TEST(BoardCodePage, the_reports_name_the_users_in_the_locale_and_their_json_in_unicode) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    std::vector<std::string> names;  // as the text shows them, or the JSON's "name"s
    bool json;
  };
  const Case cases[] = {
      {"explain_utf8",
       kUtf8,
       {"--explain", "josé müller", "--explain=åsa öberg"},
       {"Record 0: JOSÉ MÜLLER\n", "Record 1: ÅSA ÖBERG\n"},
       false},
      {"explain_cron",
       kCron,
       {"--explain", "#1", "--explain=#2"},
       {"Record 1: ASA OBERG\n", "Record 2: BJcRN\n"},
       false},
      {"explain_850_utf8",
       kUtf8,
       {"--codepage=850", "--explain", "Bjørn"},
       {"Record 2: BJøRN\n"},
       false},
      {"explain_850_cron",
       kCron,
       {"--codepage=850", "--explain", "#2"},
       {"Record 2: BJoRN\n"},
       false},
      {"explain_json_utf8",
       kUtf8,
       {"--json", "--explain", "JOSÉ MÜLLER", "--explain", "#2"},
       {"JOSÉ MÜLLER", "BJ¢RN"},
       true},
      {"explain_json_cron",
       kCron,
       {"--json", "--explain", "#0", "--explain", "#1"},
       {"JOSÉ MÜLLER", "ÅSA ÖBERG"},
       true},
      {"explain_json_850_cron",
       kCron,
       {"--codepage=850", "--json", "--explain", "#2"},
       {"BJøRN"},
       true},
      {"dry_json_utf8", kUtf8, {"-n", "--json"}, utf8_437, true},
      {"dry_json_cron", kCron, {"-n", "--json"}, utf8_437, true},
      {"dry_json_850_cron", kCron, {"-n", "--json", "--codepage=850"}, utf8_850, true},
      {"table_json_utf8", kUtf8, {"--ratio-table", "--json"}, {}, true},
      {"table_json_cron", kCron, {"--ratio-table", "--json"}, {}, true},
  };
  for (const Case& c : cases) {
    BoardFixture board(kUsers);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    std::vector<std::string> argv = {VELBOR_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const ProgramResult run = RunProgramWith(argv, board.start_dir(), {}, c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    EXPECT_EQ(run.errors, "") << c.what;
    ExpectLocaleText(c.env, run.output, c.what);
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;
    if (!c.json) {
      for (const std::string& line : c.names) {
        EXPECT_NE(run.output.find(line), std::string::npos) << c.what << run.output;
      }
      continue;
    }
    const nlohmann::json document = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << c.what << run.output;
    std::vector<std::string> names;
    NamesIn(document, names);
    EXPECT_EQ(names, c.names) << c.what;
    // The dry run's log lines are the log's, in Unicode.
    for (const nlohmann::json& change : document.value("changes", nlohmann::json::array())) {
      EXPECT_EQ(change["log_line"], change["name"].get<std::string>() + kDowngraded) << c.what;
    }
  }
}

// A name no record has: said as it was typed, in the locale's characters, with why it could be
// none of the board's; the JSON's not_found has it in Unicode.
TEST(BoardCodePage, a_name_no_record_has_is_said_in_the_locale) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    const char* errors;
    const char* not_found;  // with --json
  };
  const Case cases[] = {
      {"lacking_utf8",
       kUtf8,
       {"--explain", "bjørn"},
       "velbor: no user named 'bjørn' in SFUSERS.Dat: it has 'ø', which code page 437 lacks "
       "(--codepage chooses another)\n",
       "bjørn"},
      {"utf8_typed_under_c",
       kCron,
       {"--explain", "josé müller"},
       "velbor: no user named 'jos?? m??ller' in SFUSERS.Dat: it has the byte \\xC3, no character "
       "of the locale's ANSI_X3.4-1968 (a UTF-8 locale, e.g. LC_ALL=C.UTF-8, reads UTF-8; '#N' "
       "names record N)\n",
       "jos?? m??ller"},
      {"control_utf8",
       kUtf8,
       {"--explain", "\x1b[2J"},
       "velbor: no user named '?[2J' in SFUSERS.Dat\n",
       "?[2J"},
  };
  for (const Case& c : cases) {
    BoardFixture board(kUsers);
    for (const bool json : {false, true}) {
      std::vector<std::string> argv = {VELBOR_BINARY};
      argv.insert(argv.end(), c.options.begin(), c.options.end());
      if (json) argv.emplace_back("--json");
      const ProgramResult run = RunProgramWith(argv, board.start_dir(), {}, c.env);
      EXPECT_EQ(run.exit_code, 1) << c.what;
      EXPECT_EQ(run.errors, c.errors) << c.what;
      ExpectLocaleText(c.env, run.output + run.errors, c.what);
      if (!json) continue;
      const nlohmann::json document = nlohmann::json::parse(run.output, nullptr, false);
      ASSERT_FALSE(document.is_discarded()) << c.what << run.output;
      EXPECT_EQ(document["not_found"], nlohmann::json::array({c.not_found})) << c.what;
    }
  }
}

// The morning after: --undo -n and --undo name the users in the locale; the undo file keeps the
// names as the board has them, the log's put-back lines too, and the user file is as before the
// run. A record the sysop changed since is left and named on standard error.
TEST(BoardCodePage, undo_names_the_users_in_the_locale_and_keeps_the_boards_bytes) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"utf8", kUtf8, {}, utf8_437},
      {"cron", kCron, {}, ascii_437},
      {"850_utf8", kUtf8, {"--codepage=850"}, utf8_850},
      {"850_cron", kCron, {"--codepage=850"}, ascii_850},
  };
  for (const Case& c : cases) {
    BoardFixture board(kUsers);
    const std::vector<std::uint8_t> before = board.UserFile();
    const auto velbor = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), VELBOR_BINARY);
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      return RunProgramWith(arguments, board.start_dir(), {}, c.env);
    };
    ASSERT_EQ(velbor({"-q"}).exit_code, 0) << c.what;
    const std::string undo_file = board.dir().ReadText("board/sf/work/VELBOR.UND");
    for (std::size_t n = 0; n < 3; ++n) {
      const std::string line =
          "\r\nchange " + std::to_string(n) + " 30 9 " + kLoggedNames[n] + "\r\n";
      EXPECT_NE(undo_file.find(line), std::string::npos) << c.what << undo_file;
    }
    // The sysop has set BJ¢RN to 12 since.
    std::vector<std::uint8_t> changed = board.UserFile();
    SetLevelInFile(changed, 2, 12);
    board.dir().WriteFile(BoardFixture::kUserFile, changed);

    std::string would;
    std::string put_back;
    for (std::size_t n = 0; n < 2; ++n) {
      const std::string record =
          "SFUSERS.Dat: record " + std::to_string(n) + " (" + c.names[n] + ")";
      would += record + ": 9 would be put back to 30\n";
      put_back += record + ": 9 put back to 30\n";
    }
    const std::string left = "velbor: SFUSERS.Dat: record 2 (" + c.names[2] +
                             "): left at 12: its level was changed since that run set 9\n";
    const TreeSnapshot after_run = SnapshotOf(board.start_dir());
    const ProgramResult dry = velbor({"--undo", "-n"});
    EXPECT_EQ(dry.exit_code, 0) << c.what << dry.errors;
    EXPECT_EQ(dry.output.substr(0, would.size()), would) << c.what;
    EXPECT_EQ(dry.errors, left) << c.what;
    ExpectLocaleText(c.env, dry.output + dry.errors, c.what);
    EXPECT_EQ(SnapshotOf(board.start_dir()), after_run) << c.what;

    const std::string log_before = board.Log();
    const ProgramResult undo = velbor({"--undo"});
    EXPECT_EQ(undo.exit_code, 0) << c.what << undo.errors;
    EXPECT_EQ(undo.output.substr(0, put_back.size()), put_back) << c.what;
    EXPECT_EQ(undo.errors, left) << c.what;
    ExpectLocaleText(c.env, undo.output + undo.errors, c.what);
    std::vector<std::uint8_t> expected = before;
    SetLevelInFile(expected, 2, 12);
    EXPECT_EQ(board.UserFile(), expected) << c.what;
    const std::string upgraded = std::string(kLoggedNames[0]) + " Was Upgraded to a..: 30\r\n" +
                                 kLoggedNames[1] + " Was Upgraded to a..: 30\r\n";
    const std::string log = board.Log();
    ASSERT_GE(log.size(), log_before.size() + upgraded.size()) << c.what;
    EXPECT_EQ(log.substr(log.size() - upgraded.size()), upgraded) << c.what;
    // The undo's own lines keep the names where they were.
    EXPECT_EQ(board.dir().ReadText("board/sf/work/VELBOR.UND").substr(0, undo_file.size()),
              undo_file)
        << c.what;
  }
}

// velborcf on a board whose paths hold code page letters (d:\sfö\work, as the menu stores it, to
// the host's SFÖ/WORK; a data path with 0x9B that leads nowhere): --check's warning and --show's
// JSON in the locale's characters, the JSON's values in Unicode whatever the locale.
TEST(BoardCodePage, velborcf_check_and_json_show_the_paths_in_the_locale) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> options;
    const char* warning;    // --check's line, the start directory as '@'
    const char* unicode;    // the same in --check --json, and the data path's problem in --show's
    const char* data_path;  // --show --json's value of it
  };
  const Case cases[] = {
      {"utf8",
       kUtf8,
       {},
       "<J> Velbor Data File Path is d:\\sfö\\bj¢rn: it leads velbor to no directory: path not "
       "found: no bj¢rn in @/board/SFÖ (runtime error 3)",
       "no bj¢rn in @/board/SFÖ (runtime error 3)",
       "d:\\sfö\\bj¢rn"},
      {"cron",
       kCron,
       {},
       "<J> Velbor Data File Path is d:\\sfo\\bjcrn: it leads velbor to no directory: path not "
       "found: no bjcrn in @/board/SFO (runtime error 3)",
       "no bj¢rn in @/board/SFÖ (runtime error 3)",
       "d:\\sfö\\bj¢rn"},
      {"850_utf8",
       kUtf8,
       {"--codepage=850"},
       "<J> Velbor Data File Path is d:\\sfö\\bjørn: it leads velbor to no directory: path not "
       "found: no bjørn in @/board/SFÖ (runtime error 3)",
       "no bjørn in @/board/SFÖ (runtime error 3)",
       "d:\\sfö\\bjørn"},
      {"850_cron",
       kCron,
       {"--codepage=850"},
       "<J> Velbor Data File Path is d:\\sfo\\bjorn: it leads velbor to no directory: path not "
       "found: no bjorn in @/board/SFO (runtime error 3)",
       "no bjørn in @/board/SFÖ (runtime error 3)",
       "d:\\sfö\\bjørn"},
  };
  const auto with_start = [](std::string text, const std::string& start_dir) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, start_dir);
    return text;
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.work_path = "d:\\sf\x94\\work";
    config.data_path = "d:\\sf\x94\\bj\x9brn";
    BoardFixture board(kUsers, config);
    board.dir().MakeDir("board/SFÖ/WORK");
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const auto velborcf = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), VELBORCF_BINARY);
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      const ProgramResult run = RunProgramWith(arguments, board.start_dir(), {}, c.env);
      ExpectLocaleText(c.env, run.output + run.errors, c.what);
      return run;
    };
    const ProgramResult check = velborcf({"--check"});
    EXPECT_EQ(check.exit_code, 1) << c.what << check.errors;
    EXPECT_EQ(check.output, with_start(c.warning, board.start_dir()) + "\n") << c.what;

    const ProgramResult check_json = velborcf({"--check", "--json"});
    EXPECT_EQ(check_json.exit_code, 1) << c.what << check_json.errors;
    const nlohmann::json warnings = nlohmann::json::parse(check_json.output, nullptr, false);
    ASSERT_FALSE(warnings.is_discarded()) << c.what << check_json.output;
    ASSERT_EQ(warnings["warnings"].size(), 1u) << c.what;
    const std::string text = warnings["warnings"][0]["text"];
    EXPECT_TRUE(text.ends_with(with_start(c.unicode, board.start_dir()))) << c.what << text;
    EXPECT_TRUE(text.find(c.data_path) != std::string::npos) << c.what << text;

    const ProgramResult show = velborcf({"--show", "--json"});
    EXPECT_EQ(show.exit_code, 0) << c.what << show.errors;
    const nlohmann::json shown = nlohmann::json::parse(show.output, nullptr, false);
    ASSERT_FALSE(shown.is_discarded()) << c.what << show.output;
    for (const nlohmann::json& setting : shown["settings"]) {
      if (setting["key"] == "G") {
        EXPECT_EQ(setting["value"], "d:\\sfö\\work") << c.what;
        EXPECT_EQ(setting["host_dir"], board.start_dir() + "/board/SFÖ/WORK") << c.what;
      } else if (setting["key"] == "J") {
        EXPECT_EQ(setting["value"], c.data_path) << c.what;
        EXPECT_TRUE(setting["problem"].get<std::string>().ends_with(
            with_start(c.unicode, board.start_dir())))
            << c.what << setting;
      }
    }
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;

    // --set takes the path typed in the locale into the code page, and warns of it as --check.
    if (c.env == kCron) continue;  // C has no letter above ASCII to type
    const std::vector<std::uint8_t> config_bytes = board.dir().ReadFile("velbor.cfg");
    const ProgramResult set = velborcf({"--set", std::string("data-path=") + c.data_path});
    EXPECT_EQ(set.exit_code, 0) << c.what << set.errors;
    EXPECT_EQ(set.errors, "velborcf: " + with_start(c.warning, board.start_dir()) + "\n") << c.what;
    EXPECT_EQ(board.dir().ReadFile("velbor.cfg"), config_bytes) << c.what;
  }
}

// What the command line gave, said back in a message, is the locale's text too: under C a
// character above ASCII typed in UTF-8 is '?' for each byte, getopt's words included.
TEST(BoardCodePage, the_command_lines_words_are_said_in_the_locale) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> argv;
    int exit_code;
    const char* errors;  // how standard error begins
  };
  const char* velbor = VELBOR_BINARY;
  const char* velborcf = VELBORCF_BINARY;
  const Case cases[] = {
      {"long_utf8", kUtf8, {velbor, "--bögus"}, 64, "velbor: unrecognized option '--bögus'\n"},
      {"long_cron", kCron, {velbor, "--bögus"}, 64, "velbor: unrecognized option '--b??gus'\n"},
      {"short_utf8", kUtf8, {velbor, "-nö"}, 64, "velbor: invalid option -- '?'\n"},
      {"short_cron", kCron, {velbor, "-nö"}, 64, "velbor: invalid option -- '?'\n"},
      {"operand_cron", kCron, {velbor, "josé"}, 64, "velbor: unexpected argument 'jos?\?'\n"},
      {"level_cron",
       kCron,
       {velbor, "-n", "--ratio-level=ö"},
       64,
       "velbor: --ratio-level: '?\?' is not a whole number"},
      {"codepage_cron",
       kCron,
       {velbor, "--codepage=ö", "-n"},
       64,
       "velbor: --codepage: '?\?' is no"},
      {"cf_operand_cron",
       kCron,
       {velborcf, "--show", "jösé"},
       64,
       "velborcf: unexpected argument 'j??s?\?'\n"},
      {"cf_assignment_cron",
       kCron,
       {velborcf, "--set", "wörk"},
       64,
       "velborcf: 'w??rk' is not NAME=VALUE\n"},
      {"cf_setting_cron",
       kCron,
       {velborcf, "--set", "wörk=1"},
       64,
       "velborcf: unknown setting 'w??rk': "},
      {"start_dir_utf8",
       kUtf8,
       {velbor, "-C", "nö-such", "-n"},
       3,
       "velbor: cannot change to 'nö-such' (-C): "},
      {"start_dir_cron",
       kCron,
       {velbor, "-C", "nö-such", "-n"},
       3,
       "velbor: cannot change to 'no-such' (-C): "},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const ProgramResult run = RunProgramWith(c.argv, dir.path(), {}, c.env);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << run.errors;
    EXPECT_TRUE(run.errors.starts_with(c.errors)) << c.what << ": " << run.errors;
    ExpectLocaleText(c.env, run.errors, c.what);
    EXPECT_FALSE(dir.Exists("velbor.cfg")) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
