#include "checker/checker_run.hpp"

#include "checker/activity_log.hpp"
#include "checker/banner_screen.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

void EnterDataPath(DosFileSystem& dos, Console& console, const ConfigRecord& config) {
  EnterDirectory(dos, console, config.data_path, FailedOn::kDataPath);
}

void PassThenDataPath(DosFileSystem& dos, Console& console, Clock& clock, PassActions& actions,
                      PassWatch& watch) {
  const ConfigRecord config = RatioPass(dos, console, clock, actions, watch);
  // The current directory is the work path by now, so a relative data path would be resolved from
  // there.
  EnterDataPath(dos, console, config);
}

void PassThenDataPath(DosFileSystem& dos, Console& console, Clock& clock) {
  ActivityLog log(dos, console, clock);
  WrittenChanges changes(log);
  PassWatch watch;
  PassThenDataPath(dos, console, clock, changes, watch);
}

int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo, PassWatch& watch) {
  kit.InitWindows();
  if (show_logo) show_logo();
  BannerWindows windows = ShowBannerScreen(kit, console);
  // Declared before `changes`, which keeps a reference to it, and so destroyed after it.
  ActivityLog log(dos, console, clock);
  WrittenChanges changes(log);
  PassThenDataPath(dos, console, clock, changes, watch);
  windows.Close();
  console.ClrScr();
  return 0;
}

int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo) {
  PassWatch watch;
  return RunChecker(dos, console, kit, clock, show_logo, watch);
}

}  // namespace velbor::checker
