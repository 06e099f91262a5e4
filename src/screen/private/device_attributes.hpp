#pragma once
// Finding the terminal's answer to the primary device attributes query among typed keys.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace velbor {

// Looks from index `from` of the input for a complete answer ESC [ ? n ; n ... c. When there is
// one, takes it out of the input, leaving every other byte in its place, and gives its numbers.
std::optional<std::vector<int>> TakeDeviceAttributes(std::deque<std::uint8_t>& input,
                                                     std::size_t from);

}  // namespace velbor
