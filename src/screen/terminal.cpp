#include "screen/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "screen/pc_keys.hpp"
#include "screen/private/break_wake.hpp"
#include "screen/private/device_attributes.hpp"
#include "screen/private/resize_signal.hpp"
#include "screen/private/terminfo_table.hpp"
#include "screen/private/tty_restore.hpp"

namespace velbor {

namespace {

// PC colour order (blue first) to the terminal's (red first).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 25;

class TtyTerminal final : public Terminal {
 public:
  TtyTerminal(int in_fd, int out_fd, CtrlC ctrl_c)
      : in_fd_(in_fd), out_fd_(out_fd), caps_(LoadTerminfo(out_fd)) {
    CatchResizeSignal();
    termios saved_modes{};
    const bool has_modes = tcgetattr(in_fd_, &saved_modes) == 0;
    restore_slot_ = RememberTty(out_fd_, caps_.reset_attributes + caps_.show_cursor,
                                has_modes ? in_fd_ : -1, saved_modes);
    if (has_modes) {
      termios modes = saved_modes;
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
      modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
      if (ctrl_c == CtrlC::kKeyByte) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
      }
      modes.c_cc[VMIN] = 1;
      modes.c_cc[VTIME] = 0;
      tcsetattr(in_fd_, TCSANOW, &modes);  // not TCSAFLUSH: keys typed already must stay
    }
  }
  ~TtyTerminal() override { RestoreModes(); }

  bool can_address_cursor() const override { return !caps_.move_cursor.empty(); }
  bool has_colours() const override {
    return caps_.colour_count >= 8 && !caps_.foreground.empty() && !caps_.background.empty();
  }
  int columns() const override { return Size().ws_col; }
  int rows() const override { return Size().ws_row; }
  unsigned long resize_count() const override { return ResizeCount(); }
  bool last_cell_scrolls() const override { return caps_.wraps_at_margin && !caps_.delays_wrap; }

  std::string MoveCursor(int row, int column) const override {
    return ApplyParameters(caps_.move_cursor, row, column);
  }
  std::string Colours(int foreground, int background, bool blink) const override;
  std::string ResetAttributes() const override { return caps_.reset_attributes; }
  std::string ClearScreen() const override { return caps_.clear_all; }
  std::string HideCursor() const override { return caps_.hide_cursor; }
  std::string ShowCursor() const override { return caps_.show_cursor; }
  std::string Bell() const override { return caps_.ring_bell.empty() ? "\a" : caps_.ring_bell; }
  std::string KeyString(std::string_view terminfo_name) const override;

  void Write(std::string_view bytes) override { output_.append(bytes); }
  void Flush() override;

  std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) override;
  ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) override;

  void RestoreModes() override {
    Flush();
    RestoreTty(restore_slot_);
    restore_slot_ = -1;  // the slot may serve another terminal from now on
  }

 private:
  winsize Size() const;
  // Reads what the terminal has sent within the timeout onto the read-ahead queue (kByte).
  ReadResult ReadMore(std::chrono::milliseconds timeout);

  int in_fd_;
  int out_fd_;
  TerminfoTable caps_;
  int restore_slot_ = -1;
  std::string output_;
  std::deque<std::uint8_t> read_ahead_;
};

std::string TtyTerminal::Colours(int foreground, int background, bool blink) const {
  std::string out = caps_.reset_attributes;
  if (blink) out += caps_.start_blink;
  if (!has_colours()) return out;
  int terminal_foreground = kPcToAnsi[foreground & 7];
  if ((foreground & 8) != 0) {
    if (caps_.colour_count >= 16) {
      terminal_foreground += 8;
    } else {
      out += caps_.start_bold;  // eight-colour terminals show bright as bold
    }
  }
  out += ApplyParameters(caps_.foreground, terminal_foreground);
  out += ApplyParameters(caps_.background, kPcToAnsi[background & 7]);
  return out;
}

std::string TtyTerminal::KeyString(std::string_view terminfo_name) const {
  for (std::size_t key = 0; key < kTerminalKeys.size(); ++key) {
    if (kTerminalKeys[key].terminfo_name == terminfo_name) return caps_.key_strings[key];
  }
  return {};
}

void TtyTerminal::Flush() {
  std::size_t written = 0;
  while (written < output_.size()) {
    const ssize_t n = write(out_fd_, output_.data() + written, output_.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd waiting{out_fd_, POLLOUT, 0};
      poll(&waiting, 1, -1);
    } else {
      break;  // the terminal has gone (hang-up): what is left cannot be shown anywhere
    }
  }
  output_.clear();
}

winsize TtyTerminal::Size() const {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col =
        static_cast<unsigned short>(caps_.column_count > 0 ? caps_.column_count : kFallbackColumns);
    size.ws_row =
        static_cast<unsigned short>(caps_.row_count > 0 ? caps_.row_count : kFallbackRows);
  }
  return size;
}

ReadResult TtyTerminal::ReadMore(std::chrono::milliseconds timeout) {
  const bool forever = timeout.count() < 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const unsigned long resizes = ResizeCount();
  for (;;) {
    // Only a wait for ever wakes for a change of size: a short one (the gap after an Esc, the
    // answer to a query) would otherwise end early.
    std::array<pollfd, 3> waiting{{{in_fd_, POLLIN, 0},
                                   {BreakWakeFd(), POLLIN, 0},
                                   {forever ? ResizeWakeFd() : -1, POLLIN, 0}}};
    int timeout_ms = -1;
    if (!forever) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    }
    const int ready = poll(waiting.data(), waiting.size(), timeout_ms);
    if (ready < 0) {
      // A signal: a timed wait goes on to its end (Ctrl-Break has made its descriptor readable),
      // a wait for ever too when it was a change of size; else the caller looks at its flags.
      if (errno == EINTR && (!forever || ResizeCount() != resizes)) continue;
      return ReadResult::kNothing;
    }
    if (waiting[1].revents != 0) return ReadResult::kNothing;  // Ctrl-Break
    if (waiting[2].revents != 0) {
      TakeResizeWake();
      return ReadResult::kResized;
    }
    if (waiting[0].revents == 0) return ReadResult::kNothing;  // the time is up
    std::array<std::uint8_t, 256> buffer{};
    const ssize_t n = read(in_fd_, buffer.data(), buffer.size());
    if (n <= 0) return ReadResult::kNothing;
    read_ahead_.insert(read_ahead_.end(), buffer.begin(), buffer.begin() + n);
    return ReadResult::kByte;
  }
}

ReadResult TtyTerminal::ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) {
  if (read_ahead_.empty()) {
    const ReadResult result = ReadMore(timeout);
    if (result != ReadResult::kByte) return result;
  }
  byte = read_ahead_.front();
  read_ahead_.pop_front();
  return ReadResult::kByte;
}

std::vector<int> TtyTerminal::PrimaryDeviceAttributes(std::chrono::milliseconds timeout) {
  Write("\x1b[c");
  Flush();
  const std::size_t first_new = read_ahead_.size();  // an answer can only be in what comes now
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto answer = TakeDeviceAttributes(read_ahead_, first_new)) return *answer;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ReadMore(left) != ReadResult::kByte) return {};
  }
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(int in_fd, int out_fd, CtrlC ctrl_c) {
  if (isatty(out_fd) == 0) return nullptr;
  return std::make_unique<TtyTerminal>(in_fd, out_fd, ctrl_c);
}

}  // namespace velbor
