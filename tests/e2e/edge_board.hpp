#pragma once
// A board with every edge of the ratio rules, for the tests that hold velbor's dry run, ratio
// table and --explain to the rules.
#include <vector>

#include "support/board_files.hpp"

namespace velbor::test {

// Every edge of the rules, at velbor.cfg's default levels (exempt 5, 10, 15, 20, 25; downgrade to
// 9, upgrade to 20) and at the others the cases give.
inline const std::vector<UserSpec> kEdgeBoard = {
    {"Exempt Leech", 10, 1, 500},        // exempt: never downgraded
    {"At Limit", 30, 2, 20},             // 10: not above 10
    {"Just Above", 30, 2, 21},           // 10.5
    {"Again", 9, 1, 40},                 // at the downgrade level and above: downgraded again
    {"Back", 9, 4, 8},                   // at the downgrade level and within: upgraded
    {"No Uploads", 30, 0, 25},           // 0 uploads count as 1: 25
    {"Nothing", 30, 0, 0},               // 1
    {"No Downloads", 30, 4, 0},          // 0.25
    {"Negative", 30, -5, 10},            // -2
    {"Both Negative", 30, -4, -8},       // 2
    {"Huge", 30, 1, 2147483647},         // above every level
    {"A Third", 30, 3, 10},              // 3.33...
    {"Level Zero", 0, 1, 5},             // 0 is a level like any other, exempt only where listed
    {"Exempt Upgraded", 20, 1, 30},      // exempt at the upgrade level
    {"Exempt At Downgrade", 25, 1, 12},  // at the downgrade level where that is 25
};

}  // namespace velbor::test
