// The menu loop on a velbor.cfg on disk: what each entry stores and shows, the saves after every
// entry, the redraws, and the keys that do nothing.
#include "editor/edit_menu.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "editor_fixture.hpp"
#include "support/case_name.hpp"

namespace velbor::test {
namespace {

using namespace velbor::editor;

// One row of the table behind MenuEntry: change, applied to a default ConfigRecord, gives the
// record the file must hold once the keys are used up.
struct EntryCase {
  const char* name;
  std::string keys;  // the menu key and what is typed, Enter included
  std::function<void(ConfigRecord&)> change;
  int row;  // the menu row that shows the value
  std::string shown;
};

class MenuEntry : public EditorTest, public ::testing::WithParamInterface<EntryCase> {};

// RunWhole calls the lambda when the keys of a step are used up and the editor asks for another.
// At step 0 the entry is finished and the menu waits, so a record written only on quitting would
// fail; q ends the run without a further call.
TEST_P(MenuEntry, stores_the_field_saves_the_record_and_shows_the_value) {
  WriteConfig();
  std::vector<std::uint8_t> saved;
  std::string row_text;
  const EditorRun run = harness_.RunWhole({GetParam().keys, "q"}, [&](std::size_t step) {
    if (step != 0) return;
    saved = ConfigOnDisk();
    row_text = AreaText(GetParam().row);
  });
  ASSERT_EQ(run.exit_code, 0) << run.transcript;
  ConfigRecord expected;
  GetParam().change(expected);
  EXPECT_EQ(saved, ConfigFileBytes(expected));
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(expected));
  const std::string label(kMenuLabels[GetParam().row - 2]);
  // Values start at offset 50 of the 67 columns, so "25" is followed by 15 blanks and a value of
  // 17 characters by none. A longer shown would make the unsigned count wrap.
  EXPECT_EQ(row_text, "  " + label + GetParam().shown +
                          std::string(67 - 2 - label.size() - GetParam().shown.size(), ' '));
}

// The a picks the entry and is not part of the line, so 125 blanks and the 5 make 126 characters;
// the three nines no longer fit and the number read is 5.
const std::string k125Blanks(125, ' ');

// Levels keep the low 16 bits as a signed number: 70000 - 65536 = 4464, 40000 - 65536 = -25536,
// and 65535 becomes -1. A number ends at a blank, so "25 users" is 25, and $ starts hex. Two
// backspaces turn 123 into 1, and the 4 makes it 14. Paths are cut when stored, to 15 and 20
// characters, but the menu row has room for 17: the data path saved as D:\0123456789abcdefg is
// shown without its last three characters.
INSTANTIATE_TEST_SUITE_P(
    InputRules, MenuEntry,
    ::testing::Values(
        EntryCase{"number_then_words", "a25 users\r",
                  [](ConfigRecord& r) { r.unaffected_level1 = 25; }, 2, "25"},
        EntryCase{"hex", "b$10\r", [](ConfigRecord& r) { r.unaffected_level2 = 16; }, 3, "16"},
        EntryCase{"low_16_bits_of_70000", "f70000\r", [](ConfigRecord& r) { r.ratio_level = 4464; },
                  7, "4464"},
        EntryCase{"40000_as_negative", "h40000\r",
                  [](ConfigRecord& r) { r.downgrade_level = -25536; }, 9, "-25536"},
        EntryCase{"65535_as_minus_one", "i65535\r", [](ConfigRecord& r) { r.upgrade_level = -1; },
                  10, "-1"},
        EntryCase{"lower_and_upper_case_keys", "C-3\r",
                  [](ConfigRecord& r) { r.unaffected_level3 = -3; }, 4, "-3"},
        EntryCase{"empty_line_then_a_number", "d\r7\r",
                  [](ConfigRecord& r) { r.unaffected_level4 = 7; }, 5, "7"},
        EntryCase{"esc_erases_what_was_typed",
                  "e12\x1b"
                  "34\r",
                  [](ConfigRecord& r) { r.unaffected_level5 = 34; }, 6, "34"},
        EntryCase{"backspace_erases_the_last", "a123\b\b4\r",
                  [](ConfigRecord& r) { r.unaffected_level1 = 14; }, 2, "14"},
        EntryCase{"line_stops_at_126_characters", "a" + k125Blanks + "5999\r",
                  [](ConfigRecord& r) { r.unaffected_level1 = 5; }, 2, "5"},
        EntryCase{"work_path_cut_to_15", "gabcdefghijklmnopqrst\r",
                  [](ConfigRecord& r) { r.work_path = "abcdefghijklmno"; }, 8, "abcdefghijklmno"},
        EntryCase{"data_path_cut_to_20_and_shown_to_the_edge",
                  "j" + std::string("D:\\0123456789abcdefghijklmnopq") + "\r",
                  [](ConfigRecord& r) { r.data_path = "D:\\0123456789abcdefg"; }, 11,
                  "D:\\0123456789abcd"},
        EntryCase{"data_path_of_17_fits", "jD:\\0123456789abcd\r",
                  [](ConfigRecord& r) { r.data_path = "D:\\0123456789abcd"; }, 11,
                  "D:\\0123456789abcd"},
        EntryCase{"empty_path", "g\r", [](ConfigRecord& r) { r.work_path = ""; }, 8, ""},
        EntryCase{"path_keeps_its_blanks", "j  e:\\x y  \r",
                  [](ConfigRecord& r) { r.data_path = "  e:\\x y  "; }, 11, "  e:\\x y  "}),
    CaseName());

TEST_F(EditorTest, every_entry_is_in_the_file_before_the_next_key) {
  WriteConfig();
  const std::vector<std::string> entries = {"a1\r", "g\\w\r", "j\r", "i-9\r"};
  std::vector<std::function<void(ConfigRecord&)>> changes = {
      [](ConfigRecord& r) { r.unaffected_level1 = 1; },
      [](ConfigRecord& r) { r.work_path = "\\w"; },
      [](ConfigRecord& r) { r.data_path = ""; },
      [](ConfigRecord& r) { r.upgrade_level = -9; },
  };
  std::vector<std::string> steps = entries;
  steps.push_back("\x1b");
  // Carried from one step to the next: after entry 2 the file must hold level 1, the path \w and
  // the empty data path together, so an entry that wrote back old values would show.
  ConfigRecord expected;
  const EditorRun run = harness_.RunWhole(steps, [&](std::size_t step) {
    if (step >= changes.size()) return;
    changes[step](expected);
    EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(expected)) << "after entry " << step;
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(expected));
}

// A save that truncated the file, or wrote it anew from the record alone, would lose the four
// extra bytes.
TEST_F(EditorTest, bytes_behind_the_record_stay_when_it_is_saved) {
  std::vector<std::uint8_t> bytes = ConfigFileBytes(ConfigRecord{});
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  dir_.WriteFile("VELBOR.CFG", bytes);
  ASSERT_EQ(harness_.RunWhole({"f3\rq"}).exit_code, 0);
  // The ratio level starts at offset 10, behind five levels of two bytes, low byte first. Changing
  // that one byte from 10 to 3 is enough because the high byte is 0 for both.
  bytes[10] = 3;
  EXPECT_EQ(dir_.ReadFile("VELBOR.CFG"), bytes);
}

TEST_F(EditorTest, non_number_keeps_the_field_marks_the_line_and_asks_again_on_the_next_row) {
  WriteConfig();
  std::vector<std::string> rows;
  std::vector<std::uint8_t> saved;
  std::pair<int, int> cursor;
  // The rejected line is a step of its own, so the lambda sees the screen and the file while the
  // second prompt waits; the 8 comes after that.
  const EditorRun run = harness_.RunWhole({"a12a\r", "8\rq"}, [&](std::size_t step) {
    if (step != 0) return;
    rows = {AreaText(14), AreaText(15)};
    saved = ConfigOnDisk();
    cursor = {harness_.console.WhereX(), harness_.console.WhereY()};
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(rows[0], "   Change Which ?  First Level: 12a Invalid Number " + std::string(16, ' '));
  EXPECT_EQ(rows[1], " First Level: " + std::string(53, ' '));
  EXPECT_EQ(cursor, std::make_pair(15, 15));
  EXPECT_EQ(saved, ConfigFileBytes(ConfigRecord{}));  // nothing written before a number came
  ConfigRecord expected;
  expected.unaffected_level1 = 8;
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(expected));
}

// 4294967296 is 2 to the power 32 and is refused, whereas 70000 is accepted and cut to 16 bits. $
// and - have no digit behind them, and 12a and $1g end in a letter that is no digit of their base.
TEST_F(EditorTest, every_kind_of_non_number_is_asked_again) {
  for (const char* typed : {"abc", "12a", "4294967296", "$", "-", "$1g"}) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    EditorHarness harness(dir.path());
    const EditorRun run = harness.RunWhole({std::string("b") + typed + "\r", "-2\rq"});
    EXPECT_EQ(run.exit_code, 0) << typed;
    ConfigRecord expected;
    expected.unaffected_level2 = -2;
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << typed;
    EXPECT_NE(run.transcript.find(typed + std::string("\n Invalid Number \n Second Level: ")),
              std::string::npos)
        << run.transcript;
  }
}

// Unlike a wrong number, an empty line brings no second prompt: the cursor waits in column 1 of
// the next row, where the 12 is then accepted.
TEST_F(EditorTest, enter_alone_at_a_number_prompt_waits_on_the_next_row_without_a_prompt) {
  WriteConfig();
  std::string row15;
  std::pair<int, int> cursor;
  const EditorRun run = harness_.RunWhole({"h\r", "12\rq"}, [&](std::size_t step) {
    if (step != 0) return;
    row15 = AreaText(15);
    cursor = {harness_.console.WhereX(), harness_.console.WhereY()};
  });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(row15, std::string(67, ' '));
  EXPECT_EQ(cursor, std::make_pair(1, 15));
  ConfigRecord expected;
  expected.downgrade_level = 12;
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(expected));
}

TEST_F(EditorTest, function_cursor_and_alt_keys_read_the_file_again_and_redraw) {
  WriteConfig();
  ConfigRecord changed;
  changed.ratio_level = 99;
  changed.data_path = "x:\\elsewhere";
  std::vector<std::string> ratio_rows;
  // A function, cursor or Alt key arrives as a zero byte and a second byte. The length 2 is given
  // because a string built from the literal alone would end at the zero.
  const EditorRun run = harness_.RunWhole(
      {"", std::string("\0;", 2), std::string("\0H", 2), std::string("\0-", 2), "q"},
      [&](std::size_t step) {
        // Sampled before the file is changed, so step 0 still shows the defaults; 99 can appear
        // later only if a key made the editor read the file again.
        ratio_rows.push_back(AreaText(7).substr(50, 4) + "|" + AreaText(11).substr(50, 12));
        if (step == 0) WriteConfig(changed);  // another program changes the file meanwhile
      });
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(ratio_rows, (std::vector<std::string>{"10  |d:\\sf       ", "99  |x:\\elsewhere",
                                                  "99  |x:\\elsewhere", "99  |x:\\elsewhere"}));
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(changed));  // a dropped key writes nothing
}

TEST_F(EditorTest, keys_outside_the_menu_change_nothing_on_screen) {
  WriteConfig();
  std::vector<CellGrid> grids;
  std::vector<std::pair<int, int>> cursors;
  // @ and [ are the characters next to A and Z, and k follows j, the last entry key, so the ends
  // of the letter ranges are tried as well.
  const EditorRun run = harness_.RunWhole({"", "19 \rkKz!\b\t@[", "q"}, [&](std::size_t) {
    grids.push_back(harness_.grid);
    cursors.push_back({harness_.console.CursorColumn(), harness_.console.CursorRow()});
  });
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_TRUE(SameScreen(grids[1], grids[0])) << ScreenText(grids[1]);
  EXPECT_EQ(cursors[1], cursors[0]);
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(ConfigRecord{}));
}

TEST_F(EditorTest, q_and_esc_quit_at_once) {
  for (const char* key : {"q", "Q", "\x1b"}) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    EditorHarness harness(dir.path());
    int waits = 0;
    const EditorRun run = harness.RunWhole({key}, [&](std::size_t) { ++waits; });
    EXPECT_EQ(run.exit_code, 0) << key;
    EXPECT_EQ(waits, 0) << key;  // no key asked for after the quit key
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(ConfigRecord{}));
  }
}

// The row has 17 columns for the value, so character 18 is the first that could spill onto the
// Quit row below.
TEST_F(EditorTest, paths_of_18_to_20_characters_stop_at_the_edge_and_quit_stays_whole) {
  for (const std::string path : {"123456789012345678", "12345678901234567890"}) {
    TempDir dir;
    ConfigRecord record;
    record.data_path = path;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(record));
    EditorHarness harness(dir.path());
    std::string row11, row12;
    // With no keys at all the run ends as by Ctrl-Break once the samples are taken, so its exit
    // code is not looked at.
    harness.RunWhole({""}, [&](std::size_t) {
      row11 = harness.Text(AreaRow(11), AreaColumn(51), 17);
      row12 = harness.Text(AreaRow(12), kAreaLeft, 13);
    });
    EXPECT_EQ(row11, path.substr(0, 17));
    EXPECT_EQ(row12, "   <Q> Quit  ");
  }
}

TEST_F(EditorTest, control_bytes_in_a_path_show_as_glyphs) {
  ConfigRecord record;
  // The literal is split because a hex escape takes every hex digit that follows: \x0db would be
  // read as one character.
  record.work_path =
      "a\x07\x08\x0a\x0d"
      "b";
  WriteConfig(record);
  std::string shown;
  harness_.RunWhole({""},
                    [&](std::size_t) { shown = harness_.Text(AreaRow(8), AreaColumn(51), 7); });
  EXPECT_EQ(shown,
            "a\x07\x08\x0a\x0d"
            "b ");
}

}  // namespace
}  // namespace velbor::test
