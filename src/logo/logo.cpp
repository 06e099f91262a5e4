#include "logo/logo.hpp"

#include <array>
#include <string>
#include <utility>

#include "logo/logo_drawing.hpp"
#include "runtime/stop.hpp"

namespace velbor {
namespace {

struct LogoDriver {
  BgiDriver image = BgiDriver::kCga;
  std::string_view label;
};

constexpr std::array<LogoDriver, 5> kLogoDrivers{{
    {BgiDriver::kCga, "CGA"},
    {BgiDriver::kEgaVga, "EGA/VGA"},
    {BgiDriver::kHerc, "Hercules"},
    {BgiDriver::kAtt, "AT&T"},
    {BgiDriver::kPc3270, "PC3270"},
}};

}  // namespace

void ReportGraphFailure(Console& console, Graph& graph, std::string_view label) {
  const int status = graph.GraphResult();
  StopWith(console, std::string(label) + ": " + graph.GraphErrorMsg(status), 1);
}

void ShowLogo(Console& console, Graph& graph) {
  for (const LogoDriver& driver : kLogoDrivers) {
    if (graph.RegisterBGIdriver(driver.image) < 0) ReportGraphFailure(console, graph, driver.label);
  }

  int graph_driver = 0;  // detect
  int graph_mode = 0;
  graph.InitGraph(graph_driver, graph_mode, "");
  const int init_result = graph.GraphResult();
  if (init_result != 0) StopWith(console, "Graphics error:" + graph.GraphErrorMsg(init_result), 1);

  DrawLogo(graph);
  graph.Present();
  // The hold shows nothing of the text screen, which the graphics screen stands in for. Ctrl-Break
  // ends it early, and the program then ends on the text screen, as it would have after it.
  console.Wait(kLogoHold);
  graph.CloseGraph();
  console.Invalidate();  // the graphics screen was drawn past the console's presenter
  console.GotoXY(1, 1);  // the text mode set afresh has its cursor at home
  console.CheckBreak();
}

}  // namespace velbor
