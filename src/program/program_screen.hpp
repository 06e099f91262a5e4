#pragma once
// What a program's main sets up before its own work: the screen and console on the real terminal
// when standard output is one (else headless, its transcript on standard output), Ctrl-Break from
// signals, the window kit, and the graphics display for the start-up logo.
#include <memory>
#include <string_view>

#include "clock/clock.hpp"
#include "graphics/graph.hpp"
#include "graphics/graphics_display.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/presenter.hpp"
#include "screen/terminal.hpp"
#include "screen/window_kit.hpp"

namespace velbor {

// Whether a run shows its console. Hidden (velbor -q, -n): the console writes to the cell grid
// alone; no terminal is touched and no transcript printed.
enum class ScreenUse { kShown, kHidden };

// What a program says on standard error, under the logo's report, when its terminal cannot show
// the screen: its name, and what a person can do instead.
struct ScreenAdvice {
  std::string_view program;
  std::string_view remedy;
};

class ProgramScreen {
 public:
  // ctrl_c: how Ctrl-C typed at the terminal arrives (a key for a program that reads keys).
  // advice: what to say when the terminal cannot show the screen; use: Hidden for a run without
  // one.
  ProgramScreen(Clock& clock, CtrlC ctrl_c, ScreenAdvice advice, ScreenUse use = ScreenUse::kShown);
  ~ProgramScreen();  // everything shown, the terminal handed back

  Console& console() { return console_; }
  WindowKit& kit() { return kit_; }
  BreakFlag& break_flag() { return break_flag_; }   // what Ctrl-C and the signals raise
  Terminal* terminal() { return terminal_.get(); }  // nullptr when headless or hidden
  // The console's text goes to standard output as a transcript (headless).
  bool transcript() const { return transcript_; }

  // The start-up logo; returns with the text screen back, or halts with 1. On a terminal it cannot
  // draw on, one more line on standard error says why and what to do.
  void ShowLogo();

  // Everything shown, the terminal handed back (later calls and the destructor find nothing left
  // to do), the cursor at the start of a line under what the screen leaves standing, for the
  // program's own lines and the shell's. A terminal smaller than the screen is then said on
  // standard error, once.
  void HandBackTerminal();

 private:
  ScreenAdvice advice_;
  CellGrid grid_;
  BreakFlag break_flag_;
  Console console_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<Presenter> presenter_;  // nullptr when hidden
  bool transcript_ = false;
  std::unique_ptr<GraphicsDisplay> display_;
  Graph graph_;
  WindowKit kit_;
};

}  // namespace velbor
