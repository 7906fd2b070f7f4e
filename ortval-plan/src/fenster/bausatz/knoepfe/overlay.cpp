/*
 * Paints the outlines of building bodies and the stairs of the active storey onto a plan, mapping
 * model points to pixels by one offset and one scale. Two filters decide what belongs to the
 * storey, by stored level token, by height, or through the bodies a stair refers to. Bodies are
 * drawn first and stairs afterwards, so the filled treads cover outlines beneath them. The project
 * book is only read, and the geometry is derived from it again on each call.
 */
#include "ortval-plan/src/fenster/bausatz/knoepfe/overlay.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::knoepfe {
namespace {

std::optional<std::size_t> storey_of_token(const std::optional<std::string>& token, const projekt::Book& m) {
  // Without a house the project counts as having a single storey.
  return identitaet::storey_index_for_token(token, m.identities, m.house ? m.house->levels.size() : 1);
}

// The storey of a referenced body; 0 when the reference, the body or its storey is missing.
std::size_t storey_of_body(const std::optional<std::string>& id, const projekt::Book& m) {
  if (!id) return 0;
  const auto& bodies = m.volumes.bodies;
  const auto it =
      std::find_if(bodies.begin(), bodies.end(), [&](const baukoerper::Body& b) { return b.id == *id; });
  if (it == bodies.end()) return 0;
  return storey_of_token(it->level, m).value_or(0);
}

ImU32 kind_colour(baukoerper::BodyKind kind) {
  switch (kind) {
    case baukoerper::BodyKind::slab:
      return look::col32(look::body_slab);
    case baukoerper::BodyKind::basement:
      return look::col32(look::body_basement);
    default:
      return look::col32(look::body_roof);
  }
}

}  // namespace

// Three ways lead to a yes: the level token resolves to the active storey, a basement is looked at
// from storey 0, or a body without a token lies within 0.1 of the storey's elevation. For a storey
// at 3.0 a body at z = 3.05 shows and one at 3.2 does not. A token that does not resolve gets no
// height test.
bool body_on_active_storey(const baukoerper::Body& b, const projekt::Book& m) {
  if (!m.house) return true;
  const std::size_t a = projekt::active_storey(m);
  if (auto n = storey_of_token(b.level, m); n && *n == a) return true;
  if (b.kind == baukoerper::BodyKind::basement && a == 0) return true;
  return !b.level && std::abs(b.z - bezug::storey_elevation(*m.house, a)) < 0.1;
}

// Base and host each suffice, so a stair between two storeys shows on both. A missing reference
// counts as storey 0 and therefore matches there.
bool turn_on_active_storey(const baukoerper::Turn& t, const projekt::Book& m) {
  const std::size_t a = projekt::active_storey(m);
  return storey_of_body(t.base, m) == a || storey_of_body(t.host, m) == a;
}

void paint_plan_bodies_and_turns(ImDrawList* dl, const projekt::Book& m, float ox, float oy, float s) {
  // Rejects zero, negative, NaN and infinite scales before they reach the point coordinates.
  if (!(s > 0) || !std::isfinite(s)) return;
  const auto at = [&](gebaeude::Pt p) { return ImVec2{ox + s * float(p.x), oy + s * float(p.y)}; };
  // One buffer serves all outlines, so its memory is reused instead of allocated per ring.
  std::vector<ImVec2> path;
  const auto closed = [&](const std::vector<gebaeude::Pt>& pts, ImU32 colour, float width) {
    path.clear();
    for (const gebaeude::Pt& p : pts) path.push_back(at(p));
    dl->AddPolyline(path.data(), int(path.size()), colour, ImDrawFlags_Closed, width);
  };
  for (const baukoerper::Body& b : m.volumes.bodies) {
    if (!body_on_active_storey(b, m) || b.ring.size() < 3) continue;
    // Within a house the basement steps back as a thin, translucent outline; without one it gets
    // its own colour and full width.
    const bool muted = b.kind == baukoerper::BodyKind::basement && m.house;
    const ImU32 colour = muted ? look::col32(look::muted, 166) : kind_colour(b.kind);
    const float width = muted ? 1.0f : 1.8f;
    closed(b.ring, colour, width);
    if (b.kind == baukoerper::BodyKind::basement)
      if (auto inner = baukoerper::basement_inner_outline(b)) closed(*inner, colour, width);
    if (b.kind == baukoerper::BodyKind::roof)
      for (const baukoerper::PlanSegment& seg : baukoerper::roof_ridge_lines(b))
        dl->AddLine(at(seg.a), at(seg.b), colour, width);
    for (const baukoerper::Cut& c : b.cuts) {
      // `lo` and `hi` are opposite corners, expanded here into the four corners in ring order; the
      // diagonal then marks the opening.
      closed({{c.lo.x, c.lo.y}, {c.hi.x, c.lo.y}, {c.hi.x, c.hi.y}, {c.lo.x, c.hi.y}}, colour, width);
      dl->AddLine(at(c.lo), at(c.hi), colour, 0.8f);
    }
  }
  const ImU32 teal = look::col32(look::teal);
  for (const baukoerper::Turn& t : m.volumes.turns) {
    if (!turn_on_active_storey(t, m)) continue;
    // A stair whose body cannot be built is skipped whole, with no partial treads or walking line.
    const auto body = baukoerper::build_turn_body(t, m.volumes.bodies, m);
    if (!body) continue;
    for (const baukoerper::Tread& tread : body->treads) {
      const ImVec2 p = at(tread.lo), q = at(tread.hi);
      // The corners are sorted after mapping, so the rectangle is well-formed whichever way the
      // tread runs.
      const ImVec2 lo{std::min(p.x, q.x), std::min(p.y, q.y)}, hi{std::max(p.x, q.x), std::max(p.y, q.y)};
      dl->AddRectFilled(lo, hi, tread.landing ? look::col32(look::stair_landing) : look::col32(look::white));
      dl->AddRect(lo, hi, look::col32(look::dark_ink), 0, 0, 1.0f);
    }
    const ImVec2 line[] = {at(body->foot), at(body->landing_in), at(body->landing_out), at(body->exit)};
    dl->AddPolyline(line, 4, teal, ImDrawFlags_None, 1.6f);
    dl->AddCircleFilled(line[0], 3.5f, teal);
    ImVec2 d{line[3].x - line[2].x, line[3].y - line[2].y};
    const float len = std::hypot(d.x, d.y);
    // When exit and landing end coincide the direction stays zero, and the arrow collapses into
    // its tip instead of turning into NaN.
    d = len > 0 ? ImVec2{d.x / len, d.y / len} : ImVec2{0, 0};
    const ImVec2 tip = line[3];
    dl->AddLine({tip.x - 14 * d.x, tip.y - 14 * d.y}, tip, teal, 1.8f);
    constexpr float c36 = 0.809017f, s36 = 0.58778524f;
    for (float side : {1.0f, -1.0f}) {
      // Turns the reversed direction by 36° to either side. For d = (1, 0) the two strokes end
      // about 2.83 px behind the tip and 2.06 px above and below it.
      const ImVec2 w{-d.x * c36 + side * d.y * s36, -side * d.x * s36 - d.y * c36};
      dl->AddLine(tip, {tip.x + 3.5f * w.x, tip.y + 3.5f * w.y}, teal, 1.8f);
    }
  }
}

}  // namespace ortval::knoepfe
