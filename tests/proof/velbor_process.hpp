#pragma once
// The built velbor (or velborcf) as a child process that a test can stop at a moment of its
// choosing: started in a board's start directory, either with standard input /dev/null and its
// transcript (standard output and standard error) into a file, or with its keys from the test and
// its transcript through a pipe to the test, which reads it as a shell pipeline would and can go
// away at any moment (a reader that quits early, as `velbor | head -c 10`). SIGPIPE and SIGXFSZ
// start at their defaults whatever the test runner left them at, as from a login shell.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/exit_status.hpp"

namespace velbor::test {

class VelborProcess {
 public:
  VelborProcess(const std::string& program, const std::string& start_dir,
                const std::string& transcript_file);
  // `argv[0]` is the program's path; keys from the test, the transcript through a pipe to it.
  VelborProcess(const std::vector<std::string>& argv, const std::string& start_dir);
  ~VelborProcess();  // a child still running is killed and reaped
  VelborProcess(const VelborProcess&) = delete;
  VelborProcess& operator=(const VelborProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const;
  // Whether it has ended by now (reaping it then).
  bool Ended();
  // Waits for the end; nullopt when it still runs at the timeout (a hung run).
  std::optional<ExitStatus> Wait(std::chrono::milliseconds timeout);

  // The keys typed, then the end of the keys.
  void Type(std::string_view keys) const;
  void EndKeys();
  // The transcript read until it holds `text` (or `count` bytes, or until its end), it ends, or
  // the timeout passes; what was read.
  std::string ReadUntil(std::string_view text, std::chrono::milliseconds timeout);
  std::string Read(std::size_t count, std::chrono::milliseconds timeout);
  std::string ReadToEnd(std::chrono::milliseconds timeout);
  // The reader goes away; every later write of the program's meets a closed pipe.
  void EndReading();

 private:
  template <typename Done>
  std::string ReadWhile(const Done& done, std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int keys_fd_ = -1;
  int transcript_fd_ = -1;
  std::optional<ExitStatus> end_;
};

}  // namespace velbor::test
