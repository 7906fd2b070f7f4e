// The scanned room adopted into an empty project as one journal step, saved and reopened with its receipt;
// the refusals and counters of the adoption on a drawn box room.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_media.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

app::EditorState empty_project() {
  app::EditorState s;
  app::install_project(s, {}, projekt::default_book(), "Bestand");
  return s;
}

AdoptionWorkspace workspace(const app::EditorState& s, Bundle bundle) {
  auto shared = std::make_shared<const Bundle>(std::move(bundle));
  AdoptionWorkspace w{default_scan_recipe(s.document.model, s.document.items, *shared).value(), shared, {}};
  w.basis = review_basis(s.document, *shared);
  return w;
}

std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(ScanAdoption, ScannedRoomBecomesWallsAndSlabsOfTheStorey) {
  const auto& scanned = raumprobe::scanned_room();
  Bundle bundle = derive_scan_model(scanned.finding, {}, scanned.link).value();
  app::EditorState s;
  projekt::Book book = projekt::default_book();
  book.media = raumprobe::registered_media(scanned);
  book.scans = {scanned.link};
  // A room book entry of the storey whose room is not there: the book is reconciled with the adopted walls.
  raeume::Record gone;
  gone.key = "room/storey-0/gone/1";
  book.rooms.records = {gone};
  app::install_project(s, {}, std::move(book), "Bestand");
  AdoptionWorkspace w = workspace(s, bundle);
  auto pending = apply_scan_model_changes(w, s.document);
  ASSERT_TRUE(pending) << pending.error().text;
  EXPECT_EQ(asbuilt_item_summary(*pending), "4 Wände   ·   0 Fenster   ·   0 Türen   ·   2 Platten");
  EXPECT_TRUE(s.document.items.empty()) << "nothing is installed before the adoption";

  // The room lies in the plan at x 0..4, y 0..3 (the scan's top left corner at the origin, y mirrored):
  // each wall's face within 5 mm of the generating box, its axis half the thickness outside.
  const double corner_x = w.recipe.transform.origin[0], corner_y = w.recipe.transform.origin[1];
  ASSERT_EQ(pending->items.size(), 4u);
  for (const gebaeude::Item& it : pending->items) {
    EXPECT_EQ(it.kind, gebaeude::Kind::wall);
    EXPECT_EQ(it.thick, 0.24);
    EXPECT_DOUBLE_EQ(it.height, 2.5);
    const double mx = (it.a.x + it.b.x) / 2 + corner_x, my = (corner_y - (it.a.y + it.b.y) / 2);
    const double face =
        std::min({std::abs(mx + 0.12), std::abs(mx - 4.12), std::abs(my + 0.12), std::abs(my - 3.12)});
    EXPECT_LT(face, 0.005) << it.a.x << "," << it.a.y << " " << it.b.x << "," << it.b.y;
  }
  for (const auto& [room, ceiling, body] : pending->receipt.snapshot.plates) {
    EXPECT_EQ(body.label, ceiling ? "Decke · Bereich 1" : "Boden · Bereich 1");
    EXPECT_DOUBLE_EQ(body.z, ceiling ? 2.5 + 0.18 : 0.0);
  }
  // Each wall's inner face: the whole side of the room, 4 or 3 m, from the corner half a thickness in.
  for (const Recorded& r : pending->receipt.snapshot.items) {
    ASSERT_TRUE(r.span);
    const double length = (*r.span)[1] - (*r.span)[0];
    EXPECT_LT(std::min(std::abs(length - 4), std::abs(length - 3)), 0.01);
    EXPECT_NEAR((*r.span)[0], 0.12, 0.01);
  }

  // Without its original in the capture directory the receipt is refused and nothing is adopted.
  app::EditorState bare = empty_project();
  AdoptionWorkspace on_bare = workspace(bare, bundle);
  EXPECT_EQ(
      error_of(commit_scan_adoption(on_bare, bare, apply_scan_model_changes(on_bare, bare.document).value())),
      "Das Original des Laserscans fehlt im Verzeichnis.");
  EXPECT_TRUE(bare.document.items.empty());
  EXPECT_TRUE(bare.document.model.stock.empty());

  ASSERT_TRUE(commit_scan_adoption(w, s, *pending));
  EXPECT_EQ(s.document.items.size(), 4u);
  ASSERT_EQ(s.document.model.rooms.records.size(), 1u);
  EXPECT_EQ(s.document.model.rooms.records[0].state, raeume::RecordState::review);
  ASSERT_EQ(s.document.model.stock.size(), 1u);
  EXPECT_EQ(s.document.model.volumes.bodies.size(), 2u);
  EXPECT_TRUE(check_scan_receipts(s.document.model.stock, s.document.model.media));
  const std::uint32_t first = s.document.items[0].id;
  EXPECT_TRUE(scan_model_links_item(s.document.model.stock, s.document.model, first));
  EXPECT_FALSE(scan_model_links_item(s.document.model.stock, s.document.model, first + 100));

  // A second adoption of the same room on the same storey is refused.
  AdoptionWorkspace again = workspace(s, bundle);
  EXPECT_EQ(error_of(apply_scan_model_changes(again, s.document)),
            "Bereich 1 wurde aus dieser Punktfolge in diesem Geschoss schon übernommen. Im Bestand prüfen.");
  // The project moved on since the first review.
  EXPECT_EQ(error_of(apply_scan_model_changes(w, s.document)),
            "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.");

  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(s.document.items.empty());
  EXPECT_TRUE(s.document.model.stock.empty());
  EXPECT_TRUE(s.document.model.volumes.bodies.empty());
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.items.size(), 4u);
  ASSERT_EQ(s.document.model.stock.size(), 1u);

  auto text = projekt::write_project_file(projekt::project_file(s.document.model, s.document.items));
  ASSERT_TRUE(text) << text.error().text;
  auto read = projekt::read_project_file(*text);
  ASSERT_TRUE(read) << read.error().text;
  ASSERT_TRUE(read->file.cad_vela);
  const Stock& reopened = read->file.cad_vela->stock;
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(*reopened[0], *s.document.model.stock[0]);
  EXPECT_TRUE(check_scan_receipts(reopened, read->file.cad_vela->media));
  EXPECT_EQ(read->file.items, s.document.items);
}

// One receipt of the scanned room, changed in each way the check must catch.
TEST(ScanReceiptCheck, EachBreakWithItsMessage) {
  const auto& scanned = raumprobe::scanned_room();
  app::EditorState s;
  projekt::Book book = projekt::default_book();
  book.media = raumprobe::registered_media(scanned);
  app::install_project(s, {}, std::move(book), "Bestand");
  AdoptionWorkspace w = workspace(s, derive_scan_model(scanned.finding, {}, scanned.link).value());
  const Receipt good = apply_scan_model_changes(w, s.document).value().receipt;
  const aufnahme::Media& media = s.document.model.media;
  auto one = [](Receipt r) { return Stock{std::make_shared<const Receipt>(std::move(r))}; };
  auto resealed = [](Receipt r) { return make_scan_receipt(std::move(r.snapshot)).value(); };
  ASSERT_TRUE(check_scan_receipts(one(good), media));
  EXPECT_TRUE(check_scan_receipts({}, {}));

  const std::string sealed = "Prüfsumme oder Kennung im Bestandsbeleg prüfen.";
  const std::string contradictory = "Bauteil und Messbezug sind widersprüchlich.";
  Receipt edited = good;
  edited.snapshot.elevation = 0.001;
  Receipt twice = good;
  twice.snapshot.items[1].key = twice.snapshot.items[0].key;
  Receipt low_ceiling = good;
  for (auto& [room, ceiling, body] : low_ceiling.snapshot.plates)
    if (ceiling) body.z -= low_ceiling.snapshot.recipe.rooms[0].upper;
  Receipt moved = good;
  moved.snapshot.items[0].item.a.x += 0.001;
  Receipt lost_plate = good;
  lost_plate.snapshot.plates.pop_back();
  // 0.8 µm in x and in y is 1.13 µm away: the tolerance is a distance, not a box.
  Receipt diagonal = good;
  diagonal.snapshot.items[0].item.a.x += 8e-7;
  diagonal.snapshot.items[0].item.a.y += 8e-7;
  Receipt foreign_gap = good;
  Cut stray;
  stray.source = 99;
  foreign_gap.snapshot.recipe.rooms[0].walls[0].cuts.push_back(stray);
  Receipt spanless = good;
  spanless.snapshot.items[0].span.reset();
  // A recorded span must ascend; a wall recorded without one passes that step.
  ASSERT_TRUE(check_scan_receipts(one(resealed(spanless)), media));
  Receipt flat_span = good;
  flat_span.snapshot.items[0].span = std::array<double, 2>{2, 2};
  Receipt huge_span = good;
  huge_span.snapshot.items[0].span = std::array<double, 2>{0, 1e7};
  Receipt raised = good;
  raised.snapshot.items[0].item.sill = 0.4;
  Receipt ring_off = good;
  std::get<2>(ring_off.snapshot.plates[0]).ring[0].x += 0.001;
  struct Case {
    const char* name;
    Stock stock;
    aufnahme::Media media;
    std::string expected;
  };
  const Case cases[] = {
      {"digit edited after sealing", one(edited), media, sealed},
      {"same key twice in one receipt", one(resealed(twice)), media, contradictory},
      {"same key in two receipts", {one(good)[0], one(good)[0]}, media, sealed},
      {"ceiling top at the clear height", one(resealed(low_ceiling)), media, contradictory},
      {"wall not where its recipe puts it", one(resealed(moved)), media, contradictory},
      {"slab missing", one(resealed(lost_plate)), media, contradictory},
      {"wall corner off diagonally", one(resealed(diagonal)), media, contradictory},
      {"gap taken from an opening the wall lacks", one(resealed(foreign_gap)), media, contradictory},
      {"wall span that does not ascend", one(resealed(flat_span)), media, contradictory},
      {"wall span beyond a million", one(resealed(huge_span)), media, contradictory},
      {"wall raised off its floor", one(resealed(raised)), media, contradictory},
      {"slab ring off the room's corner", one(resealed(ring_off)), media, contradictory},
      {"original missing", one(good), {}, "Das Original des Laserscans fehlt im Verzeichnis."},
      {"too many", Stock(2049, nullptr), {}, "Zu viele Bestandsbelege in diesem Projekt."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(check_scan_receipts(c.stock, c.media)), c.expected) << c.name;
}

bestand::Wall face(bestand::Vec2 a, bestand::Vec2 b, std::uint64_t row) {
  bestand::Wall w;
  w.a = a;
  w.b = b;
  w.height = 2.6;
  w.plane.reference.row = row;
  return w;
}

Bundle box_bundle() {
  Bundle b;
  b.scan.hash = std::string(64, 'b');
  bestand::Room r;
  // Clockwise in the scan, as rooms are derived: the wall material lies to the left of a → b.
  r.walls = {
      face({0, 0}, {0, 3}, 1), face({0, 3}, {4, 3}, 2), face({4, 3}, {4, 0}, 3), face({4, 0}, {0, 0}, 4)};
  r.closed = true;
  r.height = 2.6;
  r.base = bestand::Surface{};
  r.ceiling = bestand::Surface{};
  // 2.401 m wide: the default cut and the repeat test must round it the same way.
  r.walls[0].gaps = {bestand::Opening{0.5, 2.901, 0.9, 2.1, 0.02, {}, {}}};
  b.rooms = {r};
  return b;
}

TEST(ScanAdoption, CutsSlabsAndCounters) {
  app::EditorState s = empty_project();
  // An adopted reference member naming the first item still to come has no token yet.
  s.document.model.references.links.resize(1);
  s.document.model.references.links[0].members.resize(1);
  s.document.model.references.links[0].members[0].initial.id = 1;
  AdoptionWorkspace w = workspace(s, box_bundle());
  Choice& c = w.recipe.rooms[0];
  ASSERT_EQ(c.walls[0].cuts.size(), 1u);
  EXPECT_EQ(c.walls[0].cuts[0].label, GapLabel::open);
  c.walls[0].cuts[0].label = GapLabel::window;  // the gap settled as a window, at its scan measures
  Cut open{std::nullopt, GapLabel::open, 0.1, 0.5, 0, 2, std::nullopt};
  Cut blocked = open;
  blocked.label = GapLabel::blocked;
  Cut door{std::nullopt, GapLabel::door, 1.5, 0.8, 0, 2.0, std::nullopt};
  c.walls[2].cuts = {open, blocked, door};
  auto p = apply_scan_model_changes(w, s.document);
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_EQ(p->open, 1u);
  EXPECT_EQ(p->blocked, 1u);
  EXPECT_EQ(p->changed, 1u) << "the drawn door has no scan opening; the window repeats its scan measures";
  const auto& items = p->receipt.snapshot.items;
  ASSERT_EQ(items.size(), 6u);
  // In recorded order: wall 1, its window, wall 2, wall 3, its door, wall 4.
  const Recorded& d = items[4];
  EXPECT_EQ(d.item.kind, gebaeude::Kind::door);
  EXPECT_EQ(d.cut, 2u);
  EXPECT_EQ(d.item.host, items[3].item.id);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].item.id, i + 1);
  EXPECT_EQ(p->model.references.links[0].members[0].token, items[0].key);
  EXPECT_FALSE(items[0].key.empty());
  ASSERT_EQ(p->receipt.snapshot.plates.size(), 2u);
  const auto& [room, ceiling, deck] = p->receipt.snapshot.plates[1];
  EXPECT_TRUE(ceiling);
  EXPECT_DOUBLE_EQ(deck.z, 2.78);
  EXPECT_EQ(deck.depth, 0.18);
  EXPECT_EQ(deck.label, "Decke · Bereich 1");

  c.walls[0].cuts[0].start += 0.001;  // moved by 1 mm against the scan
  EXPECT_EQ(apply_scan_model_changes(w, s.document)->changed, 2u);

  // The slab labels carry the name without the white space of any kind around it.
  c.name = "\u00a0 Bereich 1\u2003";
  auto named = apply_scan_model_changes(w, s.document);
  ASSERT_TRUE(named) << named.error().text;
  EXPECT_EQ(std::get<2>(named->receipt.snapshot.plates[0]).label, "Boden · Bereich 1");
}

// The inner faces are those of the plan's walls resolved at their corners. The box's axes stand outside
// their scanned faces, so each face stops half the neighbour's thickness short of the axis ends; a wall
// thickened after the adoption shortens the faces of the two walls that meet it, though no scan face moved.
TEST(ScanAdoption, InnerFacesFollowTheCornersOfThePlan) {
  app::EditorState s = empty_project();
  AdoptionWorkspace w = workspace(s, box_bundle());
  auto p = apply_scan_model_changes(w, s.document);
  ASSERT_TRUE(p) << p.error().text;
  const auto& entries = p->receipt.snapshot.items;
  ASSERT_EQ(entries.size(), 4u);
  app::Items items = p->items;
  ASSERT_EQ(items[0].thick, 0.24);
  items[0].thick = 0.44;
  const auto spans = inner_face_spans(items, p->model, entries);
  ASSERT_EQ(spans.size(), 4u);
  auto length = [&](std::size_t i) {
    return std::hypot(items[i].b.x - items[i].a.x, items[i].b.y - items[i].a.y);
  };
  EXPECT_NEAR(spans.at(items[0].id)[0], 0.12, 1e-9);
  EXPECT_NEAR(spans.at(items[1].id)[0], 0.22, 1e-9) << "the next wall starts at the thickened wall";
  EXPECT_NEAR(spans.at(items[1].id)[1], length(1) - 0.12, 1e-9);
  EXPECT_NEAR(spans.at(items[3].id)[1], length(3) - 0.22, 1e-9) << "the previous wall ends at it";
  EXPECT_NEAR(spans.at(items[3].id)[0], 0.12, 1e-9);
}

TEST(ScanAdoption, Refusals) {
  const std::string none = "Mindestens einen neuen Bereich zur Übernahme wählen.";
  struct Case {
    const char* name;
    void (*apply)(AdoptionWorkspace&, app::EditorState&);
    std::string expected;
  };
  const Case cases[] = {
      {"floor 20 mm up", [](AdoptionWorkspace& w, app::EditorState&) { w.recipe.transform.z = 0.02; }, ""},
      {"floor 21 mm up",
       [](AdoptionWorkspace& w, app::EditorState&) { w.recipe.transform.z = 0.021; },
       "Bereich 1 liegt um +21 mm zum aktiven Geschoss versetzt. Z-Bezug, Bereich oder Geschoss prüfen."},
      {"floor 21 mm down",
       [](AdoptionWorkspace& w, app::EditorState&) { w.recipe.transform.z = -0.021; },
       "Bereich 1 liegt um -21 mm zum aktiven Geschoss versetzt. Z-Bezug, Bereich oder Geschoss prüfen."},
      {"nothing kept", [](AdoptionWorkspace& w, app::EditorState&) { w.recipe.rooms[0].keep = false; }, none},
      {"no id left",
       [](AdoptionWorkspace& w, app::EditorState& s) {
         gebaeude::Item last;
         last.a = {20, 0};
         last.b = {24, 0};
         last.thick = 0.24;
         last.height = 2.5;
         last.id = 4294967295u;
         s.document.items = {last};
         w.basis.items = s.document.items;
       },
       "Keine weitere Objektkennung frei."},
  };
  for (const Case& k : cases) {
    app::EditorState s = empty_project();
    AdoptionWorkspace w = workspace(s, box_bundle());
    k.apply(w, s);
    EXPECT_EQ(error_of(apply_scan_model_changes(w, s.document)), k.expected) << k.name;
  }
}

}  // namespace
