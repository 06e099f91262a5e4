// logo_png [--ega] OUT.png: draws the start-up logo headless, in the VGA mode (640 x 480) or
// with --ega in the EGA mode (640 x 350), and writes the frame buffer as a PNG file, so the
// logo can be looked at without a sixel terminal.
#include <cstdio>
#include <string>

#include "graphics/graph.hpp"
#include "logo/logo_drawing.hpp"
#include "png_file.hpp"
#include "program/options.hpp"
#include "screen/cell_grid.hpp"
#include "signals/write_signals.hpp"

namespace {

const velbor::ProgramOption kOptions[] = {
    {'\0', "ega", "the EGA mode's logo (640 x 350) instead of the VGA mode's"},
};

const velbor::ProgramUsage kUsage{
    .name = "logo_png",
    .options = kOptions,
    .description =
        "Draws the start-up logo as the programs show it in the VGA mode (640 x 480) and\n"
        "writes it to OUT.png.\n",
    .exit_status =
        "Exit status: 0 written, 1 the logo could not be drawn or written, 64 a usage error.\n",
    .manual_page = false,
    .operands = {.names = "OUT.png", .least = 1, .most = 1},
};

}  // namespace

int main(int argc, char** argv) {
  using namespace velbor;
  // Past the file-size limit (ulimit -f) a write fails and is reported, not a signal that kills.
  IgnoreWriteSignals();
  const CommandLine line = ParseCommandLine(argc, argv, kUsage);
  if (line.exit_status) return *line.exit_status;
  const std::string& path = line.operands[0];
  const bool ega = line.Has("ega");

  CellGrid text_screen;
  HeadlessDisplay display(ega ? DisplayKind::kEga : DisplayKind::kVga);
  Graph graph(display, text_screen);
  graph.RegisterBGIdriver(BgiDriver::kEgaVga);
  int driver = 0;
  int mode = 0;
  graph.InitGraph(driver, mode, "");
  if (const int status = graph.GraphResult(); status != 0) {
    std::fprintf(stderr, "logo_png: %s\n", graph.GraphErrorMsg(status).c_str());
    return 1;
  }
  DrawLogo(graph);
  if (const std::string failure = WritePng(path, graph.frame_buffer()); !failure.empty()) {
    std::fprintf(stderr, "logo_png: %s: %s\n", path.c_str(), failure.c_str());
    return 1;
  }
  return 0;
}
