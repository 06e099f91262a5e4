#include "program/run_as_user.hpp"

#include <grp.h>
#include <pwd.h>
#include <sysexits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "program/halt_report.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor {

namespace {

int Refused(std::string_view program, int status, const std::string& words) {
  SayOnStderr(program, words);
  return status;
}

int SwitchFailed(std::string_view program, const char* call, const std::string& name) {
  return Refused(
      program, EX_NOPERM,
      std::string("--user=") + PrintableText(name) + ": " + call + ": " + std::strerror(errno));
}

}  // namespace

std::optional<int> RunAsUser(std::string_view program, const CommandLine& command) {
  const std::vector<std::string> given = command.ArgumentsOf(kUserOption.long_name);
  if (given.empty()) return std::nullopt;
  const std::string& name = given.back();
  errno = 0;
  const passwd* user = name.empty() ? nullptr : ::getpwnam(name.c_str());
  if (user == nullptr) {
    return Refused(program, EX_NOUSER, "--user: no user '" + PrintableText(name) + "'");
  }
  const std::string user_name = user->pw_name;  // kept: the group lookups may reuse the entry
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  if (::geteuid() != 0) {
    if (uid == ::geteuid()) return std::nullopt;  // oneself: nothing to switch
    return Refused(program, EX_NOPERM,
                   "--user=" + PrintableText(name) + ": only root can run as another user");
  }
  // The groups first, while root may still set them; the user last, after which nothing of
  // root's is left to take back.
  if (::initgroups(user_name.c_str(), gid) != 0) return SwitchFailed(program, "initgroups", name);
  if (::setresgid(gid, gid, gid) != 0) return SwitchFailed(program, "setresgid", name);
  if (::setresuid(uid, uid, uid) != 0) return SwitchFailed(program, "setresuid", name);
  return std::nullopt;
}

}  // namespace velbor
