// Scan records: the optional pair, the frame's three forms, the report digest against an independent hasher,
// and how a frame places a point.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::laserscan;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// A 68-character array in which scan and info are both positional. The expected error columns in
// the rows below count these characters: "[" SCAN "]" is 70 long, so its length error sits at
// column 70. Changing a character count here shifts those columns.
#define SCAN R"(["ab", ["xyz", "Metre", 1, 1, 1, [0, 0, 0], [0, 0, 0], 0, null, []]])"
// The same scan as the writer gives it back: positional input becomes named keys, and the whole
// numbers in min and max come out as 0.0.
#define SCAN_OUT                                                                            \
  R"({"hash":"ab","info":{"format":"xyz","unit":"Metre","bytes":1,"records":1,"points":1,)" \
  R"("min":[0.0,0.0,0.0],"max":[0.0,0.0,0.0],"colors":0,"las":null,"poses":[]}})"
#define FIT R"([1, [], 3, 4, [], false])"
#define FIT_OUT R"({"version":1,"marks":[],"source":3,"target":4,"sweeps":[],"refine":false})"

// A row holds its name, the type to read, the input and the expected text, which is either the
// value written again or the reader's error message. With both required keys missing, "{}" reports
// reference because the fields are checked in declaration order. A missing pair is no error and is
// written as null, while an array must still hold null in the pair's place.
const Row rows[] = {
    {"object_without_pair",
     outcome<Record>,
     R"({"frame": "Station", "reference": )" SCAN "}",
     R"({"reference":)" SCAN_OUT R"(,"pair":null,"frame":"Station"})"},
    {"array_with_null_pair",
     outcome<Record>,
     "[" SCAN R"(, null, "Station"])",
     R"({"reference":)" SCAN_OUT R"(,"pair":null,"frame":"Station"})"},
    // A frame where the pair stands is read as the pair.
    {"array_two_elements",
     outcome<Record>,
     "[" SCAN R"(, "Station"])",
     "invalid type: string \"Station\", expected struct Pair at line 1 column 80"},
    {"array_one_element",
     outcome<Record>,
     "[" SCAN "]",
     "invalid length 1, expected struct Record with 3 elements at line 1 column 70"},
    {"missing_frame",
     outcome<Record>,
     R"({"reference": )" SCAN "}",
     "missing field `frame` at line 1 column 83"},
    {"missing_reference_first", outcome<Record>, "{}", "missing field `reference` at line 1 column 2"},
    {"capitalised_key",
     outcome<Record>,
     R"({"Pair": null})",
     "unknown field `Pair`, expected one of `reference`, `pair`, `frame` at line 1 column 7"},
    {"pair_array",
     outcome<Record>,
     "[" SCAN ", [" SCAN ", " FIT R"(, "d"], {"Station": null}])",
     R"({"reference":)" SCAN_OUT R"(,"pair":{"source":)" SCAN_OUT R"(,"fit":)" FIT_OUT
     R"(,"digest":"d"},"frame":"Station"})"},
    {"pair_missing_digest",
     outcome<Pair>,
     R"({"fit": )" FIT R"(, "source": )" SCAN "}",
     "missing field `digest` at line 1 column 113"},
    {"pair_short",
     outcome<Pair>,
     "[" SCAN "]",
     "invalid length 1, expected struct Pair with 3 elements at line 1 column 70"},
    {"scan_hash_twice",
     outcome<Scan>,
     R"({"hash": "a", "hash": "b"})",
     "duplicate field `hash` at line 1 column 20"},
    {"frame_lower_case",
     outcome<Frame>,
     R"("station")",
     "unknown variant `station`, expected one of `Station`, `Local`, `Grid` at line 1 column 9"},
    {"frame_local_bare",
     outcome<Frame>,
     R"("Local")",
     "invalid type: unit variant, expected struct variant at line 1 column 7"},
    {"frame_local",
     outcome<Frame>,
     R"({"Local": [[1, 2, 3], 90]})",
     R"({"Local":{"at":[1.0,2.0,3.0],"angle":90.0}})"},
    {"frame_local_short",
     outcome<Frame>,
     R"({"Local": [[1, 2, 3]]})",
     "invalid length 1, expected struct variant Frame::Local with 2 elements at line 1 column 21"},
    {"frame_grid",
     outcome<Frame>,
     R"({"Grid": {"code": "EPSG:25832", "height": "DHHN2016", "placement": [[0, 0, 0], [5, 6, 7], 1.5, 1]}})",
     R"({"Grid":{"code":"EPSG:25832","height":"DHHN2016","placement":{"local":[0.0,0.0,0.0],)"
     R"("grid":[5.0,6.0,7.0],"angle":1.5,"scale":1.0}}})"},
    {"frame_grid_extra_key",
     outcome<Frame>,
     R"({"Grid": {"code": "", "height": "", "zone": 32}})",
     "unknown field `zone`, expected one of `code`, `height`, `placement` at line 1 column 42"},
    {"frame_two_members",
     outcome<Frame>,
     R"({"Station": null, "Local": [[0, 0, 0], 0]})",
     "expected value at line 1 column 16"},
    {"malformed_literal_on_second_line",
     outcome<Record>,
     "{\n  \"reference\": [\"ab\", tru]\n}",
     "expected ident at line 2 column 26"},
};
ORTVAL_RECORD_ROWS(RecordForms, rows);

// A registration report the fit code accepts: the example stations on a lattice room, no refinement.
duzurazoruz::passung::Report example_fit() {
  using duzurazoruz::passung::Mark;
  using duzurazoruz::passung::Role;
  // Moves a room point into the scan's own axes: subtract (2.4, -1.8, 0.65), then turn in plan
  // with cosine 0.8 and sine 0.6. Since 0.64 + 0.36 = 1, distances stay the same. P1 at (0, 0, 0)
  // becomes (-0.84, 2.88, -0.65).
  auto b_of = [](std::array<double, 3> a) {
    return std::array<double, 3>{
        0.8 * (a[0] - 2.4) + 0.6 * (a[1] + 1.8), 0.8 * (a[1] + 1.8) - 0.6 * (a[0] - 2.4), a[2] - 0.65};
  };
  std::vector<Mark> marks;
  // The order matters: the loop below makes the first five anchors and the last three checks, and
  // a ScanLinks case edits marks[5], which is K1.
  const std::array<double, 3> at[] = {
      {0, 0, 0}, {6, 0, 0}, {0, 4, 0}, {6, 4, 3}, {0, 0, 3}, {1.2, 0, 2.2}, {2.4, 0, 2.2}, {6, 1, 1.5}};
  const char* names[] = {"P1", "P2", "P3", "P4", "P5", "K1", "K2", "K3"};
  for (int i = 0; i < 8; ++i)
    marks.push_back({names[i], i < 5 ? Role::anchor : Role::check, b_of(at[i]), at[i]});
  std::vector<std::array<double, 3>> a_points, b_points;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) {
      // One floor point and one point on the wall y = 0 per step, so 30 · 20 · 2 = 1200 points in
      // each cloud. That is the point count sample() gives its scans. At j = 0 both points
      // coincide, so the row along the floor edge occurs twice.
      for (std::array<double, 3> p : {std::array<double, 3>{i * 0.2, j * 0.2, 0}, {i * 0.2, 0, j * 0.15}}) {
        a_points.push_back(p);
        b_points.push_back(b_of(p));
      }
    }
  duzurazoruz::passung::RegistrationProgress progress{0, grundlage::new_cancel_flag()};
  // The scan's cloud goes first and the room's cloud second, in the same order as the two
  // coordinates in each mark. The ScanLinks cases change sweeps[0], so the report needs at least
  // one sweep even with refinement off.
  return duzurazoruz::passung::register_scan(b_points, a_points, marks, false, progress).value();
}

// Builds a directory of one study that registers the given scans as captures c0, c1 and so on.
// Size and hash are copied, so the pointers need to live only for this call. Scans with equal
// hashes get separate captures.
ortval::aufnahme::Media directory_for(const std::vector<const Scan*>& scans) {
  auto study = std::make_shared<ortval::aufnahme::Study>();
  int n = 0;
  for (const Scan* s : scans) {
    ortval::aufnahme::Capture c;
    c.id = "c" + std::to_string(n++);
    c.ext = "xyz";
    c.bytes = s->info.bytes;
    study->data.captures.push_back(c);
    // The hash is kept beside the capture under its id, so both entries need the same id for a
    // scan to be found by hash and then compared by size.
    study->hashes[c.id] = s->hash;
  }
  return {study};
}

// The hash is one character repeated 64 times, the length of a SHA-256 in hex, so different
// characters give clearly different originals. The size is fixed at 100 bytes, which the size
// cases rely on.
Scan scan_with(char digit, std::uint64_t points) {
  Scan s;
  s.hash = std::string(64, digit);
  s.info.bytes = 100;
  s.info.points = s.info.records = points;
  return s;
}

// A record that passes the link check once its two originals are registered: reference 'a', source
// 'b', and a grid frame.
Record sample() {
  Record r;
  r.reference = scan_with('a', 1200);
  Pair p;
  p.source = scan_with('b', 1200);
  p.fit = example_fit();
  // Taken after the fit is in place, because the digest covers the fit's content. A later change
  // to the fit, even 0.001 in one sweep, makes the pair invalid until the digest is computed
  // again.
  p.digest = duzurazoruz::passung::report_fingerprint(p.fit).value();
  r.pair = p;
  r.frame = Grid{"EPSG:25832", "DHHN2016", {{1, 2, 0}, {500000, 5e6, 100}, 0.25, 0.9996}};
  return r;
}

TEST(RecordWritten, RoundTripAndPairDigestAgreesWithIndependentHasher) {
  Record r = sample();
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, r, pretty));
    auto back = json::read<Record>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, r);
  }
  const ortval::test_files::TempFolder path_temp("laserscan_fit");
  std::string path = (path_temp / "laserscan_fit.json").string();
  // The digest is over the compact form, so the pretty one would give another hash. Binary mode
  // keeps the bytes unchanged, and the temporary stream closes at the end of this statement, so
  // the file is complete before sha256sum reads it.
  std::ofstream(path, std::ios::binary) << json::write(r.pair->fit).value();
  // The tool prints the 64 hex digits first and then the path, hence the cut.
  EXPECT_EQ(r.pair->digest, grundlage::testing::command_output("sha256sum " + path).substr(0, 64));
}

TEST(FramePlacement, LocalAndGridFramesMirrorTheScanYAxis) {
  auto near = [](std::array<double, 3> a, std::array<double, 3> b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 1e-9) return false;
    return true;
  };
  EXPECT_EQ(place_in_project(Frame{Station{}}, {1, 2, 3}), (std::array<double, 3>{1, 2, 3}));
  // At 90 degrees the scan's x axis points towards smaller project y: (1, 0, 2) gives x = 10 + 0,
  // y = 5 - 1 and z = 1 + 2. The scan's y axis points towards smaller x, so (0, 1, 0) lands at (9,
  // 5, 1).
  Frame local = Local{{10, 5, 1}, 90};
  EXPECT_TRUE(near(place_in_project(local, {1, 0, 2}), {10, 4, 3}));
  EXPECT_TRUE(near(place_in_project(local, {0, 1, 0}), {9, 5, 1}));
  // Grid: the inverse of the placement, which takes local (1, 2) with north up to grid (100, 200).
  Frame grid = Grid{"", "", {{1, 2, 0}, {100, 200, 50}, 0, 2}};
  // The offset from the grid point is (2, -4, 3). Scale 2 halves the plan part to (1, -2), and the
  // mirrored y gives 2 + 2 = 4, so the result is (2, 4, 3). The height difference is not divided
  // by the scale.
  EXPECT_TRUE(near(place_in_project(grid, {102, 196, 53}), {2, 4, 3}));
}

}  // namespace

namespace {

TEST(ScanLinks, ListRulesInOrder) {
  const std::string duplicate = "Doppelte Scanverbindung.";
  const std::string unclear = "Die zwei Stationen oder ihre Einpassung sind nicht eindeutig belegt.";
  struct Case {
    const char* name;
    // A plain function pointer, so the case lambdas can't capture anything and work on the list
    // alone.
    void (*apply)(Records&);
    std::string expected;
  };
  // An empty expected text means the list is accepted. A link counts as a duplicate when reference
  // and source both match, and two links without a pair match as well. The reference may have as
  // many points as the fit's target count, but not fewer. The 129 links of the last case also
  // contain duplicates, yet the message names the count, so the count is checked first.
  const Case cases[] = {
      {"sound", [](Records&) {}, ""},
      {"same_reference_without_pairs", [](Records& l) { l.push_back(l[1]); }, duplicate},
      {"same_reference_and_source", [](Records& l) { l.push_back(l[0]); }, duplicate},
      {"same_reference_other_source",
       [](Records& l) {
         l.push_back(l[0]);
         // Another source makes this a different link to the same reference. Its hash 'c' is the
         // one the loop registers through extra, so the original is found too.
         l[2].pair->source.hash = std::string(64, 'c');
       },
       ""},
      {"source_is_reference", [](Records& l) { l[0].pair->source.hash = l[0].reference.hash; }, unclear},
      {"target_count_one_above_points",
       [](Records& l) { l[0].reference.info.points = l[0].pair->fit.target - 1; },
       unclear},
      {"target_count_equal_points",
       [](Records& l) { l[0].reference.info.points = l[0].pair->fit.target; },
       ""},
      {"digest_other",
       [](Records& l) { l[0].pair->digest[0] = l[0].pair->digest[0] == 'a' ? 'b' : 'a'; },
       unclear},
      {"fit_changed_after_adoption", [](Records& l) { l[0].pair->fit.sweeps[0].rms_mm += 0.001; }, unclear},
      {"mark_not_a_point_name",
       [](Records& l) {
         l[0].pair->fit.marks[5].id = "=K1";
         // The digest is renewed so that the mark's name is the one thing wrong. With the old
         // digest the same message would appear for the changed fit, and the case would prove
         // nothing about names.
         l[0].pair->digest = duzurazoruz::passung::report_digest(l[0].pair->fit).value();
       },
       unclear},
      {"original_missing",
       [](Records& l) { l[1].reference.hash = std::string(64, 'e'); },
       "Das Original des Laserscans fehlt im Verzeichnis."},
      {"original_other_size",
       [](Records& l) { l[1].reference.info.bytes = 99; },
       "Datei und Aufnahmeverzeichnis stimmen nicht überein."},
      {"local_angle_360",
       [](Records& l) {
         // The full turn itself is still allowed; the next case shows 360.5 refused.
         l[1].frame = Local{{1, 2, 3}, 360};
       },
       ""},
      {"local_angle_above",
       [](Records& l) {
         l[1].frame = Local{{1, 2, 3}, 360.5};
       },
       "Bezug des Scans prüfen."},
      {"grid_blank_code",
       [](Records& l) { std::get<Grid>(l[0].frame).code = "  "; },
       "Bezug des Scans prüfen."},
      {"too_many", [](Records& l) { l.resize(129, l[1]); }, "Zu viele Scanvergleiche in einem Modell."},
  };
  for (const Case& c : cases) {
    // A new list for each case, so no edit carries over. Both links name reference 'a', and
    // dropping the second one's pair is what keeps them from being duplicates.
    Records list{sample(), sample()};
    list[1].pair.reset();
    list[1].reference.info.bytes = 100;
    c.apply(list);
    Scan extra = scan_with('c', 1200);
    // Built after the edit, since adding to the list may move its elements. Changes to list[0]
    // therefore reach the directory, while changes to list[1] do not. That is how the missing
    // original 'e' and the size 99 against the registered 100 come about.
    auto directory = directory_for({&list[0].reference, &list[0].pair->source, &extra});
    auto r = validate_scan_links(list, directory);
    EXPECT_EQ(r ? std::string() : r.error().text, c.expected) << c.name;
  }
  EXPECT_TRUE(validate_scan_links({}, {}));
  // The newer package's record of the same original decides.
  Record one = sample();
  // Without a pair the reference is the one original to look up, so the two directories below need
  // just that scan.
  one.pair.reset();
  auto older = directory_for({&one.reference});
  Scan resized = one.reference;
  resized.info.bytes = 7;
  auto newer = directory_for({&resized});
  // The last study in the list wins: its 7 bytes contradict the record's 100. With the order
  // reversed below, the entry of 100 bytes comes last and the link passes.
  EXPECT_EQ(check_scan_link(one, {older[0], newer[0]}).error().text,
            "Datei und Aufnahmeverzeichnis stimmen nicht überein.");
  EXPECT_TRUE(check_scan_link(one, {newer[0], older[0]}));
  EXPECT_EQ(scan_link_scans(sample()).size(), 2u);
  EXPECT_EQ(scan_link_scans(one).size(), 1u);
}

TEST(FramePlanPoint, StationHasNoneAndLocalMirrorsY) {
  EXPECT_FALSE(frame_to_plan_point(Frame{Station{}}, {1, 2, 3}));
  auto p = frame_to_plan_point(Frame{Local{{0, 0, 0}, 0}}, {1, 2, 3});
  ASSERT_TRUE(p);
  // Compared exactly, without a tolerance: at angle 0 the y value is 0 - (1 · 0 + 2 · 1) = -2.
  EXPECT_EQ(*p, (std::array<double, 3>{1, -2, 3}));
  // Degrees go to radians through one factor; (angle · π) / 180 gives other last bits here.
  EXPECT_EQ(*frame_to_plan_point(Frame{Local{{0, 0, 0}, -156.4}}, {1, 0, 0}),
            (std::array<double, 3>{-0.9163627295622396, 0.40034903255689475, 0}));
  // x·cos − y·sin + at.x and at.y − (x·sin + y·cos), summed in that order.
  EXPECT_EQ(*frame_to_plan_point(Frame{Local{{12.29, 24.179, 0}, 106.3}}, {8.849, 4.798, 0}),
            (std::array<double, 3>{5.201234501863, 17.032321840713507, 0}));
}

}  // namespace

namespace {

// The laser-scan check run writes a record in this form as "Stationen.json".
TEST(RecordWritten, PrettyBytes) {
  // The scan info keeps its defaults, so this also fixes what they are: xyz, Metre, zero counts
  // and no poses. The absent pair and las are written as null, and the text ends without a line
  // break.
  Record r;
  r.reference.hash = "ab";
  r.frame = Local{{1, 2, 0.5}, -90};
  EXPECT_EQ(
      json::write_pretty(r).value(),
      "{\n  \"reference\": {\n    \"hash\": \"ab\",\n    \"info\": {\n      \"format\": \"xyz\",\n"
      "      \"unit\": \"Metre\",\n      \"bytes\": 0,\n      \"records\": 0,\n      \"points\": 0,\n"
      "      \"min\": [\n        0.0,\n        0.0,\n        0.0\n      ],\n      \"max\": [\n        0.0,\n"
      "        0.0,\n        0.0\n      ],\n      \"colors\": 0,\n      \"las\": null,\n      \"poses\": []\n"
      "    }\n  },\n  \"pair\": null,\n  \"frame\": {\n    \"Local\": {\n      \"at\": [\n        1.0,\n"
      "        2.0,\n        0.5\n      ],\n      \"angle\": -90.0\n    }\n  }\n}");
}

}  // namespace
