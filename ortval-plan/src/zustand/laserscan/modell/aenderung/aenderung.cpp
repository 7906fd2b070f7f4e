/*
 * Turns chosen rooms of a scan into walls, openings and plates on a copy of the project, and later
 * commits that copy. The basis recorded at review time is compared with the project both when the
 * preview is computed and when it is committed. The commit also compares the recipe and scan
 * bundle with those in the receipt, so an outdated preview is refused. Existing items must come
 * through unchanged, with the new ones behind them in the order they were recorded.
 */
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/stapel/objekte/objekte.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
using gebaeude::Item;
using gebaeude::Kind;

constexpr const char* no_id = "Keine weitere Objektkennung frei.";
constexpr const char* changed_basis =
    "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.";

// Covers the working items and every stored storey, because a new id must be free in all of them.
std::uint32_t largest_item_id(const projekt::Book& model, const app::Items& working) {
  std::uint32_t largest = 0;
  for (const Item& it : working) largest = std::max(largest, it.id);
  if (model.house)
    for (const auto& level : model.house->levels)
      for (const Item& it : level.plan->items) largest = std::max(largest, it.id);
  return largest;
}

}  // namespace

// Gives, per recorded wall, where its inner face starts and ends, measured from the wall's start.
// Openings are left out; a wall without layer extents is missing from the result, which the caller
// must handle.
std::map<std::uint32_t, std::array<double, 2>> inner_face_spans(const app::Items& items,
                                                                const projekt::Book& model,
                                                                const std::vector<Recorded>& entries) {
  std::set<std::uint32_t> walls;
  for (const Recorded& e : entries)
    if (!e.cut) walls.insert(e.item.id);
  std::map<std::uint32_t, std::array<double, 2>> spans;
  // The inner face is the last layer boundary, its extents measured from each end along the wall.
  schichten::wall_layer_faces(
      items, model, [&](const Item& wall, const std::vector<std::array<double, 2>>& extents) {
        if (!walls.contains(wall.id) || extents.empty()) return;
        const double length = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
        // The second extent counts from the far end, so it is added to the length: a 4 m wall with
        // extents 0.2 and -0.2 gets the span 0.2 to 3.8.
        spans[wall.id] = {extents.back()[0], length + extents.back()[1]};
      });
  return spans;
}

ReviewedBasis review_basis(const app::Document& state, const Bundle& bundle) {
  return {state.items, active_storey_token(state.model), bundle.scan};
}

// Also refuses a workspace without a bundle. Callers dereference w.bundle after this check and
// rely on it.
grundlage::Result<void> adoption_basis_current(const AdoptionWorkspace& w, const app::Document& state) {
  if (!w.bundle || !(w.basis.items == state.items) || w.basis.level != active_storey_token(state.model) ||
      !same_scan(w.basis.scan, w.bundle->scan))
    return grundlage::fail(changed_basis);
  return {};
}

// Position matters: the same items in another order count as different.
bool recorded_items_equal(std::span<const Item> items, const std::vector<Recorded>& entries) {
  if (items.size() != entries.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!(items[i] == entries[i].item)) return false;
  return true;
}

// Works in three stages: collect the new items and plates from the recipe, merge them into copies
// and let dependent parts follow, then check the result and build the receipt. The document passed
// in stays unchanged, and any failure drops the whole attempt.
grundlage::Result<PendingAdoption> apply_scan_model_changes(const AdoptionWorkspace& w,
                                                            const app::Document& state) {
  if (auto ok = adoption_basis_current(w, state); !ok) return std::unexpected(ok.error());
  const Bundle& bundle = *w.bundle;
  const projekt::Book& model = state.model;
  // Held in 64 bits so that the id after 4294967295 does not wrap to 0; take_id sees the excess
  // and returns none.
  std::uint64_t next = std::uint64_t{largest_item_id(model, state.items)} + 1;
  const Transform& t = w.recipe.transform;
  if (auto ok = check_transform_limits(t); !ok) return std::unexpected(ok.error());
  const double elevation = active_elevation(model);

  PendingAdoption out;
  std::vector<Recorded> entries;
  std::vector<PlateEntry> plates;
  auto take_id = [&]() -> std::optional<std::uint32_t> {
    if (next > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(next++);
  };
  const std::size_t rooms = std::min(bundle.rooms.size(), w.recipe.rooms.size());
  for (std::size_t i = 0; i < rooms; ++i) {
    const Choice& c = w.recipe.rooms[i];
    if (!c.keep) continue;
    const bestand::Room& r = bundle.rooms[i];
    // Stops the same room from being adopted twice into this storey, which would stack identical
    // walls.
    if (scan_room_already_adopted(model.stock, bundle, i, model))
      return grundlage::fail(c.name +
                             " wurde aus dieser Punktfolge in diesem Geschoss schon übernommen. "
                             "Im Bestand prüfen.");
    if (auto ok = check_room_choice(c, r, t.z, elevation); !ok) return std::unexpected(ok.error());
    auto walls = area_plan_contour(c, r, t);
    if (!walls) return std::unexpected(walls.error());
    for (std::size_t j = 0; j < r.walls.size(); ++j) {
      const Shape& s = c.walls[j];
      // A wall that is not created takes its cuts with it, since an opening needs the wall's id as
      // host.
      if (!s.create) continue;
      // Counts walls that depart from the measurement, by a shifted axis or another height. The
      // measured height is rounded first, so rounding alone is not a change.
      if (!(s.offset == Pt{0, 0}) || c.height != round_mm(r.height)) ++out.changed;
      auto id = take_id();
      if (!id) return grundlage::fail(no_id);
      // The fields are positional: after the height come sill 0, the id and host 0, as a wall has
      // no host.
      Item wall{walls->axes[j].a, walls->axes[j].b, s.thick, c.height, 0, *id, 0, Kind::wall, false};
      // The wall is recorded ahead of its openings and without a cut index, which is how later
      // steps tell the two apart.
      entries.push_back(Recorded{i, j, std::nullopt, wall, {}, std::nullopt});
      const bestand::Wall& face = walls->room.walls[j];
      for (std::size_t k = 0; k < s.cuts.size(); ++k) {
        const Cut& cut = s.cuts[k];
        // Blocked and open gaps are only counted for the preview. Just windows and doors become
        // items.
        if (cut.label == GapLabel::blocked) ++out.blocked;
        if (cut.label == GapLabel::open) ++out.open;
        if (cut.label != GapLabel::window && cut.label != GapLabel::door) continue;
        auto cut_id = take_id();
        if (!cut_id) return grundlage::fail(no_id);
        PlanSegment seg = opening_segment(cut, face, t, s.thick);
        Item opening{seg.a,
                     seg.b,
                     s.thick,
                     cut.height,
                     cut.sill,
                     *cut_id,
                     *id,
                     cut.label == GapLabel::door ? Kind::door : Kind::window,
                     false};
        // True when the cut still equals its measured gap. Start and width are scaled by the
        // transform, heights are not: at scale 1.01 a gap from 1 to 2 m must have start 1.01 and
        // width 1.01, while head 2.1 and sill 0.9 give height 1.2. A cut without a source gap
        // counts as changed.
        bool repeats = false;
        if (cut.source && *cut.source < r.walls[j].gaps.size()) {
          const bestand::Opening& o = r.walls[j].gaps[*cut.source];
          repeats = cut.start == round_mm(t.scale * o.start) &&
                    cut.width == round_mm(t.scale * (o.end - o.start)) &&
                    cut.height == round_mm(o.head - o.sill) && cut.sill == round_mm(o.sill);
        }
        if (!repeats) ++out.changed;
        entries.push_back(Recorded{i, j, k, opening, {}, std::nullopt});
      }
    }
    // First pass is the floor plate, second the ceiling; each is made only if the recipe asks for
    // it.
    for (bool ceiling : {false, true}) {
      if (!(ceiling ? c.ceiling : c.slab)) continue;
      // The outline takes the start point of each wall of the contour's room, so every corner
      // appears once.
      std::vector<Pt> ring;
      for (const bestand::Wall& wall : walls->room.walls)
        ring.push_back(place_scan_point(t, wall.a[0], wall.a[1]));
      baukoerper::Body body = baukoerper::new_body(baukoerper::BodyKind::slab, std::move(ring), model);
      body.label = std::string(ceiling ? "Decke" : "Boden") + " · " +
                   std::string(grundlage::text::trim_white_space(c.name));
      // With height 2.5 and upper 0.2 the ceiling gets z 2.7 and depth 0.2, so its thickness lies
      // above the room height. The floor starts at 0 with its own thickness.
      body.z = ceiling ? c.height + c.upper : 0.0;
      body.depth = ceiling ? c.upper : c.lower;
      if (auto ok = baukoerper::check_building_body(body); !ok) return std::unexpected(ok.error());
      plates.emplace_back(i, ceiling, std::move(body));
    }
  }
  // Plates alone are not enough; at least one wall must have been recorded.
  if (entries.empty()) return grundlage::fail("Mindestens einen neuen Bereich zur Übernahme wählen.");

  app::Items items = state.items;
  // Appending behind the existing items keeps their positions, which the comparison further down
  // depends on.
  for (const Recorded& e : entries) items.push_back(e.item);
  projekt::Book copy = model;
  app::refresh_derived_parts(copy, items);
  for (const auto& plate : plates) copy.volumes.bodies.push_back(std::get<2>(plate));
  // Bindings compare the old and new state and may adjust items, which is why existing geometry is
  // compared only afterwards.
  if (auto ok = bindungen::propagate_dimension_bindings(state.items, model, items, copy); !ok)
    return std::unexpected(ok.error());
  // A project with a house is validated across its storeys together with the working items;
  // without one, the item list is checked alone.
  if (copy.house) {
    if (auto ok = gebaeude::validate_house(*copy.house, items); !ok) return std::unexpected(ok.error());
  } else if (auto ok = kern::check_storey_items(items); !ok) {
    return std::unexpected(ok.error());
  }
  // With 10 old items and 3 recorded ones, the first 10 must equal the old list and the remaining
  // 3 the records. Any item moved, added or dropped by the steps above ends the adoption.
  const std::size_t old = state.items.size();
  if (items.size() < old || !std::equal(state.items.begin(), state.items.end(), items.begin()) ||
      !recorded_items_equal(std::span<const Item>(items).subspan(old), entries))
    return grundlage::fail("Bestehende Geometrie würde sich ändern. Die Bindungen prüfen.");
  // Tokens are assigned once the items are final. The links and the keys of the records read them,
  // so both come after this call.
  app::update_identity_tokens(state.items, model, items, copy);
  stapel::resolve_local_object(copy.references.links, copy.identities);
  for (Recorded& e : entries) e.key = item_identity_token(copy, e.item.id);
  if (auto ok = baukoerper::check_volumes(copy.volumes); !ok) return std::unexpected(ok.error());
  if (auto ok = baukoerper::resolve_building_bodies(copy.volumes, copy); !ok)
    return std::unexpected(ok.error());
  // Measured on the merged copy, because the new walls must already meet their neighbours there.
  const auto spans = inner_face_spans(items, copy, entries);
  for (Recorded& e : entries) {
    if (e.cut) continue;
    auto span = spans.find(e.item.id);
    // Refuses a face that is missing, empty or reversed: a 0.4 m wall losing 0.2 m at each end
    // would run from 0.2 to 0.2.
    if (span == spans.end() || !(span->second[0] < span->second[1]))
      return grundlage::fail("Innenfläche an der Ecke zu kurz. Wandstärken prüfen.");
    e.span = span->second;
  }
  // Keeps the bundle and recipe next to the results, so the commit can tell whether either has
  // changed since the preview. The records are moved away here and must not be used below.
  Snapshot snapshot{
      bundle, w.recipe, std::move(entries), std::move(plates), active_storey_token(model), elevation};
  auto receipt = make_scan_receipt(std::move(snapshot));
  if (!receipt) return std::unexpected(receipt.error());
  out.receipt = std::move(*receipt);
  out.items = std::move(items);
  out.model = std::move(copy);
  return out;
}

// Each comparison adds 0 or 1 to its count. The singular is used for exactly one, so none reads "0
// Türen".
std::string asbuilt_item_summary(const PendingAdoption& p) {
  std::size_t walls = 0, windows = 0, doors = 0;
  for (const Recorded& r : p.receipt.snapshot.items) {
    walls += r.item.kind == Kind::wall;
    windows += r.item.kind == Kind::window;
    doors += r.item.kind == Kind::door;
  }
  const std::size_t plates = p.receipt.snapshot.plates.size();
  auto part = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return part(walls, "Wand", "Wände") + "   ·   " + part(windows, "Fenster", "Fenster") + "   ·   " +
         part(doors, "Tür", "Türen") + "   ·   " + part(plates, "Platte", "Platten");
}

// Takes the pending result by value, so a refused commit uses up that copy while the project keeps
// its state.
grundlage::Result<void> commit_scan_adoption(const AdoptionWorkspace& w, app::EditorState& state,
                                             PendingAdoption pending) {
  if (pending.receipt.snapshot.items.empty()) return grundlage::fail("Es fehlen die geprüften Wände.");
  // Repeated because the project may have changed between preview and commit. It also proves the
  // bundle present for the comparison that follows.
  if (auto ok = adoption_basis_current(w, state.document); !ok) return std::unexpected(ok.error());
  if (!(pending.receipt.snapshot.recipe == w.recipe) || !(pending.receipt.snapshot.basis == *w.bundle))
    return grundlage::fail("Auswahl, Messpunkte oder Parameter wurden seit der Vorschau geändert.");
  // The receipt is moved away here, so the checks that read it must stand above this line. From
  // now on it is shared as a constant.
  pending.model.stock.push_back(std::make_shared<const Receipt>(std::move(pending.receipt)));
  // The list is checked with the new receipt included, and before anything reaches the editor
  // state.
  if (auto ok = check_scan_receipts(pending.model.stock, pending.model.media); !ok)
    return std::unexpected(ok.error());
  // The room book, network points and every other dependent record follow the adopted walls as they follow
  // any other change.
  return journal::apply_model_change(state, std::move(pending.items), std::move(pending.model), false);
}

}  // namespace ortval::laserscan::modell
