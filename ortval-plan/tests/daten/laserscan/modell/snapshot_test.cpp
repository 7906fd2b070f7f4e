// As-built receipts and the recipe: forms and messages, the slab tuple, the placement rule, and the
// checksum and points fingerprint recomputed by an independent script.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;
using grundlage::testing::command_output;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// The positional form of a body. Next to the keyed form below it shows which position feeds which
// key, and that whole numbers such as 0 are written back as 0.0.
#define BODY R"(["b1", "Decke · Küche", "slab", null, 2.8, 0.2, [], [], 0, 0, 0.5, 0, 0])"
#define BODY_OUT                                                                                                \
  R"({"id":"b1","label":"Decke · Küche","kind":"slab","level":null,"z":2.8,"depth":0.2,"ring":[],"cuts":[],)" \
  R"("pitch":0.0,"angle":0.0,"ridge":0.5,"clear":0.0,"wall":0.0})"
// Both points are given as arrays here, but they are written differently: the origin stays an
// array, while the target point becomes an object with x and y. The macros are string literals, so
// the rows can join them with their neighbours.
#define TRANSFORM "[1, [0, 0], [10, 5], 90, 0, true]"
#define TRANSFORM_OUT \
  R"({"scale":1.0,"origin":[0.0,0.0],"at":{"x":10.0,"y":5.0},"angle":90.0,"z":0.0,"aligned":true})"

// Each row pairs an input with either the text written back or the full error. Records are
// accepted as arrays or as objects and written as objects in a fixed key order: the receipt row
// reads `sum` first and writes it last. The column is part of the contract. A wrong value is
// reported where it starts, an unknown or repeated key at its closing quote, and a short array at
// its closing bracket. With several keys absent, as in `{}`, the first one in field order is
// named.
const Row rows[] = {
    {"plate_ceiling", outcome<PlateEntry>, "[0, true, " BODY "]", "[0,true," BODY_OUT "]"},
    {"plate_one_for_true",
     outcome<PlateEntry>,
     "[0, 1, " BODY "]",
     "invalid type: integer `1`, expected a boolean at line 1 column 5"},
    {"plate_two_elements",
     outcome<PlateEntry>,
     "[0, true]",
     "invalid length 2, expected a tuple of size 3 at line 1 column 9"},
    {"receipt_sum_first",
     outcome<Receipt>,
     R"({"sum": "s", "snapshot": [)"
     R"([["h", ["xyz", "Metre", 0, 0, 0, [0, 0, 0], [0, 0, 0], 0, null, []]], "Station", 0.01, 10, [], [2], [], [], "p"],)"
     R"([)" TRANSFORM R"(, []], [], [], "storey/0", 2.8]})",
     R"({"snapshot":{"basis":{"scan":{"hash":"h","info":{"format":"xyz","unit":"Metre","bytes":0,"records":0,)"
     R"("points":0,"min":[0.0,0.0,0.0],"max":[0.0,0.0,0.0],"colors":0,"las":null,"poses":[]}},"frame":"Station",)"
     R"("tolerance":0.01,"count":10,"ignored":[],"other":[2],"rooms":[],"selected":[],"points_sum":"p"},)"
     R"("recipe":{"transform":)" TRANSFORM_OUT R"(,"rooms":[]},"items":[],"plates":[],"level":"storey/0",)"
     R"("elevation":2.8},"sum":"s"})"},
    {"receipt_short",
     outcome<Receipt>,
     "[[]]",
     "invalid length 0, expected struct Snapshot with 6 elements at line 1 column 3"},
    {"snapshot_version_key",
     outcome<Snapshot>,
     R"({"version": 1})",
     "unknown field `version`, expected one of `basis`, `recipe`, `items`, `plates`, `level`, `elevation` at "
     "line 1 "
     "column 10"},
    {"snapshot_missing_basis_first",
     outcome<Snapshot>,
     R"({"recipe": [)" TRANSFORM R"(, []], "items": [], "plates": [], "elevation": 0})",
     "missing field `basis` at line 1 column 94"},
    {"bundle_array_short",
     outcome<Bundle>,
     R"([["h", ["xyz", "Metre", 0, 0, 0, [0, 0, 0], [0, 0, 0], 0, null, []]], "Station", 0.01])",
     "invalid length 3, expected struct Bundle with 9 elements at line 1 column 86"},
    {"recipe_missing_rooms",
     outcome<Recipe>,
     R"({"transform": )" TRANSFORM "}",
     "missing field `rooms` at line 1 column 48"},
    {"recipe_missing_both", outcome<Recipe>, "{}", "missing field `transform` at line 1 column 2"},
    {"recipe_unknown_key",
     outcome<Recipe>,
     R"({"room": []})",
     "unknown field `room`, expected `transform` or `rooms` at line 1 column 7"},
    {"recipe_empty_rooms",
     outcome<Recipe>,
     "[" TRANSFORM ", []]",
     R"({"transform":)" TRANSFORM_OUT R"(,"rooms":[]})"},
    {"transform_origin_object",
     outcome<Transform>,
     R"([1, {"x": 0, "y": 0}])",
     "invalid type: map, expected an array of length 2 at line 1 column 4"},
    {"transform_origin_three",
     outcome<Transform>,
     "[1, [0, 0, 0]]",
     "trailing characters at line 1 column 12"},
    {"shape_height_key",
     outcome<Shape>,
     R"({"create": true, "offset": [0, 0], "thick": 0.2, "cuts": [], "height": 3})",
     "unknown field `height`, expected one of `create`, `offset`, `thick`, `cuts` at line 1 column 69"},
    {"shape_three_elements",
     outcome<Shape>,
     "[true, [0, 0], 1]",
     "invalid length 3, expected struct Shape with 4 elements at line 1 column 17"},
    {"shape_point_array_integer_thick",
     outcome<Shape>,
     "[true, [0.5, -1], 1, []]",
     R"({"create":true,"offset":{"x":0.5,"y":-1.0},"thick":1.0,"cuts":[]})"},
    {"choice_short",
     outcome<Choice>,
     R"([true, "Küche", 2.5, false, false, 0.2, 0.2, []])",
     "invalid length 8, expected struct Choice with 9 elements at line 1 column 49"},
    {"shape_thick_null",
     outcome<Shape>,
     "[true, [0, 0], null, []]",
     "invalid type: null, expected f64 at line 1 column 19"},
    {"recipe_rooms_twice",
     outcome<Recipe>,
     R"({"rooms": [], "rooms": []})",
     "duplicate field `rooms` at line 1 column 21"},
};
ORTVAL_RECORD_ROWS(SnapshotForms, rows);

TEST(ScanTransform, PlacesPointsMirroredAndChecksItsRange) {
  auto near = [](Pt a, Pt b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; };
  // A quarter turn with the target at (10, 5). Scan point (1, 0) turns to (0, 1), and because the
  // plan's y axis is flipped the 1 is subtracted, giving (10, 4). Scan point (0, 1) turns to (-1,
  // 0) and lands at (9, 5).
  Transform t{1, {0, 0}, {10, 5}, 90, 0, true};
  EXPECT_TRUE(near(place_scan_point(t, 1, 0), {10, 4}));
  EXPECT_TRUE(near(place_scan_point(t, 0, 1), {9, 5}));
  // Compared without tolerance, unlike the points above. Multiplying by pi first and dividing by
  // 180 afterwards may round differently, and coordinates would then no longer repeat exactly.
  const Pt turned = place_scan_point(Transform{1, {0, 0}, {0, 0}, -156.4, 0, true}, 1, 0);
  EXPECT_EQ(turned.x, -0.9163627295622396);  // the angle times 0.017453292519943295, to the last bit
  EXPECT_EQ(turned.y, 0.40034903255689475);
  t.angle = 0;
  t.scale = 1.1;
  // Without a turn the scale acts alone: 10 + 1.1 and 5 - 1.1.
  EXPECT_TRUE(near(place_scan_point(t, 1, 1), {11.1, 3.9}));
  EXPECT_TRUE(check_transform_limits(t));
  const char* message = "Lage oder Bezug außerhalb des Zeichenbereichs. Lokalen Bezug prüfen.";
  // The unary plus turns each lambda into a plain function pointer, which gives the list a single
  // element type. NaN needs its own entry because comparisons with it are false, so a test of the
  // form "greater than the limit" would let it through.
  for (auto breach : {+[](Transform& x) { x.scale = 1.2; },
                      +[](Transform& x) { x.angle = 400; },
                      +[](Transform& x) { x.at.y = -100001; },
                      +[](Transform& x) { x.z = NAN; },
                      +[](Transform& x) { x.origin[1] = 2e9; }}) {
    // A fresh copy for each breach, so one value at a time is out of range.
    Transform bad = t;
    breach(bad);
    auto r = check_transform_limits(bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, message);
  }
}

// The integer widths of row and scan match the Q and H fields that the fingerprint test packs by
// hand.
bestand::Witness witness(std::uint64_t row, std::uint16_t scan, double x, double y, double z) {
  return {row, scan, {x, y, z}};
}

// Fills the parts of a snapshot with values that are easy to get wrong in text: quotes, umlauts,
// negative numbers, small fractions, and optional values both empty and set. The checksum and
// round-trip tests depend on this variety, so simplifying a value here narrows what they show.
Snapshot sample() {
  Snapshot s;
  s.basis.scan.hash = std::string(64, 'c');
  s.basis.scan.info.records = 100;
  // The local form of the frame, whereas the rows above use the plain string "Station"; between
  // them both written shapes are covered.
  s.basis.frame = ortval::laserscan::Local{{1, 2, 0}, 12.5};
  s.basis.tolerance = 0.01;
  s.basis.count = 50;
  s.basis.ignored = {3};
  s.basis.other = {4, 5};
  bestand::Surface face{1, {1, 0, 0}, {0, 0, 0}, 20, 0.004, witness(2, 0, 0, 0.5, 1)};
  bestand::Wall wall{face,
                     {0, 0},
                     {4, 0},
                     2.7,
                     {witness(2, 0, 0, 0, 1), witness(9, 0, 4, 0, 1)},
                     witness(5, 0, 2, 0, 2.69),
                     0.012,
                     {},
                     0.01,
                     2.69};
  // The same wall twice, in a room that is not closed. The room choice test relies on both: it
  // needs exactly two walls and an open contour.
  s.basis.rooms = {{{wall, wall}, false, 0.0, std::nullopt, face, 2.7}};
  s.basis.selected = {{1, {{1, 20}}}};
  s.basis.points_sum = std::string(64, 'd');
  Shape shape{true, {0.01, -0.02}, 0.24, {Cut{std::nullopt, GapLabel::window, 1, 1.2, 0.9, 1.3, 4}}};
  s.recipe = {{1, {0, 0}, {3, 4}, -30, 0.05, false},
              {{true, "Küche \"Süd\"", 2.5, false, true, 0.2, 0.25, {shape, shape}, {0, 0}}}};
  ortval::gebaeude::Item item{{3, 4}, {7, 4}, 0.24, 2.5, 0, 11, 0, ortval::gebaeude::Kind::wall, false};
  // The first item leaves its optional fields empty and the second sets them, so null and real
  // values both enter the checksum.
  s.items = {{0, 0, std::nullopt, item, "k00ff", std::nullopt},
             {0, 1, 0, item, "12", std::array<double, 2>{0.5, 2}}};
  ortval::baukoerper::Body body;
  body.id = "p1";
  body.label = "Decke · Küche \"Süd\"";
  body.ring = {{3, 4}, {7, 4}, {7, 8}};
  body.depth = 0.25;
  s.plates = {{0, true, body}};
  s.level = "storey/1";
  s.elevation = 2.8;
  return s;
}

TEST(SnapshotChecksum, AgreesWithIndependentCanonicalHashAndIgnoresLayout) {
  Snapshot s = sample();
  std::string sum = snapshot_sum(s).value();
  const ortval::test_files::TempFolder path_temp("laserscan_snapshot");
  std::string path = (path_temp / "laserscan_snapshot.json").string();
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // script opens it.
  std::ofstream(path, std::ios::binary) << json::write_pretty(s).value();
  // The script parses the indented file and writes it again with sorted keys, no spaces and
  // unescaped UTF-8. The sums agree only if snapshot_sum() hashes that same form, down to the
  // spelling of each number. The script uses no double quotes because the shell command wraps it
  // in them.
  std::string script =
      "import hashlib,json,sys; v=json.load(open(sys.argv[1],encoding='utf-8')); "
      "t=json.dumps(v,sort_keys=True,separators=(',',':'),ensure_ascii=False); "
      "print(hashlib.sha256(t.encode('utf-8')).hexdigest())";
  // A SHA-256 digest has 64 hex digits; cutting there drops the line break that print adds.
  EXPECT_EQ(command_output("/usr/bin/python3 -c \"" + script + "\" " + path).substr(0, 64), sum);

  auto receipt = make_scan_receipt(s);
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->sum, sum);
  // Compact and indented text must both read back to an equal receipt. Recomputing the sum from
  // what was read shows that no number lost precision on the way.
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, *receipt, pretty));
    auto back = json::read<Receipt>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, *receipt);
    EXPECT_EQ(snapshot_sum(back->snapshot).value(), sum);
  }
  // A change of 0.00001 in one number is enough to change the sum.
  s.elevation = 2.80001;
  EXPECT_NE(snapshot_sum(s).value(), sum);
  // Starts again from the sample, otherwise the altered elevation would already explain a
  // different sum.
  s = sample();
  s.level = "storey/2";
  EXPECT_NE(snapshot_sum(s).value(), sum);
}

TEST(PointsFingerprint, AgreesWithIndependentPackingAndSkipsEmptyFaces) {
  FacePoints points;
  // Faces and points are inserted out of order on purpose: face 7 before 2, and row 30 before row
  // 12. The script lists them ascending, so the fingerprint must not depend on insertion order.
  // 65535 is the largest value the scan field can hold.
  points[7] = {witness(30, 2, -1.5, 0.25, 1e-7), witness(12, 65535, 3, 4, 5)};
  points[2] = {witness(1, 0, 0.1, 0.2, 0.3)};
  points[9] = {};
  // The expected bytes are a fixed prefix, then for each face its number and point count, then the
  // points. The `<` means little-endian without padding, so a point takes 8 + 2 + 3 × 8 = 34
  // bytes. Hashing a struct straight from memory would include padding and give another result.
  std::string script =
      "import hashlib,struct; b=b'Plan/Schnitt/v1'; "
      "b+=struct.pack('<QQ',2,1)+struct.pack('<QHddd',1,0,0.1,0.2,0.3); "
      "b+=struct.pack('<QQ',7,2)+struct.pack('<QHddd',12,65535,3.0,4.0,5.0)"
      "+struct.pack('<QHddd',30,2,-1.5,0.25,1e-7); "
      "print(hashlib.sha256(b).hexdigest())";
  std::string fingerprint = points_fingerprint(points);
  EXPECT_EQ(command_output("/usr/bin/python3 -c \"" + script + "\"").substr(0, 64), fingerprint);
  // Face 9 had no points. Removing it changes nothing, so an empty face leaves no trace, not even
  // a count of zero.
  points.erase(9);
  EXPECT_EQ(points_fingerprint(points), fingerprint);
  // Moves z by the smallest step a double can make, which shows that coordinates enter bit for bit
  // and are not rounded.
  points[7][0].xyz[2] = std::nextafter(1e-7, 1.0);
  EXPECT_NE(points_fingerprint(points), fingerprint);

  // A face of 3000 points spans several hashing blocks.
  FacePoints many;
  // The points alone make 3000 × 34 = 102000 bytes. For i = 0 the y value is negative zero, which
  // compares equal to zero but has another bit pattern; the script's -float(i) yields the same
  // one.
  for (std::uint64_t i = 0; i < 3000; ++i)
    many[4].push_back(witness(i + 1, 1, 0.5 * double(i), -double(i), 0.25));
  const std::string long_script =
      "import hashlib,struct; b=b'Plan/Schnitt/v1'+struct.pack('<QQ',4,3000); "
      "b+=b''.join(struct.pack('<QHddd',i+1,1,0.5*i,-float(i),0.25) for i in range(3000)); "
      "print(hashlib.sha256(b).hexdigest())";
  EXPECT_EQ(command_output("/usr/bin/python3 -c \"" + long_script + "\"").substr(0, 64),
            points_fingerprint(many));
}

}  // namespace

namespace {

// A receipt with a non-finite elevation could be sealed over the value tree's null but never saved.
TEST(SnapshotChecksum, NonFiniteNumberRefusesTheReceipt) {
  Snapshot s = sample();
  // The refusal names the key that holds the value, and no receipt comes back.
  s.elevation = std::numeric_limits<double>::infinity();
  auto r = make_scan_receipt(s);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text,
            "Der Wert von `elevation` ist keine endliche Zahl und kann nicht gespeichert werden.");
}

}  // namespace

namespace {

TEST(RoomChoice, TestsInOrderWithTheirMessages) {
  Snapshot base = sample();
  // A reference into `base`, which therefore has to stay alive and unchanged for the whole test.
  const bestand::Room& room = base.basis.rooms[0];  // open, floor 0, two walls
  Choice c = base.recipe.rooms[0];
  // The room is open and plates need a closed contour, so the ceiling goes off to get a choice
  // that passes. The rows below start from that choice.
  c.ceiling = false;
  ASSERT_TRUE(check_room_choice(c, room, 0.05, 0.06));
  struct Case {
    const char* name;
    void (*apply)(Choice&);
    double z;
    std::string expected;
  };
  const std::string naming = "Bezeichnung, Wandanzahl und Höhe prüfen.";
  // The offset is the row's z minus 0.06, the room's floor being at 0: 0.5 gives +440 mm, and
  // 0.0389 gives -21.1, shown as -21 mm. At 0.08 the difference is 20 mm, which still passes. The
  // umlaut name has 19 + 19 = 38 characters but 57 bytes, so the length is counted in characters;
  // one more character is refused.
  const Case cases[] = {
      {"storey_offset",
       [](Choice&) {},
       0.5,
       "Küche \"Süd\" liegt um +440 mm zum aktiven Geschoss versetzt. Z-Bezug, Bereich oder Geschoss "
       "prüfen."},
      {"offset_below",
       [](Choice&) {},
       0.0389,
       "Küche \"Süd\" liegt um -21 mm zum aktiven Geschoss versetzt. Z-Bezug, Bereich oder Geschoss prüfen."},
      {"offset_at_limit", [](Choice&) {}, 0.08, ""},
      {"one_wall", [](Choice& x) { x.walls.pop_back(); }, 0.05, naming},
      {"blank_name", [](Choice& x) { x.name = "  "; }, 0.05, naming},
      {"name_39", [](Choice& x) { x.name = std::string(39, 'a'); }, 0.05, naming},
      {"name_38_umlauts", [](Choice& x) { x.name.assign(19, 'a').append("äöüäöüäöüäöüäöüäöüä"); }, 0.05, ""},
      {"name_with_tab", [](Choice& x) { x.name = "a\tb"; }, 0.05, naming},
      {"height_low", [](Choice& x) { x.height = 0.29; }, 0.05, naming},
      {"slab_on_open_room",
       [](Choice& x) { x.slab = true; },
       0.05,
       "Platten benötigen eine geschlossene Raumkontur."},
      {"nothing_drawn",
       [](Choice& x) { x.walls[0].create = x.walls[1].create = false; },
       0.05,
       "Mindestens eine Wand zum Übernehmen wählen."},
  };
  for (const Case& k : cases) {
    Choice x = c;
    k.apply(x);
    // Only the third argument varies by row; 0.06 stays fixed, so rows that test something else
    // use 0.05 and stay 10 mm apart.
    auto r = check_room_choice(x, room, k.z, 0.06);
    EXPECT_EQ(r ? std::string() : r.error().text, k.expected) << k.name;
  }
}

}  // namespace
