// Construction detail records: the detail of a wall or window, the figures it is made for and the order
// state: both read forms, omissions, the written bytes, the value tree and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::detail::Basis;
using ortval::detail::CoreSystem;
using ortval::detail::OrderStatus;
using ortval::detail::Spec;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;
using Walls = std::map<std::uint32_t, Spec>;

// The seventeen measures of a new detail, as written and as array elements.
#define MEASURES                                                                                            \
  R"("core":175.0,"insulation":160.0,"inside":15.0,"outside":10.0,"frame":82.0,"recess":155.0,"gap":12.0,)" \
  R"("overlap":28.0,"projection":45.0,"slope":5.0,"glass":44.0,"slab":220.0,"screed":60.0,"impact":35.0,)"  \
  R"("finish":15.0,"perimeter":140.0,"ground":180.0)"
// The same seventeen values in the same order as in `MEASURES`, but as whole numbers: the reader
// accepts them for the float fields, and the writer adds `.0`.
#define MEASURE_VALUES "175,160,15,10,82,155,12,28,45,5,44,220,60,35,15,140,180"
// `catalogue` and `system` are left out when empty, so the written detail starts with `concrete`.
#define NEW_SPEC R"({"concrete":false,"wood":false,)" MEASURES "}"
// Neither member text has a `back_swing` key. It does appear in the value tree test further down,
// where it is true.
#define MEMBER_WALL \
  R"({"id":1,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":4.0,"y":0.0},"thick":0.365,"height":2.75,"sill":0.0,"host":0})"
#define MEMBER_WINDOW \
  R"({"id":5,"kind":"window","a":{"x":1.0,"y":0.0},"b":{"x":2.26,"y":0.0},"thick":0.24,"height":1.5,"sill":0.9,"host":1})"

// A detail array counts a left-out `catalogue` as read, so `[]` is reported with length 1, while
// ending before `system` gives the true length 2. The basis behaves alike with its leading `ff`. A
// detail refuses unknown keys, whereas a basis skips them, even nested or repeated ones. A float
// has 24 significant bits, so 16777217 is rounded to 16777216. An `ff` of 0 is a value and is
// written; null is left out. Map keys sort as numbers, and one bad member or catalogue entry fails
// the whole record.
const Row rows[] = {
    // Spec
    {"spec_without_catalogue_and_system",
     outcome<Spec>,
     R"({"wood":false,"concrete":false,)" MEASURES "}",
     NEW_SPEC},
    {"spec_catalogue_and_system_null",
     outcome<Spec>,
     R"({"catalogue":null,"system":null,"concrete":false,"wood":false,)" MEASURES "}",
     NEW_SPEC},
    {"spec_system_between_concrete_and_wood",
     outcome<Spec>,
     R"({"system":"steel_frame","concrete":false,"wood":true,)" MEASURES "}",
     R"({"concrete":false,"system":"steel_frame","wood":true,)" MEASURES "}"},
    {"spec_system_one_key_object",
     outcome<Spec>,
     R"([null,true,{"clt":null},false,)" MEASURE_VALUES "]",
     R"({"concrete":true,"system":"clt","wood":false,)" MEASURES "}"},
    {"spec_full_array", outcome<Spec>, "[null,false,null,false," MEASURE_VALUES "]", NEW_SPEC},
    {"spec_dimension_nearest_f32",
     outcome<Spec>,
     R"([null,false,null,false,12.3456789,0.1,1e-6,16777217,82,155,12,28,45,5,44,220,60,35,15,140,180])",
     R"({"concrete":false,"wood":false,"core":12.345679,"insulation":0.1,"inside":0.000001,"outside":16777216.0,"frame":82.0,)"
     R"("recess":155.0,"gap":12.0,"overlap":28.0,"projection":45.0,"slope":5.0,"glass":44.0,"slab":220.0,"screed":60.0,)"
     R"("impact":35.0,"finish":15.0,"perimeter":140.0,"ground":180.0})"},
    {"spec_empty_array",
     outcome<Spec>,
     "[]",
     "invalid length 1, expected struct Spec with 21 elements at line 1 column 2"},
    {"spec_array_ends_after_concrete",
     outcome<Spec>,
     "[null,true]",
     "invalid length 2, expected struct Spec with 21 elements at line 1 column 11"},
    {"spec_array_ends_after_system",
     outcome<Spec>,
     "[null,true,null]",
     "invalid length 3, expected struct Spec with 21 elements at line 1 column 16"},
    {"spec_array_of_22",
     outcome<Spec>,
     "[null,false,null,false," MEASURE_VALUES ",1]",
     "trailing characters at line 1 column 80"},
    {"spec_empty_object", outcome<Spec>, "{}", "missing field `concrete` at line 1 column 2"},
    {"spec_missing_ground",
     outcome<Spec>,
     R"({"concrete":false,"wood":false,"core":1,"insulation":1,"inside":1,"outside":1,"frame":1,"recess":1,"gap":1,)"
     R"("overlap":1,"projection":1,"slope":1,"glass":1,"slab":1,"screed":1,"impact":1,"finish":1,"perimeter":1})",
     "missing field `ground` at line 1 column 210"},
    {"spec_unknown_key",
     outcome<Spec>,
     R"({"thickness":365})",
     "unknown field `thickness`, expected one of `catalogue`, `concrete`, `system`, `wood`, `core`, "
     "`insulation`, "
     "`inside`, `outside`, `frame`, `recess`, `gap`, `overlap`, `projection`, `slope`, `glass`, `slab`, "
     "`screed`, "
     "`impact`, `finish`, `perimeter`, `ground` at line 1 column 12"},
    {"spec_unknown_system",
     outcome<Spec>,
     R"({"system":"timber"})",
     "unknown variant `timber`, expected one of `masonry`, `reinforced`, `clt`, `steel_frame`, "
     "`timber_composite` at "
     "line 1 column 18"},
    {"spec_concrete_number",
     outcome<Spec>,
     R"({"concrete":1})",
     "invalid type: integer `1`, expected a boolean at line 1 column 13"},
    {"spec_dimension_text",
     outcome<Spec>,
     R"({"core":"175"})",
     "invalid type: string \"175\", expected f32 at line 1 column 13"},
    {"spec_dimension_null",
     outcome<Spec>,
     R"({"slope":null})",
     "invalid type: null, expected f32 at line 1 column 13"},
    {"spec_duplicate_system",
     outcome<Spec>,
     R"({"system":null,"system":"clt"})",
     "duplicate field `system` at line 1 column 23"},
    {"spec_bad_catalogue_fails_all",
     outcome<Spec>,
     R"({"catalogue":[{}]})",
     "missing field `id` at line 1 column 16"},
    {"spec_not_a_record",
     outcome<Spec>,
     "true",
     "invalid type: boolean `true`, expected struct Spec at line 1 column 4"},
    {"walls_in_numeric_key_order",
     outcome<Walls>,
     R"({"12":)" NEW_SPEC R"(,"3":)" NEW_SPEC "}",
     R"({"3":)" NEW_SPEC R"(,"12":)" NEW_SPEC "}"},

    // OrderStatus
    {"status_spelling", outcome<OrderStatus>, R"("interrupted")", R"("interrupted")"},
    {"status_one_key_object", outcome<OrderStatus>, R"({"conflict":null})", R"("conflict")"},
    {"status_capitalised",
     outcome<OrderStatus>,
     R"("Ready")",
     "unknown variant `Ready`, expected one of `waiting`, `running`, `ready`, `edited`, `failed`, "
     "`cancelled`, "
     "`interrupted`, `conflict` at line 1 column 7"},
    {"status_number", outcome<OrderStatus>, "2", "expected value at line 1 column 1"},

    // Basis
    {"basis_without_ff",
     outcome<Basis>,
     R"({"id":1,"wall":1,"width":4000,"height":2750,"sill":0,"wall_height":2750,"thickness":365,"length":4000,"area":11,"members":[]})",
     R"({"id":1,"wall":1,"width":4000.0,"height":2750.0,"sill":0.0,"wall_height":2750.0,"thickness":365.0,"length":4000.0,"area":11.0,"members":[]})"},
    {"basis_ff_null_and_extra_keys_skipped",
     outcome<Basis>,
     R"({"ff":null,"note":{"deep":[[{"x":[1,2,{"y":null}]}]]},"id":5,"wall":1,"width":1260,"height":1500,"sill":900,)"
     R"("wall_height":2750,"thickness":365,"length":4000,"area":9.11,"members":[],"note":"again"})",
     R"({"id":5,"wall":1,"width":1260.0,"height":1500.0,"sill":900.0,"wall_height":2750.0,"thickness":365.0,"length":4000.0,"area":9.11,"members":[]})"},
    {"basis_ff_zero_kept",
     outcome<Basis>,
     R"([0,1,1,1,1,1,1,1,1,1,[]])",
     R"({"ff":0.0,"id":1,"wall":1,"width":1.0,"height":1.0,"sill":1.0,"wall_height":1.0,"thickness":1.0,"length":1.0,"area":1.0,"members":[]})"},
    {"basis_members_filled_by_kind",
     outcome<Basis>,
     R"([null,5,1,1260,1500,900,2750,365,4000,9.11,[{"id":1,"b":[4,0],"thick":0.365,"height":2.75},{"id":5,"kind":"window","a":[1,0],"b":[2.26,0],"host":1}]])",
     R"({"id":5,"wall":1,"width":1260.0,"height":1500.0,"sill":900.0,"wall_height":2750.0,"thickness":365.0,"length":4000.0,"area":9.11,"members":[)" MEMBER_WALL
     "," MEMBER_WINDOW "]}"},
    {"basis_empty_array",
     outcome<Basis>,
     "[]",
     "invalid length 1, expected struct Basis with 11 elements at line 1 column 2"},
    {"basis_array_without_members",
     outcome<Basis>,
     "[null,1,1,1,1,1,1,1,1,1]",
     "invalid length 10, expected struct Basis with 11 elements at line 1 column 24"},
    {"basis_id_negative",
     outcome<Basis>,
     R"({"id":-1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 8"},
    {"basis_wall_beyond_u32",
     outcome<Basis>,
     R"({"wall":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 18"},
    {"basis_missing_members",
     outcome<Basis>,
     R"([null,1,1,1,1,1,1,1,1,1,null])",
     "invalid type: null, expected a sequence at line 1 column 28"},
    {"basis_duplicate_ff",
     outcome<Basis>,
     R"({"ff":null,"ff":1})",
     "duplicate field `ff` at line 1 column 15"},
    {"basis_bad_member_fails_all",
     outcome<Basis>,
     R"({"members":[{},{"kind":"roof"}]})",
     "unknown variant `roof`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at "
     "line 1 column 29"},
};
ORTVAL_RECORD_ROWS(DetailRecords, rows);

// Builds a catalogue entry with four layers. The codes, the thicknesses in `mm` and the materials
// run in parallel, so the second layer is `H`, 180 mm, wood fibre. Adding or moving a layer means
// changing all three lists.
bibliothek::Entry clt_entry() {
  // The materials differ only in name and role; the shared figures are sample values.
  auto m = [](const char* name, const char* role) {
    return bibliothek::Material{name, role, 0.13, 480, 1600, 45, "Beispiel · synthetisch", {}};
  };
  bibliothek::Entry e;
  e.wall = {"DEMO-03",
            "Brettsperrholz / X-Lam",
            1,
            "Beispiel",
            {"A", "H", "C", "I"},
            {10, 180, 140, 15},
            std::nullopt,
            std::nullopt};
  e.materials = {m("Außenputz", "EXTERIOR_RENDER"),
                 m("Holzfaser", "WOOD_FIBRE"),
                 m("Brettsperrholz", "CLT"),
                 m("Innenputz", "INTERIOR_PLASTER")};
  // Index 3 is the interior plaster, the last material in the list above. It is the only one given
  // bands, so the round trip meets materials with and without them.
  e.materials[3].alpha = bibliothek::Bands{0.03, 0.04, 0.05, 0.06, 0.07, 0.07, 0.09};
  return e;
}

TEST(DetailSpec, NewSpecAndCoreMaterial) {
  // Ties the text used throughout the rows to the real defaults. If a default measure changes,
  // this check fails along with the rows that expect the old text.
  EXPECT_EQ(json::write(Spec{}).value(), NEW_SPEC);
  struct Case {
    bool concrete;
    std::optional<CoreSystem> system;
    CoreSystem core;
    std::string_view label;
  };
  // Without a system, `concrete` chooses between masonry and reinforced concrete. With one, the
  // system wins: the third case has `concrete` set and still yields `clt`.
  for (const Case& c :
       {Case{false, std::nullopt, CoreSystem::masonry, "Mauerwerk"},
        Case{true, std::nullopt, CoreSystem::reinforced, "Stahlbeton"},
        Case{true, CoreSystem::clt, CoreSystem::clt, "Brettsperrholz"},
        Case{false, CoreSystem::timber_composite, CoreSystem::timber_composite, "Holz-Beton-Verbund"}}) {
    // A new detail for each case, so a system set earlier can't carry over.
    Spec s;
    s.concrete = c.concrete;
    s.system = c.system;
    EXPECT_EQ(core_system(s), c.core);
    EXPECT_EQ(ortval::typen::aufbau::core_label(core_system(s)), c.label);
  }
}

TEST(DetailSpec, RoundTripWithCatalogueInMapsCompactAndPretty) {
  Spec s;
  s.catalogue = clt_entry();
  s.system = CoreSystem::clt;
  s.wood = true;
  s.core = 140;
  s.insulation = 180;
  // 0.1 has no exact binary form, so the written text must carry enough digits to give the same
  // float back.
  s.recess = 0.1f;
  // Negative zero keeps its sign only if the writer puts it down and the reader honours it; the
  // sign check below looks for that.
  s.slope = -0.0f;
  // The largest finite float, which tests the upper end of the range.
  s.ground = 3.4028235e38f;
  // The second detail starts as a copy and then loses its catalogue and system, so the map holds
  // details with and without the optional parts.
  Spec w = s;
  w.catalogue.reset();
  w.system.reset();
  w.concrete = true;
  w.frame = 1e-7f;
  // The keys include both ends of the u32 range and are given out of order; the map sorts them as
  // 0, 12, 4294967295.
  const Walls walls{{4294967295u, s}, {0, w}, {12, Spec{}}};
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(walls) : json::write(walls);
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Walls>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, walls);
    // Negative zero compares equal to zero, so the equality above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(back->at(4294967295u).slope));
  }
  Spec other = s;
  // The thickness was 180. A change this deep inside the catalogue must reach both forms of
  // comparison.
  other.catalogue->wall.mm[1] = 181;
  EXPECT_FALSE(json::equal(other, s));
  EXPECT_NE(other, s);
}

// The tree of a detail and of its figures: keys in byte order at every level, 32-bit values widened, an
// absent ff left out.
TEST(DetailValueTree, KeysSortedAndWidened) {
  Spec s;
  s.system = CoreSystem::reinforced;
  // The tree holds this float as a double and shows 0.10000000149011612. The direct writer gives
  // `0.1` for the same measure, because it looks for the shortest text that fits 32 bits.
  s.overlap = 0.1f;
  EXPECT_EQ(
      json::write(json::to_value(s)),
      R"({"concrete":false,"core":175.0,"finish":15.0,"frame":82.0,"gap":12.0,"glass":44.0,"ground":180.0,)"
      R"("impact":35.0,"inside":15.0,"insulation":160.0,"outside":10.0,"overlap":0.10000000149011612,)"
      R"("perimeter":140.0,"projection":45.0,"recess":155.0,"screed":60.0,"slab":220.0,"slope":5.0,)"
      R"("system":"reinforced","wood":false})");

  // The values follow the declaration order, so the leading `std::nullopt` is `ff`, and then come
  // id 5 and wall 1.
  Basis b{std::nullopt, 5, 1, 1260, 1500, 900, 2750, 365, 4000, 9.11f, {}};
  // In an `Item` the id and the host come after the measures: 0.24, 1.5 and 0.9 are thickness,
  // height and sill, then 5 is the id and 1 the host wall.
  b.members.push_back(Item{{1, 0}, {2.26, 0}, 0.24, 1.5, 0.9, 5, 1, Kind::window, true});
  EXPECT_EQ(
      json::write(json::to_value(b)),
      R"({"area":9.109999656677246,"height":1500.0,"id":5,"length":4000.0,"members":[{"a":{"x":1.0,"y":0.0},)"
      R"("b":{"x":2.26,"y":0.0},"back_swing":true,"height":1.5,"host":1,"id":5,"kind":"window","sill":0.9,)"
      R"("thick":0.24}],"sill":900.0,"thickness":365.0,"wall":1,"wall_height":2750.0,"width":1260.0})");
  // Zero is a present value, so the key has to appear. `area` still comes first, since the tree
  // sorts by key and not by declaration, where `ff` leads.
  b.ff = 0;
  EXPECT_EQ(json::to_value(b).get<json::Object>()->begin()->first, "area");
  EXPECT_TRUE(json::to_value(b).get<json::Object>()->contains("ff"));
}

TEST(DetailBasis, RoundTripCompactAndPretty) {
  // A negative fraction for `ff` covers the optional with a value; the rows above cover null and
  // zero.
  Basis b{-0.5f, 1, 1, 4000, 2750, 0, 2750, 365, 4000, 11, {}};
  b.members.push_back(Item{{0, 0}, {4, 0}, 0.365, 2.75, 0, 1, 0, Kind::wall, false});
  // The door has `back_swing` set and the wall does not, so both states have to survive. The end
  // point 1.9 is not exact in binary and must come back as the same double.
  b.members.push_back(Item{{1, 0}, {1.9, 0}, 0.24, 2.1, 0, 6, 1, Kind::door, true});
  for (bool pretty : {false, true}) {
    // Both forms go through the same reader, so the indented text has to mean the same as the
    // compact one.
    auto text = pretty ? json::write_pretty(b) : json::write(b);
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Basis>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, b);
  }
}

TEST(DetailSpec, NonFiniteMeasureIsRefusedAndNothingWritten) {
  Walls walls{{3, Spec{}}};
  // The measure stands in the middle of the record, so the refusal comes when earlier keys could
  // already have been written.
  walls[3].glass = NAN;
  std::string out;
  auto ok = json::write_into(out, walls, false);
  // The write has to have failed before its error may be read on the next line.
  ASSERT_FALSE(ok);
  EXPECT_EQ(ok.error().text,
            "Der Wert von `glass` ist keine endliche Zahl und kann nicht gespeichert werden.");
  // The target string must stay empty: a caller never finds half a record in it after a refused
  // write.
  EXPECT_TRUE(out.empty());
}

}  // namespace
