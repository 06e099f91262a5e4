#include "checker/change_list.hpp"

#include <cerrno>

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

void ChangeList::Print(std::string_view line) {
  if (error_ != 0) return;
  errno = 0;
  // Each line flushed by itself: the cron mail has every change logged so far, also when a
  // later one stops the run.
  const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size() &&
                       std::fputc('\n', out_) != EOF;
  if (std::fflush(out_) == 0 && written) return;
  error_ = errno != 0 ? errno : EIO;
}

}  // namespace velbor::checker
