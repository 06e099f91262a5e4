#include "checker/screen_pass_mode.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/change_list.hpp"
#include "checker/checker_run.hpp"
#include "checker/mode_words.hpp"
#include "checker/ratio_pass.hpp"
#include "codepage/board_code_page.hpp"

namespace velbor::checker {

namespace {

class ScreenPass final : public VelborMode {
 public:
  explicit ScreenPass(bool list) : list_wanted_(list) {}

  ScreenUse screen_use() const override { return ScreenUse::kShown; }

  void Run(RunFrame& frame) override {
    transcript_ = frame.screen.transcript();
    Console& console = frame.console;
    // On the terminal they are told under the last screen; a transcript shows them in place.
    if (!transcript_) {
      watch_.record_in_use = [this](std::uint64_t n, const UserRecord& record) {
        in_use_.push_back(InUseLine(n, record));
      };
      list_ = ChangeList(stdout, ChangeList::When::kAfterScreen);
    }
    if (list_wanted_) {
      watch_.record_changed = [this, &console](const PassChange& change, const UserRecord& record) {
        // The list is the night's news: a level rewritten as it was is only in the log.
        if (!change.Moved(record)) return;
        // In a transcript the line comes after the user's lines in front of it.
        if (transcript_) console.Present();
        list_.Add(BoardToUtf8(ChangeLine(change.kind, record)));
      };
    }
    RunChecker(
        frame.dos, console, frame.screen.kit(), frame.clock, [&frame] { frame.screen.ShowLogo(); },
        watch_);
  }

  bool keeps_lines() const override { return list_.has_kept(); }

  int End(const std::optional<ProgramHalt>& halt) override {
    FinishList(list_);
    // On a screen a stop without words (Ctrl-C's "^C", the logo's report) has said all there.
    if (halt) return TellStop(*halt, transcript_ || halt->report.empty());
    // The summary ends the transcript; after a run on the terminal it stands at the top of the
    // cleared screen, with the records a node held under it and the prompt below.
    (void)PrintLine(stdout, SummaryLine(watch_.tally));
    for (const std::string& line : in_use_) Complain(line);
    return 0;
  }

 private:
  bool list_wanted_;
  bool transcript_ = false;  // the console went to standard output as text
  PassWatch watch_;
  std::vector<std::string> in_use_;  // the records a node held, told under the screen
  // --list's lines: at once in a transcript, else kept while the run has the terminal's screen.
  ChangeList list_{stdout, ChangeList::When::kAtOnce};
};

}  // namespace

std::unique_ptr<VelborMode> ScreenPassMode(bool list) {
  return std::make_unique<ScreenPass>(list);
}

}  // namespace velbor::checker
