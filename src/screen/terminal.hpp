#pragma once
// The controlling terminal as a program talks to it: buffered output, input read ahead while
// answering a query (kept for the key reader, so typed keys are never lost), and its modes, set
// while a program runs and handed back on every way out and at every stop. What the terminal can
// do is a value beside it: its TerminalCaps.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/terminal_caps.hpp"

namespace velbor {

// What Ctrl-C typed at the terminal does while it is open: arrive as key byte 3 (for a program
// that reads keys and acts on it itself), or send SIGINT as usual (for one that reads none).
// Either way Ctrl-Z stays the terminal's: it sends SIGTSTP at once, whether or not the program
// is reading a key.
enum class CtrlC { kKeyByte, kSignal };

// How a wait for an input byte ended: a byte; nothing (the time is up, the input has ended, a
// signal); or the whole screen is to be drawn again (the terminal's window changed its size, or
// the program was continued after a stop).
enum class ReadResult { kByte, kNothing, kRedraw };

class Terminal {
 public:
  // nullptr when out_fd is not a terminal. A terminal whose type terminfo does not know, or that
  // cannot address the cursor or show colours, still opens: see caps(). Input is unbuffered and
  // not echoed from here on; keys typed earlier stay to be read.
  static std::unique_ptr<Terminal> Open(int in_fd, int out_fd, CtrlC ctrl_c);
  explicit Terminal(TerminalCaps caps) : caps_(std::move(caps)) {}
  virtual ~Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  const TerminalCaps& caps() const { return caps_; }

  virtual int columns() const = 0;  // the size of the moment
  virtual int rows() const = 0;
  // How often the whole screen has had to be drawn again so far: the terminal's window changed
  // its size (a terminal may move what it shows then, tmux pulls lines back from its history
  // when it grows, even back to the old size), or the program was continued after a stop (the
  // shell wrote meanwhile).
  virtual unsigned long redraw_count() const = 0;

  virtual void Write(std::string_view bytes) = 0;  // buffered until Flush
  virtual void Flush() = 0;

  // Sends the primary device attributes query (ESC [ c) and returns the numbers of the answer,
  // empty when none comes within the timeout. Bytes that are not part of the answer stay queued.
  virtual std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) = 0;
  // One input byte: the read-ahead queue first, then the terminal; kNothing on timeout, end of
  // input or Ctrl-Break. A negative timeout waits for ever; such a wait also ends with kNothing on
  // any other signal, and with kRedraw when the screen is to be drawn again. A wait with a
  // timeout keeps to its time through those.
  virtual ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) = 0;

  // For a wait that reads no key: what the terminal has sent so far goes onto the read-ahead
  // queue, without waiting, and whether `byte` now stands in that queue. In the background
  // nothing is read: the keys are the shell's.
  virtual bool ReadAheadHolds(std::uint8_t byte) {
    (void)byte;
    return false;
  }
  // Readable when the terminal has sent what ReadAheadHolds would take; -1 in the background,
  // once the input has ended, or where no input is watched.
  virtual int InputWakeFd() const { return -1; }

  // Hands the terminal back as it was found; also done by the destructor and on signals.
  virtual void RestoreModes() = 0;

 protected:
  TerminalCaps caps_;
};

}  // namespace velbor
