/*
 * Turns a status code into message text. Codes about a driver or font file get that file's name in
 * brackets, the others a fixed string, and a number without an enumerator drops past the switch to
 * a numbered text.
 */
#include "graphics/graph_error.hpp"

namespace velbor {
namespace {

// An empty file name still leaves its brackets, as in "Font file not found ()".
std::string Named(std::string_view text, std::string_view file) {
  std::string message(text);
  message += " (";
  message += file;
  message += ')';
  return message;
}

}  // namespace

std::string GraphErrorText(int code, std::string_view driver_file, std::string_view font_file) {
  // The enum's underlying type is fixed as int, so casting any int is well defined, even one that
  // no case matches.
  switch (static_cast<GraphError>(code)) {
    case GraphError::kOk:
      return "No error";
    case GraphError::kNoInitGraph:
      return "(BGI) graphics not installed";
    case GraphError::kNotDetected:
      return "Graphics hardware not detected";
    case GraphError::kFileNotFound:
      return Named("Device driver file not found", driver_file);
    case GraphError::kInvalidDriver:
      return Named("Invalid device driver file", driver_file);
    case GraphError::kNoLoadMem:
      return "Not enough memory to load driver";
    case GraphError::kNoScanMem:
      return "Out of memory in scan fill";
    case GraphError::kNoFloodMem:
      return "Out of memory in flood fill";
    case GraphError::kFontNotFound:
      return Named("Font file not found", font_file);
    case GraphError::kNoFontMem:
      return "Not enough memory to load font";
    case GraphError::kInvalidMode:
      return "Invalid graphics mode for selected driver";
    case GraphError::kError:
      return "Graphics error";
    case GraphError::kIoError:
      return "Graphics I/O error";
    case GraphError::kInvalidFont:
      return Named("Invalid font file", font_file);
    case GraphError::kInvalidFontNum:
      return "Invalid font number";
    case GraphError::kInvalidVersion:
      return "Invalid version";
  }
  // Reached by codes between or beyond the enumerators: -15 gives "Graphics error (-15)".
  return "Graphics error (" + std::to_string(code) + ")";
}

}  // namespace velbor
