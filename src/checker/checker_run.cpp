#include "checker/checker_run.hpp"

#include "checker/ratio_pass.hpp"
#include "runtime/io_check.hpp"

namespace velbor {

int RunChecker(DosFileSystem& dos, Console& console) {
  const ConfigRecord config = RatioPass(dos, console);
  CheckIo(console, dos.ChangeDir(config.data_path), "changing to " + config.data_path);
  return 0;
}

}  // namespace velbor
