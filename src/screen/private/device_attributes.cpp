/*
 * Picks a complete ESC [ ? ... c answer out of a queue of input bytes by trying each Esc as its
 * start. An attempt that meets a foreign byte or the end of the input changes nothing, and the
 * search goes on behind that Esc.
 */
#include "screen/private/device_attributes.hpp"

#include "screen/pc_keys.hpp"

namespace velbor {

namespace {
constexpr int kMaxNumber = 1'000'000;  // no sane answer has more; keeps the sum in range
}  // namespace

std::optional<std::vector<int>> TakeDeviceAttributes(std::deque<std::uint8_t>& input,
                                                     std::size_t from) {
  for (std::size_t start = from; start + 2 < input.size(); ++start) {
    if (input[start] != kEscapeKey || input[start + 1] != '[' || input[start + 2] != '?') continue;
    // Starts with one 0 for the digits to build on: ESC [ ? 62 ; 4 c gives 62 and 4, and an empty
    // place counts as 0.
    std::vector<int> numbers{0};
    for (std::size_t i = start + 3; i < input.size(); ++i) {
      const std::uint8_t byte = input[i];
      if (byte >= '0' && byte <= '9') {
        if (numbers.back() < kMaxNumber) numbers.back() = numbers.back() * 10 + (byte - '0');
      } else if (byte == ';') {
        numbers.push_back(0);
      } else {
        if (byte == 'c') {
          const auto first = input.begin() + static_cast<std::ptrdiff_t>(start);
          input.erase(first, first + static_cast<std::ptrdiff_t>(i - start + 1));
          return numbers;
        }
        break;  // not an answer: the bytes are keys
      }
    }
  }
  return std::nullopt;
}

}  // namespace velbor
