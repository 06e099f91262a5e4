/*
 * Both runs without a parameter wrap their work in a lambda for the overload that takes a body,
 * which hands it to RunWithTranscript.
 */
#include "support/checker_harness.hpp"

#include "checker/checker_run.hpp"

namespace velbor::test {

CheckerRun CheckerHarness::Run() {
  return Run([this](DosFileSystem& dos, Console& console) {
    checker::PassThenDataPath(dos, console, clock);
    // Reached only when the pass returns normally.
    return 0;
  });
}

CheckerRun CheckerHarness::RunWhole() {
  return Run([this](DosFileSystem& dos, Console& console) {
    return checker::RunChecker(dos, console, kit, clock, nullptr);
  });
}

CheckerRun CheckerHarness::Run(const std::function<int(DosFileSystem&, Console&)>& body) {
  return RunWithTranscript(console, [&] { return body(dos, console); });
}

}  // namespace velbor::test
