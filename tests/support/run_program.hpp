#pragma once
// Runs a built program as a child process in a given directory, standard input from /dev/null or
// the given bytes, and collects what it prints and its exit status.
#include <string>
#include <vector>

namespace velbor::test {

struct ProgramResult {
  int exit_code = -1;  // the exit status, or 128 + signal number
  std::string output;  // standard output
  std::string errors;  // standard error
};

ProgramResult RunProgram(const std::string& program, const std::string& directory,
                         const std::string& input = {}, const std::vector<std::string>& env = {});
// The same with arguments: `argv[0]` is the program's path.
ProgramResult RunProgramWith(const std::vector<std::string>& argv, const std::string& directory,
                             const std::string& input = {},
                             const std::vector<std::string>& env = {});

}  // namespace velbor::test
