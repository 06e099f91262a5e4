// logo_on_terminal FIFO: shows the start-up logo on the terminal it runs on, wired as the programs
// wire it. The hold does not wait 3000 ms but until a byte comes through FIFO, so a test can look
// at the logo for as long as it needs. Before the logo it shows a line of text; afterwards it
// writes how long the hold was meant to be and the keys typed meanwhile, which are read only then.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "clock/clock.hpp"
#include "graphics/graph.hpp"
#include "graphics/terminal_display.hpp"
#include "halt/halt.hpp"
#include "logo/logo.hpp"
#include "screen/headless_presenter.hpp"
#include "screen/terminal_presenter.hpp"

namespace {

class FifoClock final : public velbor::Clock {
 public:
  explicit FifoClock(std::string path) : path_(std::move(path)) {}
  velbor::DosDate Date() override { return wall_.Date(); }
  velbor::DosTime TimeOfDay() override { return wall_.TimeOfDay(); }
  void Sleep(std::chrono::milliseconds duration) override {
    slept_ms_ += duration.count();
    const int fd = open(path_.c_str(), O_RDONLY);
    char byte = 0;
    if (fd >= 0) {
      (void)!read(fd, &byte, 1);
      close(fd);
    }
  }
  std::chrono::steady_clock::time_point Now() override { return wall_.Now(); }
  long long slept_ms() const { return slept_ms_; }

 private:
  velbor::SystemClock wall_;
  std::string path_;
  long long slept_ms_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace velbor;
  if (argc != 2) return 2;
  const auto terminal = Terminal::Open(STDIN_FILENO, STDOUT_FILENO, CtrlC::kSignal);
  if (!terminal) return 2;
  BreakFlag break_flag;
  CellGrid grid;
  FifoClock clock(argv[1]);
  Console console(grid, clock, break_flag);
  std::unique_ptr<TerminalPresenter> on_terminal;
  std::unique_ptr<HeadlessPresenter> headless;
  if (terminal->caps().can_address_cursor()) {
    on_terminal = std::make_unique<TerminalPresenter>(*terminal, console);
    console.SetPresenter(on_terminal.get());
  } else {
    headless = std::make_unique<HeadlessPresenter>(stdout);
    console.SetPresenter(headless.get());
  }
  TerminalDisplay display(*terminal);
  Graph graph(display, grid);
  try {
    console.Write("text before the logo");
    console.Present();
    ShowLogo(console, graph);
    if (on_terminal) on_terminal->Invalidate();  // the graphics screen was drawn past it
    std::string keys;
    std::uint8_t key = 0;
    while (terminal->ReadByte(key, std::chrono::milliseconds(200)) == ReadResult::kByte)
      keys += static_cast<char>(key);
    console.Write("hold " + std::to_string(clock.slept_ms()) + " ms, keys " + keys);
    console.Present();
    return 0;
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}
