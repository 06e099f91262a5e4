#pragma once
// Ending a program from deep inside it. Halt unwinds to the program's main, which returns the
// code as the exit status; tests catch ProgramHalt to see how a run ended.

namespace velbor {

struct ProgramHalt {
  int exit_code = 0;
};

[[noreturn]] inline void Halt(int exit_code) {
  throw ProgramHalt{exit_code};
}

}  // namespace velbor
