// The built velbor's --explain on boards on disk: at every edge of the rules the rule in words and
// the ratio level at which another rule decides, held to what a dry run at those levels does;
// names matched as the board matches them, every match shown, a lookup without one said and
// ended with 1; the JSON with the facts of the text; nothing written, no log made.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "edge_board.hpp"
#include "support/board_fixture.hpp"
#include "support/doc_screens.hpp"
#include "support/peer_process.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

std::vector<std::string> Explain(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VELBOR_BINARY);
  return arguments;
}

// '#0' to '#14': every record of the edge board.
std::vector<std::string> EveryRecord() {
  std::vector<std::string> arguments;
  for (std::size_t n = 0; n < kEdgeBoard.size(); ++n) {
    arguments.push_back("--explain");
    arguments.push_back("#" + std::to_string(n));
  }
  return arguments;
}

// At velbor.cfg's defaults: ratio level 10, exempt 5, 10, 15, 20, 25, downgrade to 9, upgrade
// to 20. Each record's lines after "Record N: name".
const char* const kAtDefaults[] = {
    "  level 10, uploads 1, downloads 500: ratio 500\n"
    "  rule at ratio level 10: unaffected level 10: left alone\n"
    "  no ratio level decides otherwise\n",
    "  level 30, uploads 2, downloads 20: ratio 10\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 9 down: above the limit 9: downgraded to 9\n",
    "  level 30, uploads 2, downloads 21: ratio 10.5\n"
    "  rule at ratio level 10: above the limit 10: downgraded to 9\n"
    "  from ratio level 11 up: within the limit: left alone\n",
    "  level 9, uploads 1, downloads 40: ratio 40\n"
    "  rule at ratio level 10: above the limit 10: downgraded to 9, already at 9\n"
    "  from ratio level 40 up: at the downgrade level and within the limit: upgraded to 20\n",
    "  level 9, uploads 4, downloads 8: ratio 2\n"
    "  rule at ratio level 10: at the downgrade level and within the limit: upgraded to 20\n"
    "  from ratio level 1 down: above the limit 1: downgraded to 9, already at 9\n",
    "  level 30, uploads 0, downloads 25: ratio 25 (0 uploads counted as 1)\n"
    "  rule at ratio level 10: above the limit 10: downgraded to 9\n"
    "  from ratio level 25 up: within the limit: left alone\n",
    "  level 30, uploads 0, downloads 0: ratio 1 (0 uploads and 0 downloads counted as 1)\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 0 down: above the limit 0: downgraded to 9\n",
    "  level 30, uploads 4, downloads 0: ratio 0.25 (0 downloads counted as 1)\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 0 down: above the limit 0: downgraded to 9\n",
    "  level 30, uploads -5, downloads 10: ratio -2\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level -3 down: above the limit -3: downgraded to 9\n",
    "  level 30, uploads -4, downloads -8: ratio 2\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 1 down: above the limit 1: downgraded to 9\n",
    "  level 30, uploads 1, downloads 2147483647: ratio 2147483647\n"
    "  rule at ratio level 10: above the limit 10: downgraded to 9\n"
    "  no ratio level decides otherwise\n",
    "  level 30, uploads 3, downloads 10: ratio 3.3333333333333335\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 3 down: above the limit 3: downgraded to 9\n",
    "  level 0, uploads 1, downloads 5: ratio 5\n"
    "  rule at ratio level 10: within the limit: left alone\n"
    "  from ratio level 4 down: above the limit 4: downgraded to 9\n",
    "  level 20, uploads 1, downloads 30: ratio 30\n"
    "  rule at ratio level 10: unaffected level 20: left alone\n"
    "  no ratio level decides otherwise\n",
    "  level 25, uploads 1, downloads 12: ratio 12\n"
    "  rule at ratio level 10: unaffected level 25: left alone\n"
    "  no ratio level decides otherwise\n",
};

std::string ExpectedAtDefaults() {
  std::string text;
  for (std::size_t n = 0; n < kEdgeBoard.size(); ++n) {
    if (n != 0) text += "\n";
    text += "Record " + std::to_string(n) + ": " + kEdgeBoard[n].name + "\n" + kAtDefaults[n];
  }
  return text;
}

TEST(VelborExplain, says_the_rule_and_the_turn_at_every_edge_and_writes_nothing) {
  BoardFixture board(kEdgeBoard);
  const TreeSnapshot before = SnapshotOf(board.start_dir());
  const ProgramResult run = RunProgramWith(Explain(EveryRecord()), board.start_dir());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, ExpectedAtDefaults());
  EXPECT_EQ(SnapshotOf(board.start_dir()), before);  // no log made either
}

// The level options as a dry run takes them: a downgrade level that is exempt turns the upgrade
// on for the exempt user standing there; the levels decided with are said under the records.
TEST(VelborExplain, decides_with_the_levels_the_options_give) {
  BoardFixture board(kEdgeBoard);
  const ProgramResult run = RunProgramWith(
      Explain({"--explain", "exempt at downgrade", "--downgrade-level=25", "--ratio-level=11"}),
      board.start_dir());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(
      run.output,
      "Record 14: Exempt At Downgrade\n"
      "  level 25, uploads 1, downloads 12: ratio 12\n"
      "  rule at ratio level 11: unaffected level 25: left alone\n"
      "  from ratio level 12 up: at the downgrade level and within the limit: upgraded to 20\n"
      "\n"
      "Decided as if RatioLevel were 11 (velbor.cfg: 10).\n"
      "Decided as if DowngradeLevel were 25 (velbor.cfg: 9).\n");
}

// The change line the dry run prints for the user, or "" for none.
std::string DryRunLineOf(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + " Was ")) return line;
  }
  return "";
}

std::string ChangeLineOf(const std::string& name, const nlohmann::json& decision) {
  if (decision["change"].is_null()) return "";
  return name +
         (decision["change"] == "downgrade" ? " Was Downgraded to a..: "
                                            : " Was Upgraded to a..: ") +
         std::to_string(decision["new_level"].get<int>());
}

// What explain says a run decides, a dry run does: at velbor.cfg's level, at the turning level
// and at the level next to it on this side.
TEST(VelborExplain, its_rule_and_turn_are_what_a_dry_run_at_those_levels_does) {
  BoardFixture board(kEdgeBoard);
  std::vector<std::string> arguments = EveryRecord();
  arguments.push_back("--json");
  const ProgramResult run = RunProgramWith(Explain(arguments), board.start_dir());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const nlohmann::json answer = nlohmann::json::parse(run.output);
  ASSERT_EQ(answer["records"].size(), kEdgeBoard.size());

  std::map<int, std::string> dry_at;  // the dry run's output at each ratio level
  auto dry = [&](int level) -> const std::string& {
    if (!dry_at.contains(level)) {
      dry_at[level] =
          RunProgramWith({VELBOR_BINARY, "-n", "--ratio-level=" + std::to_string(level)},
                         board.start_dir())
              .output;
    }
    return dry_at[level];
  };
  for (const nlohmann::json& record : answer["records"]) {
    const std::string name = record["name"];
    EXPECT_EQ(DryRunLineOf(dry(10), name), ChangeLineOf(name, record["decision"])) << name;
    if (record["turn"].is_null()) continue;
    const int turn = record["turn"]["ratio_level"];
    const int before = record["turn"]["direction"] == "up" ? turn - 1 : turn + 1;
    EXPECT_EQ(DryRunLineOf(dry(turn), name), ChangeLineOf(name, record["turn"])) << name;
    EXPECT_EQ(DryRunLineOf(dry(before), name), ChangeLineOf(name, record["decision"])) << name;
  }
}

// The JSON has every fact of the text: the lines made again from it are the text's.
TEST(VelborExplain, json_has_the_facts_of_the_text) {
  BoardFixture board(kEdgeBoard);
  std::vector<std::string> arguments = EveryRecord();
  const ProgramResult text = RunProgramWith(Explain(arguments), board.start_dir());
  arguments.push_back("--json");
  const ProgramResult json = RunProgramWith(Explain(arguments), board.start_dir());
  ASSERT_EQ(json.exit_code, 0) << json.errors;
  const nlohmann::json answer = nlohmann::json::parse(json.output);
  EXPECT_EQ(answer["levels"]["ratio_level"], 10);
  EXPECT_EQ(answer["levels"]["downgrade_level"], 9);
  EXPECT_EQ(answer["levels"]["upgrade_level"], 20);
  EXPECT_EQ(answer["levels"]["unaffected_levels"], nlohmann::json({5, 10, 15, 20, 25}));
  EXPECT_EQ(answer["not_found"], nlohmann::json::array());
  std::string again;
  for (const nlohmann::json& record : answer["records"]) {
    if (!again.empty()) again += "\n";
    const int n = record["record"];
    EXPECT_EQ(record["name"], kEdgeBoard[n].name);
    EXPECT_EQ(record["level"], kEdgeBoard[n].level);
    EXPECT_EQ(record["uploads"], kEdgeBoard[n].uploads);
    EXPECT_EQ(record["downloads"], kEdgeBoard[n].downloads);
    const int uploads = record["uploads"];
    const int downloads = record["downloads"];
    EXPECT_EQ(record["ratio"].get<double>(),
              static_cast<double>(downloads == 0 ? 1 : downloads) / (uploads == 0 ? 1 : uploads));
    // The ratio's shortest text that reads back as the number.
    char ratio[32];
    const double value = record["ratio"];
    const std::string ratio_text(ratio,
                                 std::to_chars(std::begin(ratio), std::end(ratio), value).ptr);
    again += "Record " + std::to_string(n) + ": " + record["name"].get<std::string>() + "\n";
    again += "  level " + std::to_string(record["level"].get<int>()) + ", uploads " +
             std::to_string(uploads) + ", downloads " + std::to_string(downloads) + ": ratio " +
             ratio_text;
    if (uploads == 0 && downloads == 0) {
      again += " (0 uploads and 0 downloads counted as 1)";
    } else if (uploads == 0) {
      again += " (0 uploads counted as 1)";
    } else if (downloads == 0) {
      again += " (0 downloads counted as 1)";
    }
    again += "\n";
    again += "  rule at ratio level 10: " + record["decision"]["words"].get<std::string>() + "\n";
    again += record["turn"].is_null()
                 ? std::string("  no ratio level decides otherwise\n")
                 : "  from ratio level " +
                       std::to_string(record["turn"]["ratio_level"].get<int>()) +
                       (record["turn"]["direction"] == "up" ? " up: " : " down: ") +
                       record["turn"]["words"].get<std::string>() + "\n";
  }
  EXPECT_EQ(again, text.output);
}

// Names as the board compares them: letter case ignored in ASCII only, every record of the name;
// a record by its number; a name typed in UTF-8 for the board's code page 437.
TEST(VelborExplain, finds_every_record_of_a_name_or_number_and_says_what_it_does_not_find) {
  const std::vector<UserSpec> users = {
      {"Bob Smith", 30, 1, 40},
      {"BOB SMITH", 9, 4, 8},
      {"Bob Smithe", 30, 1, 1},
      {"\x90mile", 30, 1, 1},  // Émile in code page 437
  };
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<int> found;
    int exit_code;
    std::string errors;
  };
  const Case cases[] = {
      {"case_blind_every_match", {"bob smith"}, {0, 1}, 0, ""},
      {"by_number", {"#2"}, {2}, 0, ""},
      {"number_and_name_in_file_order", {"#3", "Bob Smithe"}, {2, 3}, 0, ""},
      {"utf8_for_code_page_437", {"\u00c9mile"}, {3}, 0, ""},
      {"accents_fold_as_dos_folds_them", {"\u00e9MILE"}, {3}, 0, ""},
      {"no_such_number", {"#4"}, {}, 1, "velbor: no record #4 in SFUSERS.Dat (it holds 4)\n"},
      {"part_of_a_name_is_no_match",
       {"Bob"},
       {},
       1,
       "velbor: no user named 'Bob' in SFUSERS.Dat\n"},
      {"found_and_not_found",
       {"BOB smithe", "Alice"},
       {2},
       1,
       "velbor: no user named 'Alice' in SFUSERS.Dat\n"},
      {"hash_without_a_number_is_a_name",
       {"#x"},
       {},
       1,
       "velbor: no user named '#x' in SFUSERS.Dat\n"},
  };
  for (const Case& c : cases) {
    BoardFixture board(users);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    std::vector<std::string> arguments;
    for (const std::string& given : c.given) arguments.push_back("--explain=" + given);
    arguments.push_back("--json");
    const ProgramResult run = RunProgramWith(Explain(arguments), board.start_dir());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    const nlohmann::json answer = nlohmann::json::parse(run.output);
    // The names as UTF-8: the board's code page 437 taken character by character.
    const char* const kInUtf8[] = {"Bob Smith", "BOB SMITH", "Bob Smithe", "\u00c9mile"};
    std::vector<int> found;
    for (const nlohmann::json& record : answer["records"]) {
      found.push_back(record["record"]);
      EXPECT_EQ(record["name"], kInUtf8[found.back()]) << c.what;
    }
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(answer["not_found"].size(), c.exit_code == 0 ? 0u : 1u) << c.what;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;
  }
}

// A node holds Just Above's record (one a run would change) for longer than the wait: a question
// about that record waits the 10 s as a dry run does and says it is in use; one about anyone
// else is answered at once, without the lock a run would take on a record nobody asked about.
TEST(VelborExplain, waits_for_a_record_a_node_holds_only_when_it_is_asked_about) {
  using namespace std::chrono_literals;
  struct Case {
    const char* asked;
    bool waits;
    std::string errors;
  };
  const Case cases[] = {
      {"#1", false, ""},
      {"just above", true, "velbor: SFUSERS.Dat: record 2 (Just Above): in use, not changed\n"},
  };
  for (const Case& c : cases) {
    BoardFixture board(kEdgeBoard);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
    ASSERT_EQ(node.Send("open rw denynone"), "ok");
    ASSERT_EQ(node.Send("lock 2"), "ok");
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult run =
        RunProgramWith(Explain({"--explain", c.asked, "--explain", "#3"}), board.start_dir());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exit_code, 0) << c.asked << ": " << run.errors;
    EXPECT_EQ(run.errors, c.errors) << c.asked;
    if (c.waits) {
      EXPECT_GE(elapsed, 9900ms) << c.asked;
    } else {
      EXPECT_LT(elapsed, 9s) << c.asked;  // far below the wait, also on a busy machine
    }
    // The records asked about are answered as ever.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')),
              std::string("Record ") + (c.waits ? "2: Just Above" : "1: At Limit"))
        << c.asked;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.asked;
  }
}

// The manual page and the README show what it prints on the demo board.
TEST(VelborExplain, the_manual_page_and_the_readme_show_what_it_prints_on_the_demo_board) {
  const TempDir scratch;
  const std::string board = scratch.Join("demo-board");
  ASSERT_EQ(RunProgramWith({MAKE_DEMO_BOARD_BINARY, board}, "/").exit_code, 0);
  const ProgramResult run =
      RunProgramWith(Explain({"--explain", "still leeching", "--explain", "#7"}), board);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(LinesAfter(SourceText("docs/man/velbor.1"),
                       "$ velbor \\-\\-explain \\(aqstill leeching\\(aq \\-\\-explain "
                       "\\(aq#7\\(aq\n",
                       ".EE", 0),
            run.output);
  EXPECT_EQ(LinesAfter(SourceText("README.md"),
                       "    $ velbor --explain 'still leeching' --explain '#7'\n",
                       "## JSON for scripts", 4),
            run.output + "\n");
}

TEST(VelborExplain, options_it_does_not_go_with_are_usage_errors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--explain=Bob", "-q"}, "--explain does not go with --quiet"},
      {{"--explain=Bob", "--list"}, "--explain does not go with --list"},
      {{"--explain=Bob", "--ratio-table"}, "--explain does not go with --ratio-table"},
      {{"--json"}, "--json is only for a dry run (-n), --ratio-table or --explain"},
      {{"-q", "--json"}, "--json is only for a dry run (-n), --ratio-table or --explain"},
      {{"-n", "-q", "--json"}, "--json does not go with --quiet"},
      {{"--explain"}, "option '--explain' requires an argument"},
  };
  for (const Case& c : cases) {
    BoardFixture board(kEdgeBoard);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = RunProgramWith(Explain(c.arguments), board.start_dir());
    EXPECT_EQ(run.exit_code, 64) << c.message;
    EXPECT_EQ(run.output, "") << c.message;
    EXPECT_EQ(run.errors, std::string("velbor: ") + c.message +
                              "\nTry 'velbor --help' for more information.\n");
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.message;
  }
}

}  // namespace
}  // namespace velbor::test
