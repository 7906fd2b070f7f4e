// Lens and camera path records: both read forms, the errors with their positions, and the exact written
// bytes the reconstruction fingerprint is taken over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Duzurazoruz/src/raumlage/deviations.hpp"
#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::raumlage;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// The one text both lens rows must come out as, whatever the key order or form of their input.
// Size stays an integer pair while the other numbers gain a decimal point, so an input of 3000
// comes out as 3000.0, and -5e-5 comes out as -0.00005.
#define LENS_JSON \
  R"({"size":[4032,3024],"fx":3001.5,"fy":3000.0,"cx":2016.0,"cy":1512.0,"k1":-0.1,"k2":0.01,"p1":0.0,"p2":-0.00005})"
// Input form of an observation, pasted between raw strings by literal concatenation. The spaces
// and the integer 812 are deliberate: they must be gone from the written form below.
#define OBS R"({"feature": 4, "ray": [0.1, -0.2], "pixel": [812, 406.5]})"
// Written form of the same observation: no spaces, and 812 becomes 812.0 because pixel holds
// floating point numbers, while feature stays the integer 4.
#define OBS_JSON R"({"feature":4,"ray":[0.1,-0.2],"pixel":[812.0,406.5]})"
// Nine of a step's ten array elements, with the bracket left open so that a row can close it early
// or append its own tenth element. The text is 33 characters long, so an added "]" is column 34
// and the bracket of an appended rejected list is column 36. Any edit that changes its length
// shifts the expected columns of the rows built on it.
#define STEP_ARRAY_9 "[1, 2, 40, 0, 1.0, 38, 4.5, 36, 0"

// Each row gives a name, the record type to read, the input, and the expected text: the compact
// rewritten record if the input is accepted, otherwise the error message. Columns count from 1 and
// depend on the exact spacing of the input. In lens_size_negative the number -1 fills columns 17
// and 18, and the error names 18, its last character. Too few elements give "invalid length" at
// the closing bracket, whereas too many give "trailing characters" at the first surplus element,
// such as the 3 at column 23 in lens_size_long.
const Row rows[] = {
    {"lens_object",
     outcome<Lens>,
     R"({"p2": -0.00005, "p1": 0, "k2": 0.01, "k1": -0.1, "cy": 1512, "cx": 2016, "fy": 3000, "fx": 3001.5,
         "size": [4032, 3024]})",
     LENS_JSON},
    {"lens_array",
     outcome<Lens>,
     "[[4032, 3024], 3001.5, 3000, 2016, 1512, -0.1, 0.01, 0, -5e-5]",
     LENS_JSON},
    {"lens_size_float",
     outcome<Lens>,
     R"({"size": [4032, 3024.0]})",
     "invalid type: floating point `3024.0`, expected u32 at line 1 column 22"},
    {"lens_size_negative",
     outcome<Lens>,
     R"({"size": [4032, -1]})",
     "invalid value: integer `-1`, expected u32 at line 1 column 18"},
    {"lens_size_short",
     outcome<Lens>,
     R"({"size": [4032]})",
     "invalid length 1, expected an array of length 2 at line 1 column 15"},
    {"lens_size_long",
     outcome<Lens>,
     R"({"size": [4032, 3024, 3]})",
     "trailing characters at line 1 column 23"},
    {"lens_size_null",
     outcome<Lens>,
     R"({"size": null})",
     "invalid type: null, expected an array of length 2 at line 1 column 13"},
    {"lens_third_radial",
     outcome<Lens>,
     R"({"k3": 0.001})",
     "unknown field `k3`, expected one of `size`, `fx`, `fy`, `cx`, `cy`, `k1`, `k2`, `p1`, `p2` at line 1 "
     "column 5"},
    {"lens_without_p2",
     outcome<Lens>,
     R"({"size": [1, 1], "fx": 1, "fy": 1, "cx": 0, "cy": 0, "k1": 0, "k2": 0, "p1": 0})",
     "missing field `p2` at line 1 column 79"},
    {"lens_array_eight",
     outcome<Lens>,
     "[[1, 1], 1, 1, 0, 0, 0, 0, 0]",
     "invalid length 8, expected struct Lens with 9 elements at line 1 column 29"},
    {"lens_array_ten",
     outcome<Lens>,
     "[[1, 1], 1, 1, 0, 0, 0, 0, 0, 0, 0]",
     "trailing characters at line 1 column 34"},
    {"lens_duplicate", outcome<Lens>, R"({"fx": 1, "fx": 2})", "duplicate field `fx` at line 1 column 14"},

    {"solution_empty",
     outcome<Solution>,
     R"({"steps": [], "points": [], "poses": []})",
     R"({"poses":[],"points":[],"steps":[]})"},
    {"solution_array", outcome<Solution>, "[[], [], []]", R"({"poses":[],"points":[],"steps":[]})"},
    {"solution_without_steps",
     outcome<Solution>,
     R"({"poses": [], "points": []})",
     "missing field `steps` at line 1 column 27"},
    {"solution_short_array",
     outcome<Solution>,
     "[[], []]",
     "invalid length 2, expected struct Solution with 3 elements at line 1 column 8"},
    {"solution_text",
     outcome<Solution>,
     R"("x")",
     "invalid type: string \"x\", expected struct Solution at line 1 column 3"},
    {"solution_bad_pose_fails_whole",
     outcome<Solution>,
     R"({"poses": [[[1, [2, 2]], [0, 0, 0], 5]]})",
     "invalid type: integer `5`, expected an array of length 3 at line 1 column 37"},

    {"pose_array",
     outcome<Pose>,
     "[[1, [1000, 1000]], [0, 0, -1.5], [[1, 0, 0], [0, 1, 0], [0, 0, 1]]]",
     R"({"frame":{"number":1,"focal":[1000.0,1000.0]},"center":[0.0,0.0,-1.5],)"
     R"("rotation":[[1.0,0.0,0.0],[0.0,1.0,0.0],[0.0,0.0,1.0]]})"},
    {"pose_flat_rotation",
     outcome<Pose>,
     R"({"frame": [1, [1, 1]], "center": [0, 0, 0], "rotation": [1.0, 0, 0, 0, 1, 0, 0, 0, 1]})",
     "invalid type: floating point `1.0`, expected an array of length 3 at line 1 column 60"},
    {"pose_short_row",
     outcome<Pose>,
     R"({"rotation": [[1, 0, 0], [0, 1]]})",
     "invalid length 2, expected an array of length 3 at line 1 column 31"},
    {"pose_fourth_key",
     outcome<Pose>,
     R"({"frame": [1, [1, 1]], "scale": 1})",
     "unknown field `scale`, expected one of `frame`, `center`, `rotation` at line 1 column 30"},
    {"frame_array", outcome<Frame>, "[3, [1000, 1000]]", R"({"number":3,"focal":[1000.0,1000.0]})"},
    {"frame_number_fraction",
     outcome<Frame>,
     R"({"number": 3.5})",
     "invalid type: floating point `3.5`, expected u32 at line 1 column 14"},

    {"sight_object",
     outcome<Sight>,
     R"({"error": 0.25, "image": )" OBS R"(, "camera": 7})",
     R"({"camera":7,"image":)" OBS_JSON R"(,"error":0.25})"},
    {"sight_negative_camera",
     outcome<Sight>,
     R"({"camera": -1})",
     "invalid value: integer `-1`, expected usize at line 1 column 13"},
    {"observation_extra_key",
     outcome<Observation>,
     R"({"feature": 1, "depth": 2})",
     "unknown field `depth`, expected one of `feature`, `ray`, `pixel` at line 1 column 22"},
    {"observation_array", outcome<Observation>, "[4, [0.1, -0.2], [812, 406.5]]", OBS_JSON},
    {"track_object",
     outcome<Track>,
     R"({"xyz": [0.5, -0.25, 4], "views": [[0, )" OBS R"(, 0.5], [1, )" OBS R"(, 1.75]], "angle": 3.5,
         "peak": 1.75})",
     R"({"xyz":[0.5,-0.25,4.0],"views":[{"camera":0,"image":)" OBS_JSON
     R"(,"error":0.5},{"camera":1,"image":)" OBS_JSON R"(,"error":1.75}],"angle":3.5,"peak":1.75})"},
    {"track_duplicate",
     outcome<Track>,
     R"({"angle": 1, "peak": 0, "angle": 2})",
     "duplicate field `angle` at line 1 column 31"},

    {"step_object",
     outcome<Step>,
     R"({"first": 1, "last": 2, "links": 40, "common": 0, "scale": 1, "initial_positive": 38,
         "median_angle": 4.5, "inserted": 36, "extended": 0,
         "rejected": [[5, "Angle"], [9, {"Behind": null}], [11, "Projection"], [12, "Inconsistent"]]})",
     R"({"first":1,"last":2,"links":40,"common":0,"scale":1.0,"initial_positive":38,"median_angle":4.5,)"
     R"("inserted":36,"extended":0,"rejected":[[5,"Angle"],[9,"Behind"],[11,"Projection"],[12,"Inconsistent"]]})"},
    {"step_array_nine",
     outcome<Step>,
     STEP_ARRAY_9 "]",
     "invalid length 9, expected struct Step with 10 elements at line 1 column 34"},
    {"rejected_as_object",
     outcome<Step>,
     STEP_ARRAY_9 R"(, [{"0": 5, "1": "Angle"}]])",
     "invalid type: map, expected a tuple of size 2 at line 1 column 36"},
    {"rejected_lower_case",
     outcome<Step>,
     STEP_ARRAY_9 R"(, [[5, "angle"]]])",
     "unknown variant `angle`, expected one of `Behind`, `Angle`, `Projection`, `Inconsistent` at line 1 "
     "column 47"},
    {"rejected_short",
     outcome<Step>,
     STEP_ARRAY_9 ", [[5]]]",
     "invalid length 1, expected a tuple of size 2 at line 1 column 39"},
    {"rejected_long",
     outcome<Step>,
     STEP_ARRAY_9 R"(, [[5, "Angle", 1]]])",
     "trailing characters at line 1 column 50"},
    {"rejected_reason_number",
     outcome<Step>,
     STEP_ARRAY_9 ", [[5, 1]]]",
     "expected value at line 1 column 41"},
    {"rejected_unit_with_value",
     outcome<Step>,
     STEP_ARRAY_9 R"(, [[5, {"Angle": 1}]]])",
     "invalid type: integer `1`, expected unit at line 1 column 51"},
    {"lens_leading_zero", outcome<Lens>, R"({"fx": 01})", "invalid number at line 1 column 9"},
    {"solution_unclosed_list",
     outcome<Solution>,
     R"({"poses": [)",
     "EOF while parsing a list at line 1 column 11"},
    {"pose_key_not_text", outcome<Pose>, "{frame: 1}", "key must be a string at line 1 column 2"},
};
ORTVAL_RECORD_ROWS(SolutionRecords, rows);

// A solution with no empty list, shared by the writing tests. The initialisers are positional and
// follow the member order of the structs, which differs from the key order in JSON: a frame takes
// focal before number, a track takes views before xyz, and a step starts with rejected and ends
// with first and last.
Solution filled() {
  Observation o1{17, {0.125, -0.0625}, {1016.5, 711.25}};
  // 0.1 and 0.2 have no exact binary form, unlike the ray of o1, so the round trip also depends on
  // enough digits being written.
  Observation o2{3, {0.1, 0.2}, {980.0, 1100.75}};
  Pose first{{{1000.5, 998.0}, 1}, {0, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  // The rotation is rounded: its first row has squared length 0.9801 + 0.0196 = 0.9997. That is
  // enough here, since these tests only write, read and compare the numbers.
  Pose second{
      {{1000.5, 998.0}, 4}, {0.98, -0.01, 0.2}, {{{0.99, 0.0, -0.14}, {0.0, 1.0, 0.0}, {0.14, 0.0, 0.99}}}};
  // The peak 1.1 matches the larger of the two sight errors, 0.4 and 1.1.
  Track t{{{0, o1, 0.4}, {json::usize(1), o2, 1.1}}, {0.25, -0.5, 6.0}, 7.75, 1.1};
  // The last two values are first = 1 and last = 4, though JSON puts them at the front of the
  // step.
  Step s{{{2, Reason::Behind}, {8, Reason::Inconsistent}}, 64, 0, 1.0, 60, 3.25, 58, 0, 1, 4};
  return {{first, second}, {t}, {s}};
}

// The expected text is spelled out in full because a round trip alone would still pass if writer
// and reader changed in the same way, for example by both renaming a key.
TEST(SolutionWriting, CompactBytesAndRoundTrip) {
  const Solution s = filled();
  const std::string compact = json::write(s).value();
  // Floating point zeros appear as 0.0, as in the center of the first pose, while integer counts
  // such as common stay 0.
  EXPECT_EQ(
      compact,
      R"({"poses":[{"frame":{"number":1,"focal":[1000.5,998.0]},"center":[0.0,0.0,0.0],)"
      R"("rotation":[[1.0,0.0,0.0],[0.0,1.0,0.0],[0.0,0.0,1.0]]},)"
      R"({"frame":{"number":4,"focal":[1000.5,998.0]},"center":[0.98,-0.01,0.2],)"
      R"("rotation":[[0.99,0.0,-0.14],[0.0,1.0,0.0],[0.14,0.0,0.99]]}],)"
      R"("points":[{"xyz":[0.25,-0.5,6.0],"views":[)"
      R"({"camera":0,"image":{"feature":17,"ray":[0.125,-0.0625],"pixel":[1016.5,711.25]},"error":0.4},)"
      R"({"camera":1,"image":{"feature":3,"ray":[0.1,0.2],"pixel":[980.0,1100.75]},"error":1.1}],)"
      R"("angle":7.75,"peak":1.1}],)"
      R"("steps":[{"first":1,"last":4,"links":64,"common":0,"scale":1.0,"initial_positive":60,)"
      R"("median_angle":3.25,"inserted":58,"extended":0,"rejected":[[2,"Behind"],[8,"Inconsistent"]]}]})");
  // Equality is exact, without a tolerance, so each number must be written with enough digits to
  // read back as the same double.
  EXPECT_EQ(json::read<Solution>(compact).value(), s);
  // The added line breaks and indentation must not change what is read.
  EXPECT_EQ(json::read<Solution>(json::write_pretty(s).value()).value(), s);

  // Values such as -0.21 and 0.0012 are not exact in binary, so the lens gets the same exact round
  // trip check as the solution.
  const Lens lens{{640, 480}, 520.25, 519.75, 320.5, 240.5, -0.21, 0.043, 0.0012, -0.0007};
  EXPECT_EQ(json::read<Lens>(json::write(lens).value()).value(), lens);
}

TEST(SolutionWriting, PrettyFormAndValueTree) {
  // Focal comes first in the initialiser, yet the record writer below puts number first: the key
  // order comes from the record's description and not from the struct layout.
  const Frame f{{1000, 1000}, 3};
  // Two spaces per level, one array element per line and no line break at the end.
  EXPECT_EQ(json::write_pretty(f).value(),
            "{\n  \"number\": 3,\n  \"focal\": [\n    1000.0,\n    1000.0\n  ]\n}");
  // The value tree orders keys by bytes: focal before number, and a step's keys alphabetically.
  EXPECT_EQ(json::write(json::to_value(f)), R"({"focal":[1000.0,1000.0],"number":3})");
  // Only object keys are sorted. The rejected pairs are arrays and keep their order, and a reason
  // is still written as its bare name.
  EXPECT_EQ(json::write(json::to_value(filled().steps[0])),
            R"({"common":0,"extended":0,"first":1,"initial_positive":60,"inserted":58,"last":4,"links":64,)"
            R"("median_angle":3.25,"rejected":[[2,"Behind"],[8,"Inconsistent"]],"scale":1.0})");
  // Empty lists stay as [] on the line of their key, even in the pretty form.
  EXPECT_EQ(json::write_pretty(Solution{}).value(),
            "{\n  \"poses\": [],\n  \"points\": [],\n  \"steps\": []\n}");
}

// A non-finite number would be written as null and could not be read back into its field: the write is
// refused and leaves nothing behind.
TEST(SolutionWriting, NonFiniteNumbersRefused) {
  // Starting from a solution that writes without error means the refusal can only come from the
  // one field changed next.
  Solution s = filled();
  // The bad number sits inside a list element, so the check has to reach nested records. The
  // message names just the field, without the path to it.
  s.points[0].peak = std::numeric_limits<double>::infinity();
  // Text placed in the buffer beforehand shows whether a refused write has cleared it or appended
  // a part of the record.
  std::string out = "kept";
  auto w = json::write_into(out, s, false);
  // This must stop the test on success, because the next line reads the error, which exists only
  // after a refusal.
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().text, "Der Wert von `peak` ist keine endliche Zahl und kann nicht gespeichert werden.");
  EXPECT_EQ(out, "kept");
  // NaN instead of infinity, and the pretty writer instead of write_into: both kinds of non-finite
  // number and both ways of writing are refused.
  Lens lens{{2, 2}, 1, 1, 1, 1, std::nan(""), 0, 0, 0};
  EXPECT_FALSE(json::write_pretty(lens));
}

// Tracks are paired by their index in the two lists, and each result is (fresh depth − reference
// depth) / reference depth. The reference track alone decides whether a pair counts.
TEST(TrackDeviations, OnlyWellSeenDeepTracksCount) {
  // Places a track on the z axis at depth z. The views are default-constructed, since only their
  // number matters here.
  auto track = [](double z, std::size_t views) {
    Track t;
    t.xyz = {0, 0, z};
    t.views.resize(views);
    return t;
  };
  // Index 0 counts and gives (1 − 2) / 2 = −0.5. Index 1 drops out with only 2 views, index 2
  // because its depth is only 0.1. Index 3 gives (5 − 4) / 4 = 0.25. Index 4 has no partner in the
  // fresh list.
  const std::vector<Track> reference{track(2, 3), track(2, 2), track(0.1, 5), track(4, 4), track(1, 3)};
  // The depths of 9 would give the large deviations 3.5 and 89 if the dropped pairs were counted
  // by mistake. The last track has a single view and still counts, because the view limit applies
  // to the reference.
  const std::vector<Track> fresh{track(1, 3), track(9, 9), track(9, 9), track(5, 1)};
  EXPECT_EQ(relative_deviations(fresh, reference, 0, 4), (std::vector<double>{-0.5, 0.25}));
  // The range runs from the first index up to, but not including, the last: 1 and 2 are both
  // dropped, and index 3, which would add 0.25, lies outside.
  EXPECT_EQ(relative_deviations(fresh, reference, 1, 3), std::vector<double>{});
  // An end of 99 is cut to the shorter list, the fresh one with four tracks, so the fifth
  // reference track is left out although it has 3 views.
  EXPECT_EQ(relative_deviations(fresh, reference, 0, 99),
            (std::vector<double>{-0.5, 0.25}));  // never past a list
}

}  // namespace
