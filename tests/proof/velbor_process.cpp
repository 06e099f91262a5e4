/*
 * Spawns a program with its standard streams redirected, then types to it, reads its transcript
 * and collects its exit status. Both constructors end in Spawn, and all reading goes through
 * ReadWhile. The pid, the two descriptors and end_ are the shared state: once waitpid has reaped
 * the child, end_ holds its status, and Ended, Wait, Signal and the destructor look there first. A
 * reaped pid may be given to another process, so it must not be signalled or waited for again.
 */
#include "proof/velbor_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

extern char** environ;

namespace velbor::test {

namespace {
// Spawns argv with the file actions given; the two write signals at their defaults.
pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t& actions) {
  // Ignored signals stay ignored across exec, so a runner that ignores SIGPIPE would hand that on
  // to the child without this reset.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // posix_spawn wants writable char pointers, hence the copy. It must not change once the pointers
  // into it are taken.
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, pointers[0], &actions, &attributes, pointers.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  return pid;
}
}  // namespace

VelborProcess::VelborProcess(const std::string& program, const std::string& start_dir,
                             const std::string& transcript_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, transcript_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added: stderr copies the stdout opened just before, so
  // both share one file offset and neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, start_dir.c_str());
  pid_ = Spawn({program}, actions);
  posix_spawn_file_actions_destroy(&actions);
}

VelborProcess::VelborProcess(const std::vector<std::string>& argv, const std::string& start_dir) {
  // The keys through a socket, so that typing to a program that has gone fails quietly instead
  // of raising SIGPIPE in the test; the transcript through a real pipe.
  int keys[2];
  int transcript[2];
  // Close-on-exec keeps the child from inheriting the test's ends; the dup2 copies lack the flag.
  // A child holding its own transcript's read end would never meet a closed pipe.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, keys) != 0) return;
  if (::pipe2(transcript, O_CLOEXEC) != 0) {
    ::close(keys[0]);
    ::close(keys[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, transcript[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, transcript[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, start_dir.c_str());
  pid_ = Spawn(argv, actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(keys[0]);
  ::close(transcript[1]);
  // The child's ends had to be closed here first: while the test held the pipe's write end,
  // reading would never reach the end.
  keys_fd_ = keys[1];
  transcript_fd_ = transcript[0];
}

VelborProcess::~VelborProcess() {
  EndKeys();
  EndReading();
  if (pid_ > 0 && !end_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void VelborProcess::Signal(int signal) const {
  if (pid_ > 0 && !end_) ::kill(pid_, signal);
}

bool VelborProcess::Ended() {
  if (end_) return true;
  // A child that never started counts as ended with end_ empty, so Wait returns nullopt at once.
  if (pid_ <= 0) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  end_ = ExitStatusOf(status);
  return true;
}

std::optional<ExitStatus> VelborProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Ended()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return end_;
}

void VelborProcess::Type(std::string_view keys) const {
  if (keys_fd_ >= 0) (void)!::send(keys_fd_, keys.data(), keys.size(), MSG_NOSIGNAL);
}

void VelborProcess::EndKeys() {
  if (keys_fd_ >= 0) ::close(keys_fd_);
  keys_fd_ = -1;
}

void VelborProcess::EndReading() {
  if (transcript_fd_ >= 0) ::close(transcript_fd_);
  transcript_fd_ = -1;
}

// Tests `done` before each read, so a call may return more than was asked for: Read(10) can bring
// up to 4096 bytes, and a later call does not see them again.
template <typename Done>
std::string VelborProcess::ReadWhile(const Done& done, std::chrono::milliseconds timeout) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (transcript_fd_ >= 0 && !done(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{transcript_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the time left is worked out afresh.
    if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(transcript_fd_, buffer.data(), buffer.size());
    if (n == 0) break;  // every writer has gone
    if (n > 0) text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return text;
}

std::string VelborProcess::ReadUntil(std::string_view text, std::chrono::milliseconds timeout) {
  return ReadWhile([&](const std::string& read) { return read.find(text) != std::string::npos; },
                   timeout);
}

std::string VelborProcess::Read(std::size_t count, std::chrono::milliseconds timeout) {
  return ReadWhile([&](const std::string& read) { return read.size() >= count; }, timeout);
}

std::string VelborProcess::ReadToEnd(std::chrono::milliseconds timeout) {
  return ReadWhile([](const std::string&) { return false; }, timeout);
}

}  // namespace velbor::test
