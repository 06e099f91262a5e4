#include "editor/config_fields.hpp"

#include <algorithm>

#include "ascii/ascii_case.hpp"

namespace velbor::editor {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

const ConfigField* FieldOfKey(char key) {
  for (const ConfigField& field : kConfigFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

const ConfigField* FieldNamed(std::string_view name) {
  if (name.size() == 1) return FieldOfKey(AsciiUpper(name.front()));
  for (const ConfigField& field : kConfigFields) {
    if (SameIgnoringCase(field.name, name)) return &field;
  }
  return nullptr;
}

}  // namespace velbor::editor
