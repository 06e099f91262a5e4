#pragma once
// A step of a test run as a user whom the permission bits bind: root reads and writes whatever
// they say.
#include <sys/types.h>

#include <functional>
#include <string>

namespace velbor::test {

inline constexpr uid_t kNobody = 65534;

// Runs `step` in a child process as user and group 65534 when the test runs as root, else in
// this process, and gives what it returned. The files it reaches must be open to that user
// (every directory on the way searchable).
std::string AsNobody(const std::function<std::string()>& step);

}  // namespace velbor::test
