#include "support/doc_screens.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velbor::test {

std::string SourceText(std::string_view relative) {
  std::ifstream file(std::string(VELBOR_SOURCE_DIR) + "/" + std::string(relative));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string LinesAfter(const std::string& text, const std::string& start, const std::string& end,
                       std::size_t indent) {
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return "";
  std::istringstream lines(text.substr(at + start.size()));
  std::string block;
  for (std::string line; std::getline(lines, line) && line != end;) {
    block += line.substr(std::min(indent, line.size())) + "\n";
  }
  return block;
}

std::string DocScreen(std::string_view name) {
  return SourceText("docs/screens/" + std::string(name));
}

std::string ReadmeText() {
  return SourceText("README.md");
}

}  // namespace velbor::test
