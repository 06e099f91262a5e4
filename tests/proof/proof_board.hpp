#pragma once
// Boards for the proof runs: many users drawn from a seeded generator, and what a whole pass must
// make of them, worked out here from the rules alone (not by the checker's code), so a run can be
// judged record by record and line by line.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_fixture.hpp"

namespace velbor::test {

// The seed of a proof test: VELBOR_PROOF_SEED when set, else a fresh one. Printed, so a failing
// run can be repeated.
std::uint64_t ProofSeed();

// The level a pass moves a user to, and whether it is a downgrade; nullopt when nothing is done.
struct RuleOutcome {
  bool downgrade = true;
  std::int16_t level = 0;
};
std::optional<RuleOutcome> ApplyRules(const ConfigRecord& config, const UserSpec& user);

struct ExpectedChange {
  std::size_t index = 0;
  std::string line;          // the log line with its CR LF
  bool level_moves = false;  // false: the record is rewritten as it was (a repeat downgrade)
};

struct ProofBoard {
  std::vector<UserSpec> users;
  std::vector<std::uint8_t> before;  // the user file as laid out
  std::vector<std::uint8_t> after;   // the user file after one whole pass
  std::vector<ExpectedChange> changes;
};

// `count` users, unique names, levels and counts spread so that about half of them change:
// downgrades, upgrades, repeat downgrades, exempt users, zero and negative counts.
ProofBoard MakeProofBoard(std::mt19937_64& random, std::size_t count,
                          const ConfigRecord& config = {});

// A board on disk holding the proof board's user file.
void LayOut(BoardFixture& board, const ProofBoard& proof);
// A whole file in one read; empty when it cannot be read.
std::vector<std::uint8_t> ReadWhole(const std::string& path);

}  // namespace velbor::test
