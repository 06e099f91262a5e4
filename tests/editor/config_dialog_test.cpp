// The create dialog when velbor.cfg does not open: the answers that count as Y and N, the ones
// that ask again, and the file it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/ensure_config_file.hpp"
#include "editor_fixture.hpp"

namespace velbor::test {
namespace {

using namespace velbor::editor;

// The dialog's text-area rows 6-9, columns 6-43.
std::string DialogRow(const EditorHarness& harness, int row) {
  return harness.Text(5 + row, 6, 38);
}

std::string Padded(std::string_view text) {
  return std::string(text) + std::string(38 - text.size(), ' ');
}

TEST_F(EditorTest, answers_that_count_as_yes_make_the_default_file) {
  for (const char* answer : {"y\r", "Y\r", "yes\r", "Yes\r", "yN\r"}) {
    TempDir dir;
    EditorHarness harness(dir.path());
    std::vector<std::uint8_t> file_at_menu;
    const EditorRun run = harness.RunWhole({answer, "q"}, [&](std::size_t step) {
      if (step == 0) file_at_menu = dir.ReadFile("velbor.cfg");
    });
    EXPECT_EQ(run.exit_code, 0) << answer;
    EXPECT_EQ(file_at_menu, ConfigFileBytes(ConfigRecord{})) << answer;
    EXPECT_EQ(dir.ReadFile("velbor.cfg").size(), 53u);
    std::string typed = answer;
    typed.pop_back();
    EXPECT_NE(run.transcript.find(std::string(" Would You like me to make one Y/N? ") + typed +
                                  "\n File Created \n"),
              std::string::npos)
        << run.transcript;
  }
}

TEST_F(EditorTest, dialog_keeps_a_file_that_already_opens) {
  ConfigRecord record;
  record.ratio_level = 4;
  dir_.WriteFile("VELBOR.CFG", ConfigFileBytes(record));
  const EditorRun run = harness_.RunWhole({"q"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript.find("Not Found"), std::string::npos);
  EXPECT_EQ(dir_.ReadFile("VELBOR.CFG"), ConfigFileBytes(record));
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("velbor.cfg")));  // one file, in its own spelling
  // No wait for a dialog: the chime, the editing window growing, the farewell.
  for (long long ms : harness_.clock.sleeps_ms()) EXPECT_NE(ms, 350);
}

TEST_F(EditorTest, other_answers_ask_again_on_the_next_row) {
  std::vector<std::string> rows;
  bool exists_while_asking = true;
  const EditorRun run = harness_.RunWhole({"x\r", " y\r", "y\r", "q"}, [&](std::size_t step) {
    if (step == 1) {
      for (int row = 1; row <= 4; ++row) rows.push_back(DialogRow(harness_, row));
      exists_while_asking = dir_.Exists("velbor.cfg");
    }
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_FALSE(exists_while_asking);
  // " y" fills its row to the edge, so its Enter opens a row of its own, the last one: the window
  // scrolled up.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      Padded(std::string(" Would You like me to make one Y/N? ") + "x"),
                      Padded(std::string(" Would You like me to make one Y/N? ") + " y"),
                      Padded(""), Padded(" Would You like me to make one Y/N? ")}));
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(ConfigRecord{}));
}

TEST_F(EditorTest, empty_answer_takes_one_more_line_before_it_asks_again) {
  std::vector<std::string> rows;
  const EditorRun run = harness_.RunWhole({"\r", "y\r", "y\r", "q"}, [&](std::size_t step) {
    if (step == 1) {
      for (int row = 1; row <= 4; ++row) rows.push_back(DialogRow(harness_, row));
    }
  });
  ASSERT_EQ(run.exit_code, 0);
  // The "y" behind the empty line was dropped with the rest of the answer's line.
  EXPECT_EQ(rows,
            (std::vector<std::string>{Padded(" Velbor.Cfg File Not Found "),
                                      Padded(" Would You like me to make one Y/N? "), Padded("y"),
                                      Padded(" Would You like me to make one Y/N? ")}));
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(ConfigRecord{}));
}

TEST_F(EditorTest, created_file_shows_the_default_values_at_the_first_drawing) {
  std::vector<std::string> values;
  harness_.RunWhole({"y\r", "q"}, [&](std::size_t step) {
    if (step != 0) return;
    for (int row = 2; row <= 11; ++row)
      values.push_back(harness_.Text(AreaRow(row), AreaColumn(51), 10));
  });
  EXPECT_EQ(values, (std::vector<std::string>{
                        "5         ", "10        ", "15        ", "20        ", "25        ",
                        "10        ", "d:\\sf\\work", "9         ", "20        ", "d:\\sf     "}));
}

}  // namespace
}  // namespace velbor::test
