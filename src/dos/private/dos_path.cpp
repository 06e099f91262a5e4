#include "dos/private/dos_path.hpp"

#include <algorithm>

namespace velbor {
namespace {

constexpr bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string> Split(std::string_view text, bool (*is_separator)(char)) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece, which no separator follows, is stored too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || is_separator(text[i])) {
      const std::string_view piece = text.substr(start, i - start);
      if (!piece.empty() && piece != ".") components.emplace_back(piece);
      start = i + 1;
    }
  }
  return components;
}

}  // namespace

DosPath ParseDosPath(std::string_view text) {
  // DOS takes paths as ASCIIZ strings: a NUL ends one. Past it the host would cut the name
  // itself, so that a component could match one spelling and open another.
  text = text.substr(0, text.find('\0'));
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') path.drive = DriveLetter::Of(text[0]);
  if (path.drive) text.remove_prefix(2);
  path.rooted = !text.empty() && IsSeparator(text.front());
  path.components = Split(text, [](char c) { return IsSeparator(c); });
  return path;
}

std::vector<std::string> JoinComponents(std::vector<std::string> base,
                                        const std::vector<std::string>& relative,
                                        std::size_t* kept_of_base) {
  std::size_t kept = base.size();
  for (const std::string& component : relative) {
    if (component == "..") {
      if (!base.empty()) base.pop_back();
      // The minimum never rises again: base {A, B} joined with {"..", "B"} gives {A, B} but keeps
      // 1, since the second B came from `relative`.
      kept = std::min(kept, base.size());
    } else {
      base.push_back(component);
    }
  }
  if (kept_of_base != nullptr) *kept_of_base = kept;
  return base;
}

std::vector<std::string> SplitHostPath(std::string_view host_path) {
  return JoinComponents({}, Split(host_path, [](char c) { return c == '/'; }));
}

std::string HostPath(const std::string& root, const std::vector<std::string>& components) {
  std::string path = root;
  for (const std::string& component : components) {
    // A root of "/" gets no second slash, and an empty root yields an absolute path.
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

std::string HostPath(const std::string& root, std::string_view component) {
  const bool slash = root.empty() || root.back() != '/';
  std::string path;
  path.reserve(root.size() + slash + component.size());
  path.append(root);
  if (slash) path += '/';
  path.append(component);
  return path;
}

}  // namespace velbor
