#include "proof/traced_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace velbor::test {

namespace {

// What the child tells through its report pipe when it cannot run the program: the step that
// failed and its errno. The pipe closes on exec, so a run that starts says nothing.
struct ChildReport {
  char step = 0;  // 't' PTRACE_TRACEME, 'c' chdir, 'o' the standard files, 'e' exec
  int error = 0;
};

[[noreturn]] void Report(int fd, char step) {
  const ChildReport report{step, errno};
  (void)!::write(fd, &report, sizeof report);
  ::_exit(127);
}

// Through syscall(): glibc 2.36's <sys/pidfd.h> declares these without C linkage.
int PidfdOpen(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
void PidfdKill(int pidfd) {
  (void)::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

std::string ErrnoText(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// The environment with `env`'s settings in place of any of the same names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& env) {
  std::vector<std::string> all;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string setting = *entry;
    const std::string name = setting.substr(0, setting.find('=') + 1);
    bool replaced = false;
    for (const std::string& given : env) replaced = replaced || given.starts_with(name);
    if (!replaced) all.push_back(setting);
  }
  all.insert(all.end(), env.begin(), env.end());
  return all;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Kills the traced program, through a pidfd that no later process can take the number of, when
// the run is not over within the patience.
class Patience {
 public:
  Patience(int pidfd, std::chrono::milliseconds patience)
      : thread_([this, pidfd, patience] {
          std::unique_lock lock(mutex_);
          if (!over_changed_.wait_for(lock, patience, [this] { return over_; })) {
            ran_out_ = true;
            PidfdKill(pidfd);
          }
        }) {}
  ~Patience() { End(); }
  Patience(const Patience&) = delete;
  Patience& operator=(const Patience&) = delete;

  // The run is over: whether the patience ran out first.
  bool End() {
    {
      const std::lock_guard lock(mutex_);
      over_ = true;
    }
    over_changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return ran_out_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable over_changed_;
  bool over_ = false;
  bool ran_out_ = false;
  std::thread thread_;
};

}  // namespace

TracedRun RunTraced(const std::vector<std::string>& argv, const std::string& start_dir,
                    const std::vector<std::string>& env, const std::string& transcript_file,
                    std::chrono::milliseconds patience,
                    const std::function<void(const HostCall&)>& at_entry) {
  TracedRun run;
  // All the child needs is made before the fork: after it, only async-signal-safe calls.
  std::vector<std::string> words = argv;
  std::vector<std::string> settings = EnvironmentWith(env);
  const std::vector<char*> arguments = Pointers(words);
  const std::vector<char*> environment = Pointers(settings);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    run.not_run = ErrnoText("pipe2", errno);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaults, nullptr);
    ::sigaction(SIGXFSZ, &defaults, nullptr);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) Report(report[1], 't');
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(transcript_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(out, STDERR_FILENO) < 0) {
      Report(report[1], 'o');
    }
    if (::chdir(start_dir.c_str()) != 0) Report(report[1], 'c');
    ::execve(arguments[0], arguments.data(), environment.data());
    Report(report[1], 'e');
  }
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    run.not_run = ErrnoText("fork", errno);
    return run;
  }
  ChildReport said;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &said, sizeof said);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  if (got == static_cast<ssize_t>(sizeof said)) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.end = ExitStatusOf(status);
    if (said.step == 't') {
      run.refused = ErrnoText("ptrace(PTRACE_TRACEME)", said.error);
    } else {
      run.not_run = ErrnoText(said.step == 'c'   ? "chdir"
                              : said.step == 'o' ? "the standard files"
                                                 : "execve",
                              said.error);
    }
    return run;
  }

  // The exec's stop: the program has not run a single instruction yet.
  while (::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {
  }
  const int pidfd = PidfdOpen(pid);
  const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE |
                       PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC;
  if (!WIFSTOPPED(status) || pidfd < 0 ||
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(options)) != 0) {
    run.refused = !WIFSTOPPED(status) ? "the program did not stop at its exec"
                  : pidfd < 0         ? ErrnoText("pidfd_open", errno)
                                      : ErrnoText("ptrace(PTRACE_SETOPTIONS)", errno);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, __WALL) >= 0 || errno == EINTR) {
    }
    if (pidfd >= 0) ::close(pidfd);
    return run;
  }
  Patience watch(pidfd, patience);
  std::set<pid_t> live = {pid};
  std::set<pid_t> starting;  // followed, their first stop still to come
  bool calls_seen = false;
  bool blind = false;  // the kernel cannot tell the calls: the run is killed
  ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  while (!live.empty()) {
    const pid_t tid = ::waitpid(-1, &status, __WALL);
    if (tid < 0) {
      if (errno == EINTR) continue;
      break;  // no child left
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      live.erase(tid);
      starting.erase(tid);
      if (tid == pid) run.end = ExitStatusOf(status);
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    // A new thread's or child's first stop can come before its maker's event.
    if (live.insert(tid).second) starting.insert(tid);
    const int signal = WSTOPSIG(status);
    int deliver = 0;
    if (signal == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      const long size = ::ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info);
      if (size <= 0 && !calls_seen && !blind) {
        blind = true;
        run.refused = ErrnoText("ptrace(PTRACE_GET_SYSCALL_INFO), Linux 5.3 or later", errno);
        PidfdKill(pidfd);
      }
      calls_seen = calls_seen || size > 0;
      if (size > 0 && !blind && info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        HostCall call;
        call.tid = tid;
        call.number = info.entry.nr;
        for (std::size_t i = 0; i < call.args.size(); ++i) call.args[i] = info.entry.args[i];
        at_entry(call);
      }
    } else if (signal == SIGTRAP && (status >> 16) != 0) {
      unsigned long made = 0;  // a clone, fork or vfork: the new tracee
      const int event = status >> 16;
      if ((event == PTRACE_EVENT_CLONE || event == PTRACE_EVENT_FORK ||
           event == PTRACE_EVENT_VFORK) &&
          ::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &made) == 0) {
        if (live.insert(static_cast<pid_t>(made)).second) starting.insert(static_cast<pid_t>(made));
      }
    } else if (!(signal == SIGSTOP && starting.erase(tid) == 1)) {
      deliver = signal;  // a signal of the program's own, delivered as it came
    }
    ::ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  run.timed_out = watch.End();
  ::close(pidfd);
  return run;
}

bool ReadTraceeMemory(pid_t tid, std::uint64_t address, void* into, std::size_t size) {
  auto* const out = static_cast<unsigned char*>(into);
  constexpr std::uint64_t kWord = sizeof(long);
  for (std::uint64_t at = address - address % kWord; at < address + size; at += kWord) {
    errno = 0;
    const long value = ::ptrace(PTRACE_PEEKDATA, tid, reinterpret_cast<void*>(at), nullptr);
    if (errno != 0) return false;
    unsigned char bytes[kWord];
    std::memcpy(bytes, &value, kWord);
    for (std::uint64_t i = 0; i < kWord; ++i) {
      if (at + i >= address && at + i < address + size) out[at + i - address] = bytes[i];
    }
  }
  return true;
}

}  // namespace velbor::test
