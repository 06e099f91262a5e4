/*
 * Checks a log text piece by piece. ReadLog steps over the kept front, cuts the rest at each CR LF
 * and sorts the pieces into header line, date line or change line, the last told by IsChangeLine.
 * It stops at the first piece that does not fit, so the count and the lines then cover only what
 * stood before it.
 */
#include "proof/log_reading.hpp"

#include <algorithm>
#include <string_view>

#include "checker/log_header.hpp"

namespace velbor::test {

namespace {
bool IsChangeLine(std::string_view line) {
  for (std::string_view text : {" Was Downgraded to a..: ", " Was Upgraded to a..: "}) {
    // The last match counts, so a name holding the same words does not hide the level: "Appender 0
    // Was Downgraded to a..: 9" leaves "9" to check.
    const std::size_t at = line.rfind(text);
    if (at == std::string_view::npos) continue;
    std::string_view level = line.substr(at + text.size());
    if (level.starts_with('-')) level.remove_prefix(1);
    if (!level.empty() &&
        std::all_of(level.begin(), level.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return true;
    }
  }
  return false;
}
}  // namespace

LogReading ReadLog(const std::string& log, const std::string& kept,
                   const std::vector<std::string>& date_lines) {
  LogReading reading;
  if (!log.starts_with(kept)) {
    reading.problem = "the log no longer begins with what it held before";
    return reading;
  }
  std::string_view rest = std::string_view(log).substr(kept.size());
  bool date_due = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
      reading.problem = "torn last line: \"" + std::string(rest) + "\"";
      return reading;
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (date_due) {
      if (std::find(date_lines.begin(), date_lines.end(), line) == date_lines.end()) {
        reading.problem =
            "header line 1 not followed by a date line: \"" + std::string(line) + "\"";
        return reading;
      }
      date_due = false;
      // A header counts only once its date line has followed.
      ++reading.headers;
    } else if (line == checker::kLogHeaderLine) {
      date_due = true;
    } else if (IsChangeLine(line) && line.find_first_of("\r\n") == std::string_view::npos) {
      // The cut is made at the CR LF pair only, so a lone CR or LF could still sit inside the
      // piece; the condition above refuses it.
      reading.change_lines.push_back(std::string(line) + "\r\n");
    } else {
      reading.problem = "a line that is neither header nor change: \"" + std::string(line) + "\"";
      return reading;
    }
  }
  if (date_due) reading.problem = "header line 1 without its date line";
  return reading;
}

}  // namespace velbor::test
