/*
 * Creates building bodies (slab, basement, roof) with workable defaults, builds an example set,
 * checks one body and measures its area. new_body gives a body its id, reference storey and
 * height, and the caller then adjusts fields and adds cut-outs. Nothing is checked while a body is
 * built; check_building_body does that afterwards, and the area functions rely on its limits for
 * pitch and cut-outs. The only shared state is the atomic counter behind the ids.
 */
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::baukoerper {
namespace {

using grundlage::fail;

std::atomic<std::uint64_t> id_counter{0};

std::string storey_token(const projekt::Book& model, std::size_t n) {
  return identitaet::identity_token_u64(model.identities, "storey", n);
}

// Roof slab and finish, the storey's clear height and 0.32; 3.52 without a house.
double eaves_over(const projekt::Book& model, std::size_t n) {
  // An index past the last storey takes the same fallback as a missing house, so levels[n] is not
  // read out of range.
  if (!model.house || n >= model.house->levels.size()) return 3.52;
  const gebaeude::House& h = *model.house;
  return h.roof.slab + h.roof.finish + h.levels[n].clear + 0.32;
}

bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;  // false for NaN
}

// The comparisons include equality, so cut-outs that only share an edge or a corner count as
// touching: one from x 1 to 2 and one from x 2 to 3 at the same y do.
bool touch(const Cut& a, const Cut& b) {
  return a.lo.x <= b.hi.x && a.hi.x >= b.lo.x && a.lo.y <= b.hi.y && a.hi.y >= b.lo.y;
}

grundlage::Result<void> cut_inside(const std::vector<Pt>& outline, const Cut& c) {
  return platte::check_slab_cutout(outline, c.lo.x, c.lo.y, c.hi.x, c.hi.y);
}

}  // namespace

std::string_view body_kind_name(BodyKind kind) {
  switch (kind) {
    case BodyKind::slab:
      return "Platte";
    case BodyKind::basement:
      return "Untergeschoss";
    case BodyKind::roof:
      return "Satteldach";
  }
  // A value outside the three kinds is named like a slab.
  return "Platte";
}

std::string new_body_id() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // Two calls may read the same clock value; the counter still keeps their ids apart, also between
  // threads. The process id does the same for programs running side by side. A clock set before
  // 1970 gives 0 as the time part.
  const std::uint64_t n = id_counter.fetch_add(1);
  return "K-" + std::to_string(ns > 0 ? static_cast<std::uint64_t>(ns) : 0) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(n);
}

Body new_body(BodyKind kind, std::vector<Pt> ring, const projekt::Book& model) {
  Body b;
  b.id = new_body_id();
  b.label = std::string(body_kind_name(kind));
  b.kind = kind;
  b.ring = std::move(ring);
  const std::size_t active = projekt::active_storey(model);
  // A basement gets no storey because its height counts from project zero; check_building_body
  // refuses one that has a storey.
  if (kind != BodyKind::basement) b.level = storey_token(model, active);
  // A slab starts level with its storey, a roof at the eaves height above it, and a basement below
  // zero as the check demands.
  b.z = kind == BodyKind::slab ? 0.0 : kind == BodyKind::basement ? -2.95 : eaves_over(model, active);
  b.depth = 0.24;
  b.pitch = 28;
  b.angle = 0;
  b.ridge = 0.5;
  b.clear = 2.6;
  b.wall = 0.24;
  return b;
}

Cut cut_from_corners(Pt a, Pt b) {
  // std::min and std::max give a result that depends on the argument order when one value is NaN,
  // hence the explicit tests. Corners may come in any order: (3, 1) and (1, 2) give lo (1, 1) and
  // hi (3, 2). If both values are NaN, the NaN stays.
  auto lo = [](double p, double q) { return std::isnan(p) ? q : std::isnan(q) ? p : std::min(p, q); };
  auto hi = [](double p, double q) { return std::isnan(p) ? q : std::isnan(q) ? p : std::max(p, q); };
  return Cut{new_body_id(), Pt{lo(a.x, b.x), lo(a.y, b.y)}, Pt{hi(a.x, b.x), hi(a.y, b.y)}};
}

Volumes example_bodies(const projekt::Book& model) {
  Volumes v;
  Body cellar = new_body(BodyKind::basement, {{0, 0}, {8, 0}, {8, 8}, {0, 8}}, model);
  cellar.label = "UG · Keller";
  cellar.z = -2.95;
  cellar.cuts.push_back(Cut{new_body_id(), {1.2, 3.8}, {2.2, 5.1}});
  Body wing = new_body(BodyKind::slab, {{12, 2}, {16, 2}, {16, 8}, {12, 8}}, model);
  wing.label = "EG · Seitenflügel";
  // new_body chose the active storey. Setting the wing to storey 0 and the roof to the top storey
  // makes the example independent of which storey is being edited.
  wing.level = storey_token(model, 0);
  wing.z = 0;
  wing.cuts.push_back(Cut{new_body_id(), {12.8, 3.2}, {13.6, 4.6}});
  wing.cuts.push_back(Cut{new_body_id(), {14.0, 3.2}, {15.15, 4.6}});
  // The L follows the cellar (0 to 8) and the wing (12 to 16 by 2 to 8) with 0.25 m of overhang
  // and also covers the gap between them.
  Body roof =
      new_body(BodyKind::roof,
               {{-0.25, -0.25}, {8.25, -0.25}, {8.25, 1.75}, {16.25, 1.75}, {16.25, 8.25}, {-0.25, 8.25}},
               model);
  roof.label = "L-Dach · Haupthaus und Flügel";
  const std::size_t top = model.house && !model.house->levels.empty() ? model.house->levels.size() - 1 : 0;
  roof.level = storey_token(model, top);
  roof.z = eaves_over(model, top);
  v.bodies = {std::move(cellar), std::move(wing), std::move(roof)};
  return v;
}

Volumes derive_building_bodies(const projekt::Book& model) {
  return example_bodies(model);
}

grundlage::Result<void> check_building_body(const Body& b) {
  namespace text = grundlage::text;
  // Length is counted in code points, so an umlaut counts once. The encoding is tested before
  // anything is counted.
  if (text::is_blank(b.label) || !text::valid_utf8(b.label) || text::code_points(b.label) > 56 ||
      !text::free_of_control_characters(b.label))
    return fail("Einen Namen mit maximal 56 Zeichen eingeben.");
  if (b.level &&
      (b.level->empty() || b.level->size() > 48 || !std::all_of(b.level->begin(), b.level->end(), [](char c) {
         return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
       })))
    return fail("Der Höhenbezug ist ungültig.");
  // Each range includes both ends, and a NaN in one of these fields fails.
  if (!in(b.z, -500, 2000) || !in(b.depth, 0.02, 3) || !in(b.pitch, 1, 80) || !in(b.angle, 0, 180) ||
      !in(b.ridge, 0.05, 0.95) || !in(b.clear, 0.3, 16) || !in(b.wall, 0.05, 1.5))
    return fail("Höhe, Dicke und Dachparameter prüfen.");
  // Zero is refused as well; with the range above, a basement lies from -500 to just below 0.
  if (b.kind == BodyKind::basement && (b.level || !(b.z < 0)))
    return fail("Untergeschosse brauchen eine negative Kote ab Projekt-Null.");
  const bool far = std::any_of(
      b.ring.begin(), b.ring.end(), [](Pt p) { return std::abs(p.x) > 100000 || std::abs(p.y) > 100000; });
  // These limits come before the polygon check and the pairwise loop below, which bounds their
  // work: 16 cut-outs make at most 120 pairs.
  if (b.ring.size() > 128 || far || b.cuts.size() > 16)
    return fail("Bis zu 128 Ecken, 16 Aussparungen und ±100 km ab Ursprung sind möglich.");
  if (auto ok = platte::check_polygon(b.ring); !ok) return ok;
  // The signed area depends on the direction of the outline, so its size is compared. Written as a
  // negation, the test also refuses a NaN area.
  if (!(std::abs(platte::polygon_signed_area(b.ring)) >= 0.001)) return fail("Die Platte ist zu klein.");
  for (std::size_t i = 0; i < b.cuts.size(); ++i) {
    if (auto ok = cut_inside(b.ring, b.cuts[i]); !ok)
      return fail("Aussparung " + std::to_string(i + 1) + " · " + ok.error().text);
    // Comparing only with earlier cut-outs visits each pair once.
    for (std::size_t j = 0; j < i; ++j)
      if (touch(b.cuts[i], b.cuts[j])) return fail("Aussparungen derselben Platte müssen Abstand halten.");
  }
  if (b.kind == BodyKind::basement) {
    auto inner = basement_inner_outline(b);
    if (!inner) return std::unexpected(inner.error());
    // Inside the outer ring is not enough for a basement: a cut-out must also stay within the
    // inner outline, clear of the walls.
    for (const Cut& c : b.cuts)
      if (!cut_inside(*inner, c)) return fail("Die Aussparung schneidet die Kellerwand.");
  }
  return {};
}

namespace {

double plan_area(const Body& b) {
  // Fewer than three corners enclose nothing and count as 0; the absolute value makes the drawing
  // direction irrelevant.
  return b.ring.size() < 3 ? 0.0 : std::abs(platte::polygon_signed_area(b.ring));
}

double slope_factor(const Body& b) {
  // At the default pitch of 28 degrees the factor is about 1.13, so the example roof's 124.25 m²
  // in plan become about 140.7 m². The checked maximum of 80 degrees keeps the cosine away from
  // zero.
  return b.kind == BodyKind::roof ? 1.0 / std::cos(b.pitch * std::numbers::pi / 180.0) : 1.0;
}

}  // namespace

double body_gross_area(const Body& body) {
  return plan_area(body) * slope_factor(body);
}

double body_net_area(const Body& body) {
  double cut = 0.0;
  // Cut-outs are summed without regard to overlap, which holds because the check keeps them apart.
  // The example wing has 24 m² less 1.12 and 1.61, which leaves 21.27 m².
  for (const Cut& c : body.cuts) cut += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
  return plan_area(body) * slope_factor(body) - cut * slope_factor(body);
}

}  // namespace ortval::baukoerper
