#pragma once
// Headless runs (cron): the console's text as plain UTF-8 lines on a stream, so the run's
// transcript can be mailed. Glyphs are written as code page 437 shows them; line ends become
// newlines; carriage returns, backspaces and bells leave nothing in the text.
#include <cstdio>
#include <string>

#include "screen/presenter.hpp"

namespace velbor {

class HeadlessPresenter final : public Presenter {
 public:
  explicit HeadlessPresenter(std::FILE* out) : out_(out) {}
  ~HeadlessPresenter() override;  // an unfinished last line still reaches the stream

  void Written(std::string_view bytes) override;
  void WrittenGlyphs(std::string_view bytes) override;
  void CursorMoved() override;
  void Present() override;
  void Bell() override {}

 private:
  static constexpr std::size_t kFlushBytes = 4096;

  std::FILE* out_;
  bool out_failed_ = false;  // a write failed: the stream gets nothing more, the program goes on
  std::string pending_;
  bool line_open_ = false;  // text written since the last line end
};

}  // namespace velbor
