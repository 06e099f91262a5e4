// velbor: checks every user's download/upload ratio and moves levels as velbor.cfg says.
#include "checker/velbor_command.hpp"

int main(int argc, char* argv[]) {
  return velbor::checker::VelborCommand(argc, argv, velbor::ListingCache::kOn);
}
