/*
 * Checks stored as-built receipts by deriving their content again and comparing. For each receipt,
 * check_scan_receipts tests the scan reference, bundle, transform and counts, then lets
 * check_room_records match items against the recipe's rooms, then matches the slabs, and last
 * compares the checksum. Items and slabs are each matched one by one and then counted, so neither
 * a missing nor a surplus record passes. Item keys are carried from receipt to receipt, because no
 * key may occur in two of them.
 */
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"

#include <cmath>
#include <set>
#include <tuple>

#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
using gebaeude::Item;
using gebaeude::Kind;

// Used where records and recipe disagree; the message below covers an absent receipt, a wrong
// checksum and a key already used by an earlier receipt.
constexpr const char* contradictory = "Bauteil und Messbezug sind widersprüchlich.";
constexpr const char* sealed = "Prüfsumme oder Kennung im Bestandsbeleg prüfen.";

// A NaN coordinate makes the comparison false, so a broken point is near nothing, not even itself.
bool near(const Pt& a, const Pt& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= 1e-6;
}

}  // namespace

// Rooms that are not kept and walls that are not created are looked through as well.
bool scan_findings_damaged(const std::vector<Choice>& rooms) {
  for (const Choice& c : rooms)
    for (const Shape& s : c.walls)
      for (const Cut& cut : s.cuts)
        if (decision_is_invalid(cut.picture)) return true;
  return false;
}

grundlage::Result<std::size_t> check_room_records(const Choice& c, const bestand::Room& room, std::uint64_t i,
                                                  const Transform& t, const std::vector<Recorded>& entries,
                                                  const std::string& failure) {
  // A room left out accounts for nothing. Items recorded for it anyway are noticed by the caller,
  // whose total then falls short of the item count.
  if (!c.keep) return std::size_t{0};
  auto walls = area_plan_contour(c, room, t);
  if (!walls) return std::unexpected(walls.error());
  std::size_t count = 0;
  // An entry without a cut is the wall itself; one with a cut is the opening at that position in
  // the wall's cut list.
  auto find = [&](std::uint64_t j, std::optional<std::uint64_t> k) -> const Recorded* {
    for (const Recorded& e : entries)
      if (e.room == i && e.wall == j && e.cut == k) return &e;
    return nullptr;
  };
  // The room's walls, the choice's walls and the derived axes share the index j.
  for (std::size_t j = 0; j < room.walls.size(); ++j) {
    const Shape& s = c.walls[j];
    if (!s.create) continue;
    const Recorded* wall = find(j, std::nullopt);
    if (!wall) return grundlage::fail(failure);
    const Item& w = wall->item;
    // An adopted wall always stands on its floor, so a recorded sill is a contradiction.
    // A recorded span must be finite and ascending; an entry without one has nothing to check there.
    const auto& span = wall->span;
    // The ends are computed again through the transform and get a tolerance, while thickness and
    // height must be equal exactly. A NaN in the span fails the limit comparisons and so counts as
    // unsound.
    bool sound =
        w.kind == Kind::wall && near(w.a, walls->axes[j].a) && near(w.b, walls->axes[j].b) &&
        w.thick == s.thick && w.height == c.height && w.sill == 0 &&
        (!span || (std::abs((*span)[0]) <= 1e6 && std::abs((*span)[1]) <= 1e6 && (*span)[0] < (*span)[1]));
    if (!sound) return grundlage::fail(failure);
    ++count;
    for (std::size_t k = 0; k < s.cuts.size(); ++k) {
      const Cut& cut = s.cuts[k];
      // This stands before the label test so that the source of an open gap is checked too.
      if (cut.source && *cut.source >= room.walls[j].gaps.size()) return grundlage::fail(failure);
      // Other labels produce no item, so none is looked up or counted. A room with four created
      // walls, one door and one open gap accounts for 5.
      if (cut.label != GapLabel::window && cut.label != GapLabel::door) continue;
      const Recorded* e = find(j, k);
      if (!e) return grundlage::fail(failure);
      // The segment is cut from the wall of the newly derived contour, not from the recorded wall,
      // so a shifted opening shows up.
      PlanSegment seg = opening_segment(cut, walls->room.walls[j], t, s.thick);
      const Item& o = e->item;
      // The opening must also name the recorded wall as its host; lying in the right place is not
      // enough.
      bool fits = o.kind == (cut.label == GapLabel::door ? Kind::door : Kind::window) && near(o.a, seg.a) &&
                  near(o.b, seg.b) && o.thick == s.thick && o.height == cut.height && o.sill == cut.sill &&
                  o.host == w.id;
      if (!fits) return grundlage::fail(failure);
      ++count;
    }
  }
  return count;
}

// Point k is compared with wall k, so the same outline begun at another corner counts as
// different.
bool plate_outline_differs(const std::vector<Pt>& ring, const std::vector<bestand::Wall>& walls,
                           const Transform& transform) {
  if (ring.size() != walls.size()) return true;
  for (std::size_t k = 0; k < ring.size(); ++k)
    if (!near(ring[k], place_scan_point(transform, walls[k].a[0], walls[k].a[1]))) return true;
  return false;
}

grundlage::Result<void> check_scan_receipts(const Stock& receipts, const aufnahme::Media& directory) {
  if (receipts.size() > max_receipts) return grundlage::fail("Zu viele Bestandsbelege in diesem Projekt.");
  std::set<std::string> earlier_keys;
  for (const auto& receipt : receipts) {
    if (!receipt) return grundlage::fail(sealed);
    const Snapshot& s = receipt->snapshot;
    const Bundle& b = s.basis;
    const Recipe& r = s.recipe;
    if (auto ok = check_scan_original_present(b.scan, directory); !ok) return ok;
    if (auto ok = check_scan_bundle(b); !ok) return std::unexpected(ok.error());
    if (auto ok = check_transform_limits(r.transform); !ok) return ok;
    // Equal room counts are needed by the loops below, which use one index for the recipe's and
    // the bundle's rooms.
    if (s.level.empty() || s.items.empty() || s.items.size() > 5000 || s.plates.size() > 24 ||
        r.rooms.size() != b.rooms.size())
      return grundlage::fail(contradictory);
    if (scan_findings_damaged(r.rooms)) return grundlage::fail("Der gespeicherte Bildbefund ist beschädigt.");
    std::set<std::string> keys;
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::optional<std::uint64_t>>> places;
    for (const Recorded& e : s.items)
      if (!keys.insert(e.key).second || !places.emplace(e.room, e.wall, e.cut).second)
        return grundlage::fail(contradictory);
    std::size_t accounted = 0;
    for (std::size_t i = 0; i < r.rooms.size(); ++i) {
      auto n = check_room_records(r.rooms[i], b.rooms[i], i, r.transform, s.items, contradictory);
      if (!n) return std::unexpected(n.error());
      accounted += *n;
    }
    // Each accounted place found its own entry, so equal numbers mean no entry is left over. Five
    // recorded items with four accounted for are refused.
    if (accounted != s.items.size()) return grundlage::fail(contradictory);
    std::vector<Item> items;
    for (const Recorded& e : s.items) items.push_back(e.item);
    if (auto ok = kern::check_storey_items(items); !ok) return ok;
    std::set<std::pair<std::uint64_t, bool>> sides;
    std::size_t asked = 0;
    // Counts the slabs the recipe asks for, at most two for each kept room.
    for (const Choice& c : r.rooms)
      if (c.keep) asked += (c.slab ? 1 : 0) + (c.ceiling ? 1 : 0);
    for (const auto& [room, ceiling, body] : s.plates) {
      if (auto ok = baukoerper::check_building_body(body); !ok) return ok;
      // The room number is tested here, before it indexes the recipe and the bundle below.
      if (!sides.emplace(room, ceiling).second || body.kind != baukoerper::BodyKind::slab ||
          room >= r.rooms.size())
        return grundlage::fail(contradictory);
      const Choice& c = r.rooms[room];
      if (!c.keep || !(ceiling ? c.ceiling : c.slab)) return grundlage::fail(contradictory);
      auto derived = validate_scan_room_contour(c, b.rooms[room], r.transform);
      if (!derived) return std::unexpected(derived.error());
      if (plate_outline_differs(body.ring, derived->walls, r.transform))
        return grundlage::fail(contradictory);
      // A floor slab is expected at 0, a ceiling at room height plus its thickness: 2.5 and 0.18
      // give 2.68. The negated comparison also refuses a NaN height.
      const double top = ceiling ? c.height + c.upper : 0.0;
      if (body.depth != (ceiling ? c.upper : c.lower) || !(std::abs(body.z - top) <= 1e-6))
        return grundlage::fail(contradictory);
    }
    // The slabs seen are distinct and each was asked for, so an equal count proves that none is
    // missing.
    if (s.plates.size() != asked) return grundlage::fail(contradictory);
    auto sum = snapshot_sum(s);
    if (!sum) return std::unexpected(sum.error());
    if (*sum != receipt->sum) return grundlage::fail(sealed);
    for (const Recorded& e : s.items)
      if (earlier_keys.contains(e.key)) return grundlage::fail(sealed);
    // Added only after the comparison above, or the receipt would collide with its own keys.
    earlier_keys.insert(keys.begin(), keys.end());
  }
  return {};
}

}  // namespace ortval::laserscan::modell
