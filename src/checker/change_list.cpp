#include "checker/change_list.hpp"

#include <cerrno>
#include <string>

#include "codepage/host_text.hpp"

namespace velbor::checker {

void ChangeList::Add(std::string_view line) {
  if (when_ == When::kAfterScreen) {
    kept_.emplace_back(line);
  } else {
    Print(line);
  }
}

void ChangeList::PrintKept() {
  for (const std::string& line : kept_) Print(line);
  kept_.clear();
}

bool PrintLine(std::FILE* stream, std::string_view utf8_line) {
  const std::string line = HostText(utf8_line);
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF;
  return std::fflush(stream) == 0 && written;
}

void ChangeList::Print(std::string_view line) {
  if (error_ != 0) return;
  // The cron mail has every change logged so far, also when a later one stops the run.
  if (PrintLine(out_, line)) return;
  error_ = errno != 0 ? errno : EIO;
}

}  // namespace velbor::checker
