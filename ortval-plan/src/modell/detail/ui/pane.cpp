/*
 * Does the arithmetic between pointer, pane and drawing: zoom and pan live in the caller's view,
 * and the drawing rectangle is worked out from them. Linked picture items become hit boxes, a hit
 * box names a field, and a drag turns pointer travel into a value within that field's range. The
 * chip and footer texts depend on their arguments alone.
 */
#include "ortval-plan/src/modell/detail/ui/pane.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"

namespace ortval::detail_ui {
namespace {

float clamp_to_field(std::uint8_t field, float v) {
  const auto& row = detail::detail_parameters.at(field);
  return std::clamp(v, row.min, row.max);
}

}  // namespace

void zoom_detail_view(DetailView& view, const PaneRect& pane, float scroll, std::optional<CanvasPt> pointer) {
  if (!(std::abs(scroll) > 0.01f)) return;
  const float old = view.zoom;
  view.zoom = std::clamp(old * std::exp(0.0045f * scroll), 0.5f, 5.0f);
  // The ratio uses the clamped zoom, so at a limit it is 1 and the pan stays put.
  const float r = view.zoom / old;
  const float cx = (pane.x0 + pane.x1) / 2, cy = (pane.y0 + pane.y1) / 2;
  const float dx = pointer ? pointer->x - cx : 0, dy = pointer ? pointer->y - cy : 0;
  // With zoom 1, no pan and a pointer 100 right of the centre, scroll 100 gives r 1.568 and pan
  // -56.8; the point at 100 moves to 156.8 - 56.8 and so stays under the pointer.
  view.pan_x = dx - (dx - view.pan_x) * r;
  view.pan_y = dy - (dy - view.pan_y) * r;
}

float detail_view_scale(const DetailView& view, const PaneRect& pane) {
  const float w = pane.width() / 1000.0f, h = pane.height() / 660.0f;
  return view.zoom * (std::isnan(h) ? w : std::min(w, h));
}

PaneRect detail_drawing_rect(DetailView& view, const PaneRect& pane) {
  const float k = detail_view_scale(view, pane);
  const float w = 1000 * k, h = 660 * k;
  // The limited pan is written back to the view, so the next zoom starts from what is really
  // displayed. At scale 1 the limits are 550 across and 363 down.
  view.pan_x = std::clamp(view.pan_x, -0.55f * w, 0.55f * w);
  view.pan_y = std::clamp(view.pan_y, -0.55f * h, 0.55f * h);
  const float cx = (pane.x0 + pane.x1) / 2 + view.pan_x, cy = (pane.y0 + pane.y1) / 2 + view.pan_y;
  return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

std::vector<HitBox> detail_hit_boxes(
    const DetailPicture& pic, const std::function<std::optional<PaneRect>(const PictureItem&)>& item_box) {
  std::vector<HitBox> out;
  for (auto [index, field] : pic.links) {
    // Links that point past the items or at no value field are skipped, and an empty callback
    // yields no boxes, as calling it would throw.
    if (index >= pic.items.size() || field > 16 || !item_box) continue;
    if (const auto box = item_box(pic.items[index])) out.push_back({std::uint8_t(field), *box});
  }
  return out;
}

// Returns an index into the boxes, not a field number.
std::optional<std::size_t> hit_detail_box(const std::vector<HitBox>& boxes, CanvasPt p) {
  std::optional<std::size_t> best;
  float best_area = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PaneRect& b = boxes[i].box;
    if (!(p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1)) continue;
    const float area = b.width() * b.height();
    // The strict comparison keeps the earlier box when areas are equal.
    if (!best || area < best_area) {
      best = i;
      best_area = area;
    }
  }
  return best;
}

float dragged_detail_value(std::uint8_t field, float start, float dx) {
  if (field == detail::slope_field) return clamp_to_field(field, start + std::round(dx / 3) / 10);
  // The travel is rounded, not the result, so a fraction in the start value survives: 12.5 dragged
  // by 7 points adds 4 and gives 16.5. dx must therefore be the whole travel since the start value
  // was taken.
  return clamp_to_field(field, start + std::round(dx * 0.5f));
}

CanvasPt detail_popup_position(const PaneRect& pane, std::optional<CanvasPt> pointer) {
  const CanvasPt at = pointer.value_or(CanvasPt{(pane.x0 + pane.x1) / 2, (pane.y0 + pane.y1) / 2});
  // Where the bounds cross (a pane too small for the popup) the left and top bounds win.
  const float x = std::max(std::min(at.x - 95, pane.x1 - 232), pane.x0 + 5);
  const float y = std::max(std::min(at.y + 18, pane.y1 - 102), pane.y0 + 5);
  return {x, y};
}

DetailChip detail_state_chip(bool has_order, bool read_only, const detail::Spec& shown,
                             const detail::Basis& target, bool stored) {
  // An open order is tested first, so a preview does not show the thickness warning.
  if (has_order && !read_only) return {"Vorschau", false};
  const double layers = double(shown.core) + shown.insulation + shown.inside + shown.outside;
  // The layers must add up to the target thickness within 0.01; the negated test makes a NaN layer
  // give the warning too.
  if (!(std::abs(layers - double(target.thickness)) <= 0.01)) return {"Wanddicke prüfen", true};
  return {stored ? "Modellstand" : "Vorlage", false};
}

std::string detail_footer_left(std::uint8_t kind, const detail::Basis& target) {
  const std::string cut = kind == 1 ? "Horizontalschnitt" : "Vertikalschnitt";
  // Kinds up to 2 show the sill height, later ones the wall height.
  const std::string height = kind <= 2 ? "BRH " + grundlage::text::shortest_comma(target.sill)
                                       : "H " + grundlage::text::shortest_comma(target.wall_height);
  return cut + "   ·   " + height + "   ·   Maße in mm";
}

std::string detail_footer_right(float pane_width) {
  return pane_width > 800 ? "Maße anklicken oder ziehen   ·   Entwurfsstudie ohne festen Maßstab"
                          : "Entwurfsstudie   /   ohne festen Maßstab";
}

}  // namespace ortval::detail_ui
