#pragma once
// The report of a run that reads and writes nothing (a dry run, the ratio table) on standard
// output. Its lines are what such a run is for, so one that does not get there (a full disk, an
// I/O error) fails the run, as --help does; a reader that quit (`velbor -n | head`) has read what
// it wanted, and the run ends as it would have.
#include <string_view>

namespace velbor::checker {

class DryRunReport {
 public:
  void Line(std::string_view line);
  // The report's last line, once, also after a run that stopped: it wrote nothing either.
  void SayNothingWritten();
  // 0 when every line got there (or its reader quit); else 1, with why on standard error.
  int ExitStatus() const;

 private:
  int error_ = 0;
};

}  // namespace velbor::checker
