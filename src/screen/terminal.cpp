#include "screen/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <string>

#include "screen/private/device_attributes.hpp"
#include "signals/break_signals.hpp"
#include "signals/stop_signals.hpp"
#include "signals/terminal_signals.hpp"

namespace velbor {

namespace {

constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 25;

// An open file description of the terminal of our own, that does not wait: after a stop the shell
// may have read what woke our wait, and a read must then come back to the wait, not block in it.
// The terminal's descriptor itself keeps its flags, shared with the shell. -1 where the input has
// no terminal's name.
int OpenOwnReader(int in_fd) {
  std::array<char, 256> name{};
  if (ttyname_r(in_fd, name.data(), name.size()) != 0) return -1;
  return open(name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

class TtyTerminal final : public Terminal {
 public:
  TtyTerminal(int in_fd, int out_fd, CtrlC ctrl_c)
      : Terminal(TerminalCaps::FromEnvironment()),
        in_fd_(in_fd),
        out_fd_(out_fd),
        own_reader_(OpenOwnReader(in_fd)) {
    termios found_modes{};
    const bool has_modes = tcgetattr(in_fd_, &found_modes) == 0;
    termios modes = found_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    if (ctrl_c == CtrlC::kKeyByte) {
      // Ctrl-C and Ctrl-\ arrive as keys; Ctrl-Z stays the terminal's, which stops the program
      // at any moment, also while it reads no key. NOFLSH: the terminal's signals throw away no
      // key typed ahead.
      modes.c_cc[VINTR] = _POSIX_VDISABLE;
      modes.c_cc[VQUIT] = _POSIX_VDISABLE;
      modes.c_lflag |= NOFLSH;
      modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    }
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    const std::string leave = caps_.ResetAttributes() + caps_.ShowCursor();
    const std::string to_row_26 = caps_.MoveCursor(25, 0);
    // A line feed on the last row scrolls the screen up one row, in the default colours.
    const std::string to_row_25 = caps_.MoveCursor(24, 0) + caps_.ResetAttributes() + "\n";
    signals_.emplace(TerminalHandback{.out_fd = out_fd_,
                                      .modes_fd = has_modes ? in_fd_ : -1,
                                      .found_modes = found_modes,
                                      .program_modes = modes,
                                      .leave = leave,
                                      .to_row_26 = to_row_26,
                                      .to_row_25 = to_row_25});
    // Not TCSAFLUSH: keys typed already must stay.
    if (has_modes) tcsetattr(in_fd_, TCSANOW, &modes);
  }
  ~TtyTerminal() override {
    RestoreModes();
    if (own_reader_ >= 0) close(own_reader_);
  }

  int columns() const override { return Size().ws_col; }
  int rows() const override { return Size().ws_row; }
  unsigned long redraw_count() const override { return TerminalSignals::RedrawCount(); }

  void Write(std::string_view bytes) override { output_.append(bytes); }
  void Flush() override;

  std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) override;
  ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) override;
  bool ReadAheadHolds(std::uint8_t byte) override;
  int InputWakeFd() const override { return input_ended_ || !InForeground() ? -1 : reader(); }

  void RestoreModes() override {
    Flush();
    if (signals_) signals_->HandBack();
  }

 private:
  winsize Size() const;
  // Reads what the terminal has sent within the timeout onto the read-ahead queue (kByte).
  ReadResult ReadMore(std::chrono::milliseconds timeout);

  int reader() const { return own_reader_ >= 0 ? own_reader_ : in_fd_; }
  // Whether the program's process group has the terminal; one that is not the controlling
  // terminal (tcgetpgrp fails) is the program's alone.
  bool InForeground() const {
    const pid_t group = tcgetpgrp(in_fd_);
    return group < 0 || group == getpgrp();
  }

  int in_fd_;
  int out_fd_;
  int own_reader_;
  std::optional<TerminalSignals> signals_;
  std::string output_;
  std::deque<std::uint8_t> read_ahead_;
  bool input_ended_ = false;  // a read found the end (a hang-up): no wait watches it again
};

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
  const unsigned long redraws = TerminalSignals::RedrawCount();
  const unsigned long job_signals = JobSignalCount();
  for (;;) {
    // In the background (after bg) the keys are the shell's: the program stops for them as the
    // terminal stops a program that reads there, so fg continues it and asks for a redraw (fg of a
    // job that runs sends no signal at all). Where the stop is dropped, the wait leaves the
    // terminal alone.
    if (!InForeground()) TerminalSignals::StopForInput();
    // Only a wait for ever wakes for a redraw: a short one (the gap after an Esc, the answer to a
    // query) would otherwise end early.
    std::array<pollfd, 3> waiting{{{InForeground() ? reader() : -1, POLLIN, 0},
                                   {BreakWakeFd(), POLLIN, 0},
                                   {forever ? TerminalSignals::RedrawWakeFd() : -1, POLLIN, 0}}};
    int timeout_ms = -1;
    if (!forever) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
    }
    const int ready = poll(waiting.data(), waiting.size(), timeout_ms);
    if (ready < 0) {
      // A signal: a timed wait goes on to its end (Ctrl-Break has made its descriptor readable),
      // a wait for ever too when it was a stop, a continue or a change of size; else the caller
      // looks at its flags.
      if (errno == EINTR && (!forever || TerminalSignals::RedrawCount() != redraws ||
                             JobSignalCount() != job_signals)) {
        continue;
      }
      return ReadResult::kNothing;
    }
    if (waiting[1].revents != 0) return ReadResult::kNothing;  // Ctrl-Break
    if (waiting[2].revents != 0) {
      TerminalSignals::TakeRedrawWake();
      return ReadResult::kRedraw;
    }
    if (waiting[0].revents == 0) return ReadResult::kNothing;  // the time is up
    std::array<std::uint8_t, 256> buffer{};
    const ssize_t n = read(reader(), buffer.data(), buffer.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;  // taken by another reader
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

bool TtyTerminal::ReadAheadHolds(std::uint8_t byte) {
  while (!input_ended_ && InForeground()) {
    std::array<std::uint8_t, 256> buffer{};
    // Our own reader does not block; where there is none, only what poll says is there is read.
    if (own_reader_ < 0) {
      pollfd waiting{in_fd_, POLLIN, 0};
      if (poll(&waiting, 1, 0) <= 0) break;
    }
    const ssize_t n = read(reader(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      input_ended_ = true;
      break;
    }
    read_ahead_.insert(read_ahead_.end(), buffer.begin(), buffer.begin() + n);
  }
  return std::find(read_ahead_.begin(), read_ahead_.end(), byte) != read_ahead_.end();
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
