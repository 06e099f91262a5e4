#pragma once
// velbor.log taken apart after a run that may have been stopped at any moment: what was there
// before must stand untouched in front, and every line behind it must be whole (CR LF) and be
// either a header line pair or a change line.
#include <string>
#include <vector>

namespace velbor::test {

struct LogReading {
  std::string problem;  // empty when the log is sound
  int headers = 0;
  std::vector<std::string> change_lines;  // in file order, each with its CR LF
};

// `kept` is what the log must begin with (the old log, less what a 0x1A cut takes); every date
// line must be one of `date_lines`.
LogReading ReadLog(const std::string& log, const std::string& kept,
                   const std::vector<std::string>& date_lines);

}  // namespace velbor::test
