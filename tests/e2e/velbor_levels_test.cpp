// The built velbor deciding at other levels than velbor.cfg's: a dry run with --ratio-level,
// --downgrade-level and --upgrade-level foretells the run that velbor.cfg with those levels
// makes, and writes nothing; the ratio table's counts are those of the dry run at each of its
// levels, on a board with every rule's edge; the table as a pipe and a terminal get it; the
// options a run cannot take are usage errors that touch nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "edge_board.hpp"
#include "log_lines.hpp"
#include "support/board_fixture.hpp"
#include "support/doc_screens.hpp"
#include "support/pty_screen.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

// velbor.cfg with other levels than the defaults.
ConfigRecord Levels(std::int16_t ratio, std::int16_t downgrade = 9, std::int16_t upgrade = 20,
                    std::vector<std::int16_t> exempt = {5, 10, 15, 20, 25}) {
  ConfigRecord config;
  config.ratio_level = ratio;
  config.downgrade_level = downgrade;
  config.upgrade_level = upgrade;
  config.unaffected_level1 = exempt[0];
  config.unaffected_level2 = exempt[1];
  config.unaffected_level3 = exempt[2];
  config.unaffected_level4 = exempt[3];
  config.unaffected_level5 = exempt[4];
  return config;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> With(std::vector<std::string> argv, const std::vector<std::string>& more) {
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

TEST(VelborLevels, options_a_run_cannot_take_are_usage_errors_that_touch_nothing) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;  // after "velbor: "
  };
  const Case cases[] = {
      {{"--ratio-level=12"},
       "--ratio-level is only for a dry run (-n), --ratio-table or --explain; a run decides with "
       "velbor.cfg (velborcf --set)"},
      {{"-q", "--downgrade-level=5"},
       "--downgrade-level is only for a dry run (-n), --ratio-table or --explain; a run decides "
       "with velbor.cfg (velborcf --set)"},
      {{"--list", "--upgrade-level", "30"},
       "--upgrade-level is only for a dry run (-n), --ratio-table or --explain; a run decides "
       "with velbor.cfg (velborcf --set)"},
      {{"-n", "--ratio-level=70000"},
       "--ratio-level: '70000' is not a whole number from -32768 to 32767"},
      {{"-n", "--ratio-level=12a"},
       "--ratio-level: '12a' is not a whole number from -32768 to 32767"},
      {{"--ratio-table", "--downgrade-level=$10"},
       "--downgrade-level: '$10' is not a whole number from -32768 to 32767"},
      {{"-n", "--upgrade-level="},
       "--upgrade-level: '' is not a whole number from -32768 to 32767"},
      {{"-n", "--ratio-level= 5"},
       "--ratio-level: ' 5' is not a whole number from -32768 to 32767"},
      {{"-n", "--ratio-level"}, "option '--ratio-level' requires an argument"},
      {{"--ratio-table", "-q"}, "--ratio-table does not go with --quiet"},
      {{"--ratio-table", "--list"}, "--ratio-table does not go with --list"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& argument : c.arguments) what += argument + " ";
    BoardFixture board(kEdgeBoard);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = RunProgramWith(With({VELBOR_BINARY}, c.arguments), board.start_dir());
    EXPECT_EQ(run.exit_code, 64) << what;
    EXPECT_EQ(run.output, "") << what;
    EXPECT_EQ(run.errors,
              std::string("velbor: ") + c.message + "\nTry 'velbor --help' for more information.\n")
        << what;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << what;
  }
}

// The dry run at other levels prints the lines that a run logs once velbor.cfg holds those
// levels, and says which levels it decided with; its own board stays as it was, velbor.cfg too.
TEST(VelborLevels, a_dry_run_at_other_levels_foretells_the_run_with_them_in_velbor_cfg) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    ConfigRecord as_if;             // velbor.cfg of the run the dry run foretells
    std::vector<std::string> told;  // the lines after the summary, before the last
  };
  const Case cases[] = {
      {"ratio_1",
       {"--ratio-level=1"},
       Levels(1),
       {"Decided as if RatioLevel were 1 (velbor.cfg: 10)."}},
      {"ratio_3",
       {"--ratio-level=3"},
       Levels(3),
       {"Decided as if RatioLevel were 3 (velbor.cfg: 10)."}},
      {"ratio_25_last_given",
       {"--ratio-level=7", "--ratio-level=+25"},
       Levels(25),
       {"Decided as if RatioLevel were 25 (velbor.cfg: 10)."}},
      {"ratio_0",
       {"--ratio-level=0"},
       Levels(0),
       {"Decided as if RatioLevel were 0 (velbor.cfg: 10)."}},
      {"ratio_negative",
       {"--ratio-level=-2"},
       Levels(-2),
       {"Decided as if RatioLevel were -2 (velbor.cfg: 10)."}},
      {"ratio_highest",
       {"--ratio-level=32767"},
       Levels(32767),
       {"Decided as if RatioLevel were 32767 (velbor.cfg: 10)."}},
      {"ratio_as_in_velbor_cfg", {"--ratio-level=10"}, Levels(10), {}},
      {"downgrade_to_an_exempt_level",
       {"--downgrade-level=25"},
       Levels(10, 25),
       {"Decided as if DowngradeLevel were 25 (velbor.cfg: 9)."}},
      {"all_three",
       {"-n", "--upgrade-level=-1", "--ratio-level=2", "--downgrade-level=20"},
       Levels(2, 20, -1),
       {"Decided as if RatioLevel were 2 (velbor.cfg: 10).",
        "Decided as if DowngradeLevel were 20 (velbor.cfg: 9).",
        "Decided as if UpgradeLevel were -1 (velbor.cfg: 20)."}},
  };
  for (const Case& c : cases) {
    BoardFixture dry_board(kEdgeBoard);
    const TreeSnapshot before = SnapshotOf(dry_board.start_dir());
    const ProgramResult dry =
        RunProgramWith(With({VELBOR_BINARY, "-n"}, c.options), dry_board.start_dir());
    EXPECT_EQ(dry.exit_code, 0) << c.what << dry.errors;
    EXPECT_EQ(dry.errors, "") << c.what;
    EXPECT_EQ(SnapshotOf(dry_board.start_dir()), before) << c.what;

    BoardFixture run_board(kEdgeBoard, c.as_if);
    const ProgramResult run = RunProgramWith({VELBOR_BINARY, "-q"}, run_board.start_dir());
    ASSERT_EQ(run.exit_code, 0) << c.what << run.errors;
    const std::vector<std::string> logged = Lines(LinesOfLastRun(run_board.Log()));

    // The change lines, the summary, the levels it decided with, and that it wrote nothing.
    const std::vector<std::string> printed = Lines(dry.output);
    ASSERT_EQ(printed.size(), logged.size() + 2 + c.told.size()) << c.what << dry.output;
    EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + logged.size()), logged)
        << c.what;
    EXPECT_TRUE(printed[logged.size()].starts_with("15 users checked: ")) << c.what;
    EXPECT_EQ(std::vector<std::string>(printed.end() - 1 - c.told.size(), printed.end() - 1),
              c.told)
        << c.what;
    EXPECT_EQ(printed.back(), "Dry run: nothing was written.") << c.what;
  }
}

struct Counts {
  int downgraded = -1;
  int upgraded = -1;
  friend bool operator==(const Counts&, const Counts&) = default;
};

// What `velbor -n` says a run would do: its summary line's counts.
Counts DryRunCounts(const std::string& output) {
  Counts counts;
  for (const std::string& line : Lines(output)) {
    unsigned long long checked = 0, in_use = 0, already = 0;
    int level = 0;
    if (std::sscanf(line.c_str(),
                    "%llu users checked: %d would be downgraded, %d upgraded, %llu in use",
                    &checked, &counts.downgraded, &counts.upgraded, &in_use) == 4 ||
        std::sscanf(line.c_str(),
                    "%llu users checked: %d would be downgraded, %llu of them already at %d, %d "
                    "upgraded, %llu in use",
                    &checked, &counts.downgraded, &already, &level, &counts.upgraded,
                    &in_use) == 6) {
      return counts;
    }
  }
  return Counts{};
}

struct TableRow {
  bool marked = false;
  int level = 0;
  Counts counts;
};

// The table's rows: "> " or "  " then the level, the two counts and the bar.
std::vector<TableRow> RowsOf(const std::string& table) {
  std::vector<TableRow> rows;
  for (const std::string& line : Lines(table)) {
    TableRow row;
    char mark = 0;
    if (line.size() >= 29 && std::sscanf(line.c_str(), "%c%d %d %d", &mark, &row.level,
                                         &row.counts.downgraded, &row.counts.upgraded) == 4) {
      row.marked = mark == '>';
      rows.push_back(row);
    }
  }
  return rows;
}

// At every level of the table the counts are those the dry run at that level prints: the same
// rule, for every edge of it, at the levels of velbor.cfg and at those the options give.
TEST(RatioTable, counts_agree_with_a_dry_run_at_each_of_its_levels) {
  struct Case {
    const char* what;
    ConfigRecord config;
    std::vector<std::string> options;  // given to the table and to each dry run alike
    int marked;                        // the ratio level marked
    int every_level_to;                // the table has every level from 1 to this one
  };
  const Case cases[] = {
      {"defaults", Levels(10), {}, 10, 20},
      {"downgrade_level_exempt_and_0_exempt", Levels(3, 9, 20, {5, 9, 0, 20, 25}), {}, 3, 6},
      {"downgrade_to_an_exempt_level_upgrade_below_it", Levels(0, 20, 9), {}, 0, 2},
      {"negative_ratio_level", Levels(-3), {}, -3, 2},
      {"rows_in_steps", Levels(100), {}, 100, 1},
      {"levels_given",
       Levels(10),
       {"--ratio-level=4", "--downgrade-level=25", "--upgrade-level=5"},
       4,
       8},
  };
  for (const Case& c : cases) {
    BoardFixture board(kEdgeBoard, c.config);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult table =
        RunProgramWith(With({VELBOR_BINARY, "--ratio-table"}, c.options), board.start_dir());
    ASSERT_EQ(table.exit_code, 0) << c.what << table.errors;
    EXPECT_EQ(table.errors, "") << c.what;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;
    for (const std::string& line : Lines(table.output)) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(table.output.ends_with("\nDry run: nothing was written.\n")) << table.output;

    const std::vector<TableRow> rows = RowsOf(table.output);
    ASSERT_GE(rows.size(), 3u) << c.what << table.output;
    int marked = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TableRow& row = rows[i];
      if (i > 0) {
        EXPECT_LT(rows[i - 1].level, row.level) << c.what;
      }
      if (row.marked) ++marked;
      EXPECT_EQ(row.marked, row.level == c.marked) << c.what << " " << row.level;
      const ProgramResult dry = RunProgramWith(With(With({VELBOR_BINARY, "-n"}, c.options),
                                                    {"--ratio-level=" + std::to_string(row.level)}),
                                               board.start_dir());
      EXPECT_EQ(row.counts, DryRunCounts(dry.output)) << c.what << " at " << row.level << "\n"
                                                      << dry.output;
    }
    EXPECT_EQ(marked, 1) << c.what;
    for (int level = 1; level <= c.every_level_to; ++level) {
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                              [&](const TableRow& row) { return row.level == level; }))
          << c.what << " lacks " << level;
    }
    // Up to where nothing changes any more: the Huge user is above every level.
    EXPECT_EQ(rows.back().level, 32767) << c.what;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;
  }
}

// What a pipe, a file or a mail gets: plain text, the bars of '#', the longest 40 wide.
TEST(RatioTable, plain_text_as_a_pipe_gets_it) {
  BoardFixture board(
      {{"Within", 30, 1, 1}, {"Three", 30, 1, 3}, {"Back At Two", 9, 1, 2}, {"Thirty", 30, 1, 30}},
      Levels(2));
  const ProgramResult table = RunProgramWith({VELBOR_BINARY, "--ratio-table"}, board.start_dir());
  EXPECT_EQ(table.exit_code, 0) << table.errors;
  // 3 of the 3 downgraded at level 1 fill 40 columns, 2 of them 27, 1 of them 13.
  EXPECT_EQ(table.output, R"(Ratio table of 4 users: downgraded to 9, upgraded to 20
  level  downgraded  upgraded
      1           3         0  ########################################
>     2           2         1  ###########################
      3           1         1  #############
      4           1         1  #############
      5           1         1  #############
      6           1         1  #############
      8           1         1  #############
     10           1         1  #############
     15           1         1  #############
     20           1         1  #############
     30           0         1
> RatioLevel 2 (velbor.cfg)
Dry run: nothing was written.
)");
}

// --json: one document with the facts of the text. The dry run's changes are its lines, with
// the record, the kind and both levels; its tally the summary's; the table's rows the text's rows.
TEST(VelborJson, the_dry_run_and_the_table_as_json_have_the_facts_of_their_text) {
  BoardFixture board(kEdgeBoard, Levels(10));
  const TreeSnapshot before = SnapshotOf(board.start_dir());
  for (const std::vector<std::string>& levels :
       {std::vector<std::string>{}, std::vector<std::string>{"--ratio-level=3"}}) {
    const std::string what = levels.empty() ? "velbor.cfg's levels" : levels[0];
    const ProgramResult text =
        RunProgramWith(With({VELBOR_BINARY, "-n"}, levels), board.start_dir());
    const ProgramResult json =
        RunProgramWith(With({VELBOR_BINARY, "-n", "--json"}, levels), board.start_dir());
    ASSERT_EQ(json.exit_code, 0) << what << json.errors;
    const nlohmann::json dry = nlohmann::json::parse(json.output);
    std::vector<std::string> lines = Lines(text.output);
    std::vector<std::string> told;
    for (const nlohmann::json& change : dry["changes"]) {
      told.push_back(change["log_line"]);
      const int n = change["record"];
      EXPECT_EQ(change["name"], kEdgeBoard[n].name) << what;
      EXPECT_EQ(change["level_before"], kEdgeBoard[n].level) << what;
      EXPECT_EQ(told.back(), kEdgeBoard[n].name +
                                 (change["change"] == "downgrade" ? " Was Downgraded to a..: "
                                                                  : " Was Upgraded to a..: ") +
                                 std::to_string(change["new_level"].get<int>()))
          << what;
    }
    ASSERT_GT(lines.size(), told.size()) << what;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + told.size()), told) << what;
    const nlohmann::json& tally = dry["tally"];
    std::string summary = std::to_string(tally["checked"].get<int>()) +
                          " users checked: " + std::to_string(tally["downgraded"].get<int>()) +
                          " would be downgraded, ";
    if (tally["already_at_downgrade_level"] != 0) {
      summary += std::to_string(tally["already_at_downgrade_level"].get<int>()) +
                 " of them already at 9, ";
    }
    summary += std::to_string(tally["upgraded"].get<int>()) + " upgraded, " +
               std::to_string(tally["in_use"].get<int>()) + " in use";
    EXPECT_EQ(lines[told.size()], summary) << what;
    EXPECT_EQ(dry["levels"]["ratio_level"], levels.empty() ? 10 : 3) << what;
    EXPECT_EQ(dry["levels"]["velbor_cfg"]["ratio_level"], 10) << what;
    EXPECT_EQ(dry["written"], false) << what;

    const ProgramResult table_text =
        RunProgramWith(With({VELBOR_BINARY, "--ratio-table"}, levels), board.start_dir());
    const ProgramResult table_json =
        RunProgramWith(With({VELBOR_BINARY, "--ratio-table", "--json"}, levels), board.start_dir());
    ASSERT_EQ(table_json.exit_code, 0) << what << table_json.errors;
    const nlohmann::json table = nlohmann::json::parse(table_json.output);
    EXPECT_EQ(table["users"], kEdgeBoard.size()) << what;
    const std::vector<TableRow> rows = RowsOf(table_text.output);
    ASSERT_EQ(table["rows"].size(), rows.size()) << what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& row = table["rows"][i];
      EXPECT_EQ(row["ratio_level"], rows[i].level) << what;
      EXPECT_EQ(row["downgraded"], rows[i].counts.downgraded) << what;
      EXPECT_EQ(row["upgraded"], rows[i].counts.upgraded) << what;
      EXPECT_EQ(row["decided_with"], rows[i].marked) << what;
    }
  }
  EXPECT_EQ(SnapshotOf(board.start_dir()), before);
}

// The summary of a dry run counts apart the downgrades of users already at the level decided
// with, which a downgrade level given as an option moves.
TEST(VelborJson, the_summary_counts_users_already_at_the_downgrade_level_apart) {
  BoardFixture board(
      {{"Again", 9, 1, 40}, {"Also Again", 9, 1, 50}, {"New", 30, 1, 40}, {"At 30", 30, 1, 1}});
  const ProgramResult at_9 = RunProgramWith({VELBOR_BINARY, "-n"}, board.start_dir());
  EXPECT_EQ(Lines(at_9.output)[3],
            "4 users checked: 3 would be downgraded, 2 of them already at 9, 0 upgraded, 0 in use");
  const ProgramResult at_30 =
      RunProgramWith({VELBOR_BINARY, "-n", "--downgrade-level=30"}, board.start_dir());
  EXPECT_EQ(
      Lines(at_30.output)[4],  // behind the upgrade of "At 30"
      "4 users checked: 3 would be downgraded, 1 of them already at 30, 1 upgraded, 0 in use");
}

// On a terminal the bars are block characters, to an eighth of a column, and the table fits the
// terminal's 80 columns.
TEST(RatioTable, on_a_terminal_the_bars_are_block_characters) {
  BoardFixture board(
      {{"Within", 30, 1, 1}, {"Three", 30, 1, 3}, {"Back At Two", 9, 1, 2}, {"Thirty", 30, 1, 30}},
      Levels(2));
  PtyProgram program;
  program.argv = {VELBOR_BINARY, "--ratio-table"};
  program.cwd = board.start_dir();
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_EQ(status->code, 0);
  std::string full;
  for (int i = 0; i < 40; ++i) full += "\u2588";
  const auto padded = [](std::string text, int cells) {
    return text + std::string(static_cast<std::size_t>(80 - cells), ' ');
  };
  // 3 of 3: 40 columns; 2 of 3: 26 and five eighths; 1 of 3: 13 and three eighths.
  EXPECT_EQ(pty.screen().RowText(3), padded("      1           3         0  " + full, 71));
  std::string two, one;
  for (int i = 0; i < 26; ++i) two += "\u2588";
  for (int i = 0; i < 13; ++i) one += "\u2588";
  EXPECT_EQ(pty.screen().RowText(4),
            padded(">     2           2         1  " + two + "\u258B", 58));
  EXPECT_EQ(pty.screen().RowText(5),
            padded("      3           1         1  " + one + "\u258D", 45));
  EXPECT_FALSE(pty.screen().Contains("#")) << pty.screen().Dump();
  EXPECT_TRUE(pty.screen().Contains("Dry run: nothing was written.")) << pty.screen().Dump();
}

// The README shows the table as a terminal shows it, the manual page as a pipe gets it, both on
// the demo board: what velbor prints there.
TEST(RatioTable, the_readme_and_the_manual_page_show_what_it_prints_on_the_demo_board) {
  const TempDir scratch;
  const std::string board = scratch.Join("demo-board");
  ASSERT_EQ(RunProgramWith({MAKE_DEMO_BOARD_BINARY, board}, "/").exit_code, 0);

  const ProgramResult piped = RunProgramWith({VELBOR_BINARY, "--ratio-table"}, board);
  ASSERT_EQ(piped.exit_code, 0) << piped.errors;
  std::string manual =
      LinesAfter(SourceText("docs/man/velbor.1"), "$ velbor \\-\\-ratio\\-table\n", ".EE", 0);
  EXPECT_EQ(manual, piped.output);

  PtyProgram program;
  program.argv = {VELBOR_BINARY, "--ratio-table"};
  program.cwd = board;
  program.rows = 40;  // the whole table, none of it scrolled away
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_EQ(status->code, 0);
  std::string shown;
  for (int row = 1; row <= 40; ++row) {
    std::string text = pty.screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) shown += text + "\n";
  }
  EXPECT_EQ(LinesAfter(SourceText("README.md"), "    $ velbor --ratio-table\n", "", 4), shown);
}

}  // namespace
}  // namespace velbor::test
