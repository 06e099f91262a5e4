#pragma once
// DOS results as text, so that one comparison shows what came back either way.
#include <string>

#include "dos/dos_error.hpp"

namespace velbor::test {

inline std::string ErrorText(DosError error) {
  return "error " + std::to_string(DosCode(error));
}

// The value (a host path), or "error N".
inline std::string Describe(const DosResult<std::string>& result) {
  return result.ok() ? result.value() : ErrorText(result.error());
}

}  // namespace velbor::test
