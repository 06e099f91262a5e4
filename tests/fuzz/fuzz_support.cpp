/*
 * Gives the fuzz targets file access by relative path and a plain model of the log to compare
 * against. The path helpers all go through ScratchDir, so the first use makes the directory, and
 * files stay from one input to the next until removed or overwritten. A failed Check aborts, which
 * skips static destructors, so the directory then stays on disk.
 */
#include "fuzz/fuzz_support.hpp"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velbor::fuzz {

namespace {
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velbor-fuzz-XXXXXX").string();
    // Overwrites the X's in place, so the path is taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Check(false, "mkdtemp failed");
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};
}  // namespace

const std::string& ScratchDir() {
  static const Scratch scratch;
  return scratch.path;
}

std::string Join(const std::string& relative) {
  return ScratchDir() + "/" + relative;
}

void WriteFile(const std::string& relative, std::string_view bytes) {
  std::ofstream out(Join(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "cannot write a scratch file");
}

std::string ReadFile(const std::string& relative) {
  std::ifstream in(Join(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Remove(const std::string& relative) {
  std::error_code ignored;
  std::filesystem::remove_all(Join(relative), ignored);
}

void Check(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void AppendToLog(std::string& log, const std::string& lines) {
  const std::size_t window = log.size() > 128 ? log.size() - 128 : 0;
  // With 200 bytes the search starts at 72, so a mark at 50 stays as content. After a cut no line
  // end is added.
  if (const std::size_t mark = log.find('\x1A', window); mark != std::string::npos) {
    log.resize(mark);
  } else if (!log.empty() && log.back() != '\n') {
    log += "\r\n";
  }
  log += lines;
}

std::string LoggedName(std::string_view name) {
  std::string logged;
  for (const char c : name) {
    // Unsigned, or bytes from 128 up could compare as negative and turn into '?'.
    const auto byte = static_cast<unsigned char>(c);
    logged += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return logged;
}

}  // namespace velbor::fuzz
