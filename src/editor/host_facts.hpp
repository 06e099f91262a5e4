#pragma once
// Facts of the host for velborcf's messages without a screen: who the run is, whose a file is and
// its mode, and texts made safe to print as a line.
#include <string>
#include <string_view>

namespace velbor::editor {

// "user nobody (65534)": the user the run's file operations are checked as.
std::string ThisUser();
// "owned by bbs (1000), mode 0640"; empty when the host cannot tell.
std::string OwnerAndMode(const std::string& host_path);
// A text from a record or the host as a line of plain text shows it: control characters (a
// terminal's escapes) as '?'.
std::string Printable(std::string_view text);

}  // namespace velbor::editor
