#pragma once
// The documents of the source tree that the tests hold to what the programs print: the README, the
// manual pages, and the screens the README shows, as docs/screens/ holds them (captures of the
// built programs in an 80 x 25 tmux terminal; docs/capture-screens.sh makes them).
#include <string>
#include <string_view>

namespace velbor::test {

// A file of the source tree by its path from the top ("docs/man/velbor.1"); empty when there is no
// such file.
std::string SourceText(std::string_view relative);
// The lines of `text` after `start` up to the first line that is `end`, each with `indent` taken
// off: an example block of a document. Empty when `start` is not there.
std::string LinesAfter(const std::string& text, const std::string& start, const std::string& end,
                       std::size_t indent);

// The text of docs/screens/<name>; empty when there is no such file.
std::string DocScreen(std::string_view name);
// README.md, which shows the same captures.
std::string ReadmeText();

}  // namespace velbor::test
