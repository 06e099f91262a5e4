// The graphics layer's state: driver registration, mode set-up, the status and the settings.
#include "graphics/graph.hpp"

#include <cstddef>

namespace velbor {
namespace {

constexpr std::size_t Slot(BgiDriver image) {
  return static_cast<std::size_t>(image);
}

constexpr std::array<std::uint16_t, 4> kLinePatterns{
    0xFFFF,  // 0 solid
    0xCCCC,  // 1 dotted
    0xFC78,  // 2 centre line
    0xF8F8,  // 3 dashed
};
constexpr int kUserLineStyle = 4;

// The stroked fonts 1-10 live in files of their own, which this layer does not read.
constexpr std::array<std::string_view, 10> kStrokedFontFiles{
    "TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
    "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR",
};

}  // namespace

Graph::Graph(GraphicsDisplay& display, CellGrid& text_screen)
    : display_(display), text_screen_(text_screen) {}

// Registration has to come before InitGraph, which accepts only registered images, and it fails
// while a mode is active. Success returns the driver number and leaves the status alone; failure
// returns the status.
int Graph::RegisterBGIdriver(BgiDriver image) {
  if (mode_) {
    Fail(GraphError::kError);
    return status_;
  }
  if (refused_[Slot(image)]) {
    Fail(GraphError::kInvalidDriver);
    return status_;
  }
  registered_[Slot(image)] = true;
  return FirstDriverOf(image);
}

// Only RegisterBGIdriver looks at this mark, so it affects later registrations and not an image
// already registered.
void Graph::RefuseDriverImage(BgiDriver image) {
  refused_[Slot(image)] = true;
}

// Both numbers are input and output. Driver 0 takes the detected display's default mode and
// ignores the mode passed in. On failure driver receives the status, mode is unchanged, and a
// graphics mode already active stays with its frame and settings.
void Graph::InitGraph(int& driver, int& mode, std::string_view /*driver_path*/) {
  std::optional<GraphicsMode> chosen;
  if (driver == 0) {
    chosen = DefaultMode(display_.Detect());
    if (!chosen) Fail(GraphError::kNotDetected);
  } else if (!KnownDriver(driver)) {
    Fail(GraphError::kNotDetected);
  } else {
    chosen = FindMode(driver, mode);
    if (!chosen) Fail(GraphError::kInvalidMode);
  }
  if (chosen) {
    const BgiDriver image = ImageOf(chosen->driver);
    // Stored before the registration check so that GraphErrorMsg has the file name when that check
    // fails.
    driver_file_name_ = DriverFileName(image);
    if (!registered_[Slot(image)]) {
      chosen.reset();
      Fail(GraphError::kFileNotFound);
    }
  }
  if (!chosen) {
    driver = status_;
    return;
  }

  // Read before mode_ is replaced: switching from one graphics mode to another gets a new frame
  // but does not enter graphics again.
  const bool was_in_graphics_mode = mode_.has_value();
  mode_ = chosen;
  frame_ = FrameBuffer(chosen->width, chosen->height);
  // ModeColour reads mode_, so the mode must already be set. With a max_colour of 3 the default
  // colour 15 becomes 3.
  pen_ = LinePen{.pattern = kLinePatterns[0], .thickness = 1, .colour = ModeColour(15)};
  fill_ = FillStyle{.pattern = BuiltInFillPattern(1), .colour = ModeColour(15)};
  text_size_ = 1;
  status_ = Code(GraphError::kOk);
  driver = chosen->driver;
  mode = chosen->mode;
  if (!was_in_graphics_mode) display_.EnterGraphics();
}

// Reading clears the status, so a caller that needs the value twice must keep it.
int Graph::GraphResult() {
  const int status = status_;
  status_ = Code(GraphError::kOk);
  return status;
}

std::string Graph::GraphErrorMsg(int code) const {
  return GraphErrorText(code, driver_file_name_, font_file_name_);
}

// Does nothing outside graphics mode. Registrations survive, so InitGraph can follow without
// registering again.
void Graph::CloseGraph() {
  if (!mode_) return;
  mode_.reset();
  frame_ = FrameBuffer();
  // Setting the text mode again clears its screen, as the BIOS does.
  text_screen_.Fill(Rect{}, Cell{});
  display_.LeaveGraphics();
}

void Graph::Present() {
  if (mode_) display_.Show(frame_);
}

// More than a query: outside graphics mode it also records kNoInitGraph, which is how the setters
// report being called too early.
bool Graph::InGraphicsMode() {
  if (!mode_) Fail(GraphError::kNoInitGraph);
  return mode_.has_value();
}

// Needs an active mode. Colours beyond the range wrap instead of failing: with a max_colour of 15,
// 20 becomes 4.
std::uint8_t Graph::ModeColour(int colour) const {
  return static_cast<std::uint8_t>(colour & mode_->max_colour);
}

void Graph::SetColor(int colour) {
  if (InGraphicsMode()) pen_.colour = ModeColour(colour);
}

// A bad pattern number leaves the whole fill style as it was, colour included.
void Graph::SetFillStyle(int pattern, int colour) {
  if (!InGraphicsMode()) return;
  if (pattern < 0 || pattern >= kFillPatternCount) {
    Fail(GraphError::kError);
    return;
  }
  fill_ = FillStyle{.pattern = BuiltInFillPattern(pattern), .colour = ModeColour(colour)};
}

int Graph::GetMaxColor() {
  if (!InGraphicsMode()) return 0;
  return mode_->max_colour;
}

// The arguments are checked before the pen changes, so a failed call leaves it intact. The pattern
// argument counts only for style 4; styles 0 to 3 use the table.
void Graph::SetLineStyle(int style, std::uint16_t pattern, int thickness) {
  if (!InGraphicsMode()) return;
  if (style < 0 || style > kUserLineStyle || (thickness != 1 && thickness != 3)) {
    Fail(GraphError::kError);
    return;
  }
  pen_.pattern = style == kUserLineStyle ? pattern : kLinePatterns[static_cast<std::size_t>(style)];
  pen_.thickness = thickness;
}

void Graph::SetTextStyle(int font, int direction, int size) {
  if (!InGraphicsMode()) return;
  if (font < 0 || font > static_cast<int>(kStrokedFontFiles.size())) {
    Fail(GraphError::kInvalidFontNum);
    return;
  }
  // The name is kept for GraphErrorMsg: font 1 selects entry 0, TRIP.CHR. The call fails before
  // direction and size are looked at, so the text size stays.
  if (font > 0) {
    font_file_name_ = kStrokedFontFiles[static_cast<std::size_t>(font - 1)];
    Fail(GraphError::kFontNotFound);
    return;
  }
  if (direction != 0) {  // the bitmap font is drawn horizontally only
    Fail(GraphError::kError);
    return;
  }
  text_size_ = size < 1 ? 1 : size;
}

}  // namespace velbor
