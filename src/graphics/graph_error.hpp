#pragma once
// The graphics layer's status codes and their standard texts.
#include <string>
#include <string_view>

namespace velbor {

enum class GraphError : int {
  kOk = 0,
  kNoInitGraph = -1,
  kNotDetected = -2,
  kFileNotFound = -3,
  kInvalidDriver = -4,
  kNoLoadMem = -5,
  kNoScanMem = -6,
  kNoFloodMem = -7,
  kFontNotFound = -8,
  kNoFontMem = -9,
  kInvalidMode = -10,
  kError = -11,
  kIoError = -12,
  kInvalidFont = -13,
  kInvalidFontNum = -14,
  kInvalidVersion = -18,
};

constexpr int Code(GraphError error) {
  return static_cast<int>(error);
}

// The text for any status code; the file names go into the texts that name a driver or font file.
std::string GraphErrorText(int code, std::string_view driver_file, std::string_view font_file);

}  // namespace velbor
