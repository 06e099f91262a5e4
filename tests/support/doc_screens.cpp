/*
 * Reads text files whole, from paths put together under VELBOR_SOURCE_DIR.
 */
#include "support/doc_screens.hpp"

#include <fstream>
#include <sstream>

namespace velbor::test {

namespace {
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  // With an unopened file this inserts nothing and sets only stream flags, so the result is empty
  // and nothing throws.
  text << file.rdbuf();
  return text.str();
}
}  // namespace

std::string DocScreen(std::string_view name) {
  return FileText(std::string(VELBOR_SOURCE_DIR) + "/docs/screens/" + std::string(name));
}

std::string ReadmeText() {
  return FileText(std::string(VELBOR_SOURCE_DIR) + "/README.md");
}

}  // namespace velbor::test
