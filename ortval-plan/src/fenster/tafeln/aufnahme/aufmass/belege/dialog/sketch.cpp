/*
 * Turns the sources window's context items into a small floor plan and paints it with ImGui.
 * layout_part_sketch does the geometry without an ImGui call: it fits a scale to the main part,
 * maps plan metres to screen points and collects lines in painting order. paint_part_sketch
 * reserves the space, asks for that layout anew on each visible frame and only draws what it gets
 * back. An optional preview feeds both the bounds and the positions, so a moved part shows where
 * it was and where it will be.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/sketch.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::aufnahme {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr SketchColour grid_colour = look::rgb_as<SketchColour>(look::sketch_grid);
constexpr SketchColour other_colour = look::rgb_as<SketchColour>(look::sketch_other);
constexpr SketchColour opening_colour = look::rgb_as<SketchColour>(look::sketch_opening);
constexpr SketchColour old_colour = look::rgb_as<SketchColour>(look::old_amber);
constexpr SketchColour selected_colour = look::rgb_as<SketchColour>(look::light_teal);
constexpr SketchColour hosted_colour = look::rgb_as<SketchColour>(look::sketch_hosted);

// Null means "draw the item where it stands", either because there is no preview or because the
// preview leaves this number alone. The pointer leads into the preview's own vector and is valid
// only as long as that is unchanged.
const aufmass::belege::ItemChange* change_of(const std::vector<aufmass::belege::ItemChange>* preview,
                                             std::uint32_t number) {
  if (!preview) return nullptr;
  for (const aufmass::belege::ItemChange& c : *preview)
    if (c.after.id == number) return &c;
  return nullptr;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

ImU32 colour(const SketchColour& c) {
  return IM_COL32(c[0], c[1], c[2], 255);
}

}  // namespace

std::optional<PartSketch> layout_part_sketch(const gebaeude::Items& context, std::uint32_t selected,
                                             SketchPoint lo, SketchPoint hi,
                                             const std::vector<aufmass::belege::ItemChange>* preview) {
  // The first item is read as the main part below, so an empty context has to end here.
  if (context.empty()) return std::nullopt;
  PartSketch s;
  s.lo = lo;
  s.hi = hi;
  const float w = hi.x - lo.x, h = hi.y - lo.y;

  // Only the main and the selected part widen the bounds by their new position.
  const Item& main = context.front();
  // The view is fitted to the main part alone. Neighbours and hosted openings may reach past the
  // area, where the painter's clip rectangle cuts them off.
  double x0 = std::min(main.a.x, main.b.x), x1 = std::max(main.a.x, main.b.x);
  double y0 = std::min(main.a.y, main.b.y), y1 = std::max(main.a.y, main.b.y);
  for (const Item& it : context)
    if (it.id == selected || it.id == main.id)
      if (const aufmass::belege::ItemChange* c = change_of(preview, it.id))
        for (const auto& p : {c->after.a, c->after.b}) {
          x0 = std::min(x0, p.x);
          x1 = std::max(x1, p.x);
          y0 = std::min(y0, p.y);
          y1 = std::max(y1, p.y);
        }
  // The margins of 110 and 54 points leave room for labels, and the floor of 0.35 m keeps a
  // perfectly horizontal or vertical part from dividing by zero. A 4 m horizontal wall in 300 x
  // 200 points gives min(190 / 4, 146 / 0.35) = 47.5 points per metre.
  s.scale = static_cast<float>(
      std::min((w - 110.0) / std::max(x1 - x0, 0.35), (h - 54.0) / std::max(y1 - y0, 0.35)));
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float mx = lo.x + w / 2, my = lo.y + h / 2;
  // Puts the centre of the bounds at the centre of the area. Plan y is not mirrored, so a larger y
  // lies further down on the screen.
  auto at = [&](const gebaeude::Pt& p) {
    return SketchPoint{mx + s.scale * static_cast<float>(p.x - cx),
                       my + s.scale * static_cast<float>(p.y - cy)};
  };

  // Decoration only: a spacing near 34 points, not tied to plan coordinates.
  const double k = std::round(std::log10(34.0 / s.scale));
  // Multiplies the scale by the power of ten that brings it nearest to 34 on a logarithmic scale.
  // 47.5 gives k = 0 and stays 47.5, 5 gives k = 1 and 50, 200 gives k = -1 and 20. The clamp also
  // bounds the number of lines the loops below produce.
  s.grid = static_cast<float>(std::clamp(std::max(double(s.scale), 1.0) * std::pow(10.0, k), 20.0, 72.0));
  for (int i = 0; i <= static_cast<int>(std::floor(w / s.grid)); ++i)
    s.grid_x.push_back(lo.x + 6 + i * s.grid);
  for (int i = 0; i <= static_cast<int>(std::floor(h / s.grid)); ++i)
    s.grid_y.push_back(lo.y + 6 + i * s.grid);

  // The selected part is held back so that its line comes after its neighbours and lies on top of
  // them.
  const Item* part = nullptr;
  for (const Item& it : context) {
    if (it.id == selected) {
      part = &it;
      continue;
    }
    // Real thickness at the current scale, held between 3 and 22 points so thin parts stay visible
    // and thick ones do not fill the sketch. These lines use the context position, even for an
    // item the preview moves.
    s.lines.push_back({at(it.a),
                       at(it.b),
                       is_opening(it.kind) ? opening_colour : other_colour,
                       std::clamp(static_cast<float>(it.thick) * s.scale, 3.f, 22.f)});
  }
  if (part) {
    s.has_selected = true;
    const aufmass::belege::ItemChange* change = change_of(preview, part->id);
    const Item& drawn = change ? change->after : *part;
    // The old position goes in before the new one, because later lines cover earlier ones.
    if (change) s.lines.push_back({at(change->before.a), at(change->before.b), old_colour, 10.f});
    s.lines.push_back({at(drawn.a),
                       at(drawn.b),
                       selected_colour,
                       std::clamp(static_cast<float>(drawn.thick) * s.scale, 4.f, 15.f)});
    // Openings hosted by a selected wall were already drawn above, but the wall's line now covers
    // them. They are repeated at 3 points, thinner than the wall's minimum of 4, and at their
    // previewed position if they move.
    if (part->kind == Kind::wall)
      for (const Item& it : context)
        if (it.id != part->id && it.host == part->id && is_opening(it.kind)) {
          const aufmass::belege::ItemChange* moved = change_of(preview, it.id);
          const Item& o = moved ? moved->after : it;
          s.lines.push_back({at(o.a), at(o.b), hosted_colour, 3.f});
        }
    s.ends = {at(drawn.a), at(drawn.b)};
    // Letters go 16 points to the right of the ends of a steep part and 16 points above those of a
    // flat one, so they stand beside the line instead of on it.
    const bool steep = std::abs(s.ends[1].y - s.ends[0].y) > std::abs(s.ends[1].x - s.ends[0].x);
    const char* letters[] = {"A", "B"};
    for (int i = 0; i < 2; ++i)
      s.end_labels[i] = {
          steep ? SketchPoint{s.ends[i].x + 16, s.ends[i].y} : SketchPoint{s.ends[i].x, s.ends[i].y - 16},
          letters[i]};
    // Plan lengths are metres, so 4.25 becomes 4250 for the millimetre label. During a preview
    // this is the new length.
    const double length = std::hypot(drawn.b.x - drawn.a.x, drawn.b.y - drawn.a.y) * 1000.0;
    s.length = {{hi.x - 10, hi.y - 8}, aufmass::belege::format_decimal_comma(length, 2) + " mm"};
  }
  s.title = {{lo.x + 10, lo.y + 9}, "Grundriss"};
  return s;
}

void paint_part_sketch(const gebaeude::Items& context, std::uint32_t selected, float height,
                       const std::vector<aufmass::belege::ItemChange>* preview) {
  if (context.empty()) return;
  const float width = std::max(ImGui::GetContentRegionAvail().x - 8.f, 1.f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // Space is reserved before the visibility test, so the window's layout and scroll range stay the
  // same while the sketch is scrolled out of view.
  ImGui::Dummy(ImVec2(width, std::max(height, 1.f)));
  if (!ImGui::IsItemVisible()) return;
  auto sketch = layout_part_sketch(
      context, selected, {origin.x, origin.y}, {origin.x + width, origin.y + height}, preview);
  if (!sketch) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 lo(sketch->lo.x, sketch->lo.y), hi(sketch->hi.x, sketch->hi.y);
  // Intersected with the clip rectangle already in force, so the sketch cannot paint outside its
  // scrolled parent. The matching pop is at the end, and a return in between would leave the clip
  // on the stack.
  dl->PushClipRect(lo, hi, true);
  dl->AddRectFilled(lo, hi, look::col32(look::sketch_ground), 5);
  for (float x : sketch->grid_x) dl->AddLine(ImVec2(x, lo.y), ImVec2(x, hi.y), colour(grid_colour), 1);
  for (float y : sketch->grid_y) dl->AddLine(ImVec2(lo.x, y), ImVec2(hi.x, y), colour(grid_colour), 1);
  for (const SketchLine& l : sketch->lines)
    dl->AddLine(ImVec2(l.from.x, l.from.y), ImVec2(l.to.x, l.to.y), colour(l.colour), l.width);
  ImFont* semi = plattform::gui::fonts().semi;
  ImFont* font = ImGui::GetFont();
  // Falls back to the current font when no semi-bold one is loaded.
  ImFont* bold = semi ? semi : font;
  const ImU32 light = colour(opening_colour);
  if (sketch->has_selected) {
    for (int i = 0; i < 2; ++i) {
      const ImVec2 p(sketch->ends[i].x, sketch->ends[i].y);
      dl->AddCircleFilled(p, 4, colour(selected_colour));
      dl->AddCircle(p, 5, light, 0, 1);
      const SketchLabel& label = sketch->end_labels[i];
      const ImVec2 size = bold->CalcTextSizeA(12, FLT_MAX, 0, label.text.c_str());
      dl->AddText(
          bold, 12, ImVec2(label.at.x - size.x / 2, label.at.y - size.y / 2), light, label.text.c_str());
    }
    const ImVec2 size = bold->CalcTextSizeA(13, FLT_MAX, 0, sketch->length.text.c_str());
    // The stored point is the text's bottom right corner, so the measured size is subtracted and
    // the label grows to the left.
    dl->AddText(bold,
                13,
                ImVec2(sketch->length.at.x - size.x, sketch->length.at.y - size.y),
                colour(selected_colour),
                sketch->length.text.c_str());
  }
  dl->AddText(font, 12, ImVec2(sketch->title.at.x, sketch->title.at.y), light, sketch->title.text.c_str());
  dl->PopClipRect();
}

}  // namespace ortval::aufnahme
