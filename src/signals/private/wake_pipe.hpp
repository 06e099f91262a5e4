#pragma once
// A pipe that a signal handler makes readable, so that a wait in poll sees a signal even when it
// came just before the wait began.
#include <atomic>

namespace velbor {

class WakePipe {
 public:
  // Makes the pipe on the first call; later calls keep it.
  void Open();
  // Safe inside a signal handler: one byte in (a full pipe wakes readers too), errno kept.
  void Wake() const;
  // The end to wait on; -1 before Open (or when no pipe could be made).
  int read_fd() const { return read_.load(); }
  // Takes every byte out again.
  void Drain() const;

 private:
  std::atomic<int> read_{-1};
  std::atomic<int> write_{-1};
};

}  // namespace velbor
