#include "checker/checker_run.hpp"

#include "checker/banner_screen.hpp"
#include "checker/ratio_pass.hpp"
#include "runtime/io_check.hpp"

namespace velbor::checker {

void CheckBoard(DosFileSystem& dos, Console& console, Clock& clock) {
  const ConfigRecord config = RatioPass(dos, console, clock);
  CheckIo(console, dos.ChangeDir(config.data_path), "changing to " + config.data_path);
}

int RunChecker(DosFileSystem& dos, Console& console, WindowKit& kit, Clock& clock,
               const LogoStep& show_logo) {
  kit.InitWindows();
  if (show_logo) show_logo();
  BannerWindows windows = ShowBannerScreen(kit, console);
  CheckBoard(dos, console, clock);
  windows.Close();
  console.ClrScr();
  return 0;
}

}  // namespace velbor::checker
