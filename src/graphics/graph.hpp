#pragma once
// The graphics layer: the BGI operations the logo draws with, on a frame buffer of the mode that
// InitGraph finds for the display. Failing operations leave a code in the status (GraphResult).
// Operations other than registration and InitGraph need graphics mode, else the status is -1.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/fill_patterns.hpp"
#include "graphics/frame_buffer.hpp"
#include "graphics/graph_error.hpp"
#include "graphics/graphics_display.hpp"
#include "graphics/graphics_modes.hpp"
#include "graphics/line_raster.hpp"
#include "screen/cell_grid.hpp"

namespace velbor {

// The driver images a program holds in memory, as registration finds them: each one whole, or
// damaged (its header not a driver's, as in a corrupted program file), which registration
// refuses. The images linked into the programs are all whole.
struct DriverImages {
  std::array<bool, kBgiDrivers.size()> damaged{};  // by BgiDriver

  constexpr bool whole(BgiDriver image) const { return !damaged[static_cast<std::size_t>(image)]; }
};

class Graph {
 public:
  // text_screen is the text mode's screen, left blank when graphics mode ends; images are the
  // driver images in memory.
  Graph(GraphicsDisplay& display, CellGrid& text_screen, DriverImages images = {});

  // Takes a driver image from memory: the driver number (0 or more), or a negative code that is
  // also left in the status (-4 for a damaged image, -11 while in graphics mode).
  int RegisterBGIdriver(BgiDriver image);

  // driver 0 detects the display and takes the default mode of the registered driver that
  // serves it; writes back the driver and mode, or the error code into driver. Drivers come from
  // memory only, so driver_path is never searched.
  void InitGraph(int& driver, int& mode, std::string_view driver_path);
  // The status; reading it resets it to 0.
  int GraphResult();
  // The standard text for a code, naming the driver or font file looked up last.
  std::string GraphErrorMsg(int code) const;

  void SetColor(int colour);
  void SetFillStyle(int pattern, int colour);  // patterns 0-11
  int GetMaxColor();
  void FloodFill(int x, int y, int border);
  // Styles 0 solid, 1 dotted, 2 centre line, 3 dashed, 4 the pattern word; thickness 1 or 3.
  void SetLineStyle(int style, std::uint16_t pattern, int thickness);
  void Rectangle(int x1, int y1, int x2, int y2);
  // Font 0 (the 8 x 8 font) horizontally; cells of 8 * size pixels.
  void SetTextStyle(int font, int direction, int size);
  void OutTextXY(int x, int y, std::string_view text);
  // The vertical radius is radius * aspect / 10000 of the mode.
  void Circle(int x, int y, int radius);
  void FillEllipse(int x, int y, int x_radius, int y_radius);
  void Line(int x1, int y1, int x2, int y2);
  // Back to text mode with a blank text screen; the frame buffer is freed.
  void CloseGraph();

  // Shows the frame buffer on the display now; done before every wait in graphics mode.
  void Present();
  const FrameBuffer& frame_buffer() const { return frame_; }

 private:
  bool InGraphicsMode();  // else leaves -1 in the status
  void Fail(GraphError error) { status_ = Code(error); }
  std::uint8_t ModeColour(int colour) const;

  GraphicsDisplay& display_;
  CellGrid& text_screen_;
  DriverImages images_;
  std::array<bool, kBgiDrivers.size()> registered_{};
  std::optional<GraphicsMode> mode_;
  FrameBuffer frame_;
  int status_ = 0;
  std::string driver_file_name_;
  std::string font_file_name_;
  LinePen pen_{};
  FillStyle fill_{};
  int text_size_ = 1;
};

}  // namespace velbor
