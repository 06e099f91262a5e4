#include "tmux_shell.hpp"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/cp437.hpp"

namespace velbor::test {

namespace {

// ANSI numbers colours with red as bit 0 and blue as bit 2, a PC attribute the other way round:
// ANSI 1 (red) is PC 4, ANSI 3 is PC 6, while 0, 2, 5 and 7 stay as they are.
constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Index 9 gives 8 + 4 = 12, bright red on a PC. Index 16 gives 116, outside 0-15, so it can never
// equal a cell made by ShownAs.
std::optional<int> PcOfIndexed(int index) {
  if (index < 8) return kPcOfAnsi[static_cast<std::size_t>(index)];
  if (index < 16) return 8 + kPcOfAnsi[static_cast<std::size_t>(index - 8)];
  return 100 + index;  // a colour no PC attribute gives
}

// Changes the pen in place: what the sequence does not name stays as it was, and codes not handled
// here, such as bold, are passed over. "0;5;38;5;12" resets, turns blink on and sets the
// foreground to 8 + 1 = 9.
void ApplySgr(const std::string& parameters, TmuxCell& pen) {
  std::vector<int> numbers;
  std::istringstream in(parameters);
  for (std::string number; std::getline(in, number, ';');) {
    numbers.push_back(number.empty() ? 0 : std::stoi(number));
  }
  // A bare ESC[m has no parameters and means a reset, like 0.
  if (numbers.empty()) numbers.push_back(0);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      pen = TmuxCell{};
    } else if (n == 5) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n >= 30 && n <= 37) {
      pen.foreground = PcOfIndexed(n - 30);
    } else if (n == 39) {
      pen.foreground.reset();
    } else if (n >= 40 && n <= 47) {
      pen.background = PcOfIndexed(n - 40);
    } else if (n == 49) {
      pen.background.reset();
    } else if (n >= 90 && n <= 97) {
      pen.foreground = PcOfIndexed(n - 90 + 8);
    } else if (n >= 100 && n <= 107) {
      pen.background = PcOfIndexed(n - 100 + 8);
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? pen.foreground : pen.background) = PcOfIndexed(numbers[i + 2]);
      // Steps over the 5 and the index; read as codes of their own, the 5 would turn blink on.
      i += 2;
    } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
      (n == 38 ? pen.foreground : pen.background) = 1000;  // true colour: no PC colour
      // Steps over the 2 and the three components, of which a 0 would otherwise reset the pen.
      i += 4;
    }
  }
}

int Utf8Length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

}  // namespace

TmuxCells::TmuxCells(const TmuxWindow& window) {
  // -e keeps the colour sequences and -N the blanks at the end of a row, which may carry a
  // background colour.
  const std::string capture = window.Tmux({"capture-pane", "-p", "-e", "-N", "-t", "w"});
  TmuxCell pen;  // tmux carries the attributes over from one row to the next
  rows_.emplace_back();
  for (std::size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows_.emplace_back();
      ++i;
    } else if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      // The sequence runs to its final byte, 0x40 to 0x7e. Only those ending in m touch the pen;
      // others are dropped and take no cell.
      std::size_t end = i + 2;
      while (end < capture.size() && (capture[end] < 0x40 || capture[end] > 0x7e)) ++end;
      if (end < capture.size() && capture[end] == 'm')
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      // Each character becomes one cell, so a column number is the character's place in its row.
      TmuxCell cell = pen;
      cell.text = capture.substr(i, static_cast<std::size_t>(Utf8Length(byte)));
      rows_.back().push_back(cell);
      i += cell.text.size();
    }
  }
  for (const auto& row : rows_) columns_ = std::max(columns_, static_cast<int>(row.size()));
}

// Outside the capture the static blank is returned, so the reference stays valid there too; others
// live as long as this object.
const TmuxCell& TmuxCells::At(int column, int row) const {
  static const TmuxCell kBlank;
  if (row < 1 || row > static_cast<int>(rows_.size())) return kBlank;
  const auto& cells = rows_[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(cells.size())) return kBlank;
  return cells[static_cast<std::size_t>(column - 1)];
}

// Looks at colours and blink only, not at the text.
bool TmuxCells::RowInDefaultColours(int row) const {
  for (int column = 1; column <= std::max(columns_, CellGrid::kColumns); ++column) {
    const TmuxCell& cell = At(column, row);
    if (cell.foreground || cell.background || cell.blink) return false;
  }
  return true;
}

std::string TmuxCells::Dump() const {
  std::string dump;
  for (const auto& row : rows_) {
    dump += "|";
    for (const TmuxCell& cell : row) dump += cell.text;
    dump += "\n";
  }
  return dump;
}

TmuxCell ShownAs(const Cell& cell) {
  TmuxCell shown;
  // The text starts as a blank and the glyph is appended, so it must be emptied first.
  shown.text.clear();
  AppendCp437AsUtf8(shown.text, cell.character);
  shown.foreground = cell.attribute & 0x0F;
  // Bit 7 is blink, which leaves three bits for the background: 0x9F is foreground 15 on
  // background 1, blinking.
  shown.background = (cell.attribute >> 4) & 0x07;
  shown.blink = (cell.attribute & 0x80) != 0;
  return shown;
}

std::string Describe(const TmuxCell& cell) {
  const auto colour = [](const std::optional<int>& c) {
    return c ? std::to_string(*c) : std::string("default");
  };
  return "'" + cell.text + "' " + colour(cell.foreground) + "/" + colour(cell.background) +
         (cell.blink ? " blink" : "");
}

::testing::AssertionResult ShowsGrid(const TmuxCells& cells, const CellGrid& grid, int rows,
                                     int scrolled) {
  std::ostringstream differences;
  int count = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      const TmuxCell want = ShownAs(grid.At(column, row + scrolled));
      const TmuxCell& got = cells.At(column, row);
      if (got == want || ++count > 10) continue;
      differences << "\n  (" << column << "," << row << "): want " << Describe(want) << ", shows "
                  << Describe(got);
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " cells differ:" << differences.str() << "\nwindow:\n"
         << cells.Dump();
}

TmuxShell::TmuxShell(const std::string& cwd, int columns, int rows) {
  const std::string pid_file = home_.Join("shell.pid");
  // No start files, no history written anywhere, a prompt that is easy to find.
  home_.WriteText("shell", "#!/bin/sh\necho $$ >'" + pid_file +
                               "'\nexport PS1='$ ' HISTFILE=/dev/null\n"
                               "exec bash --norc --noprofile -i\n");
  std::filesystem::permissions(home_.Join("shell"), std::filesystem::perms::owner_all);
  window_ = std::make_unique<TmuxWindow>(home_.Join("shell"), cwd, columns, rows);
  window_->WaitUntil([&](const TmuxWindow& w) {
    const std::vector<std::string> shown = w.Rows();
    return !shown.empty() && shown.back() == "$";
  });
  // The script writes the pid before it execs bash, which keeps that pid, so the file is complete
  // once the prompt shows.
  std::ifstream(pid_file) >> shell_pid_;
}

// Returns without waiting for the command; the caller watches the window for its effect.
void TmuxShell::Run(const std::string& command_line) {
  window_->Type(command_line);
  window_->SendKey("Enter");
}

std::optional<pid_t> TmuxShell::Job() const {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return std::nullopt;
  std::optional<pid_t> job;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat("/proc/" + name + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (command) state ppid ...: the command may hold blanks and parentheses.
    const std::size_t after_command = line.rfind(')');
    // A process that ended since the directory was read gives an empty line and is skipped.
    if (after_command == std::string::npos) continue;
    std::istringstream fields(line.substr(after_command + 1));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == shell_pid_) job = std::stoi(name);
  }
  closedir(proc);
  return job;
}

bool TmuxShell::Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_command = line.rfind(')');
  // The state follows the parenthesis and one blank: in "42 (velbor) T 17" it is T. A process that
  // is gone counts as not stopped.
  return after_command != std::string::npos && after_command + 2 < line.size() &&
         line[after_command + 2] == 'T';
}

}  // namespace velbor::test
