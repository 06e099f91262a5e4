#pragma once
// The run-time I/O error report: the one way a checked operation stops a program. It writes
// "Runtime error N " and what failed at the console's cursor, then halts with N (StopWith); the
// halt carries the same in words ("opening velbor.cfg: file not found (runtime error 2)") for a run
// without a screen.
#include <string>
#include <string_view>
#include <utility>

#include "dos/dos_error.hpp"
#include "screen/console.hpp"

namespace velbor {

// What a report says failed: a text, or an action and the name it acted on ("writing" and
// "velbor.log"), put together only when a report is due. A parameter type: it holds views of
// texts that live until the call returns.
class WhatFailed {
 public:
  WhatFailed(const char* text) : action_(text) {}         // NOLINT: implicit on purpose
  WhatFailed(const std::string& text) : action_(text) {}  // NOLINT
  WhatFailed(std::string_view action, std::string_view name) : action_(action), name_(name) {}
  std::string Text() const;

 private:
  std::string_view action_;
  std::string_view name_;
};

// `also`: what the words of the halt add behind the error, for what the program did about it
// before it stopped; `advice`: where on the host and what to do (FailureAdvice).
[[noreturn]] void RunError(Console& console, DosError error, const WhatFailed& what_failed,
                           std::string_view also = {}, std::string advice = {});

// A checked operation's failure whose report comes later: once the caller has put right what the
// failure would leave wrong. It keeps its own copy of what failed.
class IoFailure {
 public:
  IoFailure(DosError error, const WhatFailed& what_failed, std::string advice = {})
      : error_(error), what_failed_(what_failed.Text()), advice_(std::move(advice)) {}
  DosError error() const { return error_; }
  const std::string& what_failed() const { return what_failed_; }
  [[noreturn]] void Report(Console& console, std::string_view also = {}) const {
    RunError(console, error_, what_failed_, also, advice_);
  }

 private:
  DosError error_;
  std::string what_failed_;
  std::string advice_;
};

inline void CheckIo(Console& console, DosError error, const WhatFailed& what_failed) {
  if (error != DosError::kNone) RunError(console, error, what_failed);
}

// The value of a result, or the report of its error.
template <typename T>
T CheckIo(Console& console, DosResult<T>&& result, const WhatFailed& what_failed) {
  if (!result.ok()) RunError(console, result.error(), what_failed);
  return std::move(result.value());
}

// The same for a result kept for a later look.
template <typename T>
T& CheckIo(Console& console, DosResult<T>& result, const WhatFailed& what_failed) {
  if (!result.ok()) RunError(console, result.error(), what_failed);
  return result.value();
}

}  // namespace velbor
