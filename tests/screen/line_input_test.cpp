// Typed lines and what is read from them: echo with Backspace and Esc across wraps and scrolls,
// the line's length limit, numbers as text input takes them, and lines read on from where the
// last read stopped.
#include "screen/line_input.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.hpp"
#include "support/case_name.hpp"
#include "support/scripted_keys.hpp"

namespace velbor::test {
namespace {

struct NumberCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ParseNumber, decimal_and_hex_within_32_bits) {
  const NumberCase cases[] = {
      {"25", 25},
      {"+7", 7},
      {"-7", -7},
      {"0000000000000000000012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$10", 16},
      {"$ff", 255},
      {"$FFFF", 65535},
      {"$FFFFFFFF", -1},
      {"$000000000010", 16},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"12a", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"+$10", std::nullopt},
      {"$-1", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

struct TypingOnConsole : ConsoleOnGrid {
  explicit TypingOnConsole(std::vector<std::string> steps, ScriptedKeys::AtWait at_wait = {}) {
    keys = ScriptedKeys(std::move(steps), std::move(at_wait));
  }
  void Window(int left, int top, int right, int bottom) {
    console.Window(Rect{left, top, right, bottom});
  }
  ScriptedKeys keys;
  Keyboard keyboard{console, keys, break_flag};
  LineInput input{console, keyboard};
};

TEST(LineInput, text_is_the_line_typed_and_enter_goes_to_the_next_row) {
  TypingOnConsole t({"  C:\\a b \r"});
  t.console.Write("> ");
  EXPECT_EQ(t.input.ReadText(), "  C:\\a b ");
  t.input.SkipLine();
  EXPECT_EQ(t.Text(1, 1, 12), ">   C:\\a b  ");
  EXPECT_EQ(t.console.WhereX(), 1);
  EXPECT_EQ(t.console.WhereY(), 2);
  EXPECT_EQ(t.input.echo_end().x, 12);
  EXPECT_EQ(t.input.echo_end().y, 1);
}

TEST(LineInput, backspace_and_esc_erase_on_screen_and_in_the_line) {
  TypingOnConsole t({});
  std::vector<std::string> shown;
  t.keys = ScriptedKeys({"abc\b\bx", "\x1b", "yz\b\b\bq\r"},
                        [&](std::size_t) { shown.push_back(t.Text(1, 1, 4)); });
  EXPECT_EQ(t.input.ReadText(), "q");
  EXPECT_EQ(shown, (std::vector<std::string>{"ax  ", "    "}));
  EXPECT_EQ(t.Text(1, 1, 4), "q   ");
}

TEST(LineInput, keys_without_character_and_controls_are_not_taken) {
  TypingOnConsole t(
      {std::string("a\0;b\0-\x01\x07"
                   "c\0\x0f\r",
                   12)});
  EXPECT_EQ(t.input.ReadText(), "abc");
  EXPECT_EQ(t.presenter.bells, 0);
  EXPECT_EQ(t.Text(1, 1, 4), "abc ");
}

TEST(LineInput, at_most_126_characters_are_kept_and_shown) {
  TypingOnConsole t({std::string(130, 'k') + "\r"});
  EXPECT_EQ(t.input.ReadText(), std::string(126, 'k'));
  EXPECT_EQ(t.Text(1) + t.Text(2), std::string(126, 'k') + std::string(34, ' '));
  EXPECT_EQ(t.input.echo_end().x, 47);
  EXPECT_EQ(t.input.echo_end().y, 2);
}

// Typing in a small window: the echo wraps at its right edge and scrolls at its bottom, and
// Backspace and Enter follow it there.
struct WindowCase {
  const char* name;
  std::string keys;
  Rect window;
  std::string read;
  std::string rows;  // window rows 1 and 2 afterwards, joined by '|'
  int echo_end_x;    // where the echo ends: behind the last character left
  int echo_end_y;
  int cursor_y;  // Enter's line feed, scrolling on the last row
};

const WindowCase kWindowCases[] = {
    {"backspace_goes_back_across_the_wrap",
     "123456\b\b\b\r",
     {1, 1, 4, 3},
     "123",
     "123 |    ",
     4,
     1,
     2},
    // The last cell scrolled "abcd" out; erasing stops at "e", the first one left on screen, and
    // changes only the line from there.
    {"erasing_what_scrolled_out_of_the_window_changes_only_the_line",
     "abcdefghij\b\b\b\b\b\b\b\b\b\bZ\r",
     {1, 1, 4, 2},
     "Z",
     "Z   |    ",
     2,
     1,
     2},
    {"enter_on_the_last_row_scrolls_and_the_echo_end_moves_up_with_it",
     "abcdefghij\b\b\r",
     {1, 1, 4, 2},
     "abcdefgh",
     "    |    ",
     1,
     1,
     2},
};

class LineInputInWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LineInputInWindow, echo_follows_the_window) {
  const WindowCase& c = GetParam();
  TypingOnConsole t({c.keys});
  t.Window(c.window.left, c.window.top, c.window.right, c.window.bottom);
  EXPECT_EQ(t.input.ReadText(), c.read);
  EXPECT_EQ(t.Text(1, 1, 4) + "|" + t.Text(2, 1, 4), c.rows);
  EXPECT_EQ(t.input.echo_end().x, c.echo_end_x);
  EXPECT_EQ(t.input.echo_end().y, c.echo_end_y);
  EXPECT_EQ(t.console.WhereY(), c.cursor_y);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineInputInWindow, ::testing::ValuesIn(kWindowCases), CaseName());

TEST(LineInput, number_skips_empty_lines_and_blanks_and_leaves_the_rest) {
  TypingOnConsole t({"\r", " \t\r", "  7 users\r", "$1f\r"});
  EXPECT_EQ(t.input.ReadNumber(), 7);
  EXPECT_EQ(t.input.ReadText(), " users");
  t.input.SkipLine();
  EXPECT_EQ(t.Text(3, 1, 10), "  7 users ");
  EXPECT_EQ(t.input.ReadNumber(), 31);
}

TEST(LineInput, number_that_is_none_reads_as_invalid_and_its_line_is_dropped_whole) {
  TypingOnConsole t({"12a rest\r", "5\r"});
  EXPECT_EQ(t.input.ReadNumber(), std::nullopt);
  t.input.SkipLine();
  EXPECT_EQ(t.input.ReadNumber(), 5);
}

TEST(LineInput, character_of_an_empty_line_is_its_end_and_skipping_takes_the_next_line) {
  std::size_t waits = 0;
  TypingOnConsole t({"\r", "dropped\r", "yes\r"}, [&](std::size_t step) { waits = step + 1; });
  EXPECT_EQ(t.input.ReadChar(), 13);
  EXPECT_EQ(waits, 0u);
  t.input.SkipLine();  // the empty line's end was read: this takes a line of its own
  EXPECT_EQ(waits, 1u);
  EXPECT_EQ(t.input.ReadChar(), 'y');
  t.input.SkipLine();
  EXPECT_EQ(waits, 2u);
}

}  // namespace
}  // namespace velbor::test
