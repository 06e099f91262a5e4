#include "screen/headless_presenter.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "halt/halt.hpp"
#include "screen_fixture.hpp"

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

TEST(HeadlessPresenter, WritesTheConsoleTextAsUtf8Lines) {
  MemoryStream out;
  {
    ConsoleOnGrid s;
    HeadlessPresenter presenter(out.file());
    s.console.SetPresenter(&presenter);
    s.console.WriteLn("User: \x1b[31mR\x9b");
    s.console.Write("bell\x07, back\b, return\r");
    s.console.Present();  // before every wait and at the exit
    EXPECT_EQ(out.text(), "User: \xE2\x86\x90[31mR\xC2\xA2\nbell, back, return");
    s.console.Write("\xB2 end");
  }
  EXPECT_EQ(out.text(), "User: \xE2\x86\x90[31mR\xC2\xA2\nbell, back, return\xE2\x96\x93 end\n")
      << "the unfinished last line is ended when the presenter goes";
}

TEST(HeadlessPresenter, LongOutputReachesTheStreamWithoutWaitingForPresent) {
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

TEST(HeadlessPresenter, CursorPutElsewhereEndsTheOpenLine) {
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

TEST(HeadlessPresenter, BreakReportReachesTheStream) {
  MemoryStream out;
  ConsoleOnGrid s;
  HeadlessPresenter presenter(out.file());
  s.console.SetPresenter(&presenter);
  s.break_flag.Raise();
  EXPECT_THROW(s.console.Write("x"), ProgramHalt);
  EXPECT_EQ(out.text(), "^C\n");
}

}  // namespace
}  // namespace velbor::test
