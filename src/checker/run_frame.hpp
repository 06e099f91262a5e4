#pragma once
// What every way of running velbor shares, whatever it does with the board's files: the write
// and stop signals, the system clock, the screen (shown or hidden), the DOS layer on the start
// directory, the stop a run ends with, and the terminal handed back before anything is said
// under it. A way of running (a `VelborMode`) is its work inside that frame and what it says once
// the screen is gone.
#include <optional>
#include <string>

#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/program_screen.hpp"
#include "screen/console.hpp"

namespace velbor::checker {

// The name in every message, whatever argv[0] says.
inline constexpr char kProgramName[] = "velbor";

// What a mode's work runs on.
struct RunFrame {
  Clock& clock;
  ProgramScreen& screen;
  DosFileSystem& dos;
  Console& console;
};

class VelborMode {
 public:
  virtual ~VelborMode() = default;
  // Whether the run shows its screen (on the terminal, or as a transcript without one).
  virtual ScreenUse screen_use() const { return ScreenUse::kHidden; }
  // The work on the board's files; stops through Halt.
  virtual void Run(RunFrame& frame) = 0;
  // Lines kept to print under the screen once it is gone, so a stop hands the terminal back for
  // them as for its own words.
  virtual bool keeps_lines() const { return false; }
  // Once the screen is gone: what the run says after it, and the exit status. `halt` is the stop
  // the run ended with, if it stopped.
  virtual int End(const std::optional<ProgramHalt>& halt) = 0;
};

// The run of `mode` in the frame, from the signals set up to its exit status.
int RunInFrame(const std::string& start_dir, ListingCache listings, VelborMode& mode);

// What a run that stopped says on standard error, under its screen if it had one: the report in
// words unless `words_shown` (the screen or the transcript showed it, or there were none), and
// where on the host it happened. Returns the stop's exit status.
int TellStop(const ProgramHalt& halt, bool words_shown);

}  // namespace velbor::checker
