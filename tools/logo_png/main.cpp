// logo_png OUT.png [--ega]: draws the start-up logo headless, in the VGA mode (640 x 480) or
// with --ega in the EGA mode (640 x 350), and writes the frame buffer as a PNG file, so the
// logo can be looked at without a sixel terminal.
#include <cstdio>
#include <string>
#include <string_view>

#include "graphics/graph.hpp"
#include "logo/logo_drawing.hpp"
#include "png_file.hpp"
#include "screen/cell_grid.hpp"

int main(int argc, char** argv) {
  using namespace velbor;
  std::string path;
  bool ega = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--ega") {
      ega = true;
    } else if (path.empty() && !argument.starts_with("-")) {
      path = argument;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::fputs("usage: logo_png OUT.png [--ega]\n", stderr);
    return 2;
  }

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
