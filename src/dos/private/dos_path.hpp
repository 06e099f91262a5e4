#pragma once
// DOS paths taken apart and put back together as host paths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive_letter.hpp"

namespace velbor {

struct DosPath {
  std::optional<DriveLetter> drive;     // none when the path names none
  bool rooted = false;                  // starts with a separator
  std::vector<std::string> components;  // empty ones and "." dropped; ".." kept
};

// Splits on '\' and '/'; "X:" in front names drive X. A NUL ends the path, as in DOS.
DosPath ParseDosPath(std::string_view text);

// The components of `base` followed by `relative`, where ".." takes one off as DOS does, never
// going above the root. `kept_of_base`, when given, receives how many leading components of the
// result are base's own.
std::vector<std::string> JoinComponents(std::vector<std::string> base,
                                        const std::vector<std::string>& relative,
                                        std::size_t* kept_of_base = nullptr);

// Splits an absolute host path on '/' alone: a host name may hold a backslash.
std::vector<std::string> SplitHostPath(std::string_view host_path);

// root followed by the components, '/' between.
std::string HostPath(const std::string& root, const std::vector<std::string>& components);
// The same for one component.
std::string HostPath(const std::string& root, std::string_view component);

}  // namespace velbor
