#pragma once
// The run-time I/O error report: the one way a checked operation stops a program. It writes
// "Runtime error N " and what failed at the console's cursor, then halts with N.
#include <string_view>
#include <utility>

#include "dos/dos_error.hpp"
#include "screen/console.hpp"

namespace velbor {

[[noreturn]] void RunError(Console& console, DosError error, std::string_view what_failed);

inline void CheckIo(Console& console, DosError error, std::string_view what_failed) {
  if (error != DosError::None) RunError(console, error, what_failed);
}

// The value of a result, or the report of its error.
template <typename T>
T CheckIo(Console& console, DosResult<T>&& result, std::string_view what_failed) {
  if (!result.ok()) RunError(console, result.error(), what_failed);
  return std::move(result.value());
}

// The same for a result kept for a later look.
template <typename T>
T& CheckIo(Console& console, DosResult<T>& result, std::string_view what_failed) {
  if (!result.ok()) RunError(console, result.error(), what_failed);
  return result.value();
}

}  // namespace velbor
