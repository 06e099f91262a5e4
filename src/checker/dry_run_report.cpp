#include "checker/dry_run_report.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "checker/change_list.hpp"
#include "checker/mode_words.hpp"

namespace velbor::checker {

namespace {

// A report that could not be written: a failure velbor handles.
constexpr int kReportNotWritten = 1;

// What a dry run and a ratio table say once, at their end.
constexpr std::string_view kNothingWritten = "Dry run: nothing was written.";

}  // namespace

void DryRunReport::Line(std::string_view line) {
  if (PrintLine(stdout, line) || error_ != 0) return;
  error_ = errno != 0 ? errno : EIO;
}

void DryRunReport::SayNothingWritten() {
  Line(kNothingWritten);
}

int DryRunReport::ExitStatus() const {
  if (error_ == 0 || error_ == EPIPE) return 0;
  Complain(std::string("writing the report: ") + std::strerror(error_));
  return kReportNotWritten;
}

}  // namespace velbor::checker
