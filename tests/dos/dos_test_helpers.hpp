#pragma once
// Small assertion helpers for the DOS layer tests.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "dos/dos_error.hpp"
#include "support/dos_result_text.hpp"
#include "support/temp_dir.hpp"

namespace velbor {

// gtest shows DOS errors by their code.
inline void PrintTo(DosError error, std::ostream* out) {
  *out << "DosError " << DosCode(error);
}

namespace test {

// An expectation written as a path relative to the temporary directory, or as "error N".
inline std::string Expected(const TempDir& dir, std::string_view relative_or_error) {
  if (relative_or_error.starts_with("error")) return std::string(relative_or_error);
  const std::string path = relative_or_error.empty() ? dir.path() : dir.Join(relative_or_error);
  return std::filesystem::weakly_canonical(path).string();
}

}  // namespace test
}  // namespace velbor
