// Number and line input over any keys. The first byte of an input is a script of reads (two bits
// a read: number, text, character, rest of line), the rest are keys: 0 and the byte after it a key
// without a character, every other byte a key as it stands. The reads must give what the keys
// typed by the rules of line input (printable keys kept up to 126, Backspace and Esc erasing,
// Enter ending the line) and a number must be what the text says; the echo stays inside its text
// window, and the end of the keys is Ctrl-Break (exit 255). The same bytes then go through the
// key stream of headless runs (line ends, DEL, UTF-8), where the same bounds must hold.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/virtual_clock.hpp"
#include "fuzz/fuzz_support.hpp"
#include "halt/halt.hpp"
#include "screen/console.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"

namespace {

using velbor::fuzz::Check;

constexpr velbor::Rect kWindow{10, 5, 25, 7};  // 16 x 3: echoes wrap and scroll
// Reads of a text leave the line's end to be read, so a script of them alone would read "" for
// ever: a script runs for this many reads at most.
constexpr int kMaxReads = 64;

// Keys straight from the bytes.
class ByteKeys final : public velbor::KeySource {
 public:
  explicit ByteKeys(std::string_view bytes) : bytes_(bytes) {}
  std::optional<velbor::Key> WaitKey() override {
    if (next_ >= bytes_.size()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(bytes_[next_++]);
    if (byte != 0) return velbor::Key{byte, 0};
    if (next_ >= bytes_.size()) return std::nullopt;
    return velbor::Key{0, static_cast<std::uint8_t>(bytes_[next_++])};
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// The number a text is, read the plain way: sign and decimal digits, or "$" and hex digits, in 32
// bits; nullopt for anything else.
std::optional<std::int32_t> NumberOf(const std::string& text) {
  const bool hex = !text.empty() && text[0] == '$';
  std::size_t at = hex ? 1 : 0;
  bool negative = false;
  if (!hex && at < text.size() && (text[at] == '+' || text[at] == '-'))
    negative = text[at++] == '-';
  if (at == text.size()) return std::nullopt;
  unsigned __int128 value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    if (value > (static_cast<unsigned __int128>(1) << 40)) return std::nullopt;
  }
  if (hex) {
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  if (negative ? value > 2147483648u : value > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

// The lines the keys type, each ended by 13; the keys stop at Ctrl-C or their end.
std::vector<std::string> TypedLines(std::string_view keys) {
  std::vector<std::string> lines;
  std::string typed;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<std::uint8_t>(keys[i]);
    if (key == 0) {
      ++i;  // its scan code
    } else if (key == 3) {
      break;
    } else if (key == 13) {
      lines.push_back(typed + '\r');
      typed.clear();
    } else if (key == 8) {
      if (!typed.empty()) typed.pop_back();
    } else if (key == 27) {
      typed.clear();
    } else if (key >= 32 && typed.size() < 126) {
      typed += static_cast<char>(key);
    }
  }
  return lines;
}

// The reads as the lines give them; nullopt where the keys have run out (Ctrl-Break).
class ModelInput {
 public:
  explicit ModelInput(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool NextLine() {
    if (line_index_ >= lines_.size()) return false;
    line_ = lines_[line_index_++];
    next_ = 0;
    return true;
  }
  bool UsedUp() const { return next_ >= line_.size(); }
  std::string line_;
  std::size_t next_ = 0;

 private:
  std::vector<std::string> lines_;
  std::size_t line_index_ = 0;
};

struct Screen {
  velbor::VirtualClock clock;
  velbor::CellGrid grid;
  velbor::BreakFlag break_flag;
  velbor::Console console{grid, clock, break_flag};
  Screen() {
    for (int row = 1; row <= velbor::CellGrid::kRows; ++row) {
      for (int column = 1; column <= velbor::CellGrid::kColumns; ++column) {
        grid.At(column, row) = velbor::Cell{static_cast<std::uint8_t>(column + row), 0x1F};
      }
    }
    console.Window(kWindow);
  }
  bool OutsideUntouched() const {
    for (int row = 1; row <= velbor::CellGrid::kRows; ++row) {
      for (int column = 1; column <= velbor::CellGrid::kColumns; ++column) {
        const bool inside = column >= kWindow.left && column <= kWindow.right &&
                            row >= kWindow.top && row <= kWindow.bottom;
        const velbor::Cell cell = grid.At(column, row);
        if (!inside &&
            (cell.character != static_cast<std::uint8_t>(column + row) || cell.attribute != 0x1F)) {
          return false;
        }
      }
    }
    return true;
  }
};

// Runs the script against the model; returns once the keys have run out.
void RunModelled(std::uint8_t script, std::string_view keys) {
  Screen screen;
  ByteKeys source(keys);
  velbor::Keyboard keyboard(screen.console, source, screen.break_flag);
  velbor::LineInput input(screen.console, keyboard);
  ModelInput model(TypedLines(keys));
  for (int step = 0; step < kMaxReads; ++step) {
    const int read = (script >> (2 * (step % 4))) & 3;
    // What the model says this read gives, or that the keys run out first.
    bool runs_out = false;
    std::string expected_text;
    std::optional<std::int32_t> expected_number;
    std::uint8_t expected_char = 0;
    if (read == 0) {
      for (;;) {
        if (model.UsedUp() && !model.NextLine()) {
          runs_out = true;
          break;
        }
        if (static_cast<std::uint8_t>(model.line_[model.next_]) > 32) break;
        ++model.next_;
      }
      if (!runs_out) {
        const std::size_t start = model.next_;
        while (model.next_ < model.line_.size() &&
               static_cast<std::uint8_t>(model.line_[model.next_]) > 32) {
          ++model.next_;
        }
        expected_number = NumberOf(model.line_.substr(start, model.next_ - start));
      }
    } else if (model.UsedUp() && !model.NextLine()) {
      runs_out = true;
    } else if (read == 1) {
      expected_text = model.line_.substr(model.next_, model.line_.size() - 1 - model.next_);
      model.next_ = model.line_.size() - 1;
    } else if (read == 2) {
      expected_char = static_cast<std::uint8_t>(model.line_[model.next_++]);
    } else {
      model.next_ = model.line_.size();
    }

    try {
      if (read == 0) {
        const std::optional<std::int32_t> number = input.ReadNumber();
        Check(number == expected_number, "ReadNumber is not the number the text says");
      } else if (read == 1) {
        Check(input.ReadText() == expected_text, "ReadText is not the typed text");
      } else if (read == 2) {
        Check(input.ReadChar() == expected_char, "ReadChar is not the typed character");
      } else {
        input.SkipLine();
      }
      Check(!runs_out, "a read went on after the keys ran out");
    } catch (const velbor::ProgramHalt& halt) {
      Check(runs_out, "Ctrl-Break before the keys ran out");
      Check(halt.exit_code == 255, "the end of the keys is not Ctrl-Break");
      break;
    }
  }
  Check(screen.OutsideUntouched(), "the echo left its text window");
}

// The same bytes as the key stream of a headless run.
void RunStreamed(std::uint8_t script, std::string_view keys) {
  const int fd = memfd_create("keys", 0);
  Check(fd >= 0, "memfd_create failed");
  Check(::write(fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()), "memfd write");
  ::lseek(fd, 0, SEEK_SET);
  Screen screen;
  velbor::StreamKeys source(fd);
  velbor::Keyboard keyboard(screen.console, source, screen.break_flag);
  velbor::LineInput input(screen.console, keyboard);
  try {
    for (int step = 0; step < kMaxReads; ++step) {
      switch ((script >> (2 * (step % 4))) & 3) {
        case 0:
          (void)input.ReadNumber();
          break;
        case 1: {
          const std::string text = input.ReadText();
          Check(text.size() <= velbor::LineInput::kMaxLineLength, "a line past 126 characters");
          for (const char c : text)
            Check(static_cast<std::uint8_t>(c) >= 32, "a control in a line");
          break;
        }
        case 2:
          (void)input.ReadChar();
          break;
        default:
          input.SkipLine();
      }
    }
  } catch (const velbor::ProgramHalt& halt) {
    Check(halt.exit_code == 255, "the end of the keys is not Ctrl-Break");
  }
  ::close(fd);
  Check(screen.OutsideUntouched(), "the echo left its text window");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view keys(reinterpret_cast<const char*>(data) + 1, size - 1);
  RunModelled(data[0], keys);
  RunStreamed(data[0], keys);
  return 0;
}
