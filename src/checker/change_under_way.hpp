#pragma once
// A change of a record is under way from just before the try that takes the record's lock until
// its log line is written or the change is taken back. Ctrl-Break waits for its end meanwhile,
// so that a stop never leaves a record changed and its line unwritten, and a failure reported
// inside the change keeps its own exit code and report. A try that finds the lock held lets the
// hold go again: the pauses of a wait for the record run with none, and a break then comes at
// once. No change begins once a break is pending. Holding costs no host call.
#include <optional>

#include "dos/dos_error.hpp"
#include "screen/break_flag.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

class ChangeUnderWay {
 public:
  explicit ChangeUnderWay(Console& console) : console_(console) {}

  // Just before a try of the record's lock: a pending break ends the program here; from now on
  // a break waits. Inside another change (a take-back) the outer one's hold already stands.
  void Begin() {
    console_.CheckBreak();
    hold_.emplace(console_.break_flag());
  }
  // The try did not take the lock: no change is under way.
  void Abandon() { hold_.reset(); }
  // The change is over: a break that came during it ends the program here. A halt inside the
  // change lets the hold go with the object.
  void End() {
    hold_.reset();
    console_.CheckBreak();
  }

 private:
  Console& console_;
  std::optional<BreakFlag::Hold> hold_;
};

// Tries `lock` as the beginning of `change`: the hold stays only when the lock was taken.
template <typename Lock>
DosError LockBeginningChange(ChangeUnderWay& change, const Lock& lock) {
  change.Begin();
  const DosError answer = lock();
  if (answer != DosError::kNone) change.Abandon();
  return answer;
}

}  // namespace velbor::checker
