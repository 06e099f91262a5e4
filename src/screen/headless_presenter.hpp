#pragma once
// Headless runs (cron): the console's text as plain lines on a stream, in the locale's characters,
// so the run's transcript can be mailed. Characters above ASCII are the board's code page's, the
// pictures of control bytes written as glyphs code page 437's, as the screen shows them (under a
// locale without them, ASCII stand-ins); line ends become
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

  // Glyphs in order; with `controls`, bytes 7, 8, 10 and 13 as the console's controls.
  void Take(std::string_view bytes, bool controls);
  // A run of printable ASCII, which is its own UTF-8.
  void PutText(std::string_view text);
  // Any glyphs, over what stands from the cursor on.
  void PutGlyphs(std::string_view glyphs);
  // The open line from the text into its glyphs, for glyphs that are not their own text or for
  // the cursor put back into it.
  void LeaveText();
  std::size_t OpenLength() const { return as_text_ ? pending_.size() - open_at_ : line_.size(); }
  void EndLine();

  std::FILE* out_;
  bool out_failed_ = false;  // a write failed: the stream gets nothing more, the program goes on
  // The ended lines not yet written, as UTF-8, and from open_at_ on the open line while it is
  // printable ASCII written at its end (the most of any text): then its text is its glyphs.
  std::string pending_;
  std::size_t open_at_ = 0;
  bool as_text_ = true;
  std::string line_;       // otherwise the open line: its glyphs (code page 437)
  std::size_t at_ = 0;     // and the cursor's place in it
  std::string host_text_;  // a block in the locale's characters, where it is not ASCII
};

}  // namespace velbor
