// The logo_png tool, run as a program: the PNG it writes shows the logo's frame buffer.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pc_palette.hpp"
#include "logo/logo_frame.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

// The arguments go through a shell, so callers quote paths themselves, and the tool's stderr is
// dropped. std::system gives a wait status rather than an exit code: a tool that exits with 2
// yields 2 here, and a shell ended by a signal yields -1, which no exit code can equal.
int RunTool(const std::string& arguments) {
  const std::string command = std::string(LOGO_PNG_PATH) + " " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<png_byte> rgb;
};

// A failed read gives an Image of width and height 0, so the caller's size assertions stop the
// test before a pixel is indexed.
Image ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Image result;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  // Must be set between the two calls, because PNG_IMAGE_SIZE follows the format: here three bytes
  // a pixel.
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) return {};
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  return result;
}

TEST(LogoPngTest, writes_the_logo_as_shown_in_either_mode) {
  test::TempDir dir;
  for (const auto& [option, display] :
       {std::pair{"", DisplayKind::kVga}, std::pair{" --ega", DisplayKind::kEga}}) {
    const std::string path = dir.Join("logo.png");
    ASSERT_EQ(RunTool("'" + path + "'" + option), 0) << option;
    const Image image = ReadPng(path);
    const FrameBuffer frame = test::ShownLogo(display);
    ASSERT_EQ(image.width, frame.width());
    ASSERT_EQ(image.height, frame.height());
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const Rgb& colour = kPcPalette[frame.At(x, y)];
        // Rows are 640 pixels long with no padding, so pixel (2, 1) starts at byte 3 * (640 + 2) =
        // 1926.
        const png_byte* pixel = &image.rgb[3 * (static_cast<std::size_t>(y) * 640 + x)];
        ASSERT_EQ((Rgb{pixel[0], pixel[1], pixel[2]}), colour) << x << "," << y << option;
      }
    }
  }
}

TEST(LogoPngTest, usage_and_unwritable_file_fail) {
  test::TempDir dir;
  EXPECT_EQ(RunTool(""), 64);
  EXPECT_EQ(RunTool("--bad"), 64);
  EXPECT_EQ(RunTool("'" + dir.Join("missing/logo.png") + "'"), 1);
  EXPECT_FALSE(dir.Exists("missing"));
}

}  // namespace
}  // namespace velbor
