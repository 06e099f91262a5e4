#pragma once
// The board_peer program run as a second process beside a test: an emulated board node holding
// one file, driven one command at a time.
#include <string>

namespace velbor::test {

class PeerProcess {
 public:
  // classic: the peer locks as DOSBox-X does (classic fcntl locks), else as dosemu2 (OFD locks).
  explicit PeerProcess(std::string file, bool classic = false);
  ~PeerProcess();  // quit, then wait for the process to end
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Sends one command and waits for its answer line: "ok", "error <what>", or "" when the peer
  // has gone.
  std::string Send(std::string command);

 private:
  int pid_ = -1;
  int channel_ = -1;     // our end of the socket pair that is the peer's stdin and stdout
  std::string pending_;  // bytes read past the last answer line
};

}  // namespace velbor::test
