// velbor.cfg paths whose length byte counts NUL padding behind the text, as a record written by a
// tool that pads its fields may hold: DOS ends a path at its first NUL, so the pass reaches the
// board and ends in the data path as with the bare texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

std::string Padded(std::string text, std::size_t capacity) {
  text.resize(capacity, '\0');
  return text;
}

TEST(PaddedPaths, paths_padded_with_nuls_reach_the_board_and_the_data_directory) {
  ConfigRecord config;
  config.work_path = Padded("d:\\sf\\work", ConfigRecord::kWorkPathCapacity);
  config.data_path = Padded("D:\\SF", ConfigRecord::kDataPathCapacity);
  BoardFixture board({{"Leech", 30, 1, 99}}, config);
  CheckerHarness harness(board.start_dir());

  const CheckerRun run = harness.Run();

  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), 9);
  EXPECT_TRUE(board.Log().ends_with("Leech Was Downgraded to a..: 9\r\n")) << board.Log();
  EXPECT_EQ(harness.dos.CurrentHostDir(),
            std::filesystem::canonical(board.dir().Join("board/sf")).string());
}

}  // namespace
}  // namespace velbor::test
