#include "checker/mode_words.hpp"

#include <cerrno>
#include <cstring>

#include "checker/activity_log.hpp"
#include "checker/run_frame.hpp"
#include "program/halt_report.hpp"

namespace velbor::checker {

void Complain(std::string_view words) {
  SayOnStderr(kProgramName, words);
}

std::string InUseLine(std::uint64_t n, const UserRecord& record) {
  return NamedRecordText(n, record.UserName()) + ": in use, not changed";
}

void FinishList(ChangeList& list) {
  list.PrintKept();
  if (list.error() != 0 && list.error() != EPIPE) {
    Complain(std::string("writing the change list: ") + std::strerror(list.error()));
  }
}

}  // namespace velbor::checker
