#include "checker/quiet_pass_mode.hpp"

#include <cstdint>

#include "checker/activity_log.hpp"
#include "checker/change_list.hpp"
#include "checker/checker_run.hpp"
#include "checker/mode_words.hpp"
#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "codepage/board_code_page.hpp"

namespace velbor::checker {

namespace {

class QuietPass final : public VelborMode {
 public:
  explicit QuietPass(bool list) : list_wanted_(list) {}

  void Run(RunFrame& frame) override {
    watch_.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    if (list_wanted_) {
      watch_.record_changed = [this](const PassChange& change, const UserRecord& record) {
        // The list is the night's news: a level rewritten as it was is only in the log.
        if (change.Moved(record)) list_.Add(BoardToUtf8(ChangeLine(change.kind, record)));
      };
    }
    ActivityLog log(frame.dos, frame.console, frame.clock);
    WrittenChanges written(log);
    PassThenDataPath(frame.dos, frame.console, frame.clock, written, watch_);
  }

  int End(const std::optional<ProgramHalt>& halt) override {
    FinishList(list_);
    if (halt) return TellStop(*halt, /*words_shown=*/false);
    return 0;
  }

 private:
  bool list_wanted_;
  PassWatch watch_;
  ChangeList list_{stdout, ChangeList::When::kAtOnce};
};

}  // namespace

std::unique_ptr<VelborMode> QuietPassMode(bool list) {
  return std::make_unique<QuietPass>(list);
}

}  // namespace velbor::checker
