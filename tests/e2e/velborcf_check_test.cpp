// The built velborcf's --check on boards on disk: each setting of velbor.cfg that makes no sense,
// in words with its menu letter, and exit 1 when there is one; --set says those of the values it
// stores and stores them all the same; --show's and --check's JSON with the facts of their text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"
#include "support/run_program.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

ProgramResult Velborcf(std::vector<std::string> arguments, const std::string& dir) {
  arguments.insert(arguments.begin(), VELBORCF_BINARY);
  return RunProgramWith(arguments, dir);
}

// "START" stands for the start directory.
std::string InStart(std::string text, const std::string& start) {
  for (std::size_t at; (at = text.find("START")) != std::string::npos;) text.replace(at, 5, start);
  return text;
}

constexpr const char* kRatioZero =
    "<F> Ratio Level is 0: at 0 or below every user with counts that are not negative is above "
    "it, and every user not at an unaffected level is downgraded\n";
constexpr const char* kDowngradeExempt =
    "<H> Level Users Downgraded To is 25, also an unaffected level (<E>): every user at 25 "
    "within the limit is upgraded to 30\n";
constexpr const char* kUpgradeEqual =
    "<I> Level Users Upgraded To is 9, the level users are downgraded to (<H>): an upgrade leaves "
    "a user where it is\n";
constexpr const char* kUpgradeBelow =
    "<I> Level Users Upgraded To is 8, below the level users are downgraded to (<H> 9): an "
    "upgrade moves a user down\n";
constexpr const char* kWorkNowhere =
    "<G> SF Work Path is d:\\nowhere: it leads velbor to no directory: path not found: no nowhere "
    "in START/board (runtime error 3)\n";

TEST(VelborcfCheck, says_each_setting_that_makes_no_sense_with_its_letter) {
  struct Case {
    const char* what;
    void (*change)(ConfigRecord&);
    std::string said;  // on standard output; exit 1 unless empty
  };
  const Case cases[] = {
      {"defaults", [](ConfigRecord&) {}, ""},
      {"ratio_1", [](ConfigRecord& r) { r.ratio_level = 1; }, ""},
      {"ratio_0", [](ConfigRecord& r) { r.ratio_level = 0; }, kRatioZero},
      {"ratio_negative", [](ConfigRecord& r) { r.ratio_level = -5; },
       "<F> Ratio Level is -5: at 0 or below every user with counts that are not negative is "
       "above it, and every user not at an unaffected level is downgraded\n"},
      {"downgrade_to_an_unaffected_level",
       [](ConfigRecord& r) {
         r.downgrade_level = 25;
         r.upgrade_level = 30;
       },
       kDowngradeExempt},
      {"downgrade_to_the_first_unaffected_level", [](ConfigRecord& r) { r.downgrade_level = 5; },
       "<H> Level Users Downgraded To is 5, also an unaffected level (<A>): every user at 5 within "
       "the limit is upgraded to 20\n"},
      {"upgrade_to_the_downgrade_level", [](ConfigRecord& r) { r.upgrade_level = 9; },
       kUpgradeEqual},
      {"upgrade_below_the_downgrade_level", [](ConfigRecord& r) { r.upgrade_level = 8; },
       kUpgradeBelow},
      {"upgrade_just_above_the_downgrade_level", [](ConfigRecord& r) { r.upgrade_level = 10; }, ""},
      // velbor stops at the work path: the data path behind it is not judged.
      {"work_path_to_nowhere", [](ConfigRecord& r) { r.work_path = "d:\\nowhere"; }, kWorkNowhere},
      {"work_path_on_a_drive_without_a_link", [](ConfigRecord& r) { r.work_path = "c:\\bbs"; },
       "<G> SF Work Path is c:\\bbs: it leads velbor to no directory: invalid drive: no link "
       "START/dosdevices/c: (runtime error 15)\n"},
      {"data_path_to_nowhere", [](ConfigRecord& r) { r.data_path = "nowhere"; },
       "<J> Velbor Data File Path is nowhere: it leads velbor to no directory: path not found: no "
       "nowhere in START/board/sf/work (runtime error 3)\n"},
      {"all_at_once_in_the_menu_order",
       [](ConfigRecord& r) {
         r.ratio_level = 0;
         r.work_path = "d:\\nowhere";
         r.downgrade_level = 25;
         r.upgrade_level = 30;
       },
       std::string(kRatioZero) + kWorkNowhere + kDowngradeExempt},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    c.change(config);
    BoardFixture board({}, config);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = Velborcf({"--check"}, board.start_dir());
    EXPECT_EQ(run.exit_code, c.said.empty() ? 0 : 1) << c.what << run.errors;
    EXPECT_EQ(run.output, InStart(c.said, board.start_dir())) << c.what;
    EXPECT_EQ(run.errors, "") << c.what;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.what;
  }
}

// --set says, on standard error, what makes no sense of the settings a stored value takes part
// in, and stores every value all the same.
TEST(VelborcfCheck, set_warns_of_the_values_it_stores_and_stores_them) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    void (*change)(ConfigRecord&);  // velbor.cfg before and after alike
    void (*stored)(ConfigRecord&);  // what --set stores
    std::string errors;
  };
  const Case cases[] = {
      {"ratio_0",
       {"ratio-level=0"},
       [](ConfigRecord&) {},
       [](ConfigRecord& r) { r.ratio_level = 0; },
       std::string("velborcf: ") + kRatioZero},
      {"downgrade_level_that_upgrades_into_the_downgrade",
       {"downgrade-level=20"},
       [](ConfigRecord&) {},
       [](ConfigRecord& r) { r.downgrade_level = 20; },
       "velborcf: <H> Level Users Downgraded To is 20, also an unaffected level (<D>): every user "
       "at 20 within the limit is upgraded to 20\n"
       "velborcf: <I> Level Users Upgraded To is 20, the level users are downgraded to (<H>): an "
       "upgrade leaves a user where it is\n"},
      {"an_unaffected_level_made_the_downgrade_level",
       {"unaffected-level-5=9"},
       [](ConfigRecord&) {},
       [](ConfigRecord& r) { r.unaffected_level5 = 9; },
       "velborcf: <H> Level Users Downgraded To is 9, also an unaffected level (<E>): every user "
       "at 9 within the limit is upgraded to 20\n"},
      {"what_was_there_before_is_not_said",
       {"upgrade-level=30"},
       [](ConfigRecord& r) { r.ratio_level = 0; },
       [](ConfigRecord& r) { r.upgrade_level = 30; },
       ""},
      {"a_work_path_to_nowhere",
       {"g=d:\\nowhere"},
       [](ConfigRecord&) {},
       [](ConfigRecord& r) { r.work_path = "d:\\nowhere"; },
       std::string("velborcf: ") + kWorkNowhere},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    c.change(config);
    BoardFixture board({}, config);
    std::vector<std::string> arguments = {"--set"};
    arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
    const ProgramResult run = Velborcf(arguments, board.start_dir());
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    EXPECT_EQ(run.output, "") << c.what;
    EXPECT_EQ(run.errors, InStart(c.errors, board.start_dir())) << c.what;
    ConfigRecord expected = config;
    c.stored(expected);
    EXPECT_EQ(board.dir().ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << c.what;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One JSON document for --show and --check together, with what each prints as text.
TEST(VelborcfCheck, json_of_show_and_check_has_the_facts_of_their_text) {
  ConfigRecord config;
  config.ratio_level = 0;
  config.downgrade_level = 25;
  config.upgrade_level = 30;
  config.data_path = "nowhere";
  BoardFixture board({}, config);
  const ProgramResult shown = Velborcf({"--show"}, board.start_dir());
  const ProgramResult checked = Velborcf({"--check"}, board.start_dir());
  const ProgramResult json = Velborcf({"--show", "--check", "--json"}, board.start_dir());
  EXPECT_EQ(json.exit_code, 1) << json.errors;
  EXPECT_EQ(json.errors, "");
  const nlohmann::json document = nlohmann::json::parse(json.output);

  const std::vector<std::string> shown_lines = Lines(shown.output);
  ASSERT_EQ(document["settings"].size(), shown_lines.size());
  for (std::size_t i = 0; i < shown_lines.size(); ++i) {
    const nlohmann::json& setting = document["settings"][i];
    const std::string line = shown_lines[i];
    EXPECT_TRUE(line.starts_with("<" + setting["key"].get<std::string>() + "> " +
                                 setting["label"].get<std::string>() + ":."))
        << line;
    std::string value = setting["value"].is_number() ? std::to_string(setting["value"].get<int>())
                                                     : setting["value"].get<std::string>();
    if (setting.contains("host_dir")) {
      value += " -> " + (setting["host_dir"].is_null() ? setting["problem"].get<std::string>()
                                                       : setting["host_dir"].get<std::string>());
    }
    EXPECT_TRUE(line.ends_with(" " + value)) << line << " vs " << value;
  }
  EXPECT_EQ(document["settings"][5]["name"], "ratio-level");
  EXPECT_EQ(document["settings"][5]["value"], 0);

  std::string said;
  for (const nlohmann::json& warning : document["warnings"]) {
    said += warning["text"].get<std::string>() + "\n";
    EXPECT_TRUE(said.find("<" + warning["key"].get<std::string>() + ">") != std::string::npos);
    EXPECT_EQ(warning["keys"][0], warning["key"]);
  }
  EXPECT_EQ(said, checked.output);
  ASSERT_EQ(document["warnings"].size(), 3u);
  EXPECT_EQ(document["warnings"][0]["name"], "ratio-level");
  EXPECT_EQ(document["warnings"][1]["keys"], nlohmann::json({"H", "E", "I"}));
  EXPECT_EQ(document["warnings"][2]["name"], "data-path");
}

TEST(VelborcfCheck, json_without_show_or_check_is_a_usage_error) {
  BoardFixture board({});
  const TreeSnapshot before = SnapshotOf(board.start_dir());
  const ProgramResult run = Velborcf({"--set", "f=3", "--json"}, board.start_dir());
  EXPECT_EQ(run.exit_code, 64);
  EXPECT_EQ(run.errors,
            "velborcf: --json is only for --show and --check\n"
            "Try 'velborcf --help' for more information.\n");
  EXPECT_EQ(SnapshotOf(board.start_dir()), before);
}

}  // namespace
}  // namespace velbor::test
