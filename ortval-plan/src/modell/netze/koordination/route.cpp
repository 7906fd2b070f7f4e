#include "ortval-plan/src/modell/netze/koordination/route.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

namespace ortval::netze {
namespace {

constexpr double eps = 1e-8;

double reach(const RouteSpec& spec) {
  return (spec.width_mm / 2 + spec.clearance_mm + spec.reserve_mm) * 0.001;
}

// At most three inner points, held in place: a search orders a few hundred of them.
struct Candidate {
  double length{};
  std::size_t corners{};
  double side{};
  std::array<gebaeude::Pt, 3> at{};
  std::span<const gebaeude::Pt> points() const { return {at.data(), corners}; }
};

// Drops repeated values (the same wall end on every storey), keeping first occurrences: the sort and the
// 0.01 m spacing that follow keep the same values. With a zero present nothing is dropped, so that the sort
// meets −0 and +0 as before.
void drop_repeats(std::vector<double>& v) {
  if (v.size() < 64) return;
  for (double x : v)
    if (x == 0) return;
  // Few values are new (the storeys repeat each other's walls): the table starts small and grows at half
  // full, so that a search stays in the first-level cache.
  std::size_t size = 256, kept = 0;
  int shift = 64 - 8;
  std::vector<std::uint64_t> table(size, 0);  // 0 (the bits of +0) marks an empty slot
  // False when the value is there already. The slot comes from the product's top bits: its lower bits
  // depend only on the mantissa's lowest bits, which are zero for every value a short binary fraction
  // gives (3.5, 0.25), and such values would all queue up behind one slot.
  auto insert = [&](double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift);
    while (table[slot] != 0 && table[slot] != bits) slot = (slot + 1) & (size - 1);
    if (table[slot] == bits) return false;
    table[slot] = bits;
    return true;
  };
  for (double x : v) {
    if (2 * (kept + 1) > size) {
      size *= 2;
      --shift;
      table.assign(size, 0);
      for (std::size_t i = 0; i < kept; ++i) insert(v[i]);
    }
    if (insert(x)) v[kept++] = x;
  }
  v.resize(kept);
}

bool total_less(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

grundlage::Result<RouteEnds> resolve_route_ends(const RouteSpec& spec, const Network& network,
                                                const projekt::Book& model) {
  auto s = network.points.find(spec.start);
  if (s == network.points.end()) return grundlage::fail("Startpunkt im Netz wählen.");
  auto e = network.points.find(spec.end);
  if (e == network.points.end()) return grundlage::fail("Zielpunkt im Netz wählen.");
  if (s->second.s != e->second.s || s->second.group != e->second.group)
    return grundlage::fail("Start und Ziel müssen im selben Strang liegen.");
  if (!node_storey_key(s->second, model) || !node_storey_key(e->second, model))
    return grundlage::fail("Geschossbezug der Punkte prüfen.");
  RouteEnds ends{s->second.p,
                 e->second.p,
                 node_absolute_height(s->second, model),
                 node_absolute_height(e->second, model)};
  const double d = std::hypot(std::hypot(ends.b.x - ends.a.x, ends.b.y - ends.a.y), ends.z_b - ends.z_a);
  if (!(d >= 0.001)) return grundlage::fail("Start und Ziel liegen übereinander.");
  return ends;
}

namespace {

// The length of a step from its two differences. The candidates run along the axes and rise evenly, and for
// a step along one axis the length is the other difference's magnitude: exactly what hypot gives, without
// its cost.
double step_length(double dx, double dy) {
  if (dy == 0) return std::fabs(dx);
  if (dx == 0) return std::fabs(dy);
  return std::hypot(dx, dy);
}

// The polyline from start to end through the inner points, the plan length of each of its pieces, and
// their sum. The buffers are the caller's, so that a search reuses them from candidate to candidate.
struct Polyline {
  std::vector<gebaeude::Pt> points;
  std::vector<double> plan;
  double L{};
};
void route_polyline(std::span<const gebaeude::Pt> inner, const RouteEnds& ends, Polyline& out) {
  out.points.clear();
  out.points.push_back(ends.a);
  out.points.insert(out.points.end(), inner.begin(), inner.end());
  out.points.push_back(ends.b);
  out.plan.clear();
  out.L = 0;
  for (std::size_t j = 0; j + 1 < out.points.size(); ++j) {
    const gebaeude::Pt p = out.points[j], q = out.points[j + 1];
    out.plan.push_back(step_length(q.x - p.x, q.y - p.y));
    out.L += out.plan.back();
  }
}

// The plan length of that polyline alone, summed in the same order.
double route_plan_length(std::span<const gebaeude::Pt> inner, const RouteEnds& ends) {
  double L = 0;
  gebaeude::Pt p = ends.a;
  for (const gebaeude::Pt& q : inner) {
    L += step_length(q.x - p.x, q.y - p.y);
    p = q;
  }
  return L + step_length(ends.b.x - p.x, ends.b.y - p.y);
}

bool in_zone(const std::vector<gebaeude::Pt>& poly, const RouteSpec& spec) {
  const double e = reach(spec);
  for (const gebaeude::Pt& p : poly)
    if (!(spec.zone.x_min + e - eps <= p.x && p.x <= spec.zone.x_max - e + eps &&
          spec.zone.y_min + e - eps <= p.y && p.y <= spec.zone.y_max - e + eps))
      return false;
  return true;
}

// The last of the rules on the task's ends and the strand that fails, whatever the way between.
std::string ends_rule_message(const RouteEnds& ends, const RouteSpec& spec, const Network& network) {
  std::string message;
  const Node* start = network.points.contains(spec.start) ? &network.points.at(spec.start) : nullptr;
  const Node* end = network.points.contains(spec.end) ? &network.points.at(spec.end) : nullptr;
  if (start && start->s == Medium::drain && ends.z_a >= ends.z_b - eps)
    message = "Abwasser braucht Gefälle in Flussrichtung.";
  if ((end && end->role == PointRole::source) ||
      (start && (start->role == PointRole::end || start->role == PointRole::terminal ||
                 start->role == PointRole::tap || start->role == PointRole::open)))
    message = "Anschlussrichtung prüfen. An der Zentrale beginnen.";
  for (const auto& [id, link] : network.links) {
    if (spec.replaces_link && id == spec.link) continue;
    auto a = network.points.find(link.a);
    if (a == network.points.end()) continue;
    const std::uint32_t fed = is_return_medium(a->second.s) ? link.a : link.b;
    if (fed == spec.end) {
      message = "Das Ziel besitzt bereits eine Zuleitung.";
      break;
    }
  }
  return message;
}

// The pieces of the polyline with heights shared out by plan length, with the shape rules' last failure.
// `first_failure` stops at the first one, for a search that only asks whether there is any.
struct RouteShape {
  std::vector<RouteSegment> pieces;
  std::vector<RouteEvaluation::Waypoint> waypoints;
  const char* message{};
  int bends{};
};
void route_shape(const Polyline& line, bool has_inner, const RouteEnds& ends, const RouteSpec& spec,
                 bool first_failure, RouteShape& out) {
  out.pieces.clear();
  out.waypoints.clear();
  out.message = nullptr;
  out.bends = 0;
  const std::vector<gebaeude::Pt>& poly = line.points;
  const double L = line.L;
  const double e = reach(spec);
  double S = 0, z = ends.z_a;
  for (std::size_t j = 0; j + 1 < poly.size(); ++j) {
    const gebaeude::Pt p = poly[j], q = poly[j + 1];
    const double plan = line.plan[j];
    S += plan;
    const double z_end = L < eps ? ends.z_b : ends.z_a + (S / L) * (ends.z_b - ends.z_a);
    const RouteSegment piece{p, q, z, z_end};
    if (step_length(plan, z_end - z) < 0.001 || (has_inner && plan < 0.001)) {
      out.message = "Zwei Wegpunkte fallen zusammen.";
      if (first_failure) return;
    }
    if (j >= 1) {
      const RouteSegment& prev = out.pieces.back();
      const double pl = line.plan[j - 1];
      const double px = pl < eps ? 1.0 : (prev.b.x - prev.a.x) / pl,
                   py = pl < eps ? 0.0 : (prev.b.y - prev.a.y) / pl;
      const double cx = plan < eps ? 1.0 : (q.x - p.x) / plan, cy = plan < eps ? 0.0 : (q.y - p.y) / plan;
      const double dot = px * cx + py * cy;
      if (dot < -0.99999999) {
        out.message = "Der Weg läuft auf sich selbst zurück.";
        if (first_failure) return;
      } else if (dot < 0.99999999) {
        ++out.bends;
      }
    }
    if (j >= 2)
      for (std::size_t k = 0; k + 1 < j; ++k)
        if (segment_pair_clash(out.pieces[k], piece, 2 * e, spec.height_mm * 0.001)) {
          out.message = "Der Weg kreuzt sich oder ist zu eng.";
          if (first_failure) return;
          break;
        }
    if (j + 2 < poly.size()) out.waypoints.push_back({q.x, q.y, z_end});
    out.pieces.push_back(piece);
    z = z_end;
  }
}

RouteEvaluation evaluate_with_scene(const std::vector<gebaeude::Pt>& inner, const RouteEnds& ends,
                                    const RouteSpec& spec, const Network& network, const ClashScene& scene) {
  RouteEvaluation ev;
  Polyline line;
  route_polyline(inner, ends, line);
  ev.length = step_length(line.L, ends.z_b - ends.z_a);
  if (!in_zone(line.points, spec)) ev.message = "Die Trasse mit Reserve liegt außerhalb der Freigabezone.";
  if (std::string m = ends_rule_message(ends, spec, network); !m.empty()) ev.message = std::move(m);
  RouteShape shape;
  route_shape(line, !inner.empty(), ends, spec, false, shape);
  if (shape.message) ev.message = shape.message;
  ev.bends = shape.bends;
  ev.waypoints = std::move(shape.waypoints);
  for (const RouteSegment& piece : shape.pieces)
    for (Clash& c : scene.detect(piece)) {
      auto same =
          std::find_if(ev.clashes.begin(), ev.clashes.end(), [&](const Clash& x) { return x.key == c.key; });
      if (same == ev.clashes.end())
        ev.clashes.push_back(std::move(c));
      else if (c.conflict && !same->conflict)
        *same = std::move(c);
    }
  return ev;
}

// What a search keeps from candidate to candidate: the wall met last and the buffers.
struct SearchScratch {
  ClashScene::Hint hint;
  Polyline line;
  RouteShape shape;
};

// The length of a search candidate that evaluate_route_conflicts would find free with one bend per inner
// point; none otherwise. Checks the cheap rules first and stops at the first failure or clash.
std::optional<double> free_candidate_length(std::span<const gebaeude::Pt> inner, const RouteEnds& ends,
                                            const RouteSpec& spec, const ClashScene& scene,
                                            SearchScratch& scratch) {
  route_polyline(inner, ends, scratch.line);
  if (!in_zone(scratch.line.points, spec)) return std::nullopt;
  RouteShape& shape = scratch.shape;
  route_shape(scratch.line, !inner.empty(), ends, spec, true, shape);
  if (shape.message || static_cast<std::size_t>(shape.bends) != inner.size()) return std::nullopt;
  for (const RouteSegment& piece : shape.pieces)
    if (scene.touches(piece, &scratch.hint)) return std::nullopt;
  return step_length(scratch.line.L, ends.z_b - ends.z_a);
}

}  // namespace

RouteEvaluation evaluate_route_conflicts(const std::vector<gebaeude::Pt>& inner, const RouteEnds& ends,
                                         const RouteSpec& spec, const Network& network,
                                         const gebaeude::Items& working, const projekt::Book& model) {
  // Preparing the walls pays from two pieces on.
  const ClashScene scene(spec, network, working, model, !inner.empty());
  return evaluate_with_scene(inner, ends, spec, network, scene);
}

void sync_route_spec_link(RouteSpec& spec, const Network& network) {
  for (const auto& [id, link] : network.links) {
    if (!((link.a == spec.start && link.b == spec.end) || (link.a == spec.end && link.b == spec.start)))
      continue;
    spec.replaces_link = true;
    spec.link = id;
    spec.width_mm = link.size[0];
    spec.height_mm = link.size[1];
    auto a = network.points.find(link.a);
    const bool back = a != network.points.end() && is_return_medium(a->second.s);
    spec.start = back ? link.b : link.a;
    spec.end = back ? link.a : link.b;
    return;
  }
  spec.replaces_link = false;
  if (auto s = network.points.find(spec.start); s != network.points.end()) {
    const auto size = default_link_size(s->second.s);
    spec.width_mm = size[0];
    spec.height_mm = size[1];
  }
}

RouteAxes route_candidate_axes(const RouteSpec& spec, const RouteEnds& ends, const Network& network,
                               const gebaeude::Items& working, const projekt::Book& model) {
  const double C = ends.a.x, G = ends.a.y, H = ends.b.x, I = ends.b.y;
  const double e = reach(spec);
  std::vector<double> X, Y;
  // Room for every value offered, so that the vectors grow once.
  std::size_t offered = 4 + network.points.size();
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
    if (const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n))
      offered += 2 * items->size();
  for (const auto& body : model.volumes.bodies) offered += body.ring.size();
  X.reserve(2 * offered + 15);
  Y.reserve(2 * offered + 15);
  // Only coordinates inside the zone by the reach are kept.
  const double x_lo = spec.zone.x_min + e - eps, x_hi = spec.zone.x_max - e + eps;
  const double y_lo = spec.zone.y_min + e - eps, y_hi = spec.zone.y_max - e + eps;
  auto push = [](std::vector<double>& v, double x, double lo, double hi) {
    if (lo <= x && x <= hi) v.push_back(x);
  };
  auto add = [&](double x, double y, double offset) {
    const double d = e + offset + 0.05;
    push(X, x - d, x_lo, x_hi);
    push(X, x + d, x_lo, x_hi);
    push(Y, y - d, y_lo, y_hi);
    push(Y, y + d, y_lo, y_hi);
  };
  add(spec.zone.x_min, spec.zone.y_min, 0);
  add(spec.zone.x_max, spec.zone.y_max, 0);
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
    if (const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n))
      for (const gebaeude::Item& it : *items)
        if (it.kind == gebaeude::Kind::wall) {
          add(it.a.x, it.a.y, it.thick / 2);
          add(it.b.x, it.b.y, it.thick / 2);
        }
  for (const auto& body : model.volumes.bodies)
    for (const gebaeude::Pt& p : body.ring) add(p.x, p.y, 0);
  for (const auto& [id, node] : network.points) add(node.p.x, node.p.y, 0.2);
  for (int k = 1; k <= 15; ++k) {
    push(X, spec.zone.x_min + (spec.zone.x_max - spec.zone.x_min) * k / 16, x_lo, x_hi);
    push(Y, spec.zone.y_min + (spec.zone.y_max - spec.zone.y_min) * k / 16, y_lo, y_hi);
  }
  auto prune = [&](std::vector<double>& in, double centre) {
    drop_repeats(in);
    std::sort(in.begin(), in.end());
    std::vector<double> kept;
    kept.reserve(in.size());
    for (double x : in)
      if (kept.empty() || x - kept.back() >= 0.01) kept.push_back(x);
    std::stable_sort(kept.begin(), kept.end(), [&](double a, double b) {
      return std::fabs(a - centre) < std::fabs(b - centre);
    });
    if (kept.size() > 56) kept.resize(56);
    in = std::move(kept);
  };
  prune(X, (C + H) / 2);
  prune(Y, (G + I) / 2);
  return {std::move(X), std::move(Y)};
}

std::optional<std::string> compute_route_variants(RouteSearchState& state, const Network& network,
                                                  const gebaeude::Items& working, const projekt::Book& model,
                                                  bool manual) {
  sync_route_spec_link(state.spec, network);
  auto ends = resolve_route_ends(state.spec, network, model);
  if (!ends) return ends.error().text;
  auto store = [&](bool set_points) {
    state.selected = 0;
    state.finding = 0;
    state.dragging = false;
    state.set_points = set_points;
    if (state.snapshot)
      state.snapshot->take(state.spec, network, working, model);
    else
      state.snapshot.emplace(state.spec, network, working, model);
  };
  if (manual) {
    if (state.snapshot && !route_inputs_changed(state, network, working, model)) {
      auto it = std::find_if(state.variants.begin(), state.variants.end(), [](const RouteVariant& v) {
        return v.name == "Manuell";
      });
      if (it == state.variants.end()) {
        state.variants.push_back({"Manuell", {}, true});
        it = state.variants.end() - 1;
      }
      state.selected = static_cast<std::size_t>(it - state.variants.begin());
      state.dragging = false;
      state.message.clear();
      state.set_points = true;
      return std::nullopt;
    }
    state.variants = {{"Manuell", {}, true}};
    state.message.clear();
    store(true);
    return std::nullopt;
  }

  const RouteSpec& spec = state.spec;
  const double C = ends->a.x, G = ends->a.y, H = ends->b.x, I = ends->b.y;
  const double e = reach(spec);
  auto [X, Y] = route_candidate_axes(spec, *ends, network, working, model);

  std::vector<Candidate> order;
  order.reserve(3 + X.size() + Y.size() + 98);
  auto candidate = [&](std::initializer_list<gebaeude::Pt> points) {
    Candidate& c = order.emplace_back();
    std::copy(points.begin(), points.end(), c.at.begin());
    c.corners = points.size();
  };
  candidate({});
  if (std::fabs(C - H) > eps && std::fabs(G - I) > eps) {
    candidate({{C, I}});
    candidate({{H, G}});
  }
  if (std::fabs(G - I) > eps)
    for (double x : X) candidate({{x, G}, {x, I}});
  if (std::fabs(C - H) > eps)
    for (double y : Y) candidate({{C, y}, {H, y}});
  for (std::size_t i = 0; i < std::min<std::size_t>(7, X.size()); ++i)
    for (std::size_t j = 0; j < std::min<std::size_t>(7, Y.size()); ++j) {
      candidate({{X[i], G}, {X[i], Y[j]}, {H, Y[j]}});
      candidate({{C, Y[j]}, {X[i], Y[j]}, {X[i], I}});
    }

  const double len = std::hypot(H - C, I - G);
  const double ux = len < eps ? 1.0 : (H - C) / len, uy = len < eps ? 0.0 : (I - G) / len;
  // Length, corners and side of a candidate follow from its points alone, so the candidates are ordered
  // first and the clash test, the expensive part, runs only on those that can still become "A" or "B".
  // Ordering all and then dropping the blocked ones keeps the order a stable sort of the free ones gives.
  const double dz = ends->z_b - ends->z_a;
  for (Candidate& c : order) {
    const double L = route_plan_length(c.points(), *ends);
    double side = 0;
    for (const gebaeude::Pt& p : c.points()) side += ux * (p.y - G) - uy * (p.x - C);
    side /= static_cast<double>(std::max<std::size_t>(c.corners, 1));
    c.length = step_length(L, dz);
    c.side = side;
  }
  std::stable_sort(order.begin(), order.end(), [&](const Candidate& a, const Candidate& b) {
    if (spec.priority == 0) {
      if (a.length != b.length) return total_less(a.length, b.length);
      return a.corners < b.corners;
    }
    if (a.corners != b.corners) return a.corners < b.corners;
    return total_less(a.length, b.length);
  });
  state.variants.clear();
  std::optional<std::size_t> first;
  // The rules on the ends hold for every candidate alike.
  if (ends_rule_message(*ends, spec, network).empty()) {
    // Every candidate's heights lie between those of its ends.
    const ClashScene scene(
        spec, network, working, model, true, std::min(ends->z_a, ends->z_b), std::max(ends->z_a, ends->z_b));
    SearchScratch scratch;
    auto free = [&](std::size_t k) {
      return free_candidate_length(order[k].points(), *ends, spec, scene, scratch).has_value();
    };
    for (std::size_t k = 0; k < order.size() && !first; ++k)
      if (free(k)) first = k;
    if (first) {
      // "B": the first free candidate on the other side of the direct line, else the first one whose side
      // lies more than twice the reach away, else simply the next free one.
      const Candidate& a = order[*first];
      std::optional<std::size_t> next, apart, opposite;
      for (std::size_t k = *first + 1; k < order.size() && !opposite; ++k) {
        const bool other_side = order[k].side * a.side < -eps;
        const bool far = std::fabs(order[k].side - a.side) > 2 * e;
        if (next && (apart || !far) && !other_side) continue;  // cannot change the pick
        if (!free(k)) continue;
        if (!next) next = k;
        if (other_side) opposite = k;
        if (far && !apart) apart = k;
      }
      const auto points = [](const Candidate& c) {
        return std::vector<gebaeude::Pt>(c.points().begin(), c.points().end());
      };
      state.variants.push_back({"A", points(a), false});
      if (const auto pick = opposite ? opposite : apart ? apart : next)
        state.variants.push_back({"B", points(order[*pick]), false});
    }
  }
  if (!first) {
    state.message = "Kein freier Weg gefunden. Die Verbindung bleibt unverändert.";
  } else {
    state.message.clear();
  }
  store(false);
  return std::nullopt;
}

std::optional<std::string> recompute_route_variants(RouteSearchState& state, const Network& network,
                                                    const gebaeude::Items& working,
                                                    const projekt::Book& model) {
  if (!state.snapshot) return std::nullopt;
  std::vector<RouteVariant> manual;
  for (const RouteVariant& v : state.variants)
    if (v.manual) manual.push_back(v);
  std::optional<std::string> selected_name;
  if (state.selected < state.variants.size() && state.variants[state.selected].manual)
    selected_name = state.variants[state.selected].name;
  if (auto failed = compute_route_variants(state, network, working, model, false)) return failed;
  for (RouteVariant& v : manual) {
    auto same = std::find_if(state.variants.begin(), state.variants.end(), [&](const RouteVariant& x) {
      return x.name == v.name;
    });
    std::size_t at;
    if (same != state.variants.end()) {
      at = static_cast<std::size_t>(same - state.variants.begin());
      *same = std::move(v);
    } else {
      at = state.variants.size();
      state.variants.push_back(std::move(v));
    }
    if (selected_name && state.variants[at].name == *selected_name) state.selected = at;
  }
  return std::nullopt;
}

bool route_inputs_changed(const RouteSearchState& state, const Network& network,
                          const gebaeude::Items& working, const projekt::Book& model) {
  if (!state.snapshot) return false;
  return !state.snapshot->matches(state.spec, network, working, model);
}

}  // namespace ortval::netze
