#pragma once
// Ending a program from deep inside it. Halt unwinds to the program's main, which returns the
// code as the exit status; tests catch ProgramHalt to see how a run ended.
#include <string>
#include <utility>

namespace velbor {

struct ProgramHalt {
  int exit_code = 0;
  // What the program said as it stopped, in words, for a run that shows no screen to say it on
  // (velbor -q); empty where the code says it all.
  std::string report;
  // Where on the host it happened and what to do, a line said after the report; often empty.
  std::string advice;
};

[[noreturn]] inline void Halt(int exit_code, std::string report = {}, std::string advice = {}) {
  throw ProgramHalt{exit_code, std::move(report), std::move(advice)};
}

}  // namespace velbor
