#pragma once
// Everything under a directory as a run may leave it: each entry's relative path with its kind,
// mode and contents (a link's target), so that one comparison shows that a run created, removed,
// wrote or touched nothing.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace velbor::test {

using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot SnapshotOf(const std::string& dir) {
  namespace fs = std::filesystem;
  TreeSnapshot tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string path = fs::relative(entry.path(), dir).string();
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string& what = tree[path];
    what = "mode " + std::to_string(info.st_mode) + " mtime " +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ": ";
    if (entry.is_symlink()) {
      what += "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      what.append(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

}  // namespace velbor::test
