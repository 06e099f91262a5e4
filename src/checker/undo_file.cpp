#include "checker/undo_file.hpp"

#include <charconv>
#include <cstdio>

namespace velbor::checker {

namespace {

constexpr std::string_view kHeader = "velbor undo: ";
constexpr std::string_view kChange = "change ";
constexpr std::string_view kPutBack = "put back ";
constexpr std::string_view kLeft = "left ";
constexpr std::string_view kUndone = "undone";
constexpr std::string_view kLineEnd = "\r\n";

bool Escaped(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == '%';
}

void AppendEscapedName(std::string& text, std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (!Escaped(byte)) {
      text.push_back(c);
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    text.append(hex, 3);
  }
}

template <typename Number>
void AppendNumber(std::string& text, Number value) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::optional<std::string> UnescapedName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '%') {
      name.push_back(text[k]);
      continue;
    }
    unsigned value = 0;
    if (k + 3 > text.size()) return std::nullopt;
    const char* first = text.data() + k + 1;
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    if (error != std::errc() || end != first + 2) return std::nullopt;
    name.push_back(static_cast<char>(value));
    k += 2;
  }
  return name;
}

// The whole number at the front of `text`, and the text behind it and one blank.
template <typename Number>
std::optional<Number> TakeNumber(std::string_view& text, bool last = false) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (last) return text.empty() ? std::optional<Number>(value) : std::nullopt;
  if (text.empty() || text.front() != ' ') return std::nullopt;
  text.remove_prefix(1);
  return value;
}

std::optional<UndoEntry> ParseChange(std::string_view text) {
  UndoEntry entry;
  const auto n = TakeNumber<std::uint64_t>(text);
  const auto before = n ? TakeNumber<std::int16_t>(text) : std::nullopt;
  const auto set = before ? TakeNumber<std::int16_t>(text) : std::nullopt;
  if (!set) return std::nullopt;
  std::optional<std::string> name = UnescapedName(text);
  if (!name) return std::nullopt;
  return UndoEntry{*n, std::move(*name), *before, *set};
}

bool ParseLine(std::string_view line, bool first, UndoRun& run) {
  if (first) {
    if (!line.starts_with(kHeader)) return false;
    run.run = std::string(line.substr(kHeader.size()));
    return true;
  }
  if (line.starts_with(kChange)) {
    std::optional<UndoEntry> entry = ParseChange(line.substr(kChange.size()));
    if (entry) run.changes.push_back(std::move(*entry));
    return entry.has_value();
  }
  for (const auto& [prefix, records] :
       {std::pair{kPutBack, &run.put_back}, std::pair{kLeft, &run.left}}) {
    if (!line.starts_with(prefix)) continue;
    std::string_view rest = line.substr(prefix.size());
    const auto n = TakeNumber<std::uint64_t>(rest, /*last=*/true);
    if (n) records->insert(*n);
    return n.has_value();
  }
  if (line != kUndone) return false;
  run.undone = true;
  return true;
}

}  // namespace

std::string UndoHeaderLine(std::string_view run) {
  return std::string(kHeader).append(run).append(kLineEnd);
}

std::string UndoChangeLine(const UndoEntry& entry) {
  std::string line;
  SetUndoChangeLine(line, entry.n, entry.name, entry.level_before, entry.level_set);
  return line;
}

void SetUndoChangeLine(std::string& line, std::uint64_t n, std::string_view name,
                       std::int16_t level_before, std::int16_t level_set) {
  line.assign(kChange);
  AppendNumber(line, n);
  line += ' ';
  AppendNumber(line, level_before);
  line += ' ';
  AppendNumber(line, level_set);
  line += ' ';
  AppendEscapedName(line, name);
  line.append(kLineEnd);
}

std::string UndoPutBackLine(std::uint64_t n) {
  return std::string(kPutBack) + std::to_string(n) + std::string(kLineEnd);
}

std::string UndoLeftLine(std::uint64_t n) {
  return std::string(kLeft) + std::to_string(n) + std::string(kLineEnd);
}

std::string UndoDoneLine() {
  return std::string(kUndone) + std::string(kLineEnd);
}

bool BeginsRun(std::string_view bytes) {
  return bytes.starts_with(kHeader);
}

std::size_t LastRunAt(std::string_view bytes) {
  if (BeginsRun(bytes)) {
    const std::size_t later = bytes.rfind("\r\n" + std::string(kHeader));
    return later == std::string_view::npos ? 0 : later + kLineEnd.size();
  }
  return std::string_view::npos;
}

std::optional<UndoRun> ParseUndoFile(std::string_view bytes, std::size_t& bad_line) {
  const std::size_t last = LastRunAt(bytes);
  if (last == std::string_view::npos) {
    bad_line = 1;  // not even the header: no undo file of a run
    return std::nullopt;
  }
  // What stands before the last run is of runs before it, or what moving it left behind it.
  std::size_t number = 0;
  for (std::size_t at = 0; (at = bytes.find(kLineEnd, at)) < last; at += kLineEnd.size()) ++number;
  bytes.remove_prefix(last);
  UndoRun run;
  const std::size_t first = number + 1;
  for (std::size_t end; (end = bytes.find(kLineEnd)) != std::string_view::npos;
       bytes.remove_prefix(end + kLineEnd.size())) {
    ++number;
    if (!ParseLine(bytes.substr(0, end), number == first, run)) {
      bad_line = number;
      return std::nullopt;
    }
  }
  if (number < first) {
    bad_line = first;  // the header's line end is not written yet
    return std::nullopt;
  }
  return run;
}

}  // namespace velbor::checker
