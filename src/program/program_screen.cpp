#include "program/program_screen.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "graphics/terminal_display.hpp"
#include "halt/halt.hpp"
#include "logo/logo.hpp"
#include "screen/headless_presenter.hpp"
#include "screen/terminal_presenter.hpp"

namespace velbor {

namespace {
std::unique_ptr<GraphicsDisplay> DisplayFor(Terminal* terminal) {
  // A terminal that cannot address the cursor or show colours still gets the terminal display:
  // it is the display no driver serves, and the logo reports so.
  if (terminal != nullptr) return std::make_unique<TerminalDisplay>(*terminal);
  return std::make_unique<HeadlessDisplay>();
}
}  // namespace

ProgramScreen::ProgramScreen(Clock& clock, CtrlC ctrl_c, ScreenAdvice advice, ScreenUse use)
    : advice_(advice),
      console_(grid_, clock, break_flag_),
      terminal_(use == ScreenUse::kShown ? Terminal::Open(STDIN_FILENO, STDOUT_FILENO, ctrl_c)
                                         : nullptr),
      display_(DisplayFor(terminal_.get())),
      graph_(*display_, grid_),
      kit_(console_) {
  break_flag_.CatchSignals();
  if (use == ScreenUse::kHidden) return;
  // A terminal without colours cannot show the screen either: the logo's report goes out as a
  // line of text under what the terminal shows, which stays, and the advice follows under it.
  if (terminal_ != nullptr && terminal_->caps().can_address_cursor() &&
      terminal_->caps().has_colours()) {
    presenter_ = std::make_unique<TerminalPresenter>(*terminal_, console_);
  } else {
    presenter_ = std::make_unique<HeadlessPresenter>(stdout);
    transcript_ = true;
  }
  console_.SetPresenter(presenter_.get());
}

ProgramScreen::~ProgramScreen() {
  HandBackTerminal();
}

// Once: later calls find nothing left to do.
void ProgramScreen::HandBackTerminal() {
  console_.Present();
  const bool screen_shown = presenter_ != nullptr && !transcript_;
  console_.SetPresenter(nullptr);
  presenter_.reset();  // it leaves the terminal for what comes after the program
  if (terminal_ == nullptr) return;
  terminal_->RestoreModes();
  // It showed the screen's top left part alone.
  const int columns = terminal_->columns();
  const int rows = terminal_->rows();
  if (screen_shown && (columns < CellGrid::kColumns || rows < CellGrid::kRows)) {
    std::fprintf(stderr, "%.*s: the terminal is %dx%d; the screens need %dx%d\n",
                 static_cast<int>(advice_.program.size()), advice_.program.data(), columns, rows,
                 CellGrid::kColumns, CellGrid::kRows);
  }
}

void ProgramScreen::ShowLogo() {
  try {
    velbor::ShowLogo(console_, graph_);
  } catch (const ProgramHalt&) {
    const std::string shortcoming =
        terminal_ != nullptr ? terminal_->caps().Shortcoming() : std::string();
    if (!shortcoming.empty()) {
      // Under the report, where the terminal is handed back: the screen says nothing more.
      HandBackTerminal();
      std::fprintf(stderr, "%.*s: %s; %.*s\n", static_cast<int>(advice_.program.size()),
                   advice_.program.data(), shortcoming.c_str(),
                   static_cast<int>(advice_.remedy.size()), advice_.remedy.data());
    }
    throw;
  }
}

}  // namespace velbor
