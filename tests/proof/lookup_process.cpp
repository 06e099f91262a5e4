#include "proof/lookup_process.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

namespace velbor::test {
namespace {

constexpr auto kAnswerPatience = std::chrono::seconds(30);

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// One line from `fd` without its line end; false at the end of the stream or when `deadline`
// passes first.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline) {
  line.clear();
  for (;;) {
    // The cast drops fractions, so with less than 1 ms left the deadline counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char c = 0;
    // Taking one byte at a time leaves whatever follows the line feed in the socket for the next
    // call.
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
}

// The existing name comes first, then the one for creation; Resolve reads the fields back in this
// order.
std::string Answered(DosFileSystem& dos, const std::string& path) {
  return Describe(dos.ResolveExisting(path)) + '\t' + Describe(dos.ResolveForCreate(path));
}

// The child's whole life: one command a line, one answer line each.
[[noreturn]] void Serve(int channel, const std::string& start_dir, ListingCache cache) {
  DosFileSystem kept(start_dir, cache);
  std::string line;
  const auto forever = std::chrono::steady_clock::time_point::max();
  while (ReadLine(channel, line, forever)) {
    std::string answer;
    if (line.starts_with("cd ")) {
      const DosError error = kept.ChangeDir(line.substr(3));
      answer = error == DosError::kNone ? "" : "error " + std::to_string(DosCode(error));
    } else if (line.starts_with("resolve ")) {
      const std::string path = line.substr(8);
      answer = Answered(kept, path) + '\t';
      // Named from the root, every directory of the path listed anew, as the kept current
      // directory stands.
      DosFileSystem fresh(start_dir, ListingCache::kOff);
      // The count is taken after the kept file system has answered, so it includes this lookup;
      // listings made by the fresh one are not in it.
      answer += Answered(fresh, kept.CurrentHostDir() + "/" + path) + '\t' +
                std::to_string(kept.directory_listings());
    } else {
      answer = "unknown command";
    }
    if (!WriteAll(channel, answer + '\n')) break;
  }
  ::_exit(0);
}

// The groups must go before the user: once setuid has given up root, the process may no longer
// change them. On failure the child ends rather than look names up with the wrong rights.
void BecomeUser(uid_t uid) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(3);
}

}  // namespace

LookupProcess::LookupProcess(const std::string& start_dir, ListingCache cache, uid_t uid) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    ADD_FAILURE() << "socketpair failed";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[0]);
    if (uid != kSameUser) BecomeUser(uid);
    // Serve ends in _exit, so the child does not run on into the test code or the exit handlers
    // copied from its parent.
    Serve(ends[1], start_dir, cache);
  }
  ::close(ends[1]);
  channel_ = ends[0];
  if (pid_ < 0) ADD_FAILURE() << "fork failed";
}

LookupProcess::~LookupProcess() {
  if (channel_ >= 0) ::close(channel_);  // the child's read ends, and so does the child
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// A failed exchange also returns an empty text, which is what a successful cd answers; the
// recorded test failure tells the two apart.
std::string LookupProcess::Ask(const std::string& command) {
  std::string answer;
  if (!WriteAll(channel_, command + '\n') ||
      !ReadLine(channel_, answer, std::chrono::steady_clock::now() + kAnswerPatience)) {
    ADD_FAILURE() << "the lookup process gave no answer to: " << command;
    return "";
  }
  return answer;
}

std::string LookupProcess::ChangeDir(const std::string& dos_path) {
  return Ask("cd " + dos_path);
}

LookupProcess::Answer LookupProcess::Resolve(const std::string& dos_path) {
  std::istringstream fields(Ask("resolve " + dos_path));
  Answer answer;
  std::string listings;
  std::getline(fields, answer.existing, '\t');
  std::getline(fields, answer.for_create, '\t');
  std::getline(fields, answer.fresh_existing, '\t');
  std::getline(fields, answer.fresh_for_create, '\t');
  std::getline(fields, listings, '\t');
  // After a failed Ask the field is empty, and stoull would throw on that.
  answer.listings = listings.empty() ? 0 : std::stoull(listings);
  return answer;
}

}  // namespace velbor::test
