// Atlas binding rules and the value trees of the transition check records.
#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/daten/uebergaenge/check.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::uebergaenge;

// Gives a hash of 64 equal characters, the length the binding rules accept; the scan_short_hash
// case takes one away and is refused at 63.
std::string hex(char c) {
  return std::string(64, c);
}

TEST(AtlasBindings, EachRule) {
  // A valid starting point in which binding i describes station i. Keller comes from a scan, so
  // its tie carries a point number (3); EG and Hof, from the project and a handwritten note, carry
  // none.
  Atlas base{{Station{"EG", false, {Tie{"T1", TieRole::anchor, std::nullopt, {0, 0, 0}}}},
              Station{"Keller", false, {Tie{"T1", TieRole::anchor, 3, {1, 0, 0}}}},
              Station{"Hof", false, {Tie{"T1", TieRole::check, std::nullopt, {2, 0, 0}}}}},
             {Binding{Project{}},
              Binding{Scan{hex('a'), ortval::laserscan::Unit::metre}},
              Binding{std::string("Maßband")}}};
  ASSERT_TRUE(check_atlas_bindings(base));
  // An atlas with neither stations nor bindings passes; only unequal lists or a wrong first
  // binding give the mismatch text.
  EXPECT_TRUE(check_atlas_bindings({}));
  const std::string mismatch = "Bereiche und Belege stimmen nicht überein.";
  struct Case {
    const char* name;
    void (*apply)(Atlas&);
    std::string expected;
  };
  // Apart from the three mismatch cases, a message opens with the label of the offending station,
  // which proves the index too. In scan_twice the first use at Keller stands and the repeat at Hof
  // is reported.
  const Case cases[] = {
      {"bindings_without_nodes", [](Atlas& a) { a.nodes.clear(); }, mismatch},
      {"one_binding_short", [](Atlas& a) { a.bindings.pop_back(); }, mismatch},
      {"first_not_project", [](Atlas& a) { a.bindings[0] = Example{}; }, mismatch},
      {"second_project",
       [](Atlas& a) { a.bindings[2] = Project{}; },
       "Hof · Die Herkunft der Punkte ist nicht eindeutig."},
      {"note_projekt",
       [](Atlas& a) { a.bindings[2] = std::string("Projekt"); },
       "Hof · Die Herkunft der Punkte ist nicht eindeutig."},
      {"scan_short_hash",
       [](Atlas& a) { std::get<Scan>(a.bindings[1]).hash.pop_back(); },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"scan_relative",
       [](Atlas& a) { a.nodes[1].relative = true; },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"scan_tie_without_point",
       [](Atlas& a) { a.nodes[1].ties[0].at.reset(); },
       "Keller · Die Herkunft der Punkte ist nicht eindeutig."},
      {"note_tie_with_point",
       [](Atlas& a) { a.nodes[2].ties[0].at = 1; },
       "Hof · Die Herkunft der Punkte ist nicht eindeutig."},
      {"scan_twice",
       [](Atlas& a) { a.bindings[2] = a.bindings[1], a.nodes[2].ties[0].at = 1; },
       "Hof · Die Herkunft der Punkte ist nicht eindeutig."},
      {"photo",
       [](Atlas& a) {
         // An upper-case state passes. The tie gets a number in the same step because photo ties,
         // like scan ties, need one.
         a.bindings[2] = Photo{hex('b'), hex('C')}, a.nodes[2].ties[0].at = 1;
       },
       ""},
      {"photo_twice",
       [](Atlas& a) {
         // The two photos share the id and differ in the state, and still count as the same
         // origin: the id alone decides.
         a.bindings[1] = Photo{hex('b'), hex('c')};
         a.bindings[2] = Photo{hex('b'), hex('d')};
         a.nodes[2].ties[0].at = 1;
       },
       "Hof · Die Herkunft der Punkte ist nicht eindeutig."},
  };
  for (const Case& c : cases) {
    // A fresh copy per case, so edits do not add up and the order of the rows does not matter.
    Atlas a = base;
    c.apply(a);
    auto r = check_atlas_bindings(a);
    // Success is mapped to an empty string, so the "" expected for the photo case means accepted.
    EXPECT_EQ(r ? std::string() : r.error().text, c.expected) << c.name;
  }
}

TEST(TransitionRecords, ValueTreesSortTheirKeys) {
  // An identity rotation with no offset. The empty `via` is written as null, unlike the missing
  // point number of a tie, whose key is left out.
  Location first{1, {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}}, std::nullopt, 0, 0};
  EXPECT_EQ(
      json::write(json::to_value(first)),
      R"({"fit_mm":0.0,"pose":{"offset":[0.0,0.0,0.0],"rotation":[[1.0,0.0,0.0],[0.0,1.0,0.0],[0.0,0.0,1.0]]},)"
      R"("scale":1.0,"steps":0,"via":null})");
  // Positional order is left, right, anchors, controls, used, deltas, warning, while the output is
  // alphabetical; the distinct numbers 0, 2, 3 and 1 would reveal two swapped fields.
  Transition t{0, 2, 3, 1, true, {{"T1", TieRole::check, {1.5, 0, -2}, 2.5}}, std::nullopt};
  EXPECT_EQ(
      json::write(json::to_value(t)),
      R"({"anchors":3,"controls":1,"deltas":[{"code":"T1","delta_mm":[1.5,0.0,-2.0],"mm":2.5,"role":"Check"}],)"
      R"("left":0,"right":2,"used":true,"warning":null})");
}

}  // namespace
