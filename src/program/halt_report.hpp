#pragma once
// What a program that stopped says on standard error once its screen is gone: "NAME: " and the
// report in words, and the line of where on the host it happened and what to do.
#include <string>
#include <string_view>

#include "halt/halt.hpp"

namespace velbor {

// The report in words; for a stop that carries none, what its code says.
std::string HaltWords(const ProgramHalt& halt);

// `words_shown`: the screen or the transcript has shown the report (or there was none to show),
// so only the advice is said.
void TellHalt(std::string_view program, const ProgramHalt& halt, bool words_shown);

// "NAME: line" on standard error, the line (UTF-8) in the locale's characters.
void SayOnStderr(std::string_view program, std::string_view line);

}  // namespace velbor
