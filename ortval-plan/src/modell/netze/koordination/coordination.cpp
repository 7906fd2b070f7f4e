/*
 * Turns a chosen link or pair of points into a route spec, keeps the variants computed for it, and
 * carries the picked one, or an opening request, into a draft network. The search state holds
 * spec, variants and selection; the coordination state holds a snapshot of plan and base network,
 * against which later changes are told. A spec needs its ends first, then the link sync and the
 * zone fit. follow_coordination_plan keeps both states in step with the model, and
 * carry_out_coordination_request acts on one request at a time. The project model is read, not
 * written, here.
 */
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {
namespace {

// The message in add_route_waypoint spells this number out, so both change together.
constexpr std::size_t max_waypoints = 64;

}  // namespace

// The zone set here is a start value that stays until fit_release_zone finds both ends.
// `initialised` tells follow_coordination_plan that the state has been set up once.
RouteSearchState route_search_defaults() {
  RouteSearchState s;
  s.spec.width_mm = 250;
  s.spec.height_mm = 150;
  s.spec.clearance_mm = 40;
  s.spec.reserve_mm = 60;
  s.spec.zone = {0, 0, 12, 8};
  s.initialised = true;
  return s;
}

namespace {

// Start and end of a link in flow direction: a return medium runs from b to a.
void orient_on_link(RouteSpec& spec, const Network& network, const Link& link) {
  // The medium is read from point a alone. If a is not in the network, the link counts as running
  // from a to b.
  auto a = network.points.find(link.a);
  const bool back = a != network.points.end() && is_return_medium(a->second.s);
  spec.start = back ? link.b : link.a;
  spec.end = back ? link.a : link.b;
}

// Rounds to whole millimetres for display, so 239.7 reads "240".
std::string mm(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// Drops what was computed but keeps the spec, so the same ends can be searched again.
void clear_route_result(RouteSearchState& route) {
  route.snapshot.reset();
  route.variants.clear();
  route.selected = 0;
  route.message.clear();
  route.dragging = false;
  route.set_points = false;
}

// True while the project still holds the network the draft was started from. Without a snapshot
// there is nothing to compare and the answer is false.
bool base_unchanged(const CoordinationState& c, const projekt::Book& model) {
  return c.snapshot && c.snapshot->base == model.network && c.snapshot->uid == model.meta.uid;
}

// Takes in the present items and model but keeps the draft's base network, so base_unchanged goes
// on comparing with the draft's starting point. The project's network becomes the base when there
// is no snapshot yet.
void renew_snapshot(CoordinationState& c, const gebaeude::Items& working, const projekt::Book& model) {
  take_coordination_snapshot(c, c.snapshot ? c.snapshot->base : model.network, working, model);
}

}  // namespace

// Another point with the same medium and group, the first in the map's order. 0 stands for "none":
// the point is unknown or alone in its strand.
std::uint32_t first_strand_partner(const Network& network, std::uint32_t point) {
  auto p = network.points.find(point);
  if (p == network.points.end()) return 0;
  for (const auto& [id, node] : network.points)
    if (id != point && node.s == p->second.s && node.group == p->second.group) return id;
  return 0;
}

// The ends come from the selected link, else the first link, else, in a network without links,
// from the selected or first point and its strand partner. Whatever the state held before is lost.
void open_route_search(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                       const projekt::Book& model, std::optional<std::uint32_t> selection) {
  state = route_search_defaults();
  const Link* link = nullptr;
  if (selection)
    if (auto it = network.links.find(*selection); it != network.links.end()) link = &it->second;
  // Also catches a selection that names a point, or a link that has since gone from the network.
  if (!link && !network.links.empty()) link = &network.links.begin()->second;
  if (link) {
    orient_on_link(state.spec, network, *link);
  } else if (!network.points.empty()) {
    std::uint32_t start = network.points.begin()->first;
    if (selection && network.points.contains(*selection)) start = *selection;
    state.spec.start = start;
    state.spec.end = first_strand_partner(network, start);
  }
  // Both calls work from the ends in the spec, so they follow the choice above. With no points at
  // all the default zone stays.
  sync_route_spec_link(state.spec, network);
  fit_release_zone(state.spec, network, working, model);
}

// Hands on the error of check_link_ends unchanged. The spec returned still carries the default
// zone; start_route_search fits it.
grundlage::Result<RouteSpec> check_route_endpoints(const Network& network, std::uint32_t a, std::uint32_t b,
                                                   const projekt::Book& model) {
  if (auto ok = check_link_ends(network, a, b, model); !ok) return std::unexpected(ok.error());
  RouteSpec spec = route_search_defaults().spec;
  spec.start = a;
  spec.end = b;
  sync_route_spec_link(spec, network);
  return spec;
}

// The zone is the box around both ends plus 0.8 m, widened to the wall axes of the start's storey.
// Ends at (2, 3) and (5, 3) give x 1.2 to 5.8 and y 2.2 to 3.8; a wall reaching x = 10 moves x_max
// to 10, with no margin added. If an end is unknown, the zone is left as it was.
void fit_release_zone(RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                      const projekt::Book& model) {
  auto s = network.points.find(spec.start);
  auto e = network.points.find(spec.end);
  if (s == network.points.end() || e == network.points.end()) return;
  const gebaeude::Pt a = s->second.p, b = e->second.p;
  ReleaseZone z{
      std::min(a.x, b.x) - 0.8, std::min(a.y, b.y) - 0.8, std::max(a.x, b.x) + 0.8, std::max(a.y, b.y) + 0.8};
  // std::fmin/fmax pass over a NaN end of a hand-edited wall.
  if (const gebaeude::Items* items = gebaeude::model_storey_items(model, working, s->second.ix))
    for (const gebaeude::Item& it : *items) {
      if (it.kind != gebaeude::Kind::wall) continue;
      for (const gebaeude::Pt& p : {it.a, it.b}) {
        z.x_min = std::fmin(z.x_min, p.x);
        z.y_min = std::fmin(z.y_min, p.y);
        z.x_max = std::fmax(z.x_max, p.x);
        z.y_max = std::fmax(z.y_max, p.y);
      }
    }
  spec.zone = z;
}

std::string format_point_xyz(double x, double y, double z) {
  return "X " + technik::format_fixed_comma(x, 2) + "   Y " + technik::format_fixed_comma(y, 2) + "   Z " +
         technik::format_fixed_comma(z, 2) + " m";
}

// An opening request needs a real collision, a right-angled pass and an existing link to attach
// to. route_finding_hint tests the same three conditions and is empty exactly when this returns a
// value.
std::optional<Inquiry> prepare_route_inquiry(const Clash& finding, const RouteSpec& spec) {
  if (!finding.conflict || !finding.crossing || !spec.replaces_link) return std::nullopt;
  // Clearance and reserve count on both sides: a 250 × 150 piece with 40 and 60 needs 2 × 100
  // more, so 450 × 350. inquiry_still_current repeats this formula and compares exactly, so the
  // two must stay alike.
  const double grow = 2 * (spec.clearance_mm + spec.reserve_mm);
  return Inquiry{.link = spec.link,
                 .object = finding.key,
                 .label = finding.label,
                 .p = {finding.x, finding.y},
                 .z = finding.z,
                 .size = {spec.width_mm + grow, spec.height_mm + grow},
                 .depth = finding.value,
                 .tray_mm = spec.clearance_mm,
                 .part_mm = spec.reserve_mm};
}

// The size is already in millimetres, the depth in metres: 0.24 reads "240 mm".
std::string route_inquiry_text(const Inquiry& inquiry) {
  return "Anfrage   " + mm(inquiry.size[0]) + " × " + mm(inquiry.size[1]) + " mm   ·   Tiefe " +
         mm(inquiry.depth * 1000) + " mm";
}

// The order decides which reason is shown when several apply. An empty text means that an inquiry
// can be made.
std::string route_finding_hint(const Clash& finding, const RouteSpec& spec) {
  if (!finding.conflict) return "Nur die Reserve ist betroffen. Verlauf prüfen.";
  if (!spec.replaces_link) return "Eine Anfrage ist nur an einer bestehenden Strecke möglich.";
  if (!finding.crossing) return "Verlauf ändern. Hier ist keine rechtwinklige Anfrage möglich.";
  return {};
}

std::string_view clash_kind_text(const Clash& finding) {
  return finding.conflict ? "Kollision" : "Reserve verletzt";
}

// Runs the clash search again on the link's present course with the reserves stored in the
// inquiry. It holds if the same object is still hit at the same place and depth, so a moved link,
// a resized link or a changed wall thickness ends it.
bool inquiry_still_current(const Inquiry& inquiry, const Network& network, const gebaeude::Items& working,
                           const projekt::Book& model) {
  auto link = network.links.find(inquiry.link);
  if (link == network.links.end()) return false;
  RouteSpec spec{.replaces_link = true,
                 .link = link->first,
                 .width_mm = link->second.size[0],
                 .height_mm = link->second.size[1],
                 .clearance_mm = inquiry.tray_mm,
                 .reserve_mm = inquiry.part_mm,
                 .zone = {0, 0, 12, 8}};
  orient_on_link(spec, network, link->second);
  auto ends = resolve_route_ends(spec, network, model);
  if (!ends) return false;
  const double grow = 2 * (inquiry.tray_mm + inquiry.part_mm);
  // Exact comparison works because equal inputs pass through the same sum as in
  // prepare_route_inquiry. The negated form also turns down a NaN size.
  if (!(inquiry.size[0] == spec.width_mm + grow && inquiry.size[1] == spec.height_mm + grow)) return false;
  // In metres, so 0.1 mm: enough for rounding in the recomputed position. Plan distance, height
  // and depth are each held to it.
  constexpr double tol = 0.0001;
  for (const Clash& c : detect_network_clashes(*ends, spec, network, working, model))
    if (c.conflict && c.key == inquiry.object && std::hypot(c.x - inquiry.p.x, c.y - inquiry.p.y) <= tol &&
        std::fabs(c.z - inquiry.z) <= tol && std::fabs(c.value - inquiry.depth) <= tol)
      return true;
  return false;
}

std::string route_summary_line(const RouteSpec& spec, const Network& network, const RouteEnds& ends) {
  std::string strand;
  if (auto s = network.points.find(spec.start); s != network.points.end())
    strand = strand_key(s->second.s, s->second.group);
  // Straight distance in space between the ends, not the length of a variant: 3 m and 4 m in plan
  // with 12 m of height give 13 m.
  const double length = std::hypot(std::hypot(ends.b.x - ends.a.x, ends.b.y - ends.a.y), ends.z_b - ends.z_a);
  return strand + "   ·   " + mm(spec.width_mm) + " × " + mm(spec.height_mm) + " mm   ·   " +
         technik::format_fixed_comma(length, 2) + " m";
}

// Length beyond the straight line between the ends: a 7 m route whose ends lie 3 m and 4 m apart
// at one height has a detour of 2 m.
double route_detour(const RouteEvaluation& ev, const RouteEnds& ends) {
  return ev.length - std::hypot(std::hypot(ends.b.x - ends.a.x, ends.b.y - ends.a.y), ends.z_b - ends.z_a);
}

// A variant named "Manuell" already says that it was set by hand, so it gets no suffix when
// edited.
std::string route_variant_title(const RouteVariant& variant, const RouteEvaluation& ev) {
  const std::string name =
      variant.manual && variant.name != "Manuell" ? variant.name + " · bearbeitet" : variant.name;
  return name + "   " + technik::format_fixed_comma(ev.length, 2) + " m";
}

std::string route_variant_line(const RouteEvaluation& ev, const RouteEnds& ends) {
  return std::to_string(ev.bends) + " Bögen   ·   +" +
         technik::format_fixed_comma(route_detour(ev, ends), 2) + " m   ·   " +
         clash_summary_text(ev.clashes);
}

std::string route_card_line(const RouteEvaluation& ev, const RouteEnds& ends) {
  return technik::format_fixed_comma(ev.length, 2) + " m   ·   +" +
         technik::format_fixed_comma(route_detour(ev, ends), 2) + " m   ·   " + std::to_string(ev.bends) +
         " Bögen   ·   " + clash_summary_text(ev.clashes);
}

// A route that replaces a link needs at least one bend, since without any it would run straight
// between the ends again.
bool route_insert_enabled(const RouteEvaluation& ev, const RouteSpec& spec) {
  return ev.free() && (!spec.replaces_link || ev.bends >= 1);
}

// The next variant moves into the freed place; after the last one is removed, the selection steps
// back. With three variants and index 2 selected, index 1 is selected afterwards.
void discard_route_variant(RouteSearchState& state) {
  if (state.selected < state.variants.size())
    state.variants.erase(state.variants.begin() + static_cast<std::ptrdiff_t>(state.selected));
  // The empty case comes first because size() - 1 would wrap around at zero.
  state.selected = state.variants.empty() ? 0 : std::min(state.selected, state.variants.size() - 1);
  // Both modes act on the selected variant's points, which are now those of another variant or
  // none.
  state.set_points = false;
  state.dragging = false;
  state.message = "Variante verworfen. Netz unverändert.";
}

// Nearest multiple of 5 cm: 1.23 m is 24.6 steps, rounds to 25 and gives 1.25 m.
double snap_route_grid(double metres) {
  return std::round(metres / 0.05) * 0.05;
}

// Appends at the end, so waypoints lie in the order they were set. Without a selected variant
// nothing happens.
void add_route_waypoint(RouteSearchState& state, double x, double y) {
  if (state.selected >= state.variants.size()) return;
  RouteVariant& v = state.variants[state.selected];
  if (v.points.size() >= max_waypoints) {
    state.message = "Maximal 64 Wegpunkte.";
    return;
  }
  v.points.push_back({snap_route_grid(x), snap_route_grid(y)});
  v.manual = true;
}

void drag_route_waypoint(RouteSearchState& state, double x, double y) {
  if (state.selected >= state.variants.size()) return;
  RouteVariant& v = state.variants[state.selected];
  // The index was stored earlier and may lie beyond the points of the variant now selected; such a
  // drag is ignored.
  if (state.drag_index >= v.points.size()) return;
  v.points[state.drag_index] = {snap_route_grid(x), snap_route_grid(y)};
  v.manual = true;
}

// The nearest waypoint within reach, the limit included; of two equally near ones the earlier
// wins.
std::optional<std::size_t> pick_route_waypoint(const RouteVariant& variant, double x, double y,
                                               double reach) {
  std::optional<std::size_t> best;
  double best_d = reach;
  for (std::size_t i = 0; i < variant.points.size(); ++i) {
    const double d = std::hypot(variant.points[i].x - x, variant.points[i].y - y);
    // Without the test for an empty `best`, a point exactly at the reach would be missed, as its
    // distance is not below the starting value.
    if (d <= reach && (!best || d < best_d)) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

void take_coordination_snapshot(CoordinationState& c, const Network& base, const gebaeude::Items& working,
                                const projekt::Book& model) {
  // Copied before the snapshot is replaced, because `base` may be the network inside that very
  // snapshot, as it is when renew_snapshot calls.
  Network kept = copy_network(base);
  // The first uid is kept through later snapshots, so a draft stays tied to the project it began
  // in.
  const std::string uid = c.snapshot ? c.snapshot->uid : model.meta.uid;
  c.snapshot = CoordinationSnapshot{working, gebaeude::clone_model(model), std::move(kept), uid};
}

// Without a snapshot nothing counts as changed.
bool coordination_plan_changed(const CoordinationState& c, const gebaeude::Items& working,
                               const projekt::Book& model) {
  return c.snapshot && (!gebaeude::same_items(c.snapshot->items, working) ||
                        !gebaeude::models_equal(c.snapshot->model, model));
}

void init_route_search(CoordinationState& c, RouteSearchState& route, const Network& working_network,
                       const gebaeude::Items& working, const projekt::Book& model,
                       std::optional<std::uint32_t> link) {
  open_route_search(route, working_network, working, model, link);
  c.search_ready = true;
}

void start_route_search(CoordinationState& c, RouteSearchState& route, const RouteSpec& request,
                        const Network& working_network, const gebaeude::Items& working,
                        const projekt::Book& model, const Network& base) {
  // The state is reset before `request` is read, so `request` must not refer to route.spec.
  route = route_search_defaults();
  route.spec = request;
  // Replaces the zone that came with the request, provided both ends are in the network.
  fit_release_zone(route.spec, working_network, working, model);
  take_coordination_snapshot(c, base, working, model);
  c.search_ready = true;  // the panel must not set the search up again on its own choice of ends
}

void follow_coordination_plan(CoordinationState& c, RouteSearchState& route, Network& working_network,
                              const gebaeude::Items& working, const projekt::Book& model,
                              std::optional<std::uint32_t> selection) {
  // Recomputes by itself only when a result exists for the spec as it now stands, its inputs have
  // changed and the project's network is still the draft's base. A spec edited since the last
  // computation waits for a new request.
  if (route.snapshot && route.snapshot->spec == route.spec &&
      route_inputs_changed(route, working_network, working, model) && base_unchanged(c, model)) {
    // Points are brought in line with the plan before the variants are computed from them.
    sync_anchored_points(working_network, working, model);
    renew_snapshot(c, working, model);
    const auto failed = recompute_route_variants(route, working_network, working, model);
    c.message = failed.value_or("Modell geändert. Wege neu berechnet. Verlauf und Reserven erneut prüfen.");
  }
  // No route without two points. Clearing the flag makes the search set itself up again once there
  // are enough.
  if (working_network.points.size() < 2) {
    c.search_ready = false;
    return;
  }
  // A route check started on a chosen element opens on it; otherwise on the link the last route left.
  if (!route.initialised)
    init_route_search(c, route, working_network, working, model, selection);
  else if (!c.search_ready)
    init_route_search(c, route, working_network, working, model, c.last_link ? c.last_link : selection);
}

void carry_out_coordination_request(CoordinationState& c, RouteSearchState& route, Network& working_network,
                                    const CoordinationRequest& request, const gebaeude::Items& working,
                                    const projekt::Book& model) {
  using Kind = CoordinationRequest::Kind;
  switch (request.kind) {
    case Kind::none:
      return;
    case Kind::compute: {
      // A changed plan alone is no obstacle, as the snapshot is renewed below. It stops the
      // computation when the project's network has also moved away from the draft's base.
      if (coordination_plan_changed(c, working, model) && !base_unchanged(c, model)) {
        c.message = "Netz im Projekt geändert. Entwurf schließen und neu öffnen.";
        return;
      }
      renew_snapshot(c, working, model);
      sync_anchored_points(working_network, working, model);
      const auto failed = compute_route_variants(route, working_network, working, model, request.manual);
      c.message = failed.value_or(route.message);
      return;
    }
    case Kind::apply: {
      // The new network is built beside the draft and replaces it further down, so the error path
      // returns before that assignment.
      auto taken = apply_route_variant(route, working_network, working, model);
      if (!taken) {
        c.message = taken.error().text;
        return;
      }
      // The link that now leaves the start: the next set-up of the search opens on it.
      c.last_link.reset();
      // New links are those whose id the draft does not hold yet, so this must run before the
      // draft is overwritten. Either end may be the start, since links of a return medium run
      // against the flow. If none is found, the next set-up falls back to the selection.
      for (const auto& [id, link] : taken->links)
        if (!working_network.links.contains(id) &&
            (link.a == route.spec.start || link.b == route.spec.start)) {
          c.last_link = id;
          break;
        }
      working_network = std::move(*taken);
      // Makes follow_coordination_plan open the search anew, now on the link remembered above.
      c.search_ready = false;
      clear_route_result(route);
      c.message = "Weg im Netzentwurf. Mit „Netz übernehmen“ wird er im Projekt gespeichert.";
      return;
    }
    case Kind::inquiry:
      working_network.inquiries.push_back(request.inquiry);
      // The variants were computed for the network before this entry, so they are dropped; the
      // spec stays.
      clear_route_result(route);
      c.message = "Anfrage im Entwurf vorgemerkt. Keine Änderung am Tragwerk. Entscheidung offen.";
      return;
    case Kind::remove:
      // An index past the end is ignored without a message. After a removal the later inquiries
      // move down by one, so indexes held elsewhere shift.
      if (request.index >= working_network.inquiries.size()) return;
      working_network.inquiries.erase(working_network.inquiries.begin() +
                                      static_cast<std::ptrdiff_t>(request.index));
      clear_route_result(route);
      c.message = "Anfrage aus dem Entwurf entfernt.";
      return;
  }
}

}  // namespace ortval::netze
