#include "program/start_directory.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "dos/dos_error.hpp"
#include "program/halt_report.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor {

namespace {

// A directory that is not there is a path not found, as DOS ChDir answers.
DosError DirectoryError(int host_errno) {
  const DosError error = DosErrorFromErrno(host_errno);
  return error == DosError::kFileNotFound ? DosError::kPathNotFound : error;
}

StartDir Failed(std::string_view program_name, const std::string& what, int host_errno) {
  SayOnStderr(program_name, what + ": " + std::strerror(host_errno));
  return StartDir{"", DosCode(DirectoryError(host_errno))};
}

// The directory the program was started in was removed (or a new one made in its place) since
// the shell entered it: the shell's PWD still names where it was.
StartDir Removed(std::string_view program_name) {
  const char* pwd = std::getenv("PWD");
  const std::string where = pwd != nullptr && pwd[0] == '/' ? PrintableText(pwd) : std::string();
  const std::string program(program_name);
  const std::string text =
      where.empty() ? "the start directory was removed: cd into the board's directory again, or "
                      "run " +
                          program + " -C DIR"
                    : "the start directory (PWD=" + where +
                          ") was removed, or made anew, since the shell entered it: cd " + where +
                          " again, or run " + program + " -C " + where;
  SayOnStderr(program_name, text);
  return StartDir{"", DosCode(DosError::kPathNotFound)};
}

}  // namespace

StartDir StartDirectory(std::string_view program_name, const std::vector<std::string>& change_to) {
  for (const std::string& dir : change_to) {
    if (::chdir(dir.c_str()) != 0) {
      return Failed(program_name, "cannot change to '" + PrintableText(dir) + "' (-C)", errno);
    }
  }
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  if (!error) return StartDir{path.string(), 0};
  if (error.value() == ENOENT && change_to.empty()) return Removed(program_name);
  return Failed(program_name, "the start directory", error.value());
}

}  // namespace velbor
