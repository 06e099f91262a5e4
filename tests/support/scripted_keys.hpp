#pragma once
// Keys for tests in steps: each step a string of key bytes ("\r" Enter, "\x1b" Esc, "\b"
// Backspace, a zero byte and a scan code for a key without a character, e.g. F1 as "\0;"). When a
// step is used up and the program waits for the next key, the test is called with that step's
// number, so it can look at the screen and the files while the program waits; after the last
// step the keys end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/keyboard.hpp"

namespace velbor::test {

class ScriptedKeys final : public KeySource {
 public:
  using AtWait = std::function<void(std::size_t step)>;

  ScriptedKeys() = default;
  ScriptedKeys(std::vector<std::string> steps, AtWait at_wait)
      : steps_(std::move(steps)), at_wait_(std::move(at_wait)) {}

  std::optional<Key> WaitKey() override {
    while (step_ < steps_.size() && next_ >= steps_[step_].size()) {
      if (at_wait_) at_wait_(step_);
      ++step_;
      next_ = 0;
    }
    if (step_ >= steps_.size()) return std::nullopt;
    const std::string& keys = steps_[step_];
    const auto byte = static_cast<std::uint8_t>(keys[next_++]);
    if (byte != 0 || next_ >= keys.size()) return Key{byte, 0};
    return Key{0, static_cast<std::uint8_t>(keys[next_++])};
  }

 private:
  std::vector<std::string> steps_;
  AtWait at_wait_;
  std::size_t step_ = 0;
  std::size_t next_ = 0;
};

}  // namespace velbor::test
