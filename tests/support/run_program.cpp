/*
 * Runs a child with its three standard streams on pipes and gathers what it prints until both
 * output pipes end, then takes its exit status. RunProgram is the form without arguments and
 * passes straight to RunProgramWith. Output and errors are polled together, so a child that fills
 * one pipe while the other is silent is not left blocked.
 */
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace velbor::test {

namespace {
void Drain(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
}
}  // namespace

ProgramResult RunProgram(const std::string& program, const std::string& directory,
                         const std::string& input, const std::vector<std::string>& env) {
  return RunProgramWith({program}, directory, input, env);
}

ProgramResult RunProgramWith(const std::vector<std::string>& argv, const std::string& directory,
                             const std::string& input, const std::vector<std::string>& env) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] above all: while it held that write end, its own
    // standard input would never reach an end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer itself, not a copy; the strings in env live on in the child until
    // execv.
    for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
    execv(args[0], args.data());
    _exit(127);
  }
  // With these write ends open in the parent, the reads below would never see the end of the
  // output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  // Closing gives the child end of file after the input, or at once when there is none.
  close(in[1]);
  ProgramResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0 && poll(fds, 2, -1) > 0) {
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      std::string& into = p.fd == out[0] ? result.output : result.errors;
      const std::size_t before = into.size();
      Drain(p.fd, into);
      // Ready but nothing added means the end of the stream or a read error. poll skips an entry
      // whose fd is -1, so the other pipe can go on alone.
      if (into.size() == before) {
        close(p.fd);
        p.fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 128 + 9 = 137, as a shell reports it.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace velbor::test
