// Wall calculation states: read and written forms, the fingerprint over the canonical text (recomputed by an
// independent hasher from the written results), the consistency check and the verification of `results`.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::analyse::folgen;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;
using ortval::planbuch::Drawing;
using ortval::raeume::kosten::Position;
using ortval::raeume::kosten::Rate;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The wall runs from (0,0) to (3,4) and is therefore exactly 5 long, which keeps the distances
// along it easy to work out.
const std::string kWall =
    R"({"id":17,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":3.0,"y":4.0},"thick":0.365,)"
    R"("height":2.5,"sill":0.0,"host":0})";
// The window lies on that wall: (0.6,0.8) is 1.0 from the wall's start and (1.32,1.76) is 2.2,
// which matches the range used below. Its host 17 is the id of the wall.
const std::string kWindow = R"({"id":18,"kind":"window","a":{"x":0.6,"y":0.8},"b":{"x":1.32,"y":1.76},)"
                            R"("thick":0.24,"height":1.5,"sill":0.9,"host":17})";
// Expected text for a geometry read without a spec: the missing field is written as null. Both
// sides of the band are null as well, but the pair itself is always two long.
const std::string kGeometryNoSpec = R"({"wall":)" + kWall +
                                    R"(,"spec":null,"saved":false,"holes":[],)"
                                    R"("limits":[[0.0,0.0],[0.0,0.0]],"band":[null,null]})";

// Fixed sizes are enforced: two ends for a range, five numbers for a finish, two adjoining lists.
// Too few gives a length error; a third range end gives trailing characters. In objects an absent
// spec or group reads as null, but the array form needs every place, so ["k",{},[0,1]] fails with
// 3 of 4. An inner error comes before a missing outer field: {"data":[]} complains about the
// state, not about the absent sum.
const Row record_rows[] = {
    {"opening_object",
     outcome<Opening>,
     R"({"key":"item/18","item":{"id":18,"kind":"window","a":[0.6,0.8],"b":[1.32,1.76],"host":17},)"
     R"("range":[1,2.2],"finish":[155,82,12,28,0.1]})",
     R"({"key":"item/18","item":)" + kWindow + R"(,"range":[1.0,2.2],"finish":[155.0,82.0,12.0,28.0,0.1]})"},
    {"opening_finish_null",
     outcome<Opening>,
     R"(["item/18",[18,"window"],[0,1],null])",
     R"({"key":"item/18","item":{"id":18,"kind":"window","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},)"
     R"("thick":0.24,"height":1.5,"sill":0.9,"host":0},"range":[0.0,1.0],"finish":null})"},
    {"opening_finish_four",
     outcome<Opening>,
     R"({"key":"k","item":{},"range":[0,1],"finish":[1,2,3,4]})",
     "invalid length 4, expected an array of length 5 at line 1 column 53"},
    {"opening_range_three",
     outcome<Opening>,
     R"({"range":[0,1,2]})",
     "trailing characters at line 1 column 15"},
    {"opening_array_needs_finish",
     outcome<Opening>,
     R"(["k",{},[0,1]])",
     "invalid length 3, expected struct Opening with 4 elements at line 1 column 14"},
    {"place_without_group",
     outcome<Place>,
     R"({"storey":"3","name":"EG","z":0,"adjoining":[[],[]]})",
     R"({"storey":"3","name":"EG","z":0.0,"group":null,"adjoining":[[],[]]})"},
    {"place_with_partners",
     outcome<Place>,
     R"(["5","OG",3.06,["bt/1","Haus A"],[[[12,"item/12"]],[[13,"k0000000000000000000000000000000000000001"]]]])",
     R"({"storey":"5","name":"OG","z":3.06,"group":["bt/1","Haus A"],"adjoining":[[[12,"item/12"]],)"
     R"([[13,"k0000000000000000000000000000000000000001"]]]})"},
    {"place_one_adjoining_list",
     outcome<Place>,
     R"({"adjoining":[[]]})",
     "invalid length 1, expected an array of length 2 at line 1 column 17"},
    {"place_group_of_one",
     outcome<Place>,
     R"({"group":["bt/1"]})",
     "invalid length 1, expected a tuple of size 2 at line 1 column 17"},
    {"place_partner_negative",
     outcome<Place>,
     R"({"adjoining":[[[-1,"x"]],[]]})",
     "invalid value: integer `-1`, expected u32 at line 1 column 18"},
    {"geometry_without_spec",
     outcome<Geometry>,
     R"({"wall":[17,"wall",[0,0],[3,4],0.365,2.5],"saved":false,"holes":[],"limits":[[0,0],[0,0]],)"
     R"("band":[null,null]})",
     kGeometryNoSpec},
    {"geometry_band_on_edge",
     outcome<Geometry>,
     R"({"wall":[17,"wall",[0,0],[3,4],0.365,2.5],"saved":false,"holes":[],"limits":[[0,0],[0,0]],)"
     R"("band":[true,[[0,0.5,0.235],true]]})",
     R"({"wall":)" + kWall +
         R"(,"spec":null,"saved":false,"holes":[],"limits":[[0.0,0.0],[0.0,0.0]],)"
         R"("band":[true,[[0.0,0.5,0.235],true]]})"},
    {"geometry_band_point_short",
     outcome<Geometry>,
     R"({"band":[true,[[0,0.5],true]]})",
     "invalid length 2, expected an array of length 3 at line 1 column 22"},
    {"geometry_band_alone",
     outcome<Geometry>,
     R"({"band":[true]})",
     "invalid length 1, expected a tuple of size 2 at line 1 column 14"},
    {"geometry_limit_of_three",
     outcome<Geometry>,
     R"({"limits":[[0,0,0]]})",
     "trailing characters at line 1 column 17"},
    {"geometry_array_needs_spec",
     outcome<Geometry>,
     R"([{}])",
     "invalid length 1, expected struct Geometry with 6 elements at line 1 column 4"},
    {"state_without_net",
     outcome<State>,
     R"({"method":1,"wall":"item/17","at":["3","EG",0,null,[[],[]]],"shape":)" + kGeometryNoSpec +
         R"(,"drawings":[],"prices":[],"gross":12.5,"deductions":0})",
     "missing field `net` at line 1 column 333"},
    {"state_unknown_key",
     outcome<State>,
     R"({"methods":1})",
     "unknown field `methods`, expected one of `method`, `wall`, `at`, `shape`, `drawings`, `prices`, "
     "`gross`, "
     "`deductions`, `net` at line 1 column 10"},
    {"state_method_70000",
     outcome<State>,
     R"({"method":70000})",
     "invalid value: integer `70000`, expected u16 at line 1 column 15"},
    {"state_short_array",
     outcome<State>,
     R"([1,"item/17"])",
     "invalid length 2, expected struct State with 9 elements at line 1 column 13"},
    {"signed_without_sum",
     outcome<Signed>,
     R"({"data":[]})",
     "invalid length 0, expected struct State with 9 elements at line 1 column 10"},
    {"signed_sum_only", outcome<Signed>, R"({"sum":"ab"})", "missing field `data` at line 1 column 12"},
    {"signed_short_array",
     outcome<Signed>,
     R"([[]])",
     "invalid length 0, expected struct State with 9 elements at line 1 column 3"},
    {"signed_duplicate_sum",
     outcome<Signed>,
     R"({"sum":"a","sum":"b"})",
     "duplicate field `sum` at line 1 column 16"},
};
ORTVAL_RECORD_ROWS(StateRecords, record_rows);

// Drawings need a layout of 64 characters; a row below removes one and expects refusal.
const std::string kLayout(64, 'c');

// A wall 5 m long and 2.5 m high with one window 1.2 m × 1.5 m; a layer and an opening position.
State sample_state() {
  State s;
  // The accepted method number; a state with 2 counts as contradictory.
  s.method = 1;
  // This key must name the same item as shape.wall.id. A key of the form item/N is compared with
  // the number, so the two can't be changed separately.
  s.wall = "item/17";
  // Storey key, name, height, group and the partners on both sides. The partner's number 12 agrees
  // with its key item/12, which the consistency check demands.
  s.at = Place{"k00000000000000000000000000000000000000aa",
               "EG",
               0.0,
               std::pair<std::string, std::string>{"bt/1", "Haus A"},
               {std::vector<Partner>{{12, "item/12"}}, std::vector<Partner>{}}};
  // The positional order is a, b, thick, height, sill, id, host, kind, back_swing, unlike the JSON
  // form, where id and kind come first.
  Item wall{{0, 0}, {3, 4}, 0.365, 2.5, 0, 17, 0, Kind::wall, false};
  Item window{{0.6, 0.8}, {1.32, 1.76}, 0.24, 1.5, 0.9, 18, 17, Kind::window, false};
  ortval::detail::Spec spec;
  // 140.5 has an exact single-precision form, so it looks the same after widening. The 0.1f in the
  // opening's finish does not, which makes the difference visible in the canonical text.
  spec.insulation = 140.5f;
  // In order: wall, spec, saved flag, holes, limit points and band. The range {1.0, 2.2} is the
  // window's distance along the wall. Five limit points are accepted here; the rows below refuse
  // one and six.
  s.shape = Geometry{wall,
                     spec,
                     true,
                     {Opening{"item/18", window, {1.0, 2.2}, std::array<float, 5>{155, 82, 12, 28, 0.1f}}},
                     {{0, 0}, {0.12, -0.12}, {0.3, -0.3}, {0.31, -0.31}, {0.33, -0.33}},
                     Band{true, EdgeRun{{0.0, 0.41421356237309503, 0.235}, true}}};
  // One drawing points to item 18 and the other has no item, so both forms of the optional number
  // are written and hashed.
  s.drawings = {Drawing{0, 1, kLayout, true, 18, "A-101", "B", "Grundriss EG"},
                Drawing{2, 0, kLayout, false, std::nullopt, "A-301", "", "Schnitt A-A"}};
  Rate rate{180.0, "EUR", "2024-03-01", "Angebot Rohbau 7", 1.0};
  // The first position is priced: 2.1 times the rate of 180 gives 378. The second has an empty
  // rate and no amount, which the check accepts. Its area 1.7999999999999998 is 1.2 * 1.5 as
  // computed in double precision.
  s.prices = {
      Position{"layer/item/17/Kern/175.000/1",
               17,
               "Kalksandstein",
               2.1,
               175,
               10.7,
               false,
               false,
               2.1,
               rate,
               378.0},
      Position{
          "open/item/18", 18, "Fenster", 0, 0, 1.7999999999999998, false, true, 1, Rate{}, std::nullopt}};
  // Length 5 times height 2.5. The check recomputes this from the wall, so changing the geometry
  // requires a new gross value.
  s.gross = 12.5;
  // The window area, 1.2 * 1.5.
  s.deductions = 1.8;
  // Gross less deductions, 12.5 - 1.8. Changing either of the two without this one makes the state
  // contradictory.
  s.net = 10.7;
  return s;
}

// Sealed results must survive writing and reading in both layouts, the sum included.
TEST(StateRecords, RoundTripsCompactAndPretty) {
  Results results;
  // Sealing files each state under its own wall key together with its sum, which is why the entry
  // is found under item/17.
  seal_wall_states(results, {sample_state()});
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(results) : json::write(results);
    // ASSERT is needed here instead of EXPECT, since the next lines dereference the result and
    // must not run after a failure.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Results>(*text);
    ASSERT_TRUE(back) << back.error().text;
    ASSERT_EQ(back->size(), 1u);
    // The map holds pointers, so the entries are dereferenced; comparing the pointers would tell
    // apart two equal states.
    EXPECT_EQ(*back->at("item/17"), *results.at("item/17"));
    EXPECT_TRUE(json::equal(*back, results));
  }
}

// The fingerprint depends on the content of a state, not on how its text was laid out. The test
// compares fragments of the canonical text and then digests of differently written copies.
TEST(StateFingerprint, CanonicalTextSortsKeysAndWidensSinglePrecision) {
  State s = sample_state();
  std::string canonical = state_canonical_text(s);
  // Sorting reaches into nested records: at is the first key of the state and adjoining the first
  // key within it.
  EXPECT_EQ(canonical.substr(0, 40), R"({"at":{"adjoining":[[[12,"item/12"]],[]])");
  // The finish is stored in single precision. Its 0.1 appears as 0.10000000149011612 here, while
  // the normal written form shows 0.1.
  EXPECT_NE(canonical.find(R"("finish":[155.0,82.0,12.0,28.0,0.10000000149011612])"), std::string::npos);
  EXPECT_NE(canonical.find(R"("insulation":140.5,"outside":10.0)"), std::string::npos);
  EXPECT_NE(canonical.find(R"("deductions":1.8,"drawings":[{"direct":true,"id":18,"index":"B",)"),
            std::string::npos);

  // Another key order and integers written without fraction give the same state and the same fingerprint.
  std::string stored = json::write(s).value();
  // The copy is altered as text, and the untouched one stays available for the comparison that
  // proves a change took place.
  std::string reordered = stored;
  // Exchanges two pieces of text, where a must occur before b. A failed ASSERT leaves only this
  // lambda, not the whole test.
  auto swap_first = [&](std::string_view a, std::string_view b) {
    std::size_t i = reordered.find(a), j = reordered.find(b);
    ASSERT_NE(i, std::string::npos);
    ASSERT_NE(j, std::string::npos);
    ASSERT_LT(i, j);
    std::string first(a), second(b);
    // The later piece is replaced first. The two differ in length, 12 and 10 characters here, so
    // replacing the earlier one first would shift the position held in j.
    reordered.replace(j, second.size(), first);
    reordered.replace(i, first.size(), second);
  };
  // Both pieces are complete key and value pairs, so the text remains valid JSON after the
  // exchange, with net before deductions and gross at the end.
  swap_first(R"("gross":12.5)", R"("net":10.7)");
  std::size_t z = reordered.find(R"("z":0.0)");
  // 7 is the length of "z":0.0 with its quotes. The shorter text is a JSON integer, which the
  // reader must turn into the same floating-point zero.
  reordered.replace(z, 7, R"("z":0)");
  // Makes sure the text really differs; without this the equal digests below would prove nothing.
  ASSERT_NE(reordered, stored);
  auto back = json::read<State>(reordered);
  ASSERT_TRUE(back) << back.error().text;
  // The digest is taken from the decoded state, so the order and number style of the stored text
  // no longer matter.
  EXPECT_EQ(wall_state_digest(*back), wall_state_digest(s));
  // Ties the digest to its definition: SHA-256 in hexadecimal over the canonical text, with
  // nothing added.
  EXPECT_EQ(wall_state_digest(s), grundlage::hashing::sha256_hex(canonical));

  // The canonical text keeps every bit: a float one step away seals differently.
  State nudged = s;
  // nextafter gives the neighbouring double above 12.5, the smallest possible change. Rounding
  // numbers in the canonical text would hide it.
  nudged.gross = std::nextafter(nudged.gross, 20.0);
  EXPECT_NE(wall_state_digest(nudged), wall_state_digest(s));
}

// A Python script rebuilds the canonical text from the written file and hashes it with its own
// library, so an error shared by the sealing and verifying code would still show. It needs
// /usr/bin/python3 on the machine.
TEST(StateFingerprint, IndependentHasherAgreesFromWrittenResults) {
  // The second state takes the branches the sample does not: no spec, no holes, an empty band and
  // a generated wall key.
  State second = sample_state();
  second.wall = "k0123456789abcdef0123456789abcdef01234567";
  second.shape.wall.id = 40;
  second.shape.spec.reset();
  second.shape.holes.clear();
  second.prices.pop_back();
  // Quotes and the tab have to be escaped, while the slash, the umlaut and the middle dot stay as
  // they are. The script asks for the same with ensure_ascii=False; a different escape rule on
  // either side would change the hash.
  second.at.name = "Dachgeschoss \"DG\" · Süd\t/";
  second.shape.band = Band{std::nullopt, std::nullopt};
  Results results;
  seal_wall_states(results, {sample_state(), second});
  auto written = json::write_pretty(results);
  ASSERT_TRUE(written) << written.error().text;
  // The folder object has to live until the command has run, since both files lie in it.
  const ortval::test_files::TempFolder path_temp("folgen_results");
  std::string path = (path_temp / "folgen_results.json").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Python opens it. The script file below relies on the same effect.
  std::ofstream(path, std::ios::binary) << *written;
  // Single-precision numbers (build-up measures, opening finishes) enter the canonical text widened.
  const char* script =
      "import hashlib, json, struct, sys\n"
      "def widen(v):\n"
      "    return struct.unpack('<f', struct.pack('<f', v))[0]\n"
      "for key, signed in json.load(open(sys.argv[1], encoding='utf-8')).items():\n"
      "    state = signed['data']\n"
      "    spec = state['shape']['spec']\n"
      "    if spec is not None:\n"
      "        for k, v in spec.items():\n"
      "            if isinstance(v, float): spec[k] = widen(v)\n"
      "    for hole in state['shape']['holes']:\n"
      "        if hole['finish'] is not None: hole['finish'] = [widen(v) for v in hole['finish']]\n"
      "    t = json.dumps(state, sort_keys=True, separators=(',', ':'), ensure_ascii=False)\n"
      "    print(key, hashlib.sha256(t.encode('utf-8')).hexdigest(), signed['sum'])\n";
  std::ofstream(path + ".py") << script;
  std::string expected;
  // The script prints key, recomputed hash and stored sum. Expecting the stored sum twice demands
  // that the recomputed hash equals it. The loop order must match the order of the keys in the
  // file.
  for (const auto& [key, signed_state] : results)
    expected += key + " " + signed_state->sum + " " + signed_state->sum + "\n";
  EXPECT_EQ(grundlage::testing::command_output("/usr/bin/python3 " + path + ".py " + path), expected);
}

// One change to the valid sample and the expected verdict. The name also becomes part of the test
// name.
struct CheckRow {
  const char* name;
  void (*change)(State&);
  const char* expected;  // "ok", or the message
};
// Lets GoogleTest print the row by its name instead of its raw bytes. It is found through the
// argument's namespace, so it has to stay beside the type.
void PrintTo(const CheckRow& r, std::ostream* os) {
  *os << r.name;
}

class StateCheck : public ::testing::TestWithParam<CheckRow> {};
// Each row starts from a new sample, applies its change and compares the verdict, with "ok"
// standing for success.
TEST_P(StateCheck, Consistency) {
  State s = sample_state();
  GetParam().change(s);
  auto checked = check_wall_state(s);
  EXPECT_EQ(checked ? std::string("ok") : checked.error().text, GetParam().expected);
}

// The same text covers each kind of contradiction for this wall. The number comes from the wall's
// id, as the row with id 0 shows.
constexpr const char* bad17 = "Der Rechenstand für Wand #17 ist widersprüchlich.";
// Areas are compared with a small tolerance: deductions of 1.7999999999999998 pass, but a gross of
// 12.50001 fails even with a matching net. With one hole 17 price positions are accepted and 18
// refused; for drawings the limit is 3072. A generated key is k and 40 lower-case hexadecimal
// digits, so a final F is refused. Item keys take no leading zero. A hole must be hosted by this
// wall, carry its own item's key and be an opening: a door passes, a dimension does not.
const CheckRow check_rows[] = {
    {"sample", [](State&) {}, "ok"},
    {"method_2", [](State& s) { s.method = 2; }, bad17},
    {"generated_wall_key", [](State& s) { s.wall = "k" + std::string(40, 'f'); }, "ok"},
    {"wall_key_leading_zero", [](State& s) { s.wall = "item/017"; }, bad17},
    {"wall_key_other_item", [](State& s) { s.wall = "item/18"; }, bad17},
    {"wall_key_upper_hex", [](State& s) { s.wall = "k" + std::string(39, 'f') + "F"; }, bad17},
    {"wall_number_0",
     [](State& s) { s.shape.wall.id = 0, s.wall = "k" + std::string(40, 'f'); },
     "Der Rechenstand für Wand #0 ist widersprüchlich."},
    {"wall_is_a_line", [](State& s) { s.shape.wall.kind = Kind::line; }, bad17},
    {"wall_without_height", [](State& s) { s.shape.wall.height = 0; }, bad17},
    {"wall_without_thickness", [](State& s) { s.shape.wall.thick = 0; }, bad17},
    {"wall_without_length", [](State& s) { s.shape.wall.b = s.shape.wall.a; }, bad17},
    {"net_10_71", [](State& s) { s.net = 10.71; }, bad17},
    {"gross_off", [](State& s) { s.gross = 12.50001, s.net = s.gross - s.deductions; }, bad17},
    {"gross_nan", [](State& s) { s.gross = std::nan(""); }, bad17},
    {"deductions_exact_product",
     [](State& s) { s.deductions = 1.7999999999999998, s.net = 10.700000000000001; },
     "ok"},
    {"deductions_off", [](State& s) { s.deductions = 1.9, s.net = 10.6; }, bad17},
    {"seventeen_prices_one_hole", [](State& s) { s.prices.resize(17, s.prices[1]); }, "ok"},
    {"eighteen_prices_one_hole", [](State& s) { s.prices.resize(18, s.prices[1]); }, bad17},
    {"drawings_at_limit", [](State& s) { s.drawings.resize(3072, s.drawings[0]); }, "ok"},
    {"drawings_past_limit", [](State& s) { s.drawings.resize(3073, s.drawings[0]); }, bad17},
    {"layout_63_bytes", [](State& s) { s.drawings[1].layout.pop_back(); }, bad17},
    {"position_price_without_source", [](State& s) { s.prices[0].rate.source = " "; }, bad17},
    {"position_negative_volume", [](State& s) { s.prices[0].volume = -1; }, bad17},
    {"position_key_501_bytes", [](State& s) { s.prices[0].key = std::string(501, 'k'); }, bad17},
    {"one_limit", [](State& s) { s.shape.limits.resize(1); }, bad17},
    {"two_limits", [](State& s) { s.shape.limits.resize(2); }, "ok"},
    {"six_limits", [](State& s) { s.shape.limits.resize(6); }, bad17},
    {"hole_is_a_dim", [](State& s) { s.shape.holes[0].item.kind = Kind::dim; }, bad17},
    {"hole_is_a_door", [](State& s) { s.shape.holes[0].item.kind = Kind::door; }, "ok"},
    {"hole_hosted_elsewhere", [](State& s) { s.shape.holes[0].item.host = 12; }, bad17},
    {"hole_key_other_item", [](State& s) { s.shape.holes[0].key = "item/17"; }, bad17},
    {"hole_range_reversed",
     [](State& s) {
       // Both ends are valid numbers on the wall; only their order, end before start, makes the
       // range contradictory.
       s.shape.holes[0].range = {2.2, 1.0};
     },
     bad17},
    {"hole_range_nan", [](State& s) { s.shape.holes[0].range[1] = std::nan(""); }, bad17},
    {"partner_key_mismatch", [](State& s) { s.at.adjoining[0][0].second = "item/13"; }, bad17},
    {"partner_number_0",
     [](State& s) {
       // The key has a valid generated form, so the refusal comes from the number 0 alone.
       s.at.adjoining[1].push_back({0, "k" + std::string(40, '0')});
     },
     bad17},
    {"partner_generated_key",
     [](State& s) {
       // The counterpart with number 9 passes: a generated key contains no item number that would
       // have to agree.
       s.at.adjoining[1].push_back({9, "k" + std::string(40, '0')});
     },
     "ok"},
};
// The row names become test names, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, StateCheck, ::testing::ValuesIn(check_rows),
                         [](const auto& i) { return std::string(i.param.name); });

// Here the change applies to the whole map of sealed results, so a row can also move, remove or
// reseal entries.
struct VerifyRow {
  const char* name;
  void (*change)(Results&);
  const char* expected;
};
void PrintTo(const VerifyRow& r, std::ostream* os) {
  *os << r.name;
}

class ResultsVerification : public ::testing::TestWithParam<VerifyRow> {};
// Two walls are sealed first and changed afterwards, so that a difference between data and sum can
// arise at all.
TEST_P(ResultsVerification, Verified) {
  State other = sample_state();
  // Key and id are changed together, because item/40 has to agree with the number 40.
  other.wall = "item/40";
  other.shape.wall.id = 40;
  // Without the window its price position and its deduction have to go as well. The net area then
  // equals the gross area of 12.5, and the state stays free of contradictions.
  other.shape.holes.clear();
  other.prices.pop_back();
  other.deductions = 0;
  other.net = 12.5;
  Results results;
  seal_wall_states(results, {sample_state(), other});
  GetParam().change(results);
  // Verification covers the whole map and yields either success or the message for one wall.
  auto verified = verify_confirmed_wall_states(results);
  EXPECT_EQ(verified ? std::string("ok") : verified.error().text, GetParam().expected);
}

// Replaces the entry under `key` by a changed copy that keeps the old sum.
template <class F>
void tamper(Results& r, const std::string& key, F change) {
  // The stored entry is const and shared, so the change is made on a copy, which then takes the
  // place of the old pointer. Only the given map sees it.
  Signed s = *r.at(key);
  change(s);
  r[key] = std::make_shared<const Signed>(std::move(s));
}

// This text means that the state is consistent in itself but its sum does not belong to the data.
constexpr const char* unconfirmed17 =
    "Der Rechenstand für Wand #17 konnte nicht bestätigt werden. Prüfsumme abweichend.";
constexpr const char* unconfirmed40 =
    "Der Rechenstand für Wand #40 konnte nicht bestätigt werden. Prüfsumme abweichend.";
// An empty map is valid. Consistency is tested before the sum: method 2 leaves a wrong sum too,
// yet the contradiction is what gets reported. With several bad entries the first key in map order
// is named, item/17 before item/40, whatever order they were changed in.
const VerifyRow verify_rows[] = {
    {"sealed", [](Results&) {}, "ok"},
    {"empty", [](Results& r) { r.clear(); }, "ok"},
    {"number_changed",
     [](Results& r) { tamper(r, "item/17", [](Signed& s) { s.data.at.z = 0.01; }); },
     unconfirmed17},
    {"sum_upper_case",
     [](Results& r) {
       tamper(r, "item/40", [](Signed& s) {
         // Sums are compared exactly, so upper-case digits of the same value do not match. The
         // cast to unsigned char is required because toupper is undefined for negative values.
         for (char& c : s.sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       });
     },
     unconfirmed40},
    {"moved_to_other_key",
     [](Results& r) {
       // Data and sum are untouched, only the map key is new. The entry is refused because its
       // state names item/40, and the message takes its number from that state, not from item/41.
       r["item/41"] = r.at("item/40");
       r.erase("item/40");
     },
     unconfirmed40},
    {"contradictory_before_sum",
     [](Results& r) { tamper(r, "item/17", [](Signed& s) { s.data.method = 2; }); },
     "Der Rechenstand für Wand #17 ist widersprüchlich."},
    {"first_key_reported_first",
     [](Results& r) {
       // The later key is changed first, so the expected message for wall 17 shows that the map
       // order decides and not the order of the changes.
       tamper(r, "item/40", [](Signed& s) { s.sum.clear(); });
       tamper(r, "item/17", [](Signed& s) { s.sum.clear(); });
     },
     unconfirmed17},
    {"resealed_after_change",
     [](Results& r) {
       // A real change goes through sealing again: the copy is renamed, and seal_wall_states
       // replaces the entry under item/17 with a matching sum while item/40 stays in place.
       Signed s = *r.at("item/17");
       s.data.at.name = "Erdgeschoss";
       seal_wall_states(r, {s.data});
     },
     "ok"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ResultsVerification, ::testing::ValuesIn(verify_rows),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
