// The built velborcf with standard input and output not a terminal: keys and lines come from
// standard input, the console's text goes to standard output, the end of the input is Ctrl-Break.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

TEST(VelborcfHeadless, script_sets_the_first_unaffected_level) {
  TempDir dir;
  dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  const ProgramResult run = RunProgram(VELBORCF_BINARY, dir.path(), "a7\nq");

  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  ConfigRecord expected;
  expected.unaffected_level1 = 7;
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected));
  EXPECT_EQ(run.errors, "");
  // One line a menu row.
  EXPECT_NE(run.output.find(" Change Which ?  First Level: 7\n <A> First Unaffected Security "
                            "Level:.......... 7\n <B>"),
            std::string::npos)
      << run.output;

  // The same keys in-process give the same transcript.
  TempDir in_process;
  in_process.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  EditorHarness harness(in_process.path());
  EXPECT_EQ(run.output, harness.RunWhole({"a7\rq"}).transcript);
}

// A cron mail must never show a value other than the one saved: the transcript holds a typed line
// as the screen holds it when Enter ends it, Backspace and Esc taking characters back.
TEST(VelborcfHeadless, transcript_shows_each_typed_value_as_it_was_stored) {
  TempDir dir;
  dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  const std::string long_path(130, 'p');  // past the right edge, past 126 characters
  const ProgramResult run = RunProgram(VELBORCF_BINARY, dir.path(),
                                       "gab\x7f"
                                       "cd\n"
                                       "a12345\x1b"
                                       "99\n"
                                       "j" +
                                           long_path + "\x7f\x7f\n\x1b");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  ConfigRecord stored;
  stored.work_path = "acd";
  stored.unaffected_level1 = 99;
  stored.data_path = long_path.substr(0, 20);
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(stored));
  for (const std::string& line :
       {std::string(" Change Which ?  SF Work Path: acd\n"),
        std::string(" Change Which ?  First Level: 99\n"),
        " Change Which ?  VELBOR Data File Path " + std::string(124, 'p') + "\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "in:\n" << run.output;
  }
}

TEST(VelborcfHeadless, exit_codes_and_files_of_the_ways_it_stops) {
  struct Case {
    const char* what;
    const char* config;  // nullptr: no velbor.cfg
    const char* input;
    int exit_code;
    const char* output_end;
    bool file_afterwards;
    const char* errors;  // on standard error, "DIR" for the directory: where and what to do
  };
  const Case cases[] = {
      {"declined", nullptr, "n\n", 1, "Y/N? n\n Program Halting... \n", false, ""},
      {"empty_file", "", "q", 100, "Runtime error 100 reading velbor.cfg\n", true,
       "velborcf: DIR/velbor.cfg is shorter than 53 bytes: remove it and run velborcf --create\n"},
      {"created_then_input_ends", nullptr, "Yes\r\n", 255, " Change Which ? ^C\n", true, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.config != nullptr) dir.WriteText("velbor.cfg", c.config);
    const ProgramResult run = RunProgram(VELBORCF_BINARY, dir.path(), c.input);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << ": " << run.output;
    EXPECT_TRUE(run.output.ends_with(c.output_end)) << c.what << ": " << run.output;
    EXPECT_EQ(dir.Exists("velbor.cfg"), c.file_afterwards) << c.what;
    std::string errors = c.errors;
    if (const std::size_t at = errors.find("DIR"); at != std::string::npos) {
      errors.replace(at, 3, dir.path());
    }
    EXPECT_EQ(run.errors, errors) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
