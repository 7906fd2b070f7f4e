// Adoption of a reference wall: an exported room read back as the outside source, its wall with the door
// taken into a storey beside the local walls, adopted again with the same ids, after a local move and a
// local deletion; the refusals of the source, the scale, the height and a parallel local wall.
#include "ortval-plan/src/dienste/referenzen/uebernahme/adoption.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::referenzen;

// The input points into the stage itself: at the source and at the house's model. A copied stage
// therefore still reads the source of the stage it was copied from, and a test that changes a
// copy's source must point the input at it again first. The own model may stay shared as long as
// the first stage lives.
struct Stage {
  fixtures::HouseFixture house = fixtures::house_of(1);
  ReferenceModel source;
  AdoptionInput input;
  std::string wall_key;
  std::size_t slot = 1;

  Stage() {
    // Wall 1 stands free: the export joins walls that meet, and only a plain box is adopted.
    gebaeude::Items items = fixtures::four_walls(1);
    // The side walls now begin at y = 1 and no longer touch the wall on y = 0.
    items[1].a.y = items[3].b.y = 1;
    items.push_back(fixtures::door(5, {2, 0}, {3, 0}, 1));
    // This opening sits in another wall, so the count of one opening noted for the adopted wall
    // also shows that openings elsewhere are left out.
    items.push_back(fixtures::window(6, {10, 3}, {10, 4.5}, 2));
    auto text = ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0);
    EXPECT_TRUE(text) << text.error().text;
    auto read = read_reference_ifc(*text, grundlage::new_cancel_flag());
    EXPECT_TRUE(read) << read.error().text;
    source = std::move(*read);
    // The keys come from the reader, so the wall is looked up by its exported name. If no name
    // matches, the key stays empty, which the first test checks before it goes on.
    for (const auto& [key, e] : source.elements)
      if (e.name == "Wand 01") wall_key = key;
    input.own_model = &house.model;
    input.items = house.working;
    input.references = default_references();
    Source s;
    // The stored fingerprint has to equal that of the loaded model, otherwise the adoption is
    // refused as a changed file.
    s.fingerprint = source.fingerprint;
    s.alignment.origin = {20, 0, 0};  // beside the local room
    input.references.sources[1] = s;
    // Index 0 is the own model and stays null; the source sits at index 1, the same slot the mark
    // names.
    input.models = {nullptr, &source};
  }
  grundlage::Result<AdoptionResult> adopt(bool keep = false) const {
    return adopt_marked_wall(input, WallMark{wall_key, slot, keep});
  }
  // Adopting leaves the input alone. Only after this step do the next calls find the stored link
  // and the local copies, which turns a first adoption into a repeated one.
  void apply(const AdoptionResult& r) {
    input.items = r.items;
    input.references.links = r.links;
  }
};

TEST(ReferenceAdoption, WallWithDoorAdoptedAndAdoptedAgain) {
  Stage st;
  ASSERT_FALSE(st.wall_key.empty());
  ASSERT_TRUE(st.source.elements.at(st.wall_key).box);
  auto first = st.adopt();
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->items.size(), st.input.items.size() + 2);
  // The new items stand at the end of the list, the wall before its door.
  const gebaeude::Item& wall = first->items[first->items.size() - 2];
  const gebaeude::Item& door = first->items.back();
  EXPECT_EQ(wall.kind, gebaeude::Kind::wall);
  EXPECT_EQ(door.kind, gebaeude::Kind::door);
  // The door must name the new local wall as its host, not the id the wall had in the exported
  // storey.
  EXPECT_EQ(door.host, wall.id);
  EXPECT_EQ(first->wall_id, wall.id);
  // The smaller and larger ends are compared because the direction of the adopted axis is left
  // open. The source wall runs from 0 to 10, and the origin of 20 puts it at 20 to 30.
  EXPECT_NEAR(std::min(wall.a.x, wall.b.x), 20, 1e-6);
  EXPECT_NEAR(std::max(wall.a.x, wall.b.x), 30, 1e-6);
  EXPECT_NEAR(wall.a.y, 0, 1e-6);
  EXPECT_NEAR(wall.thick, 0.24, 1e-9);
  EXPECT_NEAR(std::hypot(door.b.x - door.a.x, door.b.y - door.a.y), 1.0, 1e-6);
  // The door began at 2 m along the source wall, so it begins at 22 here.
  EXPECT_NEAR(std::min(door.a.x, door.b.x), 22, 1e-6);
  ASSERT_EQ(first->links.size(), 1u);
  EXPECT_EQ(first->links[0].members.size(), 2u);
  EXPECT_EQ(first->links[0].slot, 1u);
  ASSERT_GE(first->notes.size(), 3u);
  EXPECT_TRUE(first->notes[0].ends_with(" → EG   ·   1 Öffnungen")) << first->notes[0];
  EXPECT_EQ(first->notes[1], "Wand   ·   Quelle 10000 × 240 × 2500");
  EXPECT_FALSE(first->changed);

  // Again: the same ids, one link, nothing local to report.
  st.apply(*first);
  auto again = st.adopt();
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(again->items, first->items);
  EXPECT_EQ(again->links.size(), 1u);
  EXPECT_EQ(again->notes.size(), first->notes.size());

  // Moved locally by 50 mm: reported; replace mode moves it back, keep mode leaves it.
  Stage moved = st;
  // Without this the copy would go on reading the source of the first stage.
  moved.input.models = {nullptr, &moved.source};
  // Wall ends are in metres, so 0.05 is the 50,0 mm expected in the note. The door is not moved
  // along.
  for (auto& it : moved.input.items)
    if (it.id == wall.id) it.a.y += 0.05, it.b.y += 0.05;
  auto back = moved.adopt();
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_TRUE(back->changed);
  bool noted = false;
  for (const auto& n : back->notes)
    noted = noted || (n.starts_with("Lokal   ") && n.ends_with("Δ Lage 50,0 mm"));
  EXPECT_TRUE(noted);
  EXPECT_EQ(back->items, first->items);
  auto kept = moved.adopt(true);
  ASSERT_TRUE(kept) << kept.error().text;
  // Keep mode returns the items exactly as they came in, with the wall still 50 mm off, and
  // records the choice in the link.
  EXPECT_EQ(kept->items, moved.input.items);
  EXPECT_TRUE(kept->links.back().keep);

  // The source wall gained an opening, or the stored link names another storey: the link is not reused.
  for (int change = 0; change < 2; ++change) {
    Stage grown = st;
    grown.input.models = {nullptr, &grown.source};
    // The link was stored for a wall with one opening; one more related id makes the count differ.
    if (change == 0)
      grown.source.elements.at(grown.wall_key).related.push_back("0000000000000000000999");
    else
      grown.input.references.links[0].level += "-alt";
    auto r = grown.adopt();
    ASSERT_FALSE(r) << change;
    EXPECT_EQ(r.error().text, "Anzahl der Öffnungen oder Quellgeschoss geändert. Zuordnung einzeln prüfen.")
        << change;
  }

  // Deleted locally: refused.
  Stage deleted = st;
  deleted.input.models = {nullptr, &deleted.source};
  // Only the wall goes; its link and the adopted door remain. The adoption must then refuse and
  // not quietly create the wall anew.
  std::erase_if(deleted.input.items, [&](const gebaeude::Item& it) { return it.id == wall.id; });
  EXPECT_EQ(deleted.adopt().error().text,
            "Lokales Objekt fehlt, wurde ersetzt oder gehört zu einer anderen Ebene.");
  // Keep-local without an earlier link.
  Stage fresh;
  EXPECT_EQ(fresh.adopt(true).error().text, "Noch keine lokale Zuordnung vorhanden.");
}

// A local opening that was already faulty before the adoption does not block adopting an unrelated wall;
// only the very same fault is excused.
TEST(ReferenceAdoption, OpeningFaultsThatPredateTheAdoption) {
  Stage st;
  // This ends on the last wall of the list and points into the stage's items, so it must not be
  // used once they are replaced further down.
  const gebaeude::Item* host = nullptr;
  for (const auto& it : st.input.items)
    if (it.kind == gebaeude::Kind::wall) host = &it;
  ASSERT_NE(host, nullptr);
  // A door in the corner: its reveal runs into the meeting wall, which only the opening check sees.
  gebaeude::Item corner = fixtures::door(90, host->a, host->a, host->id);
  const double length = std::hypot(host->b.x - host->a.x, host->b.y - host->a.y);
  // Adding the wall's unit direction makes the door exactly 1 m wide, starting on the wall's end
  // point.
  corner.b.x += (host->b.x - host->a.x) / length;
  corner.b.y += (host->b.y - host->a.y) / length;
  gebaeude::Items before = st.input.items;
  before.push_back(corner);
  // The general storey check has to accept the door, so that the fault below belongs to the
  // opening check alone.
  ASSERT_TRUE(kern::check_storey_items(before));
  auto fault = check_opening_placement(before, *st.input.own_model, corner);
  ASSERT_FALSE(fault);
  ASSERT_TRUE(fault.error().text.starts_with("Laibung schneidet Wand")) << fault.error().text;

  EXPECT_TRUE(opening_check_predates(before, *st.input.own_model, corner, fault.error().text));
  // The door is faulty, but with another text, and a different fault is not excused.
  EXPECT_FALSE(opening_check_predates(before, *st.input.own_model, corner, "Bezugswand fehlt."));
  corner.a = host->a;  // moved to the middle of its wall: fine there, so nothing predates
  corner.a.x += (host->b.x - host->a.x) / 2, corner.a.y += (host->b.y - host->a.y) / 2;
  corner.b = corner.a;
  corner.b.x += (host->b.x - host->a.x) / length, corner.b.y += (host->b.y - host->a.y) / length;
  gebaeude::Items fine = st.input.items;
  fine.push_back(corner);
  EXPECT_FALSE(opening_check_predates(fine, *st.input.own_model, corner, fault.error().text));

  // The faulty door stays in the storey while a wall 20 m further along is adopted.
  st.input.items = before;
  auto adopted = st.adopt();
  ASSERT_TRUE(adopted) << adopted.error().text;
  EXPECT_EQ(adopted->items.size(), before.size() + 2);
}

TEST(ReferenceAdoption, Refusals) {
  struct Case {
    // Each change is made on a fresh stage, in place, so the pointers in its input stay valid and
    // no case sees the damage of another.
    const char* name;
    void (*change)(Stage&);
    std::string message;
  };
  const Case cases[] = {
      {"own model as A",
       [](Stage& s) {
         // A model is loaded in slot 0, but no source is entered for it, and a slot without a
         // source stands for the own model.
         s.input.models = {&s.source, nullptr};
         s.input.references.sources[0].reset();
         s.slot = 0;
       },
       "Das eigene Modell ist keine externe Quelle."},
      {"B not loaded",
       [](Stage& s) {
         s.input.models = {nullptr, nullptr};
       },
       "Eine lokale IFC-Datei laden."},
      {"no own model", [](Stage& s) { s.input.own_model = nullptr; }, "Das eigene Modell fehlt."},
      {"scale note",
       [](Stage& s) { s.source.notes.push_back("Maßstab prüfen · #1 misst …"); },
       "Maßstab oder Dateistand prüfen. Die Übernahme ist gesperrt."},
      {"file changed",
       [](Stage& s) { s.input.references.sources[1]->fingerprint = std::string(64, '0'); },
       "Maßstab oder Dateistand prüfen. Die Übernahme ist gesperrt."},
      {"not a wall",
       [](Stage& s) {
         for (const auto& [k, e] : s.source.elements)
           if (e.ifc_class == "IFCDOOR") s.wall_key = k;
       },
       "Eine IFC-Wand auswählen."},
      {"2 mm above",
       [](Stage& s) { s.input.references.sources[1]->alignment.origin[2] = 0.002; },
       "Höhenbezug 0,002 m passt nicht zur aktiven Ebene bei 0,000 m."},
      {"local wall in place",
       [](Stage& s) {
         // Without the offset the source wall lands on the local wall it has the same position as.
         s.input.references.sources[1]->alignment.origin = {0, 0, 0};
       },
       "Eine parallele Bestandswand liegt bereits an dieser Stelle."},
      {"no box",
       [](Stage& s) {
         for (auto& [k, e] : s.source.elements)
           if (k == s.wall_key) e.box.reset();
       },
       "Kein eindeutig rechteckiger, senkrechter Extrusionskörper. Bleibt Referenz."},
      {"too thin",
       [](Stage& s) {
         for (auto& [k, e] : s.source.elements)
           if (k == s.wall_key) e.box->size_y = 0.009;
       },
       "Länge und Stärke sind nicht eindeutig."},
      {"door mesh 3 mm short",
       [](Stage& s) {
         // The whole door mesh slides 3 mm along x and keeps its width, so it no longer fills its
         // opening. The same shift by 1.5 mm is accepted below, so the limit lies between the two.
         for (auto& [k, e] : s.source.elements)
           if (e.ifc_class == "IFCDOOR")
             for (auto& t : e.triangles)
               for (auto& c : t) c[0] += 0.003;
       },
       "Füllung und Öffnung stimmen geometrisch nicht überein."},
      {"opening shallower than the wall",
       [](Stage& s) {
         for (auto& [k, e] : s.source.elements)
           if (e.ifc_class == "IFCOPENINGELEMENT" && e.box) {
             // The smaller side of the box is taken as the depth through the wall, whichever axis
             // it lies on. At 0.2398 m it falls 0.2 mm short of the 0.24 m wall.
             double& depth = e.box->size_x < e.box->size_y ? e.box->size_x : e.box->size_y;
             depth = 0.2398;
           }
       },
       "Der Durchbruch liegt nicht gerade und vollständig in der Wand."},
      {"mesh disagrees",
       [](Stage& s) {
         // The box stays as it was and only the mesh volume grows by one percent, so the two no
         // longer agree.
         for (auto& [k, e] : s.source.elements)
           if (k == s.wall_key) *e.volume *= 1.01;
       },
       "Das Netz bestätigt die rekonstruierte Wand nicht. Bleibt Referenz."},
  };
  for (const auto& c : cases) {
    Stage st;
    c.change(st);
    auto r = st.adopt();
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
  }
  Stage half;
  // Half a millimetre passes, while the 2 mm in the table are refused.
  half.input.references.sources[1]->alignment.origin[2] = 0.0005;
  EXPECT_TRUE(half.adopt()) << "0.5 mm is within the height reference";
  Stage near;
  for (auto& [k, e] : near.source.elements)
    if (e.ifc_class == "IFCDOOR")
      for (auto& t : e.triangles)
        for (auto& c : t) c[0] += 0.0015;
  EXPECT_TRUE(near.adopt()) << "1.5 mm is within the filling's reach";
}

TEST(ReferenceAdoption, ParallelWallsAndItemText) {
  gebaeude::Item w = fixtures::wall(1, {0, 0}, {10, 0});
  w.thick = 0.24;
  // The axes are 0.1 m apart, so the bodies overlap: one fills y from -0.12 to 0.12, the other
  // from -0.02 to 0.22. At 0.5 the next wall begins at 0.38 and is clear.
  gebaeude::Item beside = fixtures::wall(2, {2, 0.1}, {4, 0.1});
  beside.thick = 0.24;
  gebaeude::Item apart = fixtures::wall(3, {2, 0.5}, {4, 0.5});
  apart.thick = 0.24;
  gebaeude::Item across = fixtures::wall(4, {5, -2}, {5, 2});
  across.thick = 0.24;
  EXPECT_TRUE(parallel_wall_exists({w, beside}, w));
  // The wall itself is in the list too and must not count as its own parallel.
  EXPECT_FALSE(parallel_wall_exists({w, apart, across}, w));
  // In floating point 2.01 - 1 comes out just under 1.01, so the text has to round to reach 1010;
  // cutting off would give 1009.
  gebaeude::Item d = fixtures::door(9, {1, 0}, {2.01, 0}, 1);
  d.height = 2.135;
  d.sill = 0;
  EXPECT_EQ(item_text(d), "1010 × 2135 mm · UK 0");
}

}  // namespace
