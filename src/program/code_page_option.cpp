#include "program/code_page_option.hpp"

#include <charconv>
#include <string>
#include <vector>

#include "codepage/board_code_page.hpp"
#include "codepage/host_text.hpp"

namespace velbor {

std::optional<int> TakeCodePages(const CommandLine& command, const ProgramUsage& usage) {
  TakeHostLocale();
  const std::vector<std::string> given = command.ArgumentsOf(kCodePageOption.long_name);
  if (given.empty()) return std::nullopt;
  const std::string& wanted = given.back();
  int number = 0;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error != std::errc() || end != wanted.data() + wanted.size() || number <= 0 ||
      !SelectBoardCodePage(number)) {
    return UsageError(usage, "--codepage: '" + LocaleTextShown(wanted) +
                                 "' is no code page this host knows (437, 850, 865, ...; "
                                 "iconv -l lists them as CP<N>)");
  }
  return std::nullopt;
}

}  // namespace velbor
