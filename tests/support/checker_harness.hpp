#pragma once
// velbor run in-process on a virtual clock and a virtual screen: its exit code, its transcript
// (the console's text as the headless presenter prints it) and the screen it left.
#include <functional>
#include <string>
#include <string_view>

#include "dos/dos_file_system.hpp"
#include "screen/window_kit.hpp"
#include "support/transcript_run.hpp"
#include "support/virtual_screen.hpp"

namespace velbor::test {

using CheckerRun = TranscriptRun;

// The date the harness's clock gives, as the log's header shows it.
inline constexpr std::string_view kHarnessDate = "Friday March 15, 1991";

class CheckerHarness : public VirtualScreen {
 public:
  explicit CheckerHarness(const std::string& start_dir)
      : VirtualScreen(VirtualClock{DosDate{1991, 3, 15, 5}, 12 * 3600.0}), dos(start_dir) {}

  // Runs `body` (by default the checker's work on the board, without its screens) and catches
  // its halt.
  CheckerRun Run();
  CheckerRun Run(const std::function<int(DosFileSystem&, Console&)>& body);
  // The whole program on the virtual screen, without the logo.
  CheckerRun RunWhole();

  WindowKit kit{console};
  DosFileSystem dos;
};

}  // namespace velbor::test
