/*
 * Starts a helper process on one end of a socket pair and talks to it in lines. The constructor
 * leaves channel_ and pid_ at -1 until their step succeeds, and Send and the destructor test them,
 * so a failed start is reported once and later calls stay harmless. Send writes a command, then
 * blocks until one answer line is complete.
 */
#include "support/peer_process.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

extern char** environ;

namespace velbor::test {

PeerProcess::PeerProcess(std::string file, bool classic) {
  int ends[2] = {-1, -1};
  // A socket pair rather than two pipes: sends can refuse SIGPIPE when the peer has died.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    ADD_FAILURE() << "socketpair failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on 0 and 1 lose close-on-exec, while both original ends keep it, so the peer
  // holds no copy of our end and sees end of file when we close it.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);

  std::string program = VELBOR_BOARD_PEER;
  std::string classic_flag = "--classic";
  std::vector<char*> argv = {program.data()};
  if (classic) argv.push_back(classic_flag.data());
  argv.push_back(file.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  channel_ = ends[0];
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return;
  }
  pid_ = pid;
}

PeerProcess::~PeerProcess() {
  // Send returns on an answer or on end of file. The channel closes before the wait, so a peer
  // still reading gets end of file.
  if (pid_ > 0) Send("quit");
  if (channel_ >= 0) ::close(channel_);
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string PeerProcess::Send(std::string command) {
  if (channel_ < 0) return "";
  command += '\n';
  for (std::size_t sent = 0; sent < command.size();) {
    const ssize_t put =
        ::send(channel_, command.data() + sent, command.size() - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return "";
    sent += static_cast<std::size_t>(put);
  }
  for (;;) {
    // One recv may bring more than a line: from "ok\nerr" this returns "ok" and keeps "err" for
    // the next call.
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return answer;
    }
    char buffer[256];
    const ssize_t got = ::recv(channel_, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return "";
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace velbor::test
