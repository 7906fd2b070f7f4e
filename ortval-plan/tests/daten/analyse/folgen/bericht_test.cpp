// Consequence reports and transform previews: the scope's tagging, nulls for absent states, the tree's
// key order and the id maps ordered as texts.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/folgen/bericht.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::analyse::folgen;

// Covers the scope in its bare and tagged forms, and a report whose row has no earlier or current
// state.
TEST(ConsequenceForms, ScopeRowsAndTree) {
  // Alternatives are chosen by position because three of them are built from a text alone. The
  // fourth carries nothing and is written as a bare name; the others become an object with one
  // key. Reordering the variant would change the meaning of these indexes.
  EXPECT_EQ(json::write(Scope{std::in_place_index<3>}).value(), R"("Project")");
  EXPECT_EQ(json::write(Scope{std::in_place_index<1>, "A"}).value(), R"({"Wing":"A"})");
  EXPECT_EQ(json::write(Scope{std::in_place_index<0>, "wall/3"}).value(), R"({"Wall":"wall/3"})");
  ConsequenceReport report{Scope{std::in_place_index<2>, "EG"},
                           {ConsequenceRow{"wall/3", {}, {}, true, false, {}}}};
  // Missing states are kept as "current":null and "prior":null, so a reader finds the keys in
  // either case.
  EXPECT_EQ(json::write(json::to_value(report)),
            R"({"rows":[{"calculated":true,"change":{"association":false,"cost":false,"documents":false,)"
            R"("joints":false,"material":false,"net":false,"openings":[],"price":false,"shape":false},)"
            R"("current":null,"key":"wall/3","prior":null,"repriced":false}],"scope":{"Level":"EG"}})");
  // The direct writer starts with shape, where the sorted tree above starts with association.
  EXPECT_EQ(json::write_pretty(report.rows[0].change).value().substr(0, 37),
            "{\n  \"shape\": false,\n  \"joints\": false");
}

TEST(TransformPreviewForms, TextOrderedKeysAndSets) {
  TransformPreview p;
  // 9 and 10 are chosen because their order as numbers and as texts differs: "10" sorts before
  // "9".
  p.next[9] = {};
  p.next[10] = {};
  p.copies[10] = 11;
  // The 7 is given twice and out of order; the tree shows [3,7], so the set is sorted and free of
  // repeats when written.
  p.chosen.ids = {7, 3, 7};
  // A host entry has three numbers and is written as a plain array, without field names.
  p.hosts.push_back({1, 2, 3});
  std::string tree = json::write(json::to_value(p));
  EXPECT_LT(tree.find(R"("10":)"), tree.find(R"("9":)"));
  // The id is turned into text as a key but stays a number as a value, hence {"10":11}.
  EXPECT_EQ(tree.substr(0, 39), R"({"chosen":[3,7],"copies":{"10":11},"fix)");
  EXPECT_NE(tree.find(R"("hosts":[[1,2,3]],"interrupted":[],"next":{"10":{"a":)"), std::string::npos);
}

}  // namespace
