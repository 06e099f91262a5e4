#pragma once
// Stops wait while a StopsWaitScope lives. The record lock of a change and its log line hold one
// each, and the pass holds one around both, so that a stop comes only once the change is whole:
// only the outermost scope asks the host to hold stops back (a StopsWait), the ones inside it cost
// no host call. The program is one thread.
#include <optional>

#include "signals/stops_wait.hpp"

namespace velbor::checker {

class StopsWaitScope {
 public:
  StopsWaitScope() {
    if (depth_++ == 0) wait_.emplace();
  }
  ~StopsWaitScope() { --depth_; }  // the outermost's StopsWait ends right after
  StopsWaitScope(const StopsWaitScope&) = delete;
  StopsWaitScope& operator=(const StopsWaitScope&) = delete;

 private:
  static inline int depth_ = 0;
  std::optional<StopsWait> wait_;
};

}  // namespace velbor::checker
