#pragma once
// The controlling terminal, the only piece that reads terminfo: its capabilities (loaded once), its
// modes (set while a program runs, restored on every way out, signals included), buffered output,
// and input read ahead while answering a query, kept for the key reader so typed keys are never
// lost.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velbor {

// What Ctrl-C typed at the terminal does while it is open: arrive as key byte 3 (for a program
// that reads keys and acts on it itself), or send SIGINT as usual (for one that reads none).
enum class CtrlC { kKeyByte, kSignal };

// How a wait for an input byte ended.
enum class ReadResult { kByte, kNothing, kResized };

class Terminal {
 public:
  // nullptr when out_fd is not a terminal. A terminal whose type terminfo does not know, or that
  // cannot address the cursor or show colours, still opens: see can_address_cursor()/has_colours().
  // Input is unbuffered and not echoed from here on; keys typed earlier stay to be read.
  static std::unique_ptr<Terminal> Open(int in_fd, int out_fd, CtrlC ctrl_c);
  virtual ~Terminal() = default;

  virtual bool can_address_cursor() const = 0;
  virtual bool has_colours() const = 0;  // at least 8 colours with setaf/setab
  virtual int columns() const = 0;       // the size of the moment
  virtual int rows() const = 0;
  // How often the terminal's window has changed its size so far (SIGWINCH): a terminal may have
  // moved what it shows meanwhile (tmux pulls lines back from its history when it grows), even
  // when it has its old size again.
  virtual unsigned long resize_count() const { return 0; }
  // Writing the bottom-right cell scrolls the whole screen up (margins without a delayed wrap);
  // terminals of today delay the wrap.
  virtual bool last_cell_scrolls() const { return false; }

  // Control strings from terminfo for what the presenters draw; rows and columns from 0, colours
  // as PC colour numbers 0-15 (bright ones as the terminal's bright colours).
  virtual std::string MoveCursor(int row, int column) const = 0;
  virtual std::string Colours(int foreground, int background, bool blink) const = 0;
  virtual std::string ResetAttributes() const = 0;
  virtual std::string ClearScreen() const = 0;
  virtual std::string HideCursor() const = 0;
  virtual std::string ShowCursor() const = 0;
  virtual std::string Bell() const { return "\a"; }
  // What the key of that terminfo name (kf1, kcuu1 ...) sends; empty when terminfo says nothing.
  virtual std::string KeyString(std::string_view /*terminfo_name*/) const { return {}; }

  virtual void Write(std::string_view bytes) = 0;  // buffered until Flush
  virtual void Flush() = 0;

  // Sends the primary device attributes query (ESC [ c) and returns the numbers of the answer,
  // empty when none comes within the timeout. Bytes that are not part of the answer stay queued.
  virtual std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) = 0;
  // One input byte: the read-ahead queue first, then the terminal; kNothing on timeout, end of
  // input or Ctrl-Break. A negative timeout waits for ever; such a wait also ends with kNothing on
  // any other signal, and with kResized when the terminal's size changes. A wait with a timeout
  // keeps to its time through a change of size.
  virtual ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) = 0;

  // Puts the terminal back as it was found; also done by the destructor and on signals.
  virtual void RestoreModes() = 0;
};

}  // namespace velbor
