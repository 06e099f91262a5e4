#pragma once
// What shows the console to a person: a terminal, or a transcript on standard output.
#include <string_view>

namespace velbor {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Every byte the console wrote, in order, after it reached the grid: bytes 7, 8, 10 and 13 as
  // the console's controls, ...
  virtual void Written(std::string_view bytes) = 0;
  // ... or every byte a glyph (text from data files, which must not steer the console).
  virtual void WrittenGlyphs(std::string_view bytes) = 0;
  // Makes the grid visible now; called before every wait, every key read and the exit.
  virtual void Present() = 0;
  // Byte 7 reached the console.
  virtual void Bell() = 0;
  // Something else has drawn where the grid is shown (the graphics screen): the next frame shows
  // every cell again.
  virtual void Invalidate() {}
};

// A presenter that shows the console's text as lines rather than its cells (a transcript) follows
// the cursor as well; the console tells it where the cursor goes. One that shows the cells reads
// the cursor's place from the console at each frame and is no CursorFollower.
class CursorFollower {
 public:
  virtual ~CursorFollower() = default;
  // GotoXY put the cursor `cells` on from where it stood, counted in reading order (rows times the
  // text window's width, plus columns; negative: back). A transcript takes a move that stays
  // inside its open line as line editing (Backspace, Esc), writing over what stands there as the
  // screen does; any other move ends the open line.
  virtual void CursorMoved(int cells) = 0;
  // ClrScr or a new text window put the cursor at the window's top-left: a transcript ends its
  // open line.
  virtual void CursorReset() = 0;
};

}  // namespace velbor
