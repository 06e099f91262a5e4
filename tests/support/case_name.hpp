#pragma once
// The name a table of cases gives each case: its `name` field, for INSTANTIATE_TEST_SUITE_P.
#include <string>

namespace velbor::test {

struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace velbor::test
