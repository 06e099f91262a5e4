#pragma once
// What the ways of running a pass say besides their screen: on standard error, and the change
// list's end.
#include <cstdint>
#include <string>
#include <string_view>

#include "checker/change_list.hpp"
#include "checker/user_record.hpp"

namespace velbor::checker {

// What a run without a screen says on standard error: "velbor: ...".
void Complain(std::string_view words);

// The line -q writes for a record a node held, also left on the terminal after a screen run.
std::string InUseLine(std::uint64_t n, const UserRecord& record);

// The change lines kept under a run's screen, and what kept the list from getting there; a
// reader that went away has read what it wanted.
void FinishList(ChangeList& list);

}  // namespace velbor::checker
