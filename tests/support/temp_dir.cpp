/*
 * Makes a uniquely named directory, offers file helpers on paths inside it, and removes the tree
 * when the object goes. The helpers all resolve their path through Join, and the text forms
 * convert to and from the byte forms, so no line endings are translated. Failures in making the
 * directory or writing a file are reported as test failures, while those in the final removal are
 * ignored.
 */
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velbor::test {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir((fs::temp_directory_path() / "velbor-test-XXXXXX").string()) {}

TempDir::TempDir(std::string pattern) {
  // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards; it must end in
  // six of them.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp " << pattern << " failed";
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only pieces behind; give write back before removing.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are skipped because permissions follows them and would change a target that may lie
    // outside this directory. A directory gets its rights back before increment descends into it,
    // so one without read access can still be entered.
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string TempDir::Join(std::string_view relative) const {
  // An absolute argument replaces the base in a path join, so the result would then lie outside
  // this directory.
  return (fs::path(path_) / relative).string();
}

void TempDir::MakeDir(std::string_view relative) const {
  fs::create_directories(Join(relative));
}

void TempDir::WriteFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(Join(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << Join(relative);
}

void TempDir::WriteText(std::string_view relative, std::string_view text) const {
  WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> TempDir::ReadFile(std::string_view relative) const {
  // A missing file reads as an empty vector, just like an empty one; Exists tells them apart.
  std::ifstream in(Join(relative), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string TempDir::ReadText(std::string_view relative) const {
  const auto bytes = ReadFile(relative);
  return std::string(bytes.begin(), bytes.end());
}

bool TempDir::Exists(std::string_view relative) const {
  // Links are followed, so a link whose target is missing counts as absent.
  return fs::exists(Join(relative));
}

void TempDir::MapDrive(char letter, std::string_view target_relative) const {
  MakeDir("dosdevices");
  // Letter 'c' with target "drive" makes the link dosdevices/c: to the absolute path of drive.
  fs::create_directory_symlink(Join(target_relative),
                               Join(std::string("dosdevices/") + letter + ":"));
}

std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace velbor::test
