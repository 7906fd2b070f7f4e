/*
 * Measures a text item of the drawing and places its box as the alignment asks; other items give
 * no box.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/detail_text.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace ortval::detail {

std::optional<detail_ui::PaneRect> detail_text_hit_box(const detail_ui::PictureItem& item, float scale,
                                                       detail_ui::CanvasPt origin,
                                                       const plattform::gui::Fonts& fonts) {
  const auto* t = std::get_if<detail_ui::Text>(&item);
  if (!t) return std::nullopt;
  ImFont* font = t->semibold ? fonts.semi : fonts.body;
  if (!font) font = ImGui::GetFont();
  const float size = std::max(t->size * scale, 6.0f);
  const ImVec2 measured =
      font->CalcTextSizeA(size, FLT_MAX, 0.0f, t->text.data(), t->text.data() + t->text.size());
  float left = t->x * scale + origin.x;
  // 1 ends the text at x, 0 centres it on x and other values start it there. With x 500, scale
  // 0.8, origin 100, centred and 60 wide, the box runs from 467 to 533.
  if (t->align == 1)
    left -= measured.x;
  else if (t->align == 0)
    left -= measured.x / 2;
  const float top = t->y * scale + origin.y - measured.y / 2;
  return detail_ui::PaneRect{left - 3, top - 2, left + measured.x + 3, top + measured.y + 2};
}

}  // namespace ortval::detail
