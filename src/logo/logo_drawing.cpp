#include "logo/logo_drawing.hpp"

#include "screen/pc_colour.hpp"

namespace velbor {
namespace {

constexpr std::string_view kProductLine = " Tarnwick Software Product ";
constexpr std::string_view kNoticeFirstLine = "Copyright (c) 1991 Tarnwick Software";
constexpr std::string_view kNoticeSecondLine = "All Rights Reserved";

constexpr int kCrossHatch = 8;
constexpr int kDotted = 1;
constexpr int kCentreLine = 2;
constexpr int kThick = 3;
constexpr int kDefaultFont = 0;
constexpr int kHorizontal = 0;

}  // namespace

void DrawLogo(Graph& graph) {
  using enum PcColour;
  // Background: the whole screen a red cross-hatch (no pixel is of the border colour).
  graph.SetColor(ColourNumber(kLightBlue));
  graph.SetFillStyle(kCrossHatch, ColourNumber(kRed));
  graph.FloodFill(1, 1, graph.GetMaxColor());

  // The framed product line across the top.
  graph.SetLineStyle(kDotted, 0, kThick);
  graph.Rectangle(4, 30, 635, 55);
  graph.SetTextStyle(kDefaultFont, kHorizontal, 2);
  graph.OutTextXY(100, 36, kProductLine);

  // The emblem: a ring, four discs and the two letters.
  graph.SetTextStyle(kDefaultFont, kHorizontal, 12);
  graph.SetColor(ColourNumber(kMagenta));
  graph.Circle(315, 134, 90);
  graph.FillEllipse(315, 134, 75, 75);
  graph.FillEllipse(315, 134, 50, 50);
  graph.FillEllipse(315, 134, 25, 25);
  graph.FillEllipse(315, 134, 10, 10);
  graph.SetColor(ColourNumber(kRed));
  graph.OutTextXY(170, 80, " T ");
  graph.SetColor(ColourNumber(kLightGreen));
  graph.OutTextXY(210, 105, " S ");

  // The maker's notice, bottom left, and the trademark mark on the frame.
  graph.SetColor(ColourNumber(kLightCyan));
  graph.SetTextStyle(kDefaultFont, kHorizontal, 1);
  graph.OutTextXY(1, 330, kNoticeFirstLine);
  graph.OutTextXY(1, 340, kNoticeSecondLine);
  graph.SetColor(ColourNumber(kLightGreen));
  graph.OutTextXY(520, 31, "tm");

  // Four long lines from the emblem to the frame's lower corners and on to the bottom centre.
  graph.SetColor(ColourNumber(kBrown));
  graph.SetLineStyle(kCentreLine, 1, kThick);
  graph.Line(348, 205, 633, 55);
  graph.Line(282, 205, 3, 55);
  graph.Line(633, 55, 320, 350);
  graph.Line(3, 55, 320, 350);
}

}  // namespace velbor
