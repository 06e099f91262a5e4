#pragma once
// The keyboard as the PC's ReadKey gives it: a key's character, or for a key without one 0 and
// then its scan code. Keys come from a key source: the terminal (its key strings decoded), or a
// stream of bytes when there is no terminal (a script on standard input).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/console.hpp"
#include "screen/pc_keys.hpp"
#include "screen/terminal.hpp"

namespace velbor {

class KeySource : public TypedKeys {
 public:
  // Waits for the next key; nullopt when none can come: the input has ended, or a Ctrl-Break
  // signal arrived while waiting.
  virtual std::optional<Key> WaitKey() = 0;
  // A source whose keys a wait does not look at: Ctrl-C among them comes at the next key read.
  int typed_wake_fd() const override { return -1; }
  bool CtrlCTyped() override { return false; }
};

// Keys typed at the terminal. Control strings that terminfo names for the terminal, and the common
// ANSI and xterm forms (ESC [ A, ESC O A, ESC [ 1 ~, ESC [ 1 ; 5 A, ESC [ Z ...), become keys
// without a character. An Esc that no more bytes follow within kEscapeTimeout is the Esc key
// itself; an Esc followed within it by a printable character that starts no control string is
// that character typed with Alt (Meta): a key without a character, dropped when the PC keyboard
// has no Alt code for it.
// Backspace (DEL or BS) gives 8; UTF-8 characters give their code page 437 character, those that
// code page lacks are dropped, as are control strings of keys a PC does not have.
class TerminalKeys final : public KeySource {
 public:
  static constexpr std::chrono::milliseconds kEscapeTimeout{100};

  // on_resize is called when the screen is to be drawn again while a key is awaited (the
  // terminal's size changed, or the program came back from a stop), to show it again; the wait
  // goes on behind it.
  explicit TerminalKeys(Terminal& terminal, std::function<void()> on_resize = {});
  std::optional<Key> WaitKey() override;
  // A wait that reads no key (the logo, the chime, the farewell) sees Ctrl-C typed at once; the
  // keys typed stay queued in the terminal.
  int typed_wake_fd() const override { return terminal_.InputWakeFd(); }
  bool CtrlCTyped() override;

 private:
  enum class Shape { kKey, kUnknownKey, kPrefix, kNoSequence };
  struct Decoded {
    Shape shape = Shape::kNoSequence;
    Key key{};
  };

  bool NextByte(std::uint8_t& byte, std::chrono::milliseconds timeout);
  // After an Esc: a key, or nullopt for a key to drop (the control string of a key we do not
  // know, a character typed with Alt that has no PC Alt code).
  std::optional<Key> AfterEscape();
  Decoded Decode(const std::string& sequence) const;
  std::optional<Key> Utf8Character(std::uint8_t lead);

  Terminal& terminal_;
  std::function<void()> on_resize_;
  std::vector<std::pair<std::string, Key>> key_strings_;  // from terminfo
  std::deque<std::uint8_t> pushed_back_;  // bytes read after an Esc that were no control string
};

// Keys as bytes from a file descriptor, for runs without a terminal: a line end (LF, CR or CR LF)
// is Enter, DEL is Backspace, a zero byte and the byte after it are a key without a character and
// its scan code, UTF-8 characters are taken as code page 437 characters, every other byte is a
// key as it stands. The end of the input ends the keys.
class StreamKeys final : public KeySource {
 public:
  explicit StreamKeys(int fd) : fd_(fd) {}
  std::optional<Key> WaitKey() override;

 private:
  bool NextByte(std::uint8_t& byte);

  int fd_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool after_cr_ = false;  // a LF right behind a CR belongs to the same line end
};

// ReadKey on the console: shows the screen, acts on Ctrl-Break, then waits for a key. Ctrl-C typed
// and the end of the keys are Ctrl-Break: "^C" and exit code 255. While it lives, the console's
// waits look at the source's keys too, so that Ctrl-C typed ends a wait at once.
class Keyboard {
 public:
  Keyboard(Console& console, KeySource& source, BreakFlag& break_flag)
      : console_(console), source_(source), break_flag_(break_flag) {
    console_.WatchTypedKeys(&source_);
  }
  ~Keyboard() { console_.WatchTypedKeys(nullptr); }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The key's character; for a key without one 0, and its scan code at the next call.
  std::uint8_t ReadKey();

 private:
  Console& console_;
  KeySource& source_;
  BreakFlag& break_flag_;  // raised by Ctrl-C and the end of the keys
  std::optional<std::uint8_t> pending_scan_code_;
};

}  // namespace velbor
