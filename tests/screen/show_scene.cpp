#include "show_scene.hpp"

namespace velbor::test {

void DrawShowScene(WindowKit& kit, Console& console) {
  kit.InitWindows();
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, 178, 7);
  kit.OpenWindow(4, 6, 6, 70, ColorAttr(11, 1), ColorAttr(14, 4), 2, 8, 2, false);
  kit.WindowTitle(2, ColorAttr(11, 1), "[ Scene ]");
  kit.WriteCentered(1, kNastyName);
  kit.WriteCentered(2, "\x01\x02\x7f\xb0\xdb\xff");
  kit.OpenWindow(13, 41, 4, 37, ColorAttr(11, 4), ColorAttr(11, 1), 1, 8, 2, false);
  kit.WindowTitle(4, ColorAttr(15 + 16, 4), "blinking");
  kit.WindowTitle(6, ColorAttr(14, 1), "right");
  kit.OpenWindow(15, 5, 6, 35, ColorAttr(14, 0), ColorAttr(14, 1), 3, 8, 2, true);
  kit.WindowTitle(2, ColorAttr(14, 1), "[ Watch Window ]");
  console.Write(kNastyName);
  console.WriteLn();
}

}  // namespace velbor::test
