// DOS path resolution over any bytes, on a small tree with drive links (one spelled in capitals,
// one dangling), names that differ only by case, and a link loop. An input is a path for ChangeDir
// and, after a '|', the path to resolve. Whatever the bytes: only the DOS codes of the file
// services come back, a resolved path exists, holds no NUL and names what DOS would name, the same
// path in capitals resolves to the very same entry (one name, one file), and create-new makes only
// names not taken.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "dos/dos_file_system.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using velbor::DosError;
using velbor::fuzz::Check;

void LayOutTree() {
  namespace fs = std::filesystem;
  const std::string root = velbor::fuzz::Join("tree");
  if (fs::exists(root)) return;
  for (const char* dir :
       {"start/dosdevices", "start/sub", "drive_c/SF/WORK", "drive_c/Spaced Name", "drive_d/a/b"}) {
    fs::create_directories(root + "/" + dir);
  }
  for (const char* file :
       {"start/Velbor.cfg", "start/sub/File.TXT", "drive_c/SF/WORK/SFUSERS.DAT",
        "drive_c/SF/WORK/velbor.log", "drive_c/Dup", "drive_c/DUP", "drive_d/a/b/c.dat"}) {
    velbor::fuzz::WriteFile("tree/" + std::string(file), "x");
  }
  fs::create_directory_symlink(root + "/drive_c", root + "/start/dosdevices/c:");
  fs::create_directory_symlink(root + "/drive_d", root + "/start/dosdevices/D:");
  fs::create_directory_symlink(root + "/missing", root + "/start/dosdevices/e:");
  fs::create_symlink("loop", root + "/drive_c/loop");
}

bool IsPlatformCode(DosError error) {
  switch (error) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
    case DosError::kTooManyOpenFiles:
    case DosError::kAccessDenied:
    case DosError::kInvalidDrive:
    case DosError::kFileExists:
      return true;
    default:
      return false;
  }
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

bool Exists(const std::string& host_path) {
  struct stat info {};
  return ::lstat(host_path.c_str(), &info) == 0;
}

void CheckHostPath(const std::string& host_path, std::string_view what) {
  Check(host_path.find('\0') == std::string::npos, what);
  Check(Exists(host_path), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LayOutTree();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t bar = input.find('|');
  const std::string change_to = bar == std::string::npos ? "" : input.substr(0, bar);
  const std::string path = bar == std::string::npos ? input : input.substr(bar + 1);

  velbor::DosFileSystem dos(velbor::fuzz::Join("tree/start"));
  const DosError changed = dos.ChangeDir(change_to);
  Check(changed == DosError::kNone || IsPlatformCode(changed), "ChangeDir gave no DOS code");
  CheckHostPath(dos.CurrentHostDir(), "the current directory is not there");

  auto existing = dos.ResolveExisting(path);
  Check(existing.ok() || IsPlatformCode(existing.error()), "ResolveExisting gave no DOS code");
  if (existing.ok()) CheckHostPath(existing.value(), "a resolved path is not there");

  auto capitals = dos.ResolveExisting(UpperAscii(path));
  Check(capitals.ok() == existing.ok(), "the path in capitals resolves otherwise");
  if (capitals.ok() && existing.ok()) {
    Check(capitals.value() == existing.value(), "the path in capitals names another entry");
  }

  auto for_create = dos.ResolveForCreate(path);
  Check(for_create.ok() || IsPlatformCode(for_create.error()), "ResolveForCreate gave no DOS code");
  if (for_create.ok()) {
    Check(for_create.value().find('\0') == std::string::npos, "a path for create holds a NUL");
    const std::string parent = std::filesystem::path(for_create.value()).parent_path().string();
    Check(Exists(parent), "the directory of a path for create is not there");
    if (existing.ok()) Check(for_create.value() == existing.value(), "two names for one file");
  }

  // Files are made only inside the tree, whatever host path an input names.
  const std::string tree = velbor::fuzz::Join("tree") + "/";
  if (!for_create.ok() || !for_create.value().starts_with(tree)) return 0;
  auto created = dos.CreateNew(path);
  if (created.ok()) {
    Check(!existing.ok(), "create-new made a name that was taken");
    Check(for_create.ok(), "create-new made what has no place");
    auto now = dos.ResolveExisting(path);
    Check(now.ok() && now.value() == for_create.value(), "the new file is not where it should be");
    (void)created.value().Close();
    ::unlink(for_create.value().c_str());
  } else if (created.error() == DosError::kFileExists) {
    Check(existing.ok(), "create-new refused a name that is free");
  }
  return 0;
}
