/*
 * Writes a frame buffer with libpng's simplified API, its pixels serving as indices into the PC
 * palette.
 */
#include "png_file.hpp"

#include <png.h>

#include <array>
#include <cstring>
#include <vector>

#include "graphics/pc_palette.hpp"

namespace velbor {

std::string WritePng(const std::string& path, const FrameBuffer& frame) {
  // Three bytes an entry, red first: colour 2 takes bytes 6 to 8.
  std::array<png_byte, 3 * kPcPalette.size()> colour_map{};
  for (std::size_t index = 0; index < kPcPalette.size(); ++index) {
    colour_map[3 * index] = kPcPalette[index].red;
    colour_map[3 * index + 1] = kPcPalette[index].green;
    colour_map[3 * index + 2] = kPcPalette[index].blue;
  }
  png_image image;
  // libpng requires the structure zeroed, with only the version and the image's description filled
  // in.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width());
  image.height = static_cast<png_uint_32>(frame.height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kPcPalette.size();
  const std::vector<png_byte> pixels(frame.pixels().begin(), frame.pixels().end());
  // The row stride is the width, so rows follow without padding; zero means failure, explained in
  // image.message.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), frame.width(),
                              colour_map.data()) == 0) {
    return std::string(image.message);
  }
  return {};
}

}  // namespace velbor
