#include "screen/headless_presenter.hpp"

#include <algorithm>

#include "screen/console_controls.hpp"
#include "screen/cp437.hpp"

namespace velbor {

HeadlessPresenter::~HeadlessPresenter() {
  if (!line_.empty()) EndLine();
  Present();
}

void HeadlessPresenter::Written(std::string_view bytes) {
  std::size_t glyphs = 0;  // where the glyphs not yet put begin
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (!IsConsoleControl(byte)) continue;
    Put(bytes.substr(glyphs, i - glyphs));
    if (byte == 10) EndLine();
    glyphs = i + 1;
  }
  Put(bytes.substr(glyphs));
  // Whole lines go out in blocks: one host write per line would cost the pass more than its reads.
  // Every wait and the exit flush the rest (Present).
  if (line_.empty() && pending_.size() >= kFlushBytes) Present();
}

void HeadlessPresenter::WrittenGlyphs(std::string_view bytes) {
  Put(bytes);
}

void HeadlessPresenter::CursorMoved(int cells) {
  if (line_.empty()) return;
  const auto target = static_cast<long long>(at_) + cells;
  if (target >= 0 && target <= static_cast<long long>(line_.size())) {
    at_ = static_cast<std::size_t>(target);
  } else {
    EndLine();  // a screen drawn row by row (a menu) reads as one line a row
  }
}

void HeadlessPresenter::CursorReset() {
  if (!line_.empty()) EndLine();
}

void HeadlessPresenter::Put(std::string_view glyphs) {
  // Over what stands from the cursor on, and on past the line's end; most often the cursor stands
  // at the end and the glyphs are only added.
  const std::size_t over = std::min(glyphs.size(), line_.size() - at_);
  std::copy_n(glyphs.begin(), over, line_.begin() + static_cast<std::ptrdiff_t>(at_));
  line_.append(glyphs.substr(over));
  at_ += glyphs.size();
}

void HeadlessPresenter::EndLine() {
  // Blanks from the cursor on are what erasing left behind the text, not text of the line.
  std::size_t end = line_.size();
  while (end > at_ && line_[end - 1] == ' ') --end;
  AppendCp437AsUtf8(pending_, std::string_view(line_).substr(0, end));
  pending_ += '\n';
  line_.clear();
  at_ = 0;
}

void HeadlessPresenter::Present() {
  if (pending_.empty()) return;
  // The transcript is a copy for the sysop: a reader that went away (EPIPE) or a stream that
  // refuses (a full disk) ends the copy, never the run. Nothing more is tried on it.
  if (!out_failed_) {
    out_failed_ = std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size() ||
                  std::fflush(out_) != 0;
  }
  pending_.clear();
}

}  // namespace velbor
