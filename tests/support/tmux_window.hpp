#pragma once
// A program in a window of a tmux server of its own (tmux -L), as a sysop runs it in a terminal:
// keys sent as tmux sends a key that is pressed, the window resized as a terminal window is, and
// what the window shows read back row by row.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell_grid.hpp"

namespace velbor::test {

class TmuxWindow {
 public:
  static constexpr std::chrono::milliseconds kPatience{20'000};  // only a broken run waits so long

  // Whether tmux can be run here.
  static bool Available();

  TmuxWindow(const std::string& program, const std::string& cwd, int columns = 80, int rows = 25);
  ~TmuxWindow();  // the server goes, and the program with it
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  // Keys by tmux's names ("M-x", "Escape", "Enter"), each as one press.
  void SendKey(const std::string& key);
  // Text as typed, character by character.
  void Type(const std::string& text);
  void Resize(int columns, int rows);

  // What the window shows: each row as UTF-8, trailing blanks left out.
  std::vector<std::string> Rows() const;
  int CursorColumn() const;  // from 1
  int CursorRow() const;
  // The program's exit code once it has ended.
  std::optional<int> ExitCode() const;

  // Polls what the window shows until the predicate holds; false at the timeout.
  bool WaitUntil(const std::function<bool(const TmuxWindow&)>& predicate,
                 std::chrono::milliseconds timeout = kPatience) const;
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kPatience) const;
  std::string Dump() const;  // every row, for failure messages
  // Runs a tmux command on this window's server ("w" is the window); what it printed, empty when
  // it failed.
  std::string Tmux(const std::vector<std::string>& arguments) const;

 private:
  std::string socket_;
  std::string exit_code_file_;  // in a directory of its own
};

// The grid's rows as a terminal shows them, as UTF-8 with trailing blanks left out: the first
// `rows` rows, each cut to `columns` (a smaller terminal shows the top-left part).
std::vector<std::string> GridRows(const CellGrid& grid, int columns = CellGrid::kColumns,
                                  int rows = CellGrid::kRows);

// Whether a row of the window holds `text`.
bool ShowsText(const TmuxWindow& window, std::string_view text);

}  // namespace velbor::test
