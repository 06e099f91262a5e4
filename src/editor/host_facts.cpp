#include "editor/host_facts.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace velbor::editor {

namespace {

std::string UserOf(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  const std::string number = std::to_string(uid);
  return entry != nullptr ? Printable(entry->pw_name) + " (" + number + ")" : number;
}

}  // namespace

std::string ThisUser() {
  return "user " + UserOf(::geteuid());
}

std::string OwnerAndMode(const std::string& host_path) {
  struct stat info {};
  if (::stat(host_path.c_str(), &info) != 0) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return "owned by " + UserOf(info.st_uid) + ", mode " + mode;
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace velbor::editor
