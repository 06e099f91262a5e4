#pragma once
// A pseudo-terminal for tests in this process: the code under test gets the terminal side, the
// test plays the terminal on the other side: it types, and collects what was sent to the screen.
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace velbor::test {

class PtyPair {
 public:
  PtyPair(int columns, int rows);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int terminal_fd() const { return terminal_fd_; }
  void Type(std::string_view bytes);
  // Everything written to the terminal side since the last call (reading goes on in a thread, so
  // a writer never blocks on a full terminal).
  std::string Collect();
  void Resize(int columns, int rows);

 private:
  void ReadLoop();

  int master_fd_ = -1;
  int terminal_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  std::thread reader_;
};

}  // namespace velbor::test
