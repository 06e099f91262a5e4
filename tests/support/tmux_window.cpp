#include "support/tmux_window.hpp"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "screen/cp437.hpp"

namespace velbor::test {

namespace {

// Runs the command and gives what it printed; empty when it could not run.
std::string Run(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  ssize_t n = 0;
  // Read to the end before waiting: a child blocked on a full pipe would never exit.
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Output of a failed command is dropped, so callers see a failure as an empty string.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

std::string WithoutTrailingBlanks(std::string row) {
  // In "ab  " the last non-blank is at 1, so erasing starts at 2. A blank row gives npos, which
  // wraps to 0 with the + 1 and clears the row.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

}  // namespace

bool TmuxWindow::Available() {
  return !Run({"tmux", "-V"}).empty();
}

TmuxWindow::TmuxWindow(const std::string& program, const std::string& cwd, int columns, int rows) {
  static int windows = 0;
  // The process id separates test programs running at once, the counter separates windows within
  // one.
  socket_ = "velbor-test-" + std::to_string(getpid()) + "-" + std::to_string(++windows);
  std::string dir = (std::filesystem::temp_directory_path() / "velbor-tmux-XXXXXX").string();
  // The path must be set before the session starts, as the shell gets it as $1, with the program
  // as $0. Passing both as arguments spares quoting them inside the script.
  if (mkdtemp(dir.data()) != nullptr) exit_code_file_ = dir + "/exit-code";
  // The shell keeps the window open after the program, so its last screen stays to be read.
  Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "w", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-c", cwd, "-e", "TERM=tmux-256color", "sh", "-c",
        "\"$0\"; echo $? >\"$1\"; exec sleep 3600", program, exit_code_file_});
}

TmuxWindow::~TmuxWindow() {
  // Ending the server also ends the shell's long sleep, which would otherwise keep the window
  // alive.
  Tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(exit_code_file_).parent_path(), ignored);
}

std::string TmuxWindow::Tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

// The key is a tmux key name, so "Enter" presses Enter.
void TmuxWindow::SendKey(const std::string& key) {
  Tmux({"send-keys", "-t", "w", key});
}

void TmuxWindow::Type(const std::string& text) {
  // With -l the text is taken literally, so "Enter" types five letters.
  Tmux({"send-keys", "-t", "w", "-l", text});
}

void TmuxWindow::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "w", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxWindow::Rows() const {
  std::vector<std::string> rows;
  std::istringstream lines(Tmux({"capture-pane", "-p", "-t", "w"}));
  for (std::string line; std::getline(lines, line);) rows.push_back(WithoutTrailingBlanks(line));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

int TmuxWindow::CursorColumn() const {
  // tmux counts from 0 and this class from 1: the answer "12" becomes "012", read as 12, and gives
  // 13. The leading zero keeps stoi from throwing on an empty answer, which then reads as 1.
  return std::stoi("0" + Tmux({"display-message", "-p", "-t", "w", "#{cursor_x}"})) + 1;
}

int TmuxWindow::CursorRow() const {
  return std::stoi("0" + Tmux({"display-message", "-p", "-t", "w", "#{cursor_y}"})) + 1;
}

std::optional<int> TmuxWindow::ExitCode() const {
  std::ifstream file(exit_code_file_);
  std::string text;
  // getline reaches end of file when the closing newline is missing, so "1" without one may be the
  // start of a longer number and is not taken yet.
  if (!std::getline(file, text) || file.eof()) return std::nullopt;  // not yet, or half written
  return std::stoi(text);
}

bool TmuxWindow::WaitUntil(const std::function<bool(const TmuxWindow&)>& predicate,
                           std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the predicate runs at least once even with a timeout of zero.
    if (predicate(*this)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<int> TmuxWindow::WaitForExit(std::chrono::milliseconds timeout) const {
  // The result can be ignored: ExitCode is read afresh below and is nullopt if the time ran out.
  WaitUntil([](const TmuxWindow& window) { return window.ExitCode().has_value(); }, timeout);
  return ExitCode();
}

std::string TmuxWindow::Dump() const {
  std::string dump;
  // The leading bar shows where a row starts, so leading blanks and empty rows stay visible in a
  // failure message.
  for (const std::string& row : Rows()) dump += "|" + row + "\n";
  return dump;
}

std::vector<std::string> GridRows(const CellGrid& grid, int columns, int rows) {
  std::vector<std::string> text;
  for (int row = 1; row <= rows; ++row) {
    std::string line;
    for (int column = 1; column <= columns; ++column) {
      // One cell may become several UTF-8 bytes, so a row's length in bytes is not its width in
      // columns.
      AppendCp437AsUtf8(line, grid.At(column, row).character);
    }
    text.push_back(WithoutTrailingBlanks(line));
  }
  while (!text.empty() && text.back().empty()) text.pop_back();
  return text;
}

bool ShowsText(const TmuxWindow& window, std::string_view text) {
  for (const std::string& row : window.Rows()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace velbor::test
