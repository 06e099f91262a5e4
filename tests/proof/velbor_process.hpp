#pragma once
// The built velbor as a child process that a test can stop at a moment of its choosing: started
// in a board's start directory, standard input /dev/null, its transcript (standard output and
// standard error) into a file.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace velbor::test {

struct ProcessEnd {
  bool exited = false;  // by returning from main: `code` holds the status
  int code = -1;
  int signal = 0;  // the signal that ended it otherwise
};

class VelborProcess {
 public:
  VelborProcess(const std::string& program, const std::string& start_dir,
                const std::string& transcript_file);
  ~VelborProcess();  // a child still running is killed and reaped
  VelborProcess(const VelborProcess&) = delete;
  VelborProcess& operator=(const VelborProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const;
  // Whether it has ended by now (reaping it then).
  bool Ended();
  // Waits for the end; nullopt when it still runs at the timeout (a hung run).
  std::optional<ProcessEnd> Wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  std::optional<ProcessEnd> end_;
};

}  // namespace velbor::test
