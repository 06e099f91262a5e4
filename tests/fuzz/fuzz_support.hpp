#pragma once
// What the fuzz targets share: one scratch directory for the whole fuzzing process, whole-file
// reads and writes in it, and a check that stops the run (libFuzzer reports it as a crash, with
// the input that did it) when an invariant fails.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velbor::fuzz {

// Created at the first call, removed when the process ends.
const std::string& ScratchDir();
// `relative` under the scratch directory: written whole, read whole ("" for a missing file),
// removed (with everything below it).
void WriteFile(const std::string& relative, std::string_view bytes);
std::string ReadFile(const std::string& relative);
void Remove(const std::string& relative);
std::string Join(const std::string& relative);

// `lines` appended to `log` as the activity log appends: cut at the first 0x1A among the last 128
// bytes; else a last line left open (by a killed run) is ended first.
void AppendToLog(std::string& log, const std::string& lines);

// A user name as a change line of the log shows it: control bytes (0-31, 127) as '?'.
std::string LoggedName(std::string_view name);

// Aborts with `what` when `holds` is false.
void Check(bool holds, std::string_view what);

}  // namespace velbor::fuzz
