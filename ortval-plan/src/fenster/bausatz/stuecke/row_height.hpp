#pragma once
// A row that keeps a least height whatever its controls measure: header rows and footers whose height the
// window's layout counts on.
#include <imgui.h>

namespace ortval::stuecke {

// A zero-wide spacer at the start of a row: the row is at least `height` points high, its items on top.
inline void row_at_least(float height) {
  ImGui::Dummy(ImVec2(0, height));
  ImGui::SameLine(0, 0);
}

}  // namespace ortval::stuecke