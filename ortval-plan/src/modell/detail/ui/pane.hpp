#pragma once
// The view arithmetic of the detail drawing pane: zoom around the pointer, kept pan, the fitted drawing
// rectangle, hit boxes of the linked dimensions, dragged values within their ranges, the typing
// popup's place, and the header chip and footer texts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

namespace ortval::detail_ui {

struct PaneRect {
  float x0{}, y0{}, x1{}, y1{};
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

struct DetailView {
  float zoom = 1.0f;
  float pan_x = 0, pan_y = 0;  // screen offset of the drawing's centre from the pane's centre
};

// e^(0.0045 × scroll) within 0.5 … 5.0, keeping the point under the pointer (none: the pane centre).
void zoom_detail_view(DetailView& view, const PaneRect& pane, float scroll, std::optional<CanvasPt> pointer);

// Screen points per picture unit and the drawing rectangle of 1000 × 660 units; keeps the pan within 0.55
// drawing widths and heights.
float detail_view_scale(const DetailView& view, const PaneRect& pane);
PaneRect detail_drawing_rect(DetailView& view, const PaneRect& pane);

struct HitBox {
  std::uint8_t field{};
  PaneRect box;
};

// The picture's links that point at an item and at a value field, each with the screen box `item_box` gives
// for its item; a link whose item has no box is left out.
std::vector<HitBox> detail_hit_boxes(
    const DetailPicture& picture, const std::function<std::optional<PaneRect>(const PictureItem&)>& item_box);

// The smallest box holding the point (edges included); the first of equal areas.
std::optional<std::size_t> hit_detail_box(const std::vector<HitBox>& boxes, CanvasPt point);

// The start value plus whole millimetres at 2 points each (0.1° at 3 points for the slope), in range.
float dragged_detail_value(std::uint8_t field, float start, float dx);

// 95 left of and 18 below the pointer, kept 5 inside the pane and clear of its right and bottom edges.
CanvasPt detail_popup_position(const PaneRect& pane, std::optional<CanvasPt> pointer);

// "Vorschau", "Wanddicke prüfen" (red), "Modellstand" or "Vorlage".
struct DetailChip {
  const char* text;
  bool warning;
};
DetailChip detail_state_chip(bool has_order, bool read_only, const detail::Spec& shown,
                             const detail::Basis& target, bool stored);

// "Vertikalschnitt   ·   BRH 900   ·   Maße in mm" and the right-hand hint by the pane's width.
std::string detail_footer_left(std::uint8_t kind, const detail::Basis& target);
std::string detail_footer_right(float pane_width);

}  // namespace ortval::detail_ui
