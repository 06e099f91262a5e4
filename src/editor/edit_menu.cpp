#include "editor/edit_menu.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ascii/ascii_case.hpp"
#include "config/config_file.hpp"
#include "runtime/io_check.hpp"

namespace velbor::editor {

namespace {

constexpr std::string_view kQuitLine = " <Q> Quit ";
constexpr std::string_view kChangeWhich = " Change Which ? ";
constexpr std::string_view kInvalidNumber = " Invalid Number ";
constexpr int kLabelColumn = 3;
constexpr int kQuitRow = 12;
constexpr int kChangeWhichRow = 14;

struct MenuField {
  char key = 'A';
  int row = 2;  // in the editing window's text area
  std::string_view label;
  std::string_view prompt;
  std::int16_t ConfigRecord::*number = nullptr;  // a number field, or
  std::string ConfigRecord::*path = nullptr;     // a path field of `capacity` characters
  std::size_t capacity = 0;
};

// A to J, in the menu's order.
constexpr MenuField kMenuFields[] = {
    {'A', 2, " <A> First Unaffected Security Level:.......... ",
     " First Level: ", &ConfigRecord::unaffected_level1},
    {'B', 3, " <B> Second Unaffected Security Level:......... ",
     " Second Level: ", &ConfigRecord::unaffected_level2},
    {'C', 4, " <C> Third Unaffected Security Level:.......... ",
     " Third Level: ", &ConfigRecord::unaffected_level3},
    {'D', 5, " <D> Fourth Unaffected Security Level:......... ",
     " Fourth Level: ", &ConfigRecord::unaffected_level4},
    {'E', 6, " <E> Fifth Unaffected Security Level:.......... ",
     " Fifth Level: ", &ConfigRecord::unaffected_level5},
    {'F', 7, " <F> Ratio Level:.............................. ",
     " Ratio Level: ", &ConfigRecord::ratio_level},
    {'G', 8, " <G> SF Work Path:............................. ", " SF Work Path: ", nullptr,
     &ConfigRecord::work_path, ConfigRecord::kWorkPathCapacity},
    {'H', 9, " <H> Level Users Downgraded To:................ ",
     " Users Downgraded To: ", &ConfigRecord::downgrade_level},
    {'I', 10, " <I> Level Users Upgraded To:.................. ",
     " User Upgraded To: ", &ConfigRecord::upgrade_level},
    {'J', 11, " <J> Velbor Data File Path:.................... ", " VELBOR Data File Path ",
     nullptr, &ConfigRecord::data_path, ConfigRecord::kDataPathCapacity},
};

constexpr std::uint8_t kNoCharacter = 0;

// What a key at the menu asks for: the end, only a redraw (a key without a character, whose scan
// code follows), or one field's edit.
struct QuitChoice {};
struct RedrawChoice {};
using MenuChoice = std::variant<QuitChoice, RedrawChoice, std::reference_wrapper<const MenuField>>;

// Keys other than these are dropped without any reaction.
std::optional<MenuChoice> ChoiceOf(std::uint8_t key) {
  if (key == 'Q' || key == kEscapeKey) return QuitChoice{};
  if (key == kNoCharacter) return RedrawChoice{};
  for (const MenuField& field : kMenuFields) {
    if (static_cast<std::uint8_t>(field.key) == key) return std::cref(field);
  }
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

void EditField(EditorParts& parts, const MenuField& field, ConfigRecord& record) {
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
  for (const MenuField& field : kMenuFields) {
    console.GotoXY(kLabelColumn, field.row);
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
    CheckIo(console, ReadConfigRecord(file, record), "reading velbor.cfg");
    DrawMenu(console, record);
    std::visit(Overloaded{
                   [&](QuitChoice) { done = true; },
                   // a function or cursor key only redraws; its scan code is read and dropped
                   [&](RedrawChoice) { parts.keyboard.ReadKey(); },
                   [&](const MenuField& field) {
                     EditField(parts, field, record);
                     CheckIo(console, WriteConfigRecord(file, record), "writing velbor.cfg");
                   },
               },
               ReadMenuChoice(parts.keyboard));
  }
}

}  // namespace velbor::editor
