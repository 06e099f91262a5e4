#pragma once
// A JSON document as the host gets it: the board's names as they are under a UTF-8 locale, and
// escaped (\u00e9) under one that cannot show them, so that no locale turns a name into a stand-in
// on its way to a script.
#include <nlohmann/json.hpp>
#include <string>

#include "codepage/host_text.hpp"

namespace velbor {

inline std::string HostJson(const nlohmann::json& document) {
  return document.dump(-1, ' ', /*ensure_ascii=*/!HostIsUtf8(),
                       nlohmann::json::error_handler_t::replace);
}

}  // namespace velbor
