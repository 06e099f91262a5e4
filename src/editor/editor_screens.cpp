#include "editor/editor_screens.hpp"

#include <chrono>
#include <utility>

namespace velbor::editor {

namespace {

constexpr std::string_view kHeaderText = "[ The Tarnwick Software Configuration Menu ] ";
constexpr std::string_view kBodyTitle = " [ Configuration File For VELBOR ] ";
constexpr std::string_view kMakerNotice = " [ Copyright (c) 1991 Tarnwick Software ] ";
constexpr std::string_view kAuthorCredit = " [ Written By: Rolf Tarnwick ] ";
constexpr std::string_view kFarewellText = " Thank You for using VELBOR Config Program ";
// Both texts share the bottom edge of the 80-column body window: 42 + 31 = 73 columns, which
// leaves 7 for the frame between and beside them.
static_assert(kMakerNotice.size() == 42 && kAuthorCredit.size() == 31, "the frame has room so");

using std::chrono::milliseconds;

}  // namespace

void SoundChime(EditorParts& parts) {
  // The last tone ends with the chime, also when Ctrl-Break ends it and the program at once in
  // one of its waits.
  struct Silence {
    Speaker& speaker;
    ~Silence() { speaker.NoSound(); }
  } silence{parts.speaker};
  parts.console.Delay(milliseconds(500));
  for (const int hertz : {900, 950, 1000}) {
    parts.speaker.Sound(hertz);
    parts.console.Delay(milliseconds(150));
  }
}

StartWindows ShowStartScreen(EditorParts& parts) {
  WindowKit& kit = parts.kit;
  WindowHandle header = kit.OpenWindow(kHeaderWindow);
  kit.WriteCentered(1, kHeaderText);
  WindowHandle body = kit.OpenWindow(kBodyWindow);
  kit.FillBlock(5, 2, 20, 78, kDarkShade, kShadeAttr);
  kit.WindowTitle(TitlePosition::kTop, ColorAttr(PcColour::kLightCyan, PcColour::kBlue),
                  kBodyTitle);
  kit.WindowTitle(TitlePosition::kBottomLeft, ColorAttr(PcColour::kYellow, PcColour::kBlue),
                  kMakerNotice);
  kit.WindowTitle(TitlePosition::kBottomRight, ColorAttr(PcColour::kYellow, PcColour::kBlue),
                  kAuthorCredit);
  // The delays add up to 500 + 3 * 150 = 950 ms before the editing window opens.
  SoundChime(parts);
  WindowHandle editing = kit.OpenWindow(kEditingWindow);
  return {std::move(header), std::move(body), std::move(editing)};
}

void ShowFarewell(EditorParts& parts) {
  WindowHandle farewell = parts.kit.OpenWindow(kFarewellWindow);
  parts.kit.WriteCentered(1, kFarewellText);
  parts.console.Delay(milliseconds(2000));
  farewell.Close();
}

}  // namespace velbor::editor
