// The last line of scripts/test-all.sh: what passed and what failed over its stages, counted by
// scripts/lib/stage_tally.bash from each stage's exit status and each ctest run's summary line,
// as the script's real ctest runs print it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

struct TallyCase {
  const char* name;
  std::vector<std::string> steps;  // bash lines after the library is sourced
  const char* line;                // what print_tally says
};

// A ctest log whose summary line says `failed` of `total` tests failed.
std::string CtestLog(int failed, int total) {
  const int percent = (total - failed) * 100 / total;
  return "printf '    Start 1: A.b\\n" + std::to_string(percent) + "%% tests passed, " +
         std::to_string(failed) + " tests failed out of " + std::to_string(total) +
         "\\n\\nTotal Test time (real) = 1.00 sec\\n' > ctest.log";
}

class StageTally : public ::testing::TestWithParam<TallyCase> {};

TEST_P(StageTally, counts_each_test_and_each_stage_s_verdict) {
  const TallyCase& c = GetParam();
  const TempDir dir;
  std::string script =
      "set -euo pipefail\nsource '" VELBOR_SOURCE_DIR "/scripts/lib/stage_tally.bash'\n";
  for (const std::string& step : c.steps) script += step + "\n";
  script += "print_tally\n";
  const ProgramResult run = RunProgramWith({"/bin/bash", "-c", script}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StageTally,
    ::testing::Values(TallyCase{"all_green",
                                {"tally_verdict 0", CtestLog(0, 539), "tally_ctest 0 ctest.log",
                                 "tally_verdict 0"},
                                "541 passed, 0 failed"},
                      TallyCase{"a_test_and_the_lint_failed",
                                {"tally_verdict 1", CtestLog(1, 119), "tally_ctest 8 ctest.log"},
                                "118 passed, 2 failed"},
                      TallyCase{"ctest_failed_without_a_summary",
                                {": > ctest.log", "tally_ctest 8 ctest.log", "tally_verdict 0"},
                                "1 passed, 1 failed"},
                      TallyCase{"ctest_failed_with_none_of_its_tests_failed",
                                {CtestLog(0, 3), "tally_ctest 8 ctest.log"},
                                "3 passed, 1 failed"},
                      TallyCase{"nothing_run", {}, "0 passed, 0 failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velbor::test
