#pragma once
// The lines of velbor.log as a dry run and --list print them: LF for the log's CR LF.
#include <string>

#include "checker/log_header.hpp"

namespace velbor::test {

inline std::string WithCrLf(std::string lines) {
  for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2) {
    lines.insert(at, 1, '\r');
  }
  return lines;
}

// The log's lines after its last header, with LF for CR LF: what a dry run prints of a run.
inline std::string LinesOfLastRun(const std::string& log) {
  const std::size_t header = log.rfind(std::string(checker::kLogHeaderLine) + "\r\n");
  if (header == std::string::npos) return "";
  std::string lines = log.substr(log.find("\r\n", log.find("\r\n", header) + 2) + 2);
  for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.erase(at, 1);
  return lines;
}

}  // namespace velbor::test
