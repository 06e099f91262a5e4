/*
 * Builds the whole board in the constructor, inside the temporary directory that the fixture's
 * accessors read later.
 */
#include "support/board_fixture.hpp"

namespace velbor::test {

BoardFixture::BoardFixture(const std::vector<UserSpec>& users, const ConfigRecord& config) {
  dir_.MakeDir("board/sf/work");
  dir_.MapDrive('d', "board");
  dir_.WriteFile("velbor.cfg", ConfigFileBytes(config));
  dir_.WriteFile(kUserFile, MakeUserFile(users));
}

}  // namespace velbor::test
