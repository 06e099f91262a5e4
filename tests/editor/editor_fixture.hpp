#pragma once
// A fresh start directory with the editor ready to run in it, and checks of what the screen shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/grid_text.hpp"
#include "support/temp_dir.hpp"
#include "support/window_checks.hpp"

namespace velbor::test {

// The editing window's text area starts here on the screen.
inline constexpr int kAreaLeft = 8;
inline constexpr int kAreaTop = 7;
inline int AreaRow(int row) {
  return kAreaTop + row - 1;
}
inline int AreaColumn(int column) {
  return kAreaLeft + column - 1;
}

// The menu's labels of rows 2 to 11, fields A to J.
inline constexpr std::array<std::string_view, 10> kMenuLabels = {
    " <A> First Unaffected Security Level:.......... ",
    " <B> Second Unaffected Security Level:......... ",
    " <C> Third Unaffected Security Level:.......... ",
    " <D> Fourth Unaffected Security Level:......... ",
    " <E> Fifth Unaffected Security Level:.......... ",
    " <F> Ratio Level:.............................. ",
    " <G> SF Work Path:............................. ",
    " <H> Level Users Downgraded To:................ ",
    " <I> Level Users Upgraded To:.................. ",
    " <J> Velbor Data File Path:.................... ",
};

inline bool SameScreen(const CellGrid& a, const CellGrid& b) {
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      if (!(a.At(column, row) == b.At(column, row))) return false;
    }
  }
  return true;
}

class EditorTest : public ::testing::Test {
 protected:
  void WriteConfig(const ConfigRecord& record = {}) {
    dir_.WriteFile("velbor.cfg", ConfigFileBytes(record));
  }
  std::vector<std::uint8_t> ConfigOnDisk() const { return dir_.ReadFile("velbor.cfg"); }
  // The text of the editing window's text-area row, all 67 columns.
  std::string AreaText(int row) const { return harness_.Text(AreaRow(row), kAreaLeft, 67); }

  TempDir dir_;
  EditorHarness harness_{dir_.path()};
};

}  // namespace velbor::test
