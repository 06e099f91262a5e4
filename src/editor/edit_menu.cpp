#include "editor/edit_menu.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ascii/ascii_case.hpp"
#include "config/config_file.hpp"
#include "editor/config_fields.hpp"
#include "runtime/failure_advice.hpp"
#include "runtime/io_check.hpp"

namespace velbor::editor {

namespace {

constexpr std::string_view kQuitLine = " <Q> Quit ";
constexpr std::string_view kChangeWhich = " Change Which ? ";
constexpr std::string_view kInvalidNumber = " Invalid Number ";
constexpr int kLabelColumn = 3;
constexpr int kQuitRow = 12;
constexpr int kChangeWhichRow = 14;

// The fields stand on rows 2 to 11 of the editing window's text area, A to J.
constexpr int kFirstFieldRow = 2;

constexpr std::uint8_t kNoCharacter = 0;

// What a key at the menu asks for: the end, only a redraw (a key without a character, whose scan
// code follows), or one field's edit.
struct QuitChoice {};
struct RedrawChoice {};
using MenuChoice =
    std::variant<QuitChoice, RedrawChoice, std::reference_wrapper<const ConfigField>>;

// Keys other than these are dropped without any reaction.
std::optional<MenuChoice> ChoiceOf(std::uint8_t key) {
  if (key == 'Q' || key == kEscapeKey) return QuitChoice{};
  if (key == kNoCharacter) return RedrawChoice{};
  if (const ConfigField* field = FieldOfKey(static_cast<char>(key))) return std::cref(*field);
  return std::nullopt;
}

MenuChoice ReadMenuChoice(Keyboard& keyboard) {
  for (;;) {
    if (std::optional<MenuChoice> choice = ChoiceOf(AsciiUpper(keyboard.ReadKey()))) {
      return *choice;
    }
  }
}

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A path that does not fit behind its label stops at the window's edge, so that it cannot run
// into the next row.
void WritePathValue(Console& console, const std::string& path) {
  const int room = console.text_window().width() - console.WhereX() + 1;
  console.WriteGlyphs(std::string_view(path).substr(0, static_cast<std::size_t>(room)));
}

// Reads until a line holds a number; a line that holds none leaves the field as it was, gets
// " Invalid Number " behind it and the prompt again on the next row.
std::int32_t ReadNumberField(EditorParts& parts, std::string_view prompt) {
  for (;;) {
    const std::optional<std::int32_t> number = parts.input.ReadNumber();
    parts.input.SkipLine();
    if (number) return *number;
    const LineInput::Position end = parts.input.echo_end();
    parts.console.GotoXY(end.x, end.y);
    parts.console.WriteLn(kInvalidNumber);
    parts.console.Write(prompt);
  }
}

void EditField(EditorParts& parts, const ConfigField& field, ConfigRecord& record) {
  parts.console.Write(field.prompt);
  if (field.number != nullptr) {
    // The low 16 bits, without a range check: 70000 is kept as 4464.
    const std::int32_t number = ReadNumberField(parts, field.prompt);
    record.*field.number = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
  } else {
    std::string text = parts.input.ReadText();
    parts.input.SkipLine();
    record.*field.path = CutToCapacity(std::move(text), field.capacity);
  }
}

// The menu rows 2-12 and 14; rows 1, 13 and 15 keep what they hold. The cursor ends behind
// " Change Which ? ".
void DrawMenu(Console& console, const ConfigRecord& record) {
  int row = kFirstFieldRow;
  for (const ConfigField& field : kConfigFields) {
    console.GotoXY(kLabelColumn, row++);
    console.Write(field.label);
    if (field.number != nullptr) {
      console.WriteInt(record.*field.number);
    } else {
      WritePathValue(console, record.*field.path);
    }
    console.ClrEol();
  }
  console.GotoXY(kLabelColumn, kQuitRow);
  console.Write(kQuitLine);
  console.ClrEol();
  console.GotoXY(kLabelColumn, kChangeWhichRow);
  console.Write(kChangeWhich);
  console.ClrEol();
}

}  // namespace

void EditMenu(EditorParts& parts, DosFile& file, ConfigRecord& record) {
  Console& console = parts.console;
  bool done = false;
  while (!done) {
    CheckIoOn(console, ReadConfigRecord(file, record), "reading velbor.cfg", parts.dos,
              kConfigFileName, FailedOn::kConfigEdit);
    DrawMenu(console, record);
    std::visit(Overloaded{
                   [&](QuitChoice) { done = true; },
                   // a function or cursor key only redraws; its scan code is read and dropped
                   [&](RedrawChoice) { parts.keyboard.ReadKey(); },
                   [&](const ConfigField& field) {
                     EditField(parts, field, record);
                     CheckIoOn(console, WriteConfigRecord(file, record), "writing velbor.cfg",
                               parts.dos, kConfigFileName, FailedOn::kConfigEdit);
                   },
               },
               ReadMenuChoice(parts.keyboard));
  }
}

}  // namespace velbor::editor
