#pragma once
// A built program as a child under ptrace, stopped on the way into each of its host calls so that
// a test can look at the call, and at the files it names, while the program waits: what the test
// finds then is the state of things the call meets. The child's threads and children are followed
// too. A call's number and arguments come from PTRACE_GET_SYSCALL_INFO (Linux 5.3), so nothing
// here reads one processor's registers.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/exit_status.hpp"

namespace velbor::test {

// A host call on its way in.
struct HostCall {
  pid_t tid = 0;             // the thread that makes it
  std::uint64_t number = 0;  // its SYS_ number
  std::array<std::uint64_t, 6> args{};
};

struct TracedRun {
  std::string refused;     // ptrace cannot be had here, and why: the program did not run
  std::string not_run;     // the program could not be started (a chdir, an exec), and why
  bool timed_out = false;  // still running when the patience ran out: killed
  ExitStatus end;
};

// Runs `argv` (argv[0] the program's path) in `start_dir` with the `env` settings ("NAME=value")
// put into the environment, standard input from /dev/null, standard output and standard error into
// `transcript_file`, SIGPIPE and SIGXFSZ at their defaults; calls `at_entry` at the entry of every
// host call of it; kills it once `patience` has passed.
TracedRun RunTraced(const std::vector<std::string>& argv, const std::string& start_dir,
                    const std::vector<std::string>& env, const std::string& transcript_file,
                    std::chrono::milliseconds patience,
                    const std::function<void(const HostCall&)>& at_entry);

// `size` bytes at `address` in the memory of a tracee stopped in `at_entry`; false when they
// cannot be read.
bool ReadTraceeMemory(pid_t tid, std::uint64_t address, void* into, std::size_t size);

}  // namespace velbor::test
