#pragma once
// The ten fields of velbor.cfg as the editor knows them: the menu's letter and label, the prompt of
// an entry, the name the command line gives a field, and where the field lives in the record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_record.hpp"

namespace velbor::editor {

struct ConfigField {
  char key = 'A';           // the menu's letter
  std::string_view name;    // on the command line: "ratio-level"
  std::string_view label;   // the menu's label, 48 characters, the value behind it
  std::string_view prompt;  // written behind " Change Which ? " when the field is entered
  std::int16_t ConfigRecord::*number = nullptr;  // a number field, or
  std::string ConfigRecord::*path = nullptr;     // a path field of `capacity` characters
  std::size_t capacity = 0;
};

// A to J, in the menu's order.
inline constexpr std::array<ConfigField, 10> kConfigFields{{
    {'A', "unaffected-level-1", " <A> First Unaffected Security Level:.......... ",
     " First Level: ", &ConfigRecord::unaffected_level1},
    {'B', "unaffected-level-2", " <B> Second Unaffected Security Level:......... ",
     " Second Level: ", &ConfigRecord::unaffected_level2},
    {'C', "unaffected-level-3", " <C> Third Unaffected Security Level:.......... ",
     " Third Level: ", &ConfigRecord::unaffected_level3},
    {'D', "unaffected-level-4", " <D> Fourth Unaffected Security Level:......... ",
     " Fourth Level: ", &ConfigRecord::unaffected_level4},
    {'E', "unaffected-level-5", " <E> Fifth Unaffected Security Level:.......... ",
     " Fifth Level: ", &ConfigRecord::unaffected_level5},
    {'F', "ratio-level", " <F> Ratio Level:.............................. ",
     " Ratio Level: ", &ConfigRecord::ratio_level},
    {'G', "work-path", " <G> SF Work Path:............................. ",
     " SF Work Path: ", nullptr, &ConfigRecord::work_path, ConfigRecord::kWorkPathCapacity},
    {'H', "downgrade-level", " <H> Level Users Downgraded To:................ ",
     " Users Downgraded To: ", &ConfigRecord::downgrade_level},
    {'I', "upgrade-level", " <I> Level Users Upgraded To:.................. ",
     " User Upgraded To: ", &ConfigRecord::upgrade_level},
    {'J', "data-path", " <J> Velbor Data File Path:.................... ",
     " VELBOR Data File Path ", nullptr, &ConfigRecord::data_path, ConfigRecord::kDataPathCapacity},
}};

// The field of a menu key (upper case), or nullptr.
const ConfigField* FieldOfKey(char key);
// The field a command line names: its name or its letter, in either case; nullptr for none.
const ConfigField* FieldNamed(std::string_view name);

}  // namespace velbor::editor
