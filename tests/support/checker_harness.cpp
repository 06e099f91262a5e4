#include "support/checker_harness.hpp"

#include <cstdio>
#include <cstdlib>

#include "checker/checker_run.hpp"
#include "runtime/halt.hpp"
#include "screen/headless_presenter.hpp"

namespace velbor::test {

CheckerRun CheckerHarness::Run() {
  return Run([](DosFileSystem& dos, Console& console) {
    CheckBoard(dos, console);
    return 0;
  });
}

CheckerRun CheckerHarness::RunWhole() {
  return Run([this](DosFileSystem& dos, Console& console) {
    return RunChecker(dos, console, kit, nullptr);
  });
}

CheckerRun CheckerHarness::Run(const std::function<int(DosFileSystem&, Console&)>& body) {
  CheckerRun run;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    HeadlessPresenter transcript(stream);
    console.SetPresenter(&transcript);
    try {
      run.exit_code = body(dos, console);
    } catch (const ProgramHalt& halt) {
      run.exit_code = halt.exit_code;
    }
    console.SetPresenter(nullptr);
  }
  std::fclose(stream);
  run.transcript.assign(buffer, size);
  std::free(buffer);
  return run;
}

}  // namespace velbor::test
