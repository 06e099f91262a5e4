#pragma once
// velbor --list: each change line on standard output as the log got it, without its CR LF, once
// it is in the log; in UTF-8 here (BoardToUtf8) and in the locale's characters on the stream. The
// list is a copy for the sysop (cron mails it): a line that cannot be written, to a full disk or a
// reader gone, ends the list, never the run, and costs the pass no further try.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velbor::checker {

// One line of velbor's text (UTF-8) on `stream` in the locale's characters, flushed by itself, so
// that a reader has every line so far also when a later one stops the run. Whether it got there;
// on false errno says why (0 when the host gave no reason).
bool PrintLine(std::FILE* stream, std::string_view utf8_line);

class ChangeList {
 public:
  // kAtOnce: each line goes out when it is added. kAfterScreen: the lines are kept while the run
  // has the terminal's screen, and go out under it once it is gone (PrintKept).
  enum class When { kAtOnce, kAfterScreen };
  ChangeList(std::FILE* out, When when) : out_(out), when_(when) {}

  void Add(std::string_view line);
  // The kept lines, in order; nothing for a list that went out at once.
  void PrintKept();
  bool has_kept() const { return !kept_.empty(); }
  // The errno of the write that failed, or 0 when every line got there.
  int error() const { return error_; }

 private:
  void Print(std::string_view line);

  std::FILE* out_;
  When when_;
  std::vector<std::string> kept_;
  int error_ = 0;
};

}  // namespace velbor::checker
