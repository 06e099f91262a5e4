#include "screen/headless_presenter.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "codepage/board_code_page.hpp"
#include "halt/halt.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen_fixture.hpp"
#include "support/case_name.hpp"
#include "support/scripted_keys.hpp"

namespace velbor::test {
namespace {

// A stream in memory, read back as it stands.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(HeadlessPresenter, writes_the_console_text_as_utf8_lines) {
  MemoryStream out;
  {
    ConsoleOnGrid s;
    HeadlessPresenter presenter(out.file());
    s.console.SetPresenter(&presenter);
    s.console.WriteLn("User: \x1b[31mR\x9b");
    s.console.Write("bell\x07, back\b, return\r");
    s.console.Present();  // before every wait and at the exit
    EXPECT_EQ(out.text(), "User: \xE2\x86\x90[31mR\xC2\xA2\n")
        << "a line goes out when it ends: until then it may still be edited";
    s.console.Write("\xB2 end");
  }
  EXPECT_EQ(out.text(), "User: \xE2\x86\x90[31mR\xC2\xA2\nbell, back, return\xE2\x96\x93 end\n")
      << "the unfinished last line is ended when the presenter goes";
}

// Above ASCII the console's text is the board's, in its code page; the pictures of control bytes
// stay the screen's, code page 437's.
TEST(HeadlessPresenter, text_above_ascii_is_the_boards_code_page_and_pictures_stay_437s) {
  ASSERT_TRUE(SelectBoardCodePage(850));
  MemoryStream out;
  {
    ConsoleOnGrid s;
    HeadlessPresenter presenter(out.file());
    s.console.SetPresenter(&presenter);
    s.console.WriteLn("BJ\x9bRN \x1b");
  }
  SelectBoardCodePage(437);
  EXPECT_EQ(out.text(), "BJ\xC3\xB8RN \xE2\x86\x90\n");  // ø, and the escape's ←
}

TEST(HeadlessPresenter, long_output_reaches_the_stream_without_waiting_for_present) {
  MemoryStream out;
  ConsoleOnGrid s;
  HeadlessPresenter presenter(out.file());
  s.console.SetPresenter(&presenter);
  const std::string line(79, 'x');
  for (int i = 0; i < 200; ++i) s.console.WriteLn(line);
  EXPECT_GT(out.text().size(), 0u);
  s.console.Present();
  EXPECT_EQ(out.text().size(), 200u * 80u);
}

// A stream whose every write fails, as a pipe whose reader has gone or /dev/full does: counts the
// writes tried on it.
class FailingStream {
 public:
  FailingStream()
      : file_(fopencookie(this, "w", cookie_io_functions_t{nullptr, &Write, nullptr, nullptr})) {}
  ~FailingStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  std::FILE* file() { return file_; }
  int writes() const { return writes_; }

 private:
  static ssize_t Write(void* cookie, const char*, std::size_t) {
    ++static_cast<FailingStream*>(cookie)->writes_;
    errno = EPIPE;
    return -1;
  }

  int writes_ = 0;
  std::FILE* file_;
};

TEST(HeadlessPresenter, failed_write_ends_the_transcript_and_the_console_goes_on) {
  FailingStream out;
  ASSERT_NE(out.file(), nullptr);
  int writes_at_failure = 0;
  {
    ConsoleOnGrid s;
    HeadlessPresenter presenter(out.file());
    s.console.SetPresenter(&presenter);
    s.console.WriteLn(" User... : Sysop");
    s.console.Present();
    writes_at_failure = out.writes();
    EXPECT_GT(writes_at_failure, 0);
    const std::string line(79, 'x');
    for (int i = 0; i < 200; ++i) s.console.WriteLn(line);  // blocks that would go out unasked
    s.console.Write("open line");
    s.console.Present();
    EXPECT_EQ(s.Text(25, 1, 9), "open line");
  }
  EXPECT_EQ(out.writes(), writes_at_failure) << "the stream was tried again after it failed";
}

TEST(HeadlessPresenter, cursor_put_elsewhere_ends_the_open_line) {
  MemoryStream out;
  ConsoleOnGrid s;
  HeadlessPresenter presenter(out.file());
  s.console.SetPresenter(&presenter);
  s.console.GotoXY(3, 2);
  s.console.Write("row two");
  s.console.GotoXY(3, 3);
  s.console.Write("row three");
  s.console.GotoXY(s.console.WhereX(), s.console.WhereY());  // no move: the line goes on
  s.console.Write("!");
  s.console.ClrScr();
  s.console.Present();
  EXPECT_EQ(out.text(), "row two\nrow three!\n");
}

TEST(HeadlessPresenter, break_report_reaches_the_stream) {
  MemoryStream out;
  ConsoleOnGrid s;
  HeadlessPresenter presenter(out.file());
  s.console.SetPresenter(&presenter);
  s.break_flag.Raise();
  EXPECT_THROW(s.console.Write("x"), ProgramHalt);
  EXPECT_EQ(out.text(), "^C\n");
}

// A line of printable ASCII written at its end is kept as its own text; glyphs of any other kind
// and the cursor put back into the line take it over as cells. Lines that change from one to the
// other on the way come out as the screen shows them.
struct LineSteps {
  const char* name;
  std::function<void(Console&)> write;
  std::string transcript;
};

TEST(HeadlessPresenter, lines_of_text_and_of_other_glyphs_come_out_as_the_screen_shows_them) {
  const LineSteps cases[] = {
      {"a glyph of another kind amid the text",
       [](Console& c) {
         c.Write("ab");
         c.WriteGlyphs("\x01");
         c.Write("cd\r\n");
       },
       "ab\xE2\x98\xBA"
       "cd\n"},
      {"the cursor put back into the text and written over",
       [](Console& c) {
         c.Write("abcdef");
         c.GotoXY(3, 1);
         c.Write("XY");
         c.GotoXY(7, 1);
         c.Write("gh\r\n");
       },
       "abXYefgh\n"},
      {"a line of other glyphs, then text on the next",
       [](Console& c) {
         c.WriteGlyphs("\xB0");
         c.Write("\r\nplain\r\n");
       },
       "\xE2\x96\x91\nplain\n"},
      {"shown between the halves of a line",
       [](Console& c) {
         c.Write("one\r\ntw");
         c.Present();
         c.Write("o\r\n");
       },
       "one\ntwo\n"},
      {"an empty line and a line left open",
       [](Console& c) {
         c.Write("\r\n");
         c.Write("open");
       },
       "\nopen\n"},
  };
  for (const LineSteps& c : cases) {
    MemoryStream out;
    {
      ConsoleOnGrid s;
      HeadlessPresenter presenter(out.file());
      s.console.SetPresenter(&presenter);
      c.write(s.console);
    }
    EXPECT_EQ(out.text(), c.transcript) << c.name;
  }
}

// A line typed with line editing, in a text window of the given size: the transcript holds it as
// the screen's cells hold it when the line ends, which is the prompt and the text stored.
struct TypedLine {
  const char* name;
  int columns;
  int rows;
  int prompt_row;
  std::string keys;
  std::string stored;
};

class TypedLineTranscript : public ::testing::TestWithParam<TypedLine> {};

// The cells of the text window that end where the line's echo ended, `length` of them.
std::string CellsBefore(const ConsoleOnGrid& s, LineInput::Position end, std::size_t length) {
  const Rect& window = s.console.text_window();
  const int last = (end.y - 1) * window.width() + end.x - 1;
  std::string cells;
  for (int at = last - static_cast<int>(length); at < last; ++at) {
    cells += static_cast<char>(
        s.grid.At(window.left + at % window.width(), window.top + at / window.width()).character);
  }
  return cells;
}

TEST_P(TypedLineTranscript, holds_the_line_as_the_screen_holds_it_when_it_ends) {
  const TypedLine& c = GetParam();
  MemoryStream out;
  ConsoleOnGrid s;
  HeadlessPresenter transcript(out.file());
  s.console.SetPresenter(&transcript);
  ScriptedKeys keys({c.keys}, {});
  Keyboard keyboard(s.console, keys, s.break_flag);
  LineInput input(s.console, keyboard);
  s.console.Window(Rect{3, 2, 2 + c.columns - 1, 1 + c.rows});
  s.console.GotoXY(1, c.prompt_row);
  s.console.Write("Path: ");
  EXPECT_EQ(input.ReadText(), c.stored);
  s.console.Present();
  const std::string line = "Path: " + c.stored;
  EXPECT_EQ(out.text(), line + "\n");
  EXPECT_EQ(CellsBefore(s, input.echo_end(), line.size()), line);
}

INSTANTIATE_TEST_SUITE_P(
    Editing, TypedLineTranscript,
    ::testing::Values(
        TypedLine{"backspace", 67, 15, 14, "gab\bcd\r", "gacd"},
        TypedLine{"esc_then_more", 67, 15, 14,
                  "a12345\x1b"
                  "99\r",
                  "99"},
        TypedLine{"esc_and_backspace_with_blanks_kept", 67, 15, 14, "x \x1b 2 \b\b\r", " "},
        TypedLine{"backspace_back_across_the_right_edge", 20, 5, 1,
                  "abcdefghijklmnopq\b\b\b\b\bXY\r", "abcdefghijklXY"},
        TypedLine{"esc_of_a_line_that_wrapped_and_scrolled_the_window", 20, 3, 3,
                  std::string(40, 'w') + "\x1bok\r", "ok"},
        TypedLine{"line_of_126_characters_past_the_right_edge", 67, 15, 14,
                  std::string(130, 'k') + "\b\b\bzz\r", std::string(123, 'k') + "zz"}),
    CaseName());

}  // namespace
}  // namespace velbor::test
