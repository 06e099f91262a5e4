#include "screen/headless_presenter.hpp"

#include <algorithm>

#include "codepage/board_code_page.hpp"
#include "codepage/host_text.hpp"
#include "screen/console_controls.hpp"
#include "screen/cp437.hpp"

namespace velbor {

namespace {

// The console's text as UTF-8: what the programs write above ASCII is the board's (names,
// paths), in its code page; a control byte written as a glyph is the PC's picture of it, as the
// screen shows it.
void AppendGlyphsAsUtf8(std::string& out, std::string_view glyphs) {
  for (const char c : glyphs) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (IsPrintableAscii(byte)) {
      out += c;
    } else if (byte < 0x80) {
      AppendUtf8(out, Cp437ToUnicode(byte));
    } else {
      AppendUtf8(out, BoardCodePage().CharacterOf(byte).value_or(U'?'));
    }
  }
}

}  // namespace

HeadlessPresenter::~HeadlessPresenter() {
  if (OpenLength() > 0) EndLine();
  Present();
}

void HeadlessPresenter::Written(std::string_view bytes) {
  Take(bytes, true);
  // Whole lines go out in blocks: one host write per line would cost the pass more than its reads.
  // Every wait and the exit flush the rest (Present).
  if (open_at_ >= kFlushBytes) Present();
}

void HeadlessPresenter::WrittenGlyphs(std::string_view bytes) {
  Take(bytes, false);
}

void HeadlessPresenter::Take(std::string_view bytes, bool controls) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t run_end = at + PrintableAsciiPrefix(bytes.substr(at));
    if (run_end > at) PutText(bytes.substr(at, run_end - at));
    if (run_end == bytes.size()) break;
    const auto byte = static_cast<std::uint8_t>(bytes[run_end]);
    if (!controls || !IsConsoleControl(byte)) {
      PutGlyphs(bytes.substr(run_end, 1));
    } else if (byte == 10) {
      EndLine();
    }
    at = run_end + 1;
  }
}

void HeadlessPresenter::PutText(std::string_view text) {
  if (as_text_) {
    pending_.append(text);
  } else {
    PutGlyphs(text);
  }
}

void HeadlessPresenter::PutGlyphs(std::string_view glyphs) {
  if (as_text_) LeaveText();
  // Over what stands from the cursor on, and on past the line's end.
  const std::size_t over = std::min(glyphs.size(), line_.size() - at_);
  std::copy_n(glyphs.begin(), over, line_.begin() + static_cast<std::ptrdiff_t>(at_));
  line_.append(glyphs.substr(over));
  at_ += glyphs.size();
}

void HeadlessPresenter::LeaveText() {
  line_.assign(pending_, open_at_);
  at_ = line_.size();
  pending_.resize(open_at_);
  as_text_ = false;
}

void HeadlessPresenter::CursorMoved(int cells) {
  const std::size_t length = OpenLength();
  if (length == 0) return;
  const auto target = static_cast<long long>(as_text_ ? length : at_) + cells;
  if (target < 0 || target > static_cast<long long>(length)) {
    EndLine();  // a screen drawn row by row (a menu) reads as one line a row
    return;
  }
  if (as_text_ && static_cast<std::size_t>(target) == length) return;
  if (as_text_) LeaveText();
  at_ = static_cast<std::size_t>(target);
}

void HeadlessPresenter::CursorReset() {
  if (OpenLength() > 0) EndLine();
}

void HeadlessPresenter::EndLine() {
  if (!as_text_) {
    // Blanks from the cursor on are what erasing left behind the text, not text of the line.
    std::size_t end = line_.size();
    while (end > at_ && line_[end - 1] == ' ') --end;
    AppendGlyphsAsUtf8(pending_, std::string_view(line_).substr(0, end));
    line_.clear();
    at_ = 0;
    as_text_ = true;
  }
  pending_ += '\n';
  open_at_ = pending_.size();
}

void HeadlessPresenter::Present() {
  if (open_at_ == 0) return;
  // The transcript is a copy for the sysop: a reader that went away (EPIPE) or a stream that
  // refuses (a full disk) ends the copy, never the run. Nothing more is tried on it.
  if (!out_failed_) {
    // In the locale's characters: UTF-8's, or ASCII stand-ins under C.
    const std::string_view text =
        HostTextIn(std::string_view(pending_).substr(0, open_at_), host_text_);
    out_failed_ =
        std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0;
  }
  pending_.erase(0, open_at_);  // the open line stays
  open_at_ = 0;
}

}  // namespace velbor
