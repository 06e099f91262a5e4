#pragma once
// The screens the README shows, as docs/screens/ holds them: captures of the built programs in an
// 80 x 25 tmux terminal (docs/capture-screens.sh makes them).
#include <string>
#include <string_view>

namespace velbor::test {

// The text of docs/screens/<name>; empty when there is no such file.
std::string DocScreen(std::string_view name);
// README.md, which shows the same captures.
std::string ReadmeText();

}  // namespace velbor::test
