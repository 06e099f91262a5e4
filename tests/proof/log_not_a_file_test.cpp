// velbor.log that is no regular file (a named pipe fed to a logger, a socket, a link to a device,
// a directory): the built velbor answers at once, before it touches a record, with error 5 and a
// report that says what the log is; the user file and what stands under the log's name are left
// as they were. Every wait is bounded on the clock, so a velbor that blocks fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "proof/velbor_process.hpp"
#include "support/board_fixture.hpp"
#include "support/run_program.hpp"
#include "support/special_files.hpp"

namespace velbor::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a run that does not block ends in well under a second

mode_t TypeAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

TEST(LogNotAFile, each_kind_is_refused_with_5_before_any_record_is_touched) {
  for (const SpecialFileCase& c : kSpecialFiles) {
    // Two users due for a change: without the refusal both would be written.
    BoardFixture board({{"Leech", 30, 1, 99}, {"Quiet", 30, 5, 5}, {"Back", 9, 5, 5}});
    const std::string log = board.dir().Join(BoardFixture::kLog);
    MakeSpecialFile(c.kind, log);
    const mode_t type = TypeAt(log);
    // A reader on the pipe sees whatever would go into it.
    const int reader =
        c.kind == SpecialFile::kFifo ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    const auto before = board.UserFile();
    const std::string transcript = board.dir().Join("transcript");

    VelborProcess velbor(VELBOR_BINARY, board.start_dir(), transcript);
    const std::optional<ExitStatus> end = velbor.Wait(kPatience);

    ASSERT_TRUE(end.has_value()) << c.what << ": still running after " << kPatience.count() << " s";
    EXPECT_TRUE(end->exited && end->code == 5)
        << c.what << ": exit " << end->code << ", signal " << end->signal;
    const std::string report =
        std::string("Runtime error 5 opening velbor.log: ") + c.what + ", not a regular file\n";
    const std::string text = board.dir().ReadText("transcript");
    EXPECT_TRUE(text.ends_with(report)) << c.what << ":\n" << text;
    EXPECT_EQ(text.find("User... :"), std::string::npos) << c.what << ": the pass began";
    // A dry run looks at the log where its header would go, and finds the same.
    const ProgramResult dry = RunProgramWith({VELBOR_BINARY, "--dry-run"}, board.start_dir());
    EXPECT_EQ(dry.exit_code, 5) << c.what;
    EXPECT_EQ(dry.output, "Dry run: nothing was written.\n") << c.what;
    EXPECT_EQ(dry.errors, std::string("velbor: opening velbor.log: ") + c.what +
                              ", not a regular file: access denied (runtime error 5)\n")
        << c.what;
    EXPECT_EQ(board.UserFile(), before) << c.what;
    EXPECT_EQ(TypeAt(log), type) << c.what << ": the log's place was changed";
    if (c.kind == SpecialFile::kDirectory) {
      EXPECT_TRUE(std::filesystem::is_empty(log)) << "something went into the directory";
    }
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "something went into the pipe";
      ::close(reader);
    }
  }
}

}  // namespace
}  // namespace velbor::test
