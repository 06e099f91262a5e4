// The board's code page on the host: the built programs on a board whose names and paths hold
// code page 437's letters (and 0x9B, "¢" in 437 and "ø" in 850), under a UTF-8 locale and under
// C as cron runs them. Everything they write for a person is text of the locale (valid UTF-8, or
// ASCII alone), the names right; the board's files keep the code page's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/utf8.hpp"
#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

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

TEST(BoardCodePage, names_reach_the_host_in_the_locale_and_the_log_keeps_the_boards_bytes) {
  const std::vector<std::string> utf8_437 = {"JOSÉ MÜLLER", "ÅSA ÖBERG", "BJ¢RN"};
  const std::vector<std::string> ascii_437 = {"JOSE MULLER", "ASA OBERG", "BJcRN"};
  const std::vector<std::string> utf8_850 = {"JOSÉ MÜLLER", "ÅSA ÖBERG", "BJøRN"};
  const std::vector<std::string> ascii_850 = {"JOSE MULLER", "ASA OBERG", "BJoRN"};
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
    const ProgramResult run = RunProgramWith({VELBOR_BINARY, "-q"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    const std::string log = board.dir().ReadText("board/sf/WÖRK/velbor.log");
    EXPECT_EQ(log.substr(log.size() - LoggedLines().size()), LoggedLines()) << c.what;
    const ProgramResult show =
        RunProgramWith({VELBORCF_BINARY, "--show"}, board.start_dir(), {}, c.env);
    EXPECT_EQ(show.exit_code, 0) << c.what << show.errors;
    const std::string host_dir = c.env == kCron ? "/board/sf/WORK\n" : "/board/sf/WÖRK\n";
    EXPECT_NE(show.output.find(std::string(c.shown) + board.start_dir() + host_dir),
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

}  // namespace
}  // namespace velbor::test
