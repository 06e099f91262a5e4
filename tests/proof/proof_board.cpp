/*
 * Makes random boards together with the result a correct pass must give. MakeProofBoard draws the
 * users, builds the user file from them, then puts each user through ApplyRules to get the
 * expected file and log lines. LayOut writes the starting file into a fixture, and ReadWhole
 * fetches a file's bytes for comparison. The draws use nothing but the generator and the config,
 * so a seed from ProofSeed brings the same boards back if the calls come in the same order.
 */
#include "proof/proof_board.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace velbor::test {

std::uint64_t ProofSeed() {
  std::uint64_t seed = 0;
  if (const char* given = std::getenv("VELBOR_PROOF_SEED"); given != nullptr && *given != '\0') {
    seed = std::strtoull(given, nullptr, 10);
  } else {
    // An unset or empty variable leads here. The device yields 32 bits a call, so two calls fill
    // the seed.
    std::random_device device;
    seed = (static_cast<std::uint64_t>(device()) << 32) | device();
  }
  std::cout << "proof seed: " << seed << " (VELBOR_PROOF_SEED=" << seed << " repeats it)\n";
  return seed;
}

// A count of zero is taken as 1, which keeps the division defined: 0 uploads and 30 downloads give
// a ratio of 30.
std::optional<RuleOutcome> ApplyRules(const ConfigRecord& config, const UserSpec& user) {
  const double uploads = user.uploads == 0 ? 1.0 : static_cast<double>(user.uploads);
  const double downloads = user.downloads == 0 ? 1.0 : static_cast<double>(user.downloads);
  const double ratio = downloads / uploads;
  const std::int16_t exempt[] = {config.unaffected_level1, config.unaffected_level2,
                                 config.unaffected_level3, config.unaffected_level4,
                                 config.unaffected_level5};
  const bool is_exempt =
      std::find(std::begin(exempt), std::end(exempt), user.level) != std::end(exempt);
  // This rule goes first, so a user already on the downgrade level and still above the limit gets
  // a downgrade to the same level. Exemption guards only this rule; the upgrade below does not ask
  // for it.
  if (ratio > config.ratio_level && !is_exempt) return RuleOutcome{true, config.downgrade_level};
  if (user.level == config.downgrade_level && ratio <= config.ratio_level) {
    return RuleOutcome{false, config.upgrade_level};
  }
  return std::nullopt;
}

namespace {

UserSpec DrawUser(std::mt19937_64& random, std::size_t index, const ConfigRecord& config) {
  UserSpec user;
  user.name = "Caller " + std::to_string(index);
  // Repeated entries weight the draw: 30 and the downgrade level fill two places each of seven,
  // and only users on the latter can be upgraded.
  const std::int16_t levels[] = {30,
                                 30,
                                 50,
                                 config.downgrade_level,
                                 config.downgrade_level,
                                 config.unaffected_level4,
                                 config.unaffected_level1};
  user.level = levels[random() % std::size(levels)];
  switch (random() % 8) {
    case 0:  // far above the limit
      user.uploads = static_cast<std::int32_t>(random() % 5);
      user.downloads = static_cast<std::int32_t>(50 + random() % 500);
      break;
    case 1:  // at the limit exactly
      user.uploads = static_cast<std::int32_t>(1 + random() % 20);
      // The quotient is exactly the limit, which is not above it: such a user is not downgraded,
      // but is upgraded from the downgrade level.
      user.downloads = user.uploads * config.ratio_level;
      break;
    case 2:  // just above it
      user.uploads = 2;
      // With a limit of 3 this is 7 / 2 = 3.5.
      user.downloads = 2 * config.ratio_level + 1;
      break;
    case 3:  // negative counts
      // A draw of 0 stays 0 and so counts as 1 in the ratio; -4 uploads with 20 downloads give -5.
      user.uploads = -static_cast<std::int32_t>(random() % 10);
      user.downloads = static_cast<std::int32_t>(random() % 100);
      break;
    default:  // anything within 0..999
      user.uploads = static_cast<std::int32_t>(random() % 1000);
      user.downloads = static_cast<std::int32_t>(random() % 1000);
  }
  return user;
}

}  // namespace

ProofBoard MakeProofBoard(std::mt19937_64& random, std::size_t count, const ConfigRecord& config) {
  ProofBoard board;
  for (std::size_t i = 0; i < count; ++i) board.users.push_back(DrawUser(random, i, config));
  board.before = MakeUserFile(board.users);
  // Starting from a copy means that the two files can differ only in the levels set below.
  board.after = board.before;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<RuleOutcome> outcome = ApplyRules(config, board.users[i]);
    if (!outcome) continue;
    SetLevelInFile(board.after, i, outcome->level);
    const char* text = outcome->downgrade ? " Was Downgraded to a..: " : " Was Upgraded to a..: ";
    // The last field is false when the level stays as it was: the log line is still expected,
    // though the record does not change.
    board.changes.push_back(
        ExpectedChange{i, board.users[i].name + text + std::to_string(outcome->level) + "\r\n",
                       outcome->level != board.users[i].level});
  }
  return board;
}

void LayOut(BoardFixture& board, const ProofBoard& proof) {
  board.dir().WriteFile(BoardFixture::kUserFile, proof.before);
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
  // Opening at the end lets tellg give the size. A file that cannot be opened gives the same empty
  // result as an empty one.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace velbor::test
