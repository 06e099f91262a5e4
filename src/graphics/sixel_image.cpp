/*
 * Encodes a frame buffer with libsixel. The pixels go in as palette indices, the dither object
 * carries the colours, and the output object passes encoded chunks to Append, which gathers them
 * in the returned string.
 */
#include "graphics/sixel_image.hpp"

#include <sixel.h>

#include <array>
#include <vector>

#include "graphics/pc_palette.hpp"

namespace velbor {
namespace {

// priv is the string handed to sixel_output_new, which has to outlive the output object.
int Append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string SixelImage(const FrameBuffer& frame) {
  std::string image;
  std::array<unsigned char, 3 * kPcPalette.size()> palette{};
  for (std::size_t index = 0; index < kPcPalette.size(); ++index) {
    palette[3 * index] = kPcPalette[index].red;
    palette[3 * index + 1] = kPcPalette[index].green;
    palette[3 * index + 2] = kPcPalette[index].blue;
  }
  // libsixel takes the pixels as writable memory, though it only reads them.
  std::vector<unsigned char> pixels(frame.pixels().begin(), frame.pixels().end());

  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Append, &image, nullptr))) return {};
  SIXELSTATUS status = sixel_dither_new(&dither, static_cast<int>(kPcPalette.size()), nullptr);
  // The dither object exists only on success, so it is released in here, the output object on both
  // paths.
  if (SIXEL_SUCCEEDED(status)) {
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    status = sixel_encode(pixels.data(), frame.width(), frame.height(), 8, dither, output);
    sixel_dither_unref(dither);
  }
  sixel_output_unref(output);
  // A failed encoding may have appended some chunks already; they are dropped.
  if (SIXEL_FAILED(status)) return {};
  return image;
}

}  // namespace velbor
