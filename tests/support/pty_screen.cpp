/*
 * Forks a program onto a pseudo-terminal and feeds what it prints to an emulated screen. Pump is
 * the one place that reads the terminal: it passes output to screen_, sends the emulator's replies
 * back through SendKeys, and polls for the child's exit. The waiting methods call Pump in short
 * slices until their condition or deadline is met. The end of output and the end of the process
 * are tracked apart, in output_ended_ and status_, because either can be noticed first.
 */
#include "support/pty_screen.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace velbor::test {

namespace {

std::vector<std::string> ChildEnvironment(const PtyProgram& program) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  std::vector<std::string> overrides = program.env;
  // TERM goes last, so program.term wins over a TERM in program.env.
  overrides.push_back("TERM=" + program.term);
  for (const std::string& setting : overrides) {
    // The name keeps its '=', so "TERM=" replaces TERM but leaves an entry such as "TERMINFO=..."
    // alone.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(setting);
  }
  return env;
}

// The pointers lead into the given strings, which must outlive them and stay unchanged until
// execve. The closing null is the end mark execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

PtyScreen::PtyScreen(const PtyProgram& program) : screen_(program.columns, program.rows) {
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> argv = program.argv;
  std::vector<std::string> env = ChildEnvironment(program);
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> env_pointers = Pointers(env);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(program.columns);
  size.ws_row = static_cast<unsigned short>(program.rows);

  // The size is set as the terminal is made, so the program finds the right one from its first
  // query.
  pid_ = forkpty(&master_fd_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // 126 means the directory could not be entered, 127 that the program could not be started.
    if (!program.cwd.empty() && chdir(program.cwd.c_str()) != 0) _exit(126);
    execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
    _exit(127);
  }
  if (pid_ < 0) {
    ADD_FAILURE() << "forkpty failed: errno " << errno;
    output_ended_ = true;
    return;
  }
  // Without O_NONBLOCK a write to a full terminal would block here while the program may itself be
  // blocked printing to us. With it SendKeys gets EAGAIN and can read in between.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
}

PtyScreen::~PtyScreen() {
  // A child already reaped must not be signalled, as its pid may belong to another process by now.
  // After SIGKILL the blocking Reap leaves no zombie.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_fd_ >= 0) close(master_fd_);
}

void PtyScreen::SendKeys(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      Pump(std::chrono::milliseconds(10));  // let the program read; keep its output moving
    } else {
      ADD_FAILURE() << "cannot type into the terminal: errno " << errno;
      return;
    }
  }
}

bool PtyScreen::Pump(std::chrono::milliseconds timeout) {
  if (output_ended_) return false;
  pollfd waiting{master_fd_, POLLIN, 0};
  const int ready = poll(&waiting, 1, static_cast<int>(timeout.count()));
  if (ready > 0) {
    std::array<char, 4096> buffer{};
    const ssize_t n = read(master_fd_, buffer.data(), buffer.size());
    if (n > 0) {
      screen_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      // Replies go out at once, since a program that asked the terminal something may wait for the
      // answer before it prints more.
      const std::string replies = screen_.TakeReplies();
      if (!replies.empty()) SendKeys(replies);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      output_ended_ = true;  // EIO: every holder of the terminal's other side has gone
    }
  }
  Reap(false);
  return !output_ended_;
}

void PtyScreen::Reap(bool wait) {
  // Reaping happens once: waitpid gives a child's status a single time, so a stored status_ is
  // final.
  if (status_ || pid_ <= 0) return;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, wait ? 0 : WNOHANG);
  if (done != pid_) return;
  status_ = ExitStatusOf(raw);
}

bool PtyScreen::WaitUntil(const std::function<bool(const VtermScreen&)>& predicate,
                          std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!predicate(screen_)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The slice of at most 50 ms bounds one wait. Once output has ended the screen can't change
    // through reading, so the predicate's answer on the last bytes is final.
    if (!Pump(std::min(left, std::chrono::milliseconds(50)))) return predicate(screen_);
  }
  return true;
}

bool PtyScreen::WaitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const VtermScreen& screen) { return screen.Contains(utf8); }, timeout);
}

std::optional<ExitStatus> PtyScreen::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Both conditions are needed: the process can exit with output still unread, and the output can
  // end before the exit status is available.
  while (!output_ended_ || !status_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (output_ended_) {
      Reap(false);
      // With no descriptors poll is just a 10 ms sleep, which keeps this loop from spinning until
      // the child can be reaped.
      if (!status_) poll(nullptr, 0, 10);
    } else {
      Pump(std::min(left, std::chrono::milliseconds(50)));
    }
  }
  return status_;
}

void PtyScreen::Signal(int signal) {
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

}  // namespace velbor::test
