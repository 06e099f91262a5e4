#include "program/program_screen.hpp"

#include <unistd.h>

#include <cstdio>

#include "graphics/terminal_display.hpp"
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

ProgramScreen::ProgramScreen(Clock& clock, CtrlC ctrl_c, ScreenUse use)
    : clock_(clock),
      console_(grid_, clock, break_flag_),
      terminal_(use == ScreenUse::Shown ? Terminal::Open(STDIN_FILENO, STDOUT_FILENO, ctrl_c)
                                        : nullptr),
      display_(DisplayFor(terminal_.get())),
      graph_(*display_, grid_),
      kit_(console_) {
  break_flag_.CatchSignals();
  if (use == ScreenUse::Hidden) return;
  if (terminal_ != nullptr && terminal_->can_address_cursor()) {
    presenter_ = std::make_unique<TerminalPresenter>(*terminal_, console_);
  } else {
    presenter_ = std::make_unique<HeadlessPresenter>(stdout);
    transcript_ = true;
  }
  console_.SetPresenter(presenter_.get());
}

ProgramScreen::~ProgramScreen() {
  console_.Present();
  console_.SetPresenter(nullptr);
}

void ProgramScreen::ShowLogo() {
  velbor::ShowLogo(console_, graph_, clock_);
  // The graphics screen was drawn past the presenter: the next frame sends every cell again.
  if (presenter_ != nullptr) presenter_->Invalidate();
}

}  // namespace velbor
