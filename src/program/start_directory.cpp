/*
 * Asks through the error_code overload, so a failed lookup becomes a message and an empty string,
 * not an exception.
 */
#include "program/start_directory.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace velbor {

std::string StartDirectory(std::string_view program_name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  if (!error) return path.string();
  // The view may lack a terminating NUL, hence the explicit length.
  std::fprintf(stderr, "%.*s: the start directory: %s\n", static_cast<int>(program_name.size()),
               program_name.data(), error.message().c_str());
  return "";
}

}  // namespace velbor
