/*
 * Derives a stair of two flights and a landing from a few parameters and keeps its opening in the
 * upper slab in step with it. build_turn_body checks the values, takes the levels from the host
 * and base bodies, then lays out treads, rails and walking line in a local frame, which Frame
 * turns into plan coordinates. place_turn and remove_turn edit the stored stairs and slab cuts;
 * the link between the two is the stair's host and cut id. The stored cut and the derived opening
 * both come from turn_opening, so they agree as long as the stair is placed again after a change.
 */
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::baukoerper {
namespace {

// Both bounds count as inside. A NaN fails the comparisons, so check_turn refuses it as well.
bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// The stair's local frame: a along the first flight, c across towards the second flight.
struct Frame {
  // Unit vector d runs up the first flight and n is d turned by a quarter; s is 1 or -1 and
  // mirrors the second flight to the other side.
  Pt pivot, d, n;
  double s;
  Pt at(double a, double c) const {
    return {pivot.x + a * d.x + c * s * n.x, pivot.y + a * d.y + c * s * n.y};
  }
  // Turning and mirroring can swap the corners, hence the min and max. With the pivot at 0,
  // direction 2 and right set, box(0, 1, 0, 2) gives (-1, -2) to (0, 0). The result is exact only
  // because d lies along an axis.
  std::pair<Pt, Pt> box(double a0, double a1, double c0, double c1) const {
    const Pt p = at(a0, c0), q = at(a1, c1);
    return {{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
  }
};

Frame frame_of(const Turn& t) {
  static constexpr Pt dirs[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // The mask keeps the index inside the table even for a stair that has not passed check_turn,
  // since turn_opening can be called without it.
  const Pt d = dirs[t.direction & 3];
  return {t.pivot, d, {-d.y, d.x}, t.right ? 1.0 : -1.0};
}

// A host must be a slab; a base may be anything but a roof. The pointer refers into the given
// vector and is null when nothing matches.
const Body* find_body(const std::vector<Body>& bodies, const std::string& id, bool slab_only) {
  for (const Body& b : bodies)
    if (b.id == id && (slab_only ? b.kind == BodyKind::slab : b.kind != BodyKind::roof)) return &b;
  return nullptr;
}

}  // namespace

grundlage::Result<void> check_turn(const Turn& t) {
  const std::uint64_t count = t.count, first = t.first;
  // count >= 6 is tested before count - 3 is formed, so the unsigned subtraction cannot wrap. Each
  // flight then has at least three risers.
  const bool ok = t.direction <= 3 && count >= 6 && count <= 60 && first >= 3 && first <= count - 3 &&
                  in(t.width, 0.4, 3.0) && in(t.going, 0.11, 0.6) && in(t.landing, t.width, 4.0) &&
                  in(t.gap, 0, 2.0) && in(t.head, 0.5, 4.0) && in(t.guard.height, 0.3, 2.0) &&
                  in(t.start_z, -500, 2000) && std::abs(t.pivot.x) <= 100000 && std::abs(t.pivot.y) <= 100000;
  if (!ok)
    return grundlage::fail(
        "Maße prüfen. Beide Läufe brauchen mindestens drei Steigungen und das Podest mindestens die "
        "Laufbreite.");
  return {};
}

Cut turn_opening(const Turn& t) {
  const Frame f = frame_of(t);
  const double W = t.width, w = W / 2, g = t.going, L = t.landing, G = t.gap;
  // A flight has one tread less than risers, because its last riser ends on the landing or on the
  // upper slab. With 18 risers, 9 in the first flight and 0.265 m going, both runs are 8 * 0.265 =
  // 2.12 m.
  const double R1 = double(t.first - 1) * g, R2 = double(t.count - t.first - 1) * g;
  const auto [lo, hi] = t.form == TurnForm::L ? f.box(-R1 - 0.05, L + 0.05, -w - 0.05, w + R2)
                                              : f.box(-R2, L + 0.05, -w - 0.05, 1.5 * W + G + 0.05);
  return Cut{t.cut, lo, hi};
}

void push_rail_run(std::vector<Rail>& rails, double height, Pt start, Pt end, double start_z, double end_z) {
  const double length = std::hypot(end.x - start.x, end.y - start.y);
  // The negated test drops a NaN length together with runs too short to draw.
  if (!(length >= 1e-6)) return;
  rails.push_back({start, end, start_z + height, end_z + height});
  // Rounding the length up keeps the post spacing within 1 m: 2.12 m gives 3 intervals and 4 posts
  // about 0.71 m apart.
  const std::size_t k = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(length)), 1);
  for (std::size_t j = 0; j <= k; ++j) {
    const double t = double(j) / double(k);
    const Pt p{start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)};
    const double z = start_z + t * (end_z - start_z);
    // Runs that meet at a corner share one post. The match is exact, and the earlier post keeps
    // its heights, so the order of the runs matters.
    const bool there = std::any_of(rails.begin(), rails.end(), [&](const Rail& r) {
      return r.start.x == p.x && r.start.y == p.y && r.end.x == p.x && r.end.y == p.y;
    });
    if (!there) rails.push_back({p, p, z, z + height});
  }
}

grundlage::Result<TurnBody> build_turn_body(const Turn& t, const std::vector<Body>& bodies,
                                            const projekt::Book& model) {
  if (auto ok = check_turn(t); !ok) return std::unexpected(ok.error());
  const Body* host = find_body(bodies, t.host, true);
  if (!host) return grundlage::fail("Die obere freie Platte fehlt.");
  TurnBody out;
  out.top = gebaeude::body_top_elevation(*host, model);
  // With a base body its top is the lower level and start_z is ignored.
  if (!t.base) {
    out.bottom = t.start_z;
  } else {
    const Body* base = find_body(bodies, *t.base, false);
    if (!base) return grundlage::fail("Die untere Platte fehlt.");
    out.bottom = gebaeude::body_top_elevation(*base, model);
  }
  const double span = out.top - out.bottom;
  // This also refuses a base that lies above the host, as the span is then negative.
  if (!in(span, 0.5, 12))
    return grundlage::fail("Die Austrittsplatte muss 0,50 bis 12 m über dem Antritt liegen.");
  out.rise = span / double(t.count);
  const Frame f = frame_of(t);
  const bool L_form = t.form == TurnForm::L;
  const double W = t.width, w = W / 2, g = t.going, L = t.landing, G = t.gap, b = out.bottom, r = out.rise;
  // T1 and T2 count the treads of the flights without the landing. For a span of 3.06 m and 18
  // risers the rise is 0.17 m; with first = 9 the landing lies at 1.53 m and the last tread at
  // 2.89 m, one rise below the slab.
  const std::size_t first = t.first, T1 = first - 1, T2 = t.count - first - 1;
  const double R1 = double(T1) * g, R2 = double(T2) * g;
  auto tread = [&](double a0, double a1, double c0, double c1, double z, bool landing) {
    const auto [lo, hi] = f.box(a0, a1, c0, c1);
    out.treads.push_back({lo, hi, z, landing});
  };
  for (std::size_t i = 0; i < T1; ++i)
    tread(-R1 + double(i) * g, -R1 + double(i + 1) * g, -w, w, b + double(i + 1) * r, false);
  const double landing_z = b + double(first) * r;
  // In the U form the landing reaches across both flights and the gap; in the L form it is as wide
  // as the first flight.
  tread(0, L, -w, L_form ? w : 1.5 * W + G, landing_z, true);
  for (std::size_t j = 0; j < T2; ++j) {
    const double z = b + double(first + 1 + j) * r;
    // The L flight leaves sideways along c at the far end of the landing; the U flight runs back
    // along -a beyond the gap.
    if (L_form)
      tread(L - W, L, w + double(j) * g, w + double(j + 1) * g, z, false);
    else
      tread(-double(j + 1) * g, -double(j) * g, w + G, 1.5 * W + G, z, false);
  }
  if (t.guard.enabled) {
    const double h = t.guard.height;
    auto run = [&](double a0, double c0, double a1, double c1, double z0, double z1) {
      push_rail_run(out.rails, h, f.at(a0, c0), f.at(a1, c1), z0, z1);
    };
    const double up0 = b + r, up1 = landing_z, second0 = b + double(first + 1) * r;
    const double outer = 1.5 * W + G;
    run(-R1, -w, 0, -w, up0, up1);
    if (L_form)
      run(L - W, w, L - W, w + R2, second0, out.top);
    else
      run(0, w + G, -R2, w + G, second0, out.top);
    run(-R1, w, 0, w, up0, up1);
    if (L_form)
      run(L, w, L, w + R2, second0, out.top);
    else
      run(0, outer, -R2, outer, second0, out.top);
    run(0, -w, L, -w, landing_z, landing_z);
    run(L, -w, L, L_form ? w : outer, landing_z, landing_z);
    if (!L_form) run(L, outer, 0, outer, landing_z, landing_z);
  }
  out.opening = turn_opening(t);
  // The walking line follows the middle of each flight and turns on the landing half a width
  // before its far edge.
  out.foot = f.at(-R1, 0);
  out.landing_in = f.at(L - w, 0);
  out.landing_out = L_form ? f.at(L - w, w) : f.at(L - w, W + G);
  out.exit = L_form ? f.at(L - w, w + R2) : f.at(-R2, W + G);
  return out;
}

void remove_turn(Volumes& v, std::string_view id) {
  auto it = std::find_if(v.turns.begin(), v.turns.end(), [&](const Turn& t) { return t.id == id; });
  if (it == v.turns.end()) return;
  // The copy is needed because the erase destroys the element whose host and cut ids are used
  // afterwards.
  const Turn gone = *it;
  v.turns.erase(it);
  for (Body& b : v.bodies)
    if (b.id == gone.host) {
      std::erase_if(b.cuts, [&](const Cut& c) { return c.id == gone.cut; });
      break;
    }
}

grundlage::Result<Volumes> place_turn(const Volumes& volumes, const Turn& turn) {
  if (auto ok = check_turn(turn); !ok) return std::unexpected(ok.error());
  Volumes copy = volumes;
  // Removing first also clears the old opening when the stair moves to another slab. All edits go
  // to the copy, so a refusal leaves the input as it was.
  remove_turn(copy, turn.id);
  auto host = std::find_if(copy.bodies.begin(), copy.bodies.end(), [&](const Body& b) {
    return b.id == turn.host && b.kind == BodyKind::slab;
  });
  if (host == copy.bodies.end()) return grundlage::fail("Eine obere Platte wählen.");
  host->cuts.push_back(turn_opening(turn));
  copy.turns.push_back(turn);
  return copy;
}

Turn new_turn(const Body& host) {
  Turn t;
  t.id = new_body_id();
  t.cut = new_body_id();
  t.guard.id = new_body_id();
  t.host = host.id;
  t.form = TurnForm::U;
  t.start_z = 0;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Pt p : host.ring) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // The offset brings the default stair roughly over the middle of the slab's bounding box: its
  // treads reach from -1.57 to 1.70 m in x and from -1.25 to 0.93 m in y around it. An empty ring
  // would turn the infinities into NaN, so it uses the origin instead.
  t.pivot = host.ring.empty() ? Pt{0.55, -0.75} : Pt{(x0 + x1) / 2 + 0.55, (y0 + y1) / 2 - 0.75};
  t.direction = 0;
  t.right = true;
  t.width = 1.0;
  t.count = 18;
  t.first = 9;
  t.going = 0.265;
  t.landing = 1.15;
  t.gap = 0.18;
  t.head = 2.1;
  t.guard.height = 1.0;
  t.guard.enabled = true;
  return t;
}

}  // namespace ortval::baukoerper
