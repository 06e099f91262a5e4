// Opens that never wait, and what they tell of a named pipe, a socket, a device or a directory
// standing where a file should be. Each call runs in a child process that must answer within
// seconds on the clock: an open that blocks is a failure, not a hung test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/special_files.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using namespace std::chrono_literals;
using test::SpecialFile;

constexpr auto kPatience = 10s;  // a call that does not wait answers in microseconds

// `call` in a child process, its answer as the child's exit code; nullopt when it has not
// answered in time (it blocked).
std::optional<int> AnswerOf(const std::function<int()>& call) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(call());
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(2ms);
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// What an open gave, as one code: the DOS error, or 200 + the kind of what was opened.
int OpenedKind(DosResult<DosFile> opened) {
  if (!opened.ok()) return DosCode(opened.error());
  const DosResult<FileStat> stat = opened.value().Stat();
  return stat.ok() ? 200 + static_cast<int>(stat.value().kind) : DosCode(stat.error());
}

constexpr int Opened(FileKind kind) {
  return 200 + static_cast<int>(kind);
}
constexpr int kRefused = DosCode(DosError::kAccessDenied);

struct KindCase {
  SpecialFile made;
  FileKind kind;
  int read_open;   // Open for reading
  int write_open;  // Open for reading and writing, at the end
  int probe;       // Probe: 0 when the host opens it for reading
};

TEST(SpecialFile, opens_answer_at_once_and_say_what_they_opened) {
  const KindCase cases[] = {
      {SpecialFile::kFifo, FileKind::kFifo, Opened(FileKind::kFifo), Opened(FileKind::kFifo), 0},
      {SpecialFile::kSocket, FileKind::kSocket, kRefused, kRefused, kRefused},
      {SpecialFile::kDeviceLink, FileKind::kCharacterDevice, Opened(FileKind::kCharacterDevice),
       Opened(FileKind::kCharacterDevice), 0},
      // DOS refuses a directory as a file; the host opens one for reading, so a probe gets in.
      {SpecialFile::kDirectory, FileKind::kDirectory, kRefused, kRefused, 0},
  };
  for (const KindCase& c : cases) {
    test::TempDir dir;
    test::MakeSpecialFile(c.made, dir.Join("LOG.TXT"));
    DosFileSystem dos(dir.path());
    const std::string what = "kind " + std::to_string(static_cast<int>(c.kind));

    EXPECT_EQ(AnswerOf([&] {
                return OpenedKind(
                    dos.Open("log.txt", OpenMode::Of(Access::kRead, Sharing::kCompatibility)));
              }),
              c.read_open)
        << what;
    EXPECT_EQ(AnswerOf([&] {
                return OpenedKind(
                    dos.Open("Log.Txt", OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility),
                             WritePlacement::kAtEnd));
              }),
              c.write_open)
        << what;
    EXPECT_EQ(AnswerOf([&] { return DosCode(dos.Probe("log.TXT")); }), c.probe) << what;
    EXPECT_EQ(AnswerOf([&] { return DosCode(dos.CreateNew("log.txt").error()); }),
              DosCode(DosError::kFileExists))
        << what;
    const DosResult<FileKind> kind = dos.KindOf("LOG.txt");
    ASSERT_TRUE(kind.ok()) << what;
    EXPECT_EQ(kind.value(), c.kind) << what;
  }
}

TEST(SpecialFile, a_regular_file_and_a_missing_name_as_before) {
  test::TempDir dir;
  dir.WriteText("Data.Bin", "12345");
  DosFileSystem dos(dir.path());
  auto opened = dos.Open("DATA.BIN", OpenMode::Of(Access::kRead, Sharing::kCompatibility));
  ASSERT_TRUE(opened.ok());
  const DosResult<FileStat> stat = opened.value().Stat();
  ASSERT_TRUE(stat.ok());
  EXPECT_EQ(stat.value().kind, FileKind::kRegular);
  EXPECT_EQ(stat.value().size, 5U);
  EXPECT_EQ(dos.Probe("data.bin"), DosError::kNone);
  EXPECT_EQ(dos.KindOf("data.bin").value(), FileKind::kRegular);
  EXPECT_EQ(dos.Probe("none.bin"), DosError::kFileNotFound);
  EXPECT_EQ(dos.KindOf("none.bin").error(), DosError::kFileNotFound);
}

TEST(SpecialFile, read_once_stops_at_the_end_and_tells_a_pipe_from_a_file) {
  test::TempDir dir;
  dir.WriteText("f", "0123456789");
  test::MakeSpecialFile(SpecialFile::kFifo, dir.Join("p"));
  DosFileSystem dos(dir.path());
  auto file = dos.Open("f", OpenMode::Of(Access::kRead, Sharing::kCompatibility));
  ASSERT_TRUE(file.ok());
  std::array<std::uint8_t, 8> buffer{};
  ASSERT_EQ(file.value().Seek(6), DosError::kNone);
  EXPECT_EQ(file.value().ReadOnce(buffer).value(), 4U);  // one byte past the end asked: 4 there
  EXPECT_EQ(file.value().ReadOnce(buffer).value(), 0U);
  auto pipe = dos.Open("p", OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
  ASSERT_TRUE(pipe.ok());
  EXPECT_FALSE(pipe.value().ReadOnce(buffer).ok());  // a pipe has no positions
}

}  // namespace
}  // namespace velbor
