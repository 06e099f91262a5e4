#include "show_scene.hpp"

namespace velbor::test {

void DrawShowScene(WindowKit& kit, Console& console) {
  kit.InitWindows();
  console.ClrScr();
  kit.FillBlock(1, 1, 25, 80, 178, 7);
  kit.OpenWindow({.row = 4,
                  .column = 6,
                  .height = 6,
                  .width = 70,
                  .interior_attr = ColorAttr(11, 1),
                  .frame_attr = ColorAttr(14, 4),
                  .frame = FrameStyle::kDouble,
                  .shadow_attr = 8,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = false});
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(11, 1), "[ Scene ]");
  kit.WriteCentered(1, kNastyName);
  kit.WriteCentered(2, "\x01\x02\x7f\xb0\xdb\xff");
  kit.OpenWindow({.row = 13,
                  .column = 41,
                  .height = 4,
                  .width = 37,
                  .interior_attr = ColorAttr(11, 4),
                  .frame_attr = ColorAttr(11, 1),
                  .frame = FrameStyle::kSingle,
                  .shadow_attr = 8,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = false});
  kit.WindowTitle(TitlePosition::kBottomLeft, ColorAttr(15 + 16, 4), "blinking");
  kit.WindowTitle(TitlePosition::kBottomRight, ColorAttr(14, 1), "right");
  kit.OpenWindow({.row = 15,
                  .column = 5,
                  .height = 6,
                  .width = 35,
                  .interior_attr = ColorAttr(14, 0),
                  .frame_attr = ColorAttr(14, 1),
                  .frame = FrameStyle::kDoubleAcross,
                  .shadow_attr = 8,
                  .shadow = ShadowKind::kRight,
                  .grow_from_centre = true});
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(14, 1), "[ Watch Window ]");
  console.Write(kNastyName);
  console.WriteLn();
}

}  // namespace velbor::test
