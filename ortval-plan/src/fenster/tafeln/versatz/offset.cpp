/*
 * Turns an offset request and its source item into parallel copies and decides whether the plan
 * can take them. Requests hold millimetres, items metres; the geometry is worked out in a frame of
 * the source's direction and a normal on the chosen side. offset_copies builds the copies, tests
 * them against the list and returns a new list or the first refusal, leaving the editor state as
 * it was.
 */
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::versatz {

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

struct Frame {
  Pt u, n;
  double length{};
};

// Y points down, so for a source along +x, u = (1, 0), the right-hand normal is (0, 1); the left
// side flips the sign. The source needs a length, since u is divided by it.
Frame frame_of(const OffsetRequest& r, const Item& s) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double len = std::hypot(dx, dy);
  const Pt u{dx / len, dy / len};
  const double side = r.right ? 1.0 : -1.0;
  return {u, {side * -u.y, side * u.x}, len};
}

double along(const Item& copy, Pt u, Pt p) {
  return (p.x - copy.a.x) * u.x + (p.y - copy.a.y) * u.y;
}
// Signed distance from the copy's axis, negative on the right: for u = (1, 0) a point 1 m to the
// right gives -1.
double across(const Item& copy, Pt u, Pt p) {
  return (p.x - copy.a.x) * u.y - (p.y - copy.a.y) * u.x;
}

// Lines have no faces to measure between, so as_lines overrides clear.
bool walls_with_clear(const OffsetRequest& r) {
  return r.clear && !r.as_lines;
}

}  // namespace

// With clear set, half of each wall is added to get from faces to axes: 1000 mm between a 0.365 m
// source and 240 mm copies gives 1 + 0.605 / 2 = 1.3025 m.
double first_axis_distance(const OffsetRequest& r, const Item& s) {
  double d = r.distance / 1000.0;
  if (walls_with_clear(r)) d += (s.thick + r.thickness / 1000.0) / 2;
  return d;
}

std::vector<Item> make_offset_copies(const OffsetRequest& r, const Item& s) {
  const Frame f = frame_of(r, s);
  const double d0 = first_axis_distance(r, s);
  // Between two copies both halves have the new thickness, so the source's own thickness plays no
  // part: 1000 mm clear with 240 mm walls steps by 1.24 m.
  const double step = r.distance / 1000.0 + (walls_with_clear(r) ? r.thickness / 1000.0 : 0.0);
  std::vector<Item> out;
  const std::uint32_t count = std::min(r.count, max_offset_copies);
  for (std::uint32_t i = 0; i < count; ++i) {
    const double d = d0 + step * i;
    // Fields not set below, such as a wall copy's height, carry over from the source.
    Item c = s;
    c.a = {s.a.x + f.n.x * d, s.a.y + f.n.y * d};
    c.b = {s.b.x + f.n.x * d, s.b.y + f.n.y * d};
    c.id = 0;
    if (r.as_lines) {
      c.kind = Kind::line;
      c.thick = c.height = c.sill = 0;
    } else {
      c.thick = r.thickness / 1000.0;
    }
    out.push_back(c);
  }
  return out;
}

grundlage::Result<app::Items> offset_copies(const OffsetRequest& r, const app::EditorState& state) {
  const app::Items& items = state.document.items;
  auto src = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == r.source; });
  if (src == items.end() || (src->kind != Kind::wall && src->kind != Kind::line))
    return grundlage::fail("Bitte Wand oder Linie auswählen.");
  if (r.distance == 0 || r.count < 1 || r.count > max_offset_copies ||
      !(r.as_lines || (src->kind == Kind::wall && r.thickness != 0)))
    return grundlage::fail("Maße und Anzahl prüfen.");
  const Item source = *src;
  const Frame f = frame_of(r, source);
  const double step = r.distance / 1000.0 + (r.clear ? r.thickness / 1000.0 : 0.0);
  const auto copies = make_offset_copies(r, source);
  const std::size_t n = copies.size();
  const bool wall = n > 0 && copies[0].kind == Kind::wall;
  // An item blocks a copy when it is parallel, has both ends within the limit of the axis and
  // shares some length with it. The tolerances let walls touch: two 0.24 m walls with axes 0.24 m
  // apart pass. The source is in the list too and can block copies of its own kind.
  auto overlaps = [&](const Item& c, const Item& x) {
    const double pa = along(c, f.u, x.a), pb = along(c, f.u, x.b);
    const double limit = wall ? (x.thick + c.thick) / 2 - 1e-8 : 1e-7;
    const bool near_axis = std::abs(across(c, f.u, x.a)) < limit && std::abs(across(c, f.u, x.b)) < limit;
    const double cross = (x.b.x - x.a.x) * f.u.y - (x.b.y - x.a.y) * f.u.x;
    return near_axis && std::abs(cross) < 1e-7 && std::max(pa, pb) > 1e-7 &&
           f.length - 1e-7 > std::min(pa, pb);
  };
  // Compares the opening's extent with the copy's strip, lengthened at each end by half of both
  // thicknesses. Unlike in overlaps, an opening that crosses the strip counts even with both ends
  // outside it.
  auto meets_opening = [&](const Item& c, const Item& p) {
    const double reach = (p.thick + c.thick) / 2;
    const double pa = along(c, f.u, p.a), pb = along(c, f.u, p.b);
    if (std::max(pa, pb) < -reach || std::min(pa, pb) > f.length + reach) return false;
    const double sa = across(c, f.u, p.a), sb = across(c, f.u, p.b);
    return std::max(sa, sb) > -c.thick / 2 && std::min(sa, sb) < c.thick / 2;
  };

  // Every item is measured against the source's axis once; only the copies whose axis offset lies near its
  // ends are asked exactly. So each copy finds the same first item as a scan of the whole list per copy.
  std::vector<std::pair<double, std::uint32_t>> offsets;
  // Copies on the right have negative offsets that fall as k grows, so the list must be sorted for
  // the binary search.
  for (std::uint32_t k = 0; k < n; ++k) offsets.emplace_back(across(source, f.u, copies[k].a), k);
  std::sort(offsets.begin(), offsets.end());
  auto copies_between = [&](double lo, double hi, auto&& visit) {
    auto it = std::lower_bound(offsets.begin(), offsets.end(), std::pair{lo, std::uint32_t(0)});
    for (; it != offsets.end() && it->first < hi; ++it) visit(it->second);
  };
  constexpr std::uint32_t none = 0xffffffffu;
  constexpr double margin = 1e-6;
  std::vector<std::uint32_t> overlap_at(n, none), opening_at(n, none);
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const Item& x = items[i];
    const double as = across(source, f.u, x.a), bs = across(source, f.u, x.b);
    if (n > 0 && x.kind == copies[0].kind) {
      const double limit = wall ? (x.thick + copies[0].thick) / 2 : 1e-7;
      // Both ends must lie within the limit, so the range runs from the larger offset minus the
      // limit to the smaller one plus it. For an item crossing at a steep angle it is empty. The
      // margin absorbs rounding; overlaps decides.
      copies_between(
          std::max(as, bs) - limit - margin, std::min(as, bs) + limit + margin, [&](std::uint32_t k) {
            // Items come in list order, so keeping the first hit fixes which one the message
            // names.
            if (overlap_at[k] == none && overlaps(copies[k], x)) overlap_at[k] = i;
          });
    }
    if (wall && (x.kind == Kind::door || x.kind == Kind::window)) {
      const double half = copies[0].thick / 2;
      copies_between(
          std::min(as, bs) - half - margin, std::max(as, bs) + half + margin, [&](std::uint32_t k) {
            if (opening_at[k] == none && meets_opening(copies[k], x)) opening_at[k] = i;
          });
    }
  }

  std::vector<kern::Op> ops;
  for (std::size_t k = 1; k <= n; ++k) {
    const Item& c = copies[k - 1];
    // Copy 1 has no copy before it. Walls of 240 mm at a 200 mm step are refused here at copy 2;
    // at 240 mm they only touch and pass.
    if (wall && k >= 2 && c.thick - 1e-8 > step)
      return grundlage::fail("Die Wandkopien würden sich überlagern.");
    if (overlap_at[k - 1] != none) {
      const Item& x = items[overlap_at[k - 1]];
      return grundlage::fail("Kopie " + std::to_string(k) + " überlagert " +
                             std::string(gebaeude::kind_word(x.kind)) + " " + std::to_string(x.id) +
                             ". Abstand oder Seite ändern.");
    }
    if (wall && opening_at[k - 1] != none) {
      const Item& p = items[opening_at[k - 1]];
      return grundlage::fail("Kopie " + std::to_string(k) + " trifft auf " +
                             std::string(gebaeude::kind_word(p.kind)) + " " + std::to_string(p.id) +
                             ". Lage prüfen.");
    }
    ops.emplace_back(kern::AddOp{c});
  }
  auto applied =
      kern::apply_item_ops(items, ops, gebaeude::highest_item_id(state.document.model.house, items));
  if (!applied) return std::unexpected(applied.error());
  return app::validate_object_list(state, std::move(*applied));
}

std::string total_length_text(const OffsetRequest& r, const Item& s) {
  return "Gesamtlänge   " + grundlage::text::measure_text(r.count * std::hypot(s.b.x - s.a.x, s.b.y - s.a.y),
                                                          grundlage::text::Unit::m);
}

std::string first_axis_text(const OffsetRequest& r, const Item& s) {
  double mm = r.distance;
  if (walls_with_clear(r)) mm += (r.thickness / 1000.0 + s.thick) / 2 * 1000;
  return "Erste Achse   " + grundlage::text::shortest_comma(mm) + " mm";
}

// True on the side where frame_of puts the copies when right is set; a point exactly on the
// source's line gives false.
bool click_on_right(const Item& s, Pt p) {
  // Y points down on the plan, so the right-hand side of travel has the positive cross product.
  return (s.b.x - s.a.x) * (p.y - s.a.y) - (s.b.y - s.a.y) * (p.x - s.a.x) > 0;
}

}  // namespace ortval::versatz
