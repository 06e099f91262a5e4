// velbor as built, except that its lookups list the directory every time: what the listing cache
// race proof compares the real program with.
#include "checker/velbor_command.hpp"

int main(int argc, char* argv[]) {
  return velbor::checker::VelborCommand(argc, argv, velbor::ListingCache::kOff);
}
