#pragma once
// A fresh directory on the real file system for one test, removed with everything in it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velbor::test {

class TempDir {
 public:
  TempDir();
  // Made from a mkdtemp pattern instead: "/tmp/vbXXXXXX" gives host paths short enough for the
  // work and data paths of velbor.cfg (15 and 20 characters).
  explicit TempDir(std::string pattern);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(std::string_view relative) const;

  // Helpers on paths relative to this directory.
  void MakeDir(std::string_view relative) const;
  void WriteFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
  void WriteText(std::string_view relative, std::string_view text) const;
  std::vector<std::uint8_t> ReadFile(std::string_view relative) const;
  std::string ReadText(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // dosdevices/<letter>: -> target, as the emulators keep their drive links.
  void MapDrive(char letter, std::string_view target_relative) const;

 private:
  std::string path_;
};

// `path` with every '/' written as '\', as a sysop may type a host path into a DOS path field.
std::string WithBackslashes(std::string path);

}  // namespace velbor::test
