// The graphics layer's state: registration, detection and modes, the status, settings and close.
#include "graphics/graph.hpp"

#include <gtest/gtest.h>

#include "graphics/recording_display.hpp"
#include "support/case_name.hpp"

namespace velbor {
namespace {

using test::RecordingDisplay;

// Members are built in the order they are declared, so display_ and text_screen_ must stay above
// graph_, which is constructed from them.
class GraphTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it, which then carries on.
  void RegisterAll() {
    for (const BgiDriver image : kBgiDrivers) ASSERT_GE(graph_.RegisterBGIdriver(image), 0);
  }
  // Registers every driver and detects; the status is left unread.
  void Open(DisplayKind kind) {
    RegisterAll();
    display_.kind_ = kind;
    // Driver 0 asks for detection. InitGraph writes the driver it took, or a negative error code,
    // back into driver_, and the mode into mode_.
    driver_ = 0;
    graph_.InitGraph(driver_, mode_, "");
  }

  RecordingDisplay display_;
  CellGrid text_screen_;
  Graph graph_{display_, text_screen_};
  int driver_ = 0;
  int mode_ = 0;
};

TEST_F(GraphTest, registration_hands_back_a_driver_number_for_each_image) {
  for (const BgiDriver image : kBgiDrivers) EXPECT_GE(graph_.RegisterBGIdriver(image), 0);
  EXPECT_EQ(graph_.GraphResult(), 0);
}

TEST_F(GraphTest, refused_image_gives_invalid_driver_with_no_file_name) {
  // The damaged images are handed over at construction, so this test needs a Graph of its own
  // instead of the fixture's.
  DriverImages images;
  images.damaged[static_cast<std::size_t>(BgiDriver::kCga)] = true;
  Graph graph(display_, text_screen_, images);
  EXPECT_EQ(graph.RegisterBGIdriver(BgiDriver::kCga), -4);
  EXPECT_EQ(graph.RegisterBGIdriver(BgiDriver::kEgaVga), 3);  // the others are still taken
  // Reading the status resets it, so it is kept for the two checks. It is still -4 here, as the
  // successful registration in between did not clear it.
  const int status = graph.GraphResult();
  EXPECT_EQ(status, -4);
  EXPECT_EQ(graph.GraphErrorMsg(status), "Invalid device driver file ()");
}

TEST_F(GraphTest, registration_in_graphics_mode_is_refused_with_11) {
  Open(DisplayKind::kVga);
  // This read also resets the status, so the -11 below can come only from the registration.
  ASSERT_EQ(graph_.GraphResult(), 0);
  EXPECT_EQ(graph_.RegisterBGIdriver(BgiDriver::kHerc), -11);
  EXPECT_EQ(graph_.GraphResult(), -11);
}

// driver and mode are the numbers InitGraph should hand back for the display. max_colour is the
// highest colour number, so 16 colours give 15.
struct DetectionCase {
  DisplayKind display;
  int driver;
  int mode;
  int width;
  int height;
  int max_colour;
};

class DetectionTest : public GraphTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionTest, takes_the_default_mode_of_the_driver_that_serves_the_display) {
  const DetectionCase& expected = GetParam();
  Open(expected.display);
  EXPECT_EQ(graph_.GraphResult(), 0);
  EXPECT_EQ(driver_, expected.driver);
  EXPECT_EQ(mode_, expected.mode);
  EXPECT_EQ(graph_.frame_buffer().width(), expected.width);
  EXPECT_EQ(graph_.frame_buffer().height(), expected.height);
  EXPECT_EQ(graph_.GetMaxColor(), expected.max_colour);
  // A fresh screen is all colour 0.
  for (const auto pixel : graph_.frame_buffer().pixels()) ASSERT_EQ(pixel, 0);
  // Starting a mode enters graphics once and shows no frame until Present is called.
  EXPECT_EQ(display_.events_, std::vector<std::string>{"enter"});
}

// The mode differs by driver even at the same size: 640 x 350 is mode 1 on the EGA and mode 3 on
// the monochrome EGA. The EGA64 has that size with four colours, hence a highest colour of 3.
INSTANTIATE_TEST_SUITE_P(Displays, DetectionTest,
                         ::testing::Values(DetectionCase{DisplayKind::kCga, 1, 4, 640, 200, 1},
                                           DetectionCase{DisplayKind::kMcga, 2, 5, 640, 480, 1},
                                           DetectionCase{DisplayKind::kEga, 3, 1, 640, 350, 15},
                                           DetectionCase{DisplayKind::kEga64, 4, 1, 640, 350, 3},
                                           DetectionCase{DisplayKind::kEgaMono, 5, 3, 640, 350, 1},
                                           DetectionCase{DisplayKind::kHercules, 7, 0, 720, 348, 1},
                                           DetectionCase{DisplayKind::kAtt400, 8, 5, 640, 400, 1},
                                           DetectionCase{DisplayKind::kVga, 9, 2, 640, 480, 15},
                                           DetectionCase{DisplayKind::kPc3270, 10, 0, 720, 350,
                                                         1}));

// When detection finds nothing the error comes back twice, in driver_ and as the status. The
// display is not touched and there is no frame.
TEST_F(GraphTest, display_that_no_driver_serves_stays_in_text_mode_with_2) {
  Open(DisplayKind::kNone);
  EXPECT_EQ(driver_, -2);
  EXPECT_EQ(graph_.GraphResult(), -2);
  EXPECT_TRUE(graph_.frame_buffer().empty());
  EXPECT_TRUE(display_.events_.empty());
  EXPECT_EQ(graph_.GraphErrorMsg(-2), "Graphics hardware not detected");
}

TEST_F(GraphTest, unregistered_driver_is_a_missing_driver_file_named_in_the_text) {
  // Only the CGA driver is registered but the display is an EGA. Detection succeeds and it is the
  // driver lookup that fails, so the text can name the file that was wanted.
  ASSERT_GE(graph_.RegisterBGIdriver(BgiDriver::kCga), 0);
  display_.kind_ = DisplayKind::kEga;
  graph_.InitGraph(driver_, mode_, "");
  EXPECT_EQ(driver_, -3);
  EXPECT_EQ(graph_.GraphErrorMsg(graph_.GraphResult()),
            "Device driver file not found (EGAVGA.BGI)");
  EXPECT_TRUE(display_.events_.empty());
}

TEST_F(GraphTest, chosen_driver_and_mode_skip_detection) {
  RegisterAll();
  // A driver other than 0 is taken as it stands, together with the mode. Mode 1 gives 350 lines
  // where detection would have chosen mode 2 with 480, so the height proves the request was
  // honoured.
  driver_ = 9;
  mode_ = 1;
  graph_.InitGraph(driver_, mode_, "");
  EXPECT_EQ(graph_.GraphResult(), 0);
  EXPECT_EQ(display_.detections_, 0);
  EXPECT_EQ(graph_.frame_buffer().height(), 350);

  graph_.CloseGraph();
  driver_ = 9;
  mode_ = 7;
  graph_.InitGraph(driver_, mode_, "");
  EXPECT_EQ(graph_.GraphResult(), -10);
  // The error code has replaced the driver number, so driver_ has to be set again before the next
  // call.
  EXPECT_EQ(driver_, -10);

  driver_ = 6;  // IBM 8514: none of our drivers
  mode_ = 0;
  graph_.InitGraph(driver_, mode_, "");
  EXPECT_EQ(graph_.GraphResult(), -2);
}

// The first read returns the code and clears it, so a caller that needs the value twice must store
// it.
TEST_F(GraphTest, reading_the_status_resets_it) {
  graph_.SetColor(1);  // not in graphics mode
  EXPECT_EQ(graph_.GraphResult(), -1);
  EXPECT_EQ(graph_.GraphResult(), 0);
}

// The status is read after each call, because a -1 left by the first would otherwise hide a later
// call that reported nothing. GetMaxColor returns 0 and sets the status as well.
TEST_F(GraphTest, drawing_before_init_leaves_1_and_draws_nothing) {
  graph_.Line(0, 0, 10, 10);
  EXPECT_EQ(graph_.GraphResult(), -1);
  graph_.FloodFill(1, 1, 15);
  EXPECT_EQ(graph_.GraphResult(), -1);
  EXPECT_EQ(graph_.GetMaxColor(), 0);
  EXPECT_EQ(graph_.GraphResult(), -1);
  graph_.Present();
  EXPECT_TRUE(display_.events_.empty());
}

// apply is a plain function pointer, so the lambdas in the table must not capture anything and
// receive the Graph as their argument.
struct SettingCase {
  const char* name;
  void (*apply)(Graph&);
  int status;
};

class SettingErrorTest : public GraphTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingErrorTest, leaves_its_code) {
  Open(DisplayKind::kVga);
  // The status from opening is read and cleared first, so the code checked below belongs to the
  // setting alone.
  ASSERT_EQ(graph_.GraphResult(), 0);
  GetParam().apply(graph_);
  EXPECT_EQ(graph_.GraphResult(), GetParam().status);
}

// The rows sit on the limits: fill pattern 11 is accepted while 12 and -1 are refused, and line
// style 4 passes where 5 fails. Thickness 2 is refused though 1 and 3 are valid. A stroked font in
// range gives -8 for its absent file, while font 11 is out of range and gives -14.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingErrorTest,
    ::testing::Values(
        SettingCase{"fill_pattern_12", [](Graph& g) { g.SetFillStyle(12, 1); }, -11},
        SettingCase{"fill_pattern_negative", [](Graph& g) { g.SetFillStyle(-1, 1); }, -11},
        SettingCase{"fill_pattern_11", [](Graph& g) { g.SetFillStyle(11, 1); }, 0},
        SettingCase{"line_style_5", [](Graph& g) { g.SetLineStyle(5, 0, 1); }, -11},
        SettingCase{"thickness_2", [](Graph& g) { g.SetLineStyle(0, 0, 2); }, -11},
        SettingCase{"user_line_style", [](Graph& g) { g.SetLineStyle(4, 0x1234, 3); }, 0},
        SettingCase{"stroked_font", [](Graph& g) { g.SetTextStyle(1, 0, 1); }, -8},
        SettingCase{"font_11", [](Graph& g) { g.SetTextStyle(11, 0, 1); }, -14},
        SettingCase{"vertical_text", [](Graph& g) { g.SetTextStyle(0, 1, 1); }, -11}),
    test::CaseName());

TEST_F(GraphTest, font_file_looked_up_last_is_named) {
  Open(DisplayKind::kVga);
  graph_.SetTextStyle(3, 0, 1);
  EXPECT_EQ(graph_.GraphErrorMsg(graph_.GraphResult()), "Font file not found (SANS.CHR)");
  graph_.SetTextStyle(10, 0, 1);
  // The file name comes from the Graph's last font lookup and not from the code passed in. Asking
  // for -13 therefore names BOLD.CHR, although no such error was raised.
  EXPECT_EQ(graph_.GraphErrorMsg(-13), "Invalid font file (BOLD.CHR)");
}

// Nothing has been looked up in this Graph, so the texts that carry a file name end in empty
// brackets. Codes without a text of their own, such as -15 and 1, get the general one with the
// number added, while -11 has it without.
TEST(GraphErrorMsgTest, gives_the_standard_texts) {
  RecordingDisplay display;
  CellGrid text_screen;
  Graph graph(display, text_screen);
  const std::vector<std::pair<int, std::string>> texts{
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found ()"},
      {-4, "Invalid device driver file ()"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found ()"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file ()"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {-17, "Graphics error (-17)"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(graph.GraphErrorMsg(code), text) << code;
}

TEST_F(GraphTest, defaults_draw_solid_white_lines) {
  Open(DisplayKind::kVga);
  // No colour, style or thickness is set beforehand, so the line shows the defaults that InitGraph
  // leaves.
  graph_.Line(0, 0, 20, 0);
  for (int x = 0; x <= 20; ++x) ASSERT_EQ(graph_.frame_buffer().At(x, 0), 15) << x;
  EXPECT_EQ(graph_.frame_buffer().At(0, 1), 0);  // thickness 1
}

// Hercules graphics has one colour bit: 14 & 1 is 0 and 15 & 1 is 1. Limiting the number to the
// maximum instead would turn both into 1.
TEST_F(GraphTest, colours_are_masked_to_the_mode) {
  Open(DisplayKind::kHercules);
  graph_.SetColor(14);
  graph_.Line(0, 0, 3, 0);
  EXPECT_EQ(graph_.frame_buffer().At(0, 0), 0);
  graph_.SetColor(15);
  graph_.Line(0, 0, 3, 0);
  EXPECT_EQ(graph_.frame_buffer().At(0, 0), 1);
}

TEST_F(GraphTest, present_shows_the_frame_as_it_is_now) {
  Open(DisplayKind::kEga);
  // A line with equal ends draws one pixel, so the frame shown differs from a blank one.
  graph_.Line(5, 5, 5, 5);
  graph_.Present();
  ASSERT_EQ(display_.shown_.size(), 1U);
  EXPECT_EQ(display_.shown_[0], graph_.frame_buffer());
}

TEST_F(GraphTest, close_returns_to_a_blank_text_screen_and_frees_the_frame) {
  // Text is put in the first and last cells, since coordinates count from 1, so a clear that
  // missed either end of the grid would be caught.
  text_screen_.At(1, 1) = Cell{'X', 0x1F};
  text_screen_.At(80, 25) = Cell{'Y', 0x4E};
  Open(DisplayKind::kVga);
  // The generation is taken after opening, so the change seen below is due to CloseGraph.
  const auto generation = text_screen_.generation();
  graph_.CloseGraph();
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      ASSERT_EQ(text_screen_.At(column, row), Cell{}) << column << "," << row;
    }
  }
  EXPECT_NE(text_screen_.generation(), generation);
  EXPECT_TRUE(graph_.frame_buffer().empty());
  EXPECT_EQ(display_.events_, (std::vector<std::string>{"enter", "leave"}));
  // After closing, drawing fails just as it does before InitGraph.
  graph_.Line(0, 0, 1, 1);
  EXPECT_EQ(graph_.GraphResult(), -1);
  graph_.CloseGraph();  // a second close does nothing
  EXPECT_EQ(display_.events_.size(), 2U);
}

}  // namespace
}  // namespace velbor
