// The structure rules, their operations, path labels and the structure list.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gliederung/liste/liste.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::gliederung {
namespace {

using fixtures::message;

// Hof / Haus A / Nord / Küche.
Structure tree() {
  // The four ids chain through their parents, p to b to w to z, so the tree holds one node of each
  // kind.
  Structure s;
  s.nodes["p"] = {NodeKind::parcel, std::nullopt, "Hof"};
  s.nodes["b"] = {NodeKind::building, "p", "Haus A"};
  s.nodes["w"] = {NodeKind::wing, "b", "Nord"};
  s.nodes["z"] = {NodeKind::zone, "w", "Küche"};
  return s;
}

TEST(StructureRules, Validation) {
  struct Row {
    const char* name;
    void (*change)(Structure&);
    const char* expect;
  };
  const std::string k48(48, 'k');
  // The title limit counts characters, not bytes: 46 times k and two ü make 48 characters but 50
  // bytes in UTF-8, and pass. Ids and titles share one message, so the row name tells which of the
  // two was broken.
  const Row rows[] = {
      {"the tree", [](Structure&) {}, "ok"},
      {"same title in other case under one building",
       [](Structure& s) {
         // Titles of siblings are compared without regard to case, so NORD meets the Nord already
         // under b. The message quotes the title of the added node.
         s.nodes["w2"] = {NodeKind::wing, "b", "NORD"};
       },
       "„NORD“ gibt es in diesem Bereich bereits."},
      {"same title under another building",
       [](Structure& s) {
         // A title has to be unique under its own parent and not across the tree: Nord stays under
         // b while NORD goes under b2.
         s.nodes["b2"] = {NodeKind::building, "p", "Haus B"};
         s.nodes["w2"] = {NodeKind::wing, "b2", "NORD"};
       },
       "ok"},
      {"48 characters", [](Structure& s) { s.nodes["z"].title = std::string(46, 'k') + "üü"; }, "ok"},
      {"49 characters",
       [](Structure& s) { s.nodes["z"].title = std::string(49, 'k'); },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"leading blank",
       [](Structure& s) { s.nodes["z"].title = " Küche"; },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"tab inside",
       [](Structure& s) { s.nodes["z"].title = "Kü\tche"; },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"one-letter id",
       [](Structure& s) {
         s.nodes["q"] = {NodeKind::parcel, std::nullopt, "Feld"};
       },
       "ok"},
      {"129-character id",
       [](Structure& s) {
         s.nodes[std::string(129, 'q')] = {NodeKind::parcel, std::nullopt, "Feld"};
       },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"id with a dot",
       [](Structure& s) {
         s.nodes["q.1"] = {NodeKind::parcel, std::nullopt, "Feld"};
       },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"id with a blank",
       [](Structure& s) {
         s.nodes["q 1"] = {NodeKind::parcel, std::nullopt, "Feld"};
       },
       "Kennung und Name prüfen. Bis zu 48 Zeichen sind möglich."},
      {"building without parent",
       [](Structure& s) { s.nodes["b"].parent.reset(); },
       "Übergeordneten Bereich für „Haus A“ prüfen."},
      {"zone under a building",
       [](Structure& s) { s.nodes["z"].parent = "b"; },
       "Übergeordneten Bereich für „Küche“ prüfen."},
      {"generated element token to a zone",
       [](Structure& s) { s.assignments["element/k0123456789abcdef0123456789abcdef01234567"] = "z"; },
       "ok"},
      {"body/ alone", [](Structure& s) { s.assignments["body/"] = "w"; }, "ok"},
      {"a dot in the reference",
       [](Structure& s) { s.assignments["element/x.y"] = "z"; },
       "Ungültige Zuordnung in der Projektstruktur."},
      {"unknown prefix",
       [](Structure& s) { s.assignments["wall/3"] = "z"; },
       "Ungültige Zuordnung in der Projektstruktur."},
      {"assigned to a plot",
       [](Structure& s) { s.assignments["level/0"] = "p"; },
       "Ungültige Zuordnung in der Projektstruktur."},
      {"4097 areas",
       [](Structure& s) {
         // The tree brings 4 nodes, and 4093 more make 4097. The numbered titles keep the parcels
         // distinct, so that the size is refused and not a repeated title.
         for (int i = 0; i < 4093; ++i)
           s.nodes["n" + std::to_string(i)] = {NodeKind::parcel, std::nullopt, "T" + std::to_string(i)};
       },
       "Die Gliederung überschreitet die Projektgröße."},
  };
  for (const Row& r : rows) {
    Structure s = tree();
    r.change(s);
    EXPECT_EQ(message(validate_project_structure(s)), r.expect) << r.name;
  }
  (void)k48;
}

TEST(StructureRules, PathLabelsAndOrder) {
  Structure s = tree();
  EXPECT_EQ(structure_path_label(s, "z"), "Hof / Haus A / Nord / Küche");
  EXPECT_EQ(structure_path_label(s, "missing"), "");
  s.nodes["a"] = {NodeKind::parcel, std::nullopt, "Acker"};
  // Sorting goes by the path label, which comes first in the pair with the id behind it. A label
  // is a prefix of those beneath it, so a parent lands ahead of its children and the zone comes
  // last.
  auto sorted = sorted_structure_nodes(s);
  ASSERT_EQ(sorted.size(), 5u);
  EXPECT_EQ(sorted[0], (std::pair<std::string, std::string>{"Acker", "a"}));
  EXPECT_EQ(sorted[4].first, "Hof / Haus A / Nord / Küche");
}

TEST(StructureRules, Operations) {
  Structure s = tree();
  // b now has both a child and an assignment, while w has a child and no assignment. The refusal
  // for w shows that a child alone blocks removal.
  s.assignments["level/2"] = "b";
  EXPECT_EQ(message(remove_structure_node(s, "b")),
            "Erst die untergeordneten Bereiche und Zuordnungen lösen.");
  EXPECT_EQ(message(remove_structure_node(s, "w")),
            "Erst die untergeordneten Bereiche und Zuordnungen lösen.");
  EXPECT_EQ(message(remove_structure_node(s, "gone")), "Der Bereich ist nicht mehr vorhanden.");
  EXPECT_EQ(message(assign_to_structure_node(s, "level/2", "p")),
            "Gebäude, Gebäudeteil oder Zone auswählen.");
  EXPECT_EQ(message(assign_to_structure_node(s, "level/2", "gone")),
            "Gebäude, Gebäudeteil oder Zone auswählen.");
  // Assigning again replaces the earlier target, since the reference is the map key: level/2 goes
  // from b to w to z and the map still has one entry.
  ASSERT_EQ(message(assign_to_structure_node(s, "level/2", "w")), "ok");
  ASSERT_EQ(message(assign_to_structure_node(s, "level/2", "z")), "ok");
  EXPECT_EQ(s.assignments.size(), 1u);
  EXPECT_EQ(s.assignments.at("level/2"), "z");
  s.assignments.clear();
  EXPECT_EQ(message(remove_structure_node(s, "z")), "ok");
  EXPECT_EQ(message(remove_structure_node(s, "w")), "ok");
  EXPECT_EQ(message(remove_structure_node(s, "b")), "ok");

  Structure t;
  auto hof = add_structure_node(t, std::nullopt, "  Hof ");
  ASSERT_TRUE(hof);
  EXPECT_TRUE(hof->starts_with("K-"));
  EXPECT_EQ(t.nodes.at(*hof).title, "Hof");
  EXPECT_EQ(t.nodes.at(*hof).kind, NodeKind::parcel);
  auto again = add_structure_node(t, std::nullopt, "hof");
  EXPECT_EQ(message(again), "„hof“ gibt es in diesem Bereich bereits.");
  EXPECT_EQ(t.nodes.size(), 1u);
  auto house = add_structure_node(t, *hof, "Haus");
  ASSERT_TRUE(house);
  EXPECT_EQ(t.nodes.at(*house).kind, NodeKind::building);
  // A zone is the lowest kind and has no kind to give a child. An unknown parent id ends in the
  // same message.
  Structure z = tree();
  EXPECT_EQ(message(add_structure_node(z, std::string("z"), "Ecke")),
            "Hier kann kein Unterbereich ergänzt werden.");
  EXPECT_EQ(message(add_structure_node(z, std::string("none"), "Ecke")),
            "Hier kann kein Unterbereich ergänzt werden.");
}

TEST(StructureList, Csv) {
  projekt::Book model;
  gebaeude::Items working{fixtures::wall(5, {0, 0}, {4, 0})};
  EXPECT_FALSE(write_structure_csv(Structure{}, working, model));
  Structure s = tree();
  // The byte order mark stands in its own literal because a hex escape takes in every hex digit
  // that follows it, and the B and e of Bereich would count as such.
  const std::string header =
      "\xEF\xBB\xBF"
      "Bereich;Art;Pfad;Objekt;Bezeichnung;Zuordnung\r\n";
  // Rows follow the path order, p before b, and not the id order. An area without assignments gets
  // a single row with the last three columns empty.
  EXPECT_EQ(*write_structure_csv(s, working, model),
            header +
                "\"p\";Grundstück;\"Hof\";;;\r\n\"b\";Gebäude;\"Hof / Haus A\";;;\r\n"
                "\"w\";Gebäudeteil;\"Hof / Haus A / Nord\";;;\r\n\"z\";Zone;\"Hof / Haus A / Nord / "
                "Küche\";;;\r\n");
  // A title beginning with an equals sign is written with a leading apostrophe, so that a
  // spreadsheet shows it as text and does not run it as a formula.
  s.nodes = {{"b", {NodeKind::building, std::nullopt, "=Haus"}}};
  // Item 5 is in the working list and gets its name; 9 is not there, so its name stays empty and
  // the last column asks for a check. An area with assignments has one row per assignment and none
  // of its own.
  s.assignments = {{"element/5", "b"}, {"element/9", "b"}};
  EXPECT_EQ(*write_structure_csv(s, working, model),
            header +
                "\"b\";Gebäude;\"'=Haus\";\"element/5\";\"Wand #5 · EG\";direkt\r\n"
                "\"b\";Gebäude;\"'=Haus\";\"element/9\";\"\";Bezug prüfen\r\n");
}

}  // namespace
}  // namespace ortval::gliederung
