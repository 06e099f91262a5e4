#pragma once
// Headless runs (cron): the console's text as plain UTF-8 lines on a stream, so the run's
// transcript can be mailed. Glyphs are written as code page 437 shows them; line ends become
// newlines; carriage returns, backspaces and bells leave nothing in the text. A line goes out when
// it ends, as its cells on the screen hold it then: line editing that took characters back (the
// cursor moved back into the line and blanks written over them) takes them back here too, so
// the transcript shows a typed value as it was stored.
#include <cstdint>
#include <cstdio>
#include <string>

#include "screen/presenter.hpp"

namespace velbor {

class HeadlessPresenter final : public Presenter, public CursorFollower {
 public:
  explicit HeadlessPresenter(std::FILE* out) : out_(out) {}
  ~HeadlessPresenter() override;  // an unfinished last line still reaches the stream

  void Written(std::string_view bytes) override;
  void WrittenGlyphs(std::string_view bytes) override;
  void CursorMoved(int cells) override;
  void CursorReset() override;
  void Present() override;
  void Bell() override {}

 private:
  static constexpr std::size_t kFlushBytes = 4096;

  void Put(std::string_view glyphs);
  void EndLine();

  std::FILE* out_;
  bool out_failed_ = false;  // a write failed: the stream gets nothing more, the program goes on
  std::string pending_;
  std::string line_;    // the open line: its glyphs (code page 437) since the last line end
  std::size_t at_ = 0;  // the cursor's place in it
};

}  // namespace velbor
