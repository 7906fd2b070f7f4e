#pragma once
// What the fit tests of both programs measure of a window in front: its rectangle, the part of it that shows
// content, the last line it drew (its buttons, or the group or child region that holds them) and where its
// content ends at the right; and the check that all of it lies inside the program window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace plattform::testing {

struct WindowFit {
  ImRect window, visible, last_line;
  float content_right = 0;
};

// Read while the window's frame is the last one drawn; none shown gives an empty rectangle.
inline WindowFit window_fit(const ImGuiWindow* w) {
  WindowFit f;
  if (!w) return f;
  f.window = w->Rect();
  f.visible = w->InnerClipRect;
  const ImVec2 line = w->DC.CursorPosPrevLine;
  f.last_line = ImRect(ImVec2(std::min(w->InnerClipRect.Min.x, line.x), line.y),
                       ImVec2(line.x, line.y + w->DC.PrevLineSize.y));
  f.content_right = w->DC.CursorStartPos.x + w->ContentSize.x;
  return f;
}

// Inside `screen`, not cut at the right, its last line in view without scrolling.
inline void expect_fits(const WindowFit& f, const ImRect& screen, const std::string& what) {
  if (f.window.GetWidth() <= 0) {
    ADD_FAILURE() << what << ": no window came to the front";
    return;
  }
  EXPECT_TRUE(screen.Contains(f.window)) << what << ": the window reaches past the program window";
  EXPECT_LE(f.content_right, f.visible.Max.x + 1) << what << ": the content is cut at the right";
  ImRect visible = f.visible;
  visible.Expand(1);
  EXPECT_TRUE(visible.Contains(f.last_line)) << what << ": the footer lies out of view";
}

}  // namespace plattform::testing
