#pragma once
// velbor as a command: its options read (help, version and usage errors answered before anything
// is opened), then the run they ask for: on the screen, dry, or quiet.
#include "dos/dos_file_system.hpp"

namespace velbor::checker {

// The exit status of the whole command. `listings` is how the run's DOS names are looked up: the
// program keeps directory listings; a twin that lists every time proves it changes nothing.
int VelborCommand(int argc, char* argv[], ListingCache listings);

}  // namespace velbor::checker
