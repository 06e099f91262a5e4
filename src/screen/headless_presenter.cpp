#include "screen/headless_presenter.hpp"

#include "screen/cp437.hpp"

namespace velbor {

HeadlessPresenter::~HeadlessPresenter() {
  if (line_open_) pending_ += '\n';
  Present();
}

void HeadlessPresenter::Written(std::string_view bytes) {
  for (unsigned char byte : bytes) {
    switch (byte) {
      case 7:
      case 8:
      case 13:
        break;
      case 10:
        pending_ += '\n';
        line_open_ = false;
        break;
      default:
        AppendCp437AsUtf8(pending_, byte);
        line_open_ = true;
    }
  }
  // Whole lines go out in blocks: one host write per line would cost the pass more than its reads.
  // Every wait and the exit flush the rest (Present).
  if (!line_open_ && pending_.size() >= kFlushBytes) Present();
}

void HeadlessPresenter::WrittenGlyphs(std::string_view bytes) {
  for (unsigned char byte : bytes) AppendCp437AsUtf8(pending_, byte);
  if (!bytes.empty()) line_open_ = true;
}

void HeadlessPresenter::CursorMoved() {
  // A screen drawn row by row (a menu) reads as one line a row.
  if (!line_open_) return;
  pending_ += '\n';
  line_open_ = false;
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
