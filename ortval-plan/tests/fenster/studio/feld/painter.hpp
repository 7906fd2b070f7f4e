#pragma once
// A draw list of its own inside a headless frame, without anti-aliasing so that shapes land exactly on
// their points, and counts of what was drawn in one colour.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::fixtures {

struct Painter {
  plattform::gui::HeadlessGui gui{800, 600};
  ImDrawList list{ImGui::GetDrawListSharedData()};
  explicit Painter(app::Rect clip = {0, 0, 800, 600}) {
    gui.begin_frame();
    list._ResetForNewFrame();
    list.Flags = ImDrawListFlags_AllowVtxOffset;
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(ImVec2(clip.min_x, clip.min_y), ImVec2(clip.max_x, clip.max_y));
  }
  ~Painter() {
    ImGui::SetCurrentContext(gui.context());
    gui.end_frame();
  }
  ImDrawList* operator->() { return &list; }
  ImDrawList* get() { return &list; }

  std::vector<ImVec2> vertices(std::uint32_t colour) const {
    std::vector<ImVec2> out;
    for (const ImDrawVert& v : list.VtxBuffer)
      if (v.col == colour) out.push_back(v.pos);
    return out;
  }
  std::size_t count(std::uint32_t colour) const { return vertices(colour).size(); }
  // The box of the vertices of one colour; empty (min above max) when there are none.
  app::Rect box(std::uint32_t colour) const {
    app::Rect r;
    for (ImVec2 p : vertices(colour)) {
      r.min_x = std::min(r.min_x, p.x), r.min_y = std::min(r.min_y, p.y);
      r.max_x = std::max(r.max_x, p.x), r.max_y = std::max(r.max_y, p.y);
    }
    return r;
  }
};

}  // namespace ortval::fixtures
