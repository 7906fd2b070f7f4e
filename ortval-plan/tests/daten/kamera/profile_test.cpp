// Camera profile records: both read forms, the defaults of the catalogue, the origin spellings, the errors
// with their positions, and the written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/kamera/profile.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::kamera;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// LENS is a macro rather than a constant because the rows splice it between raw string literals,
// which the preprocessor leaves side by side for the compiler to join. It gives the lens in array
// form: size, fx, fy, cx, cy, k1, k2, p1, p2.
#define LENS "[[640, 480], 520, 520, 320, 240, 0, 0, 0, 0]"
// The same lens as it is written back: an object whatever form was read, with the size still
// integers and the other numbers as floating point, so 520 in the input comes out as 520.0.
#define LENS_JSON \
  R"({"size":[640,480],"fx":520.0,"fy":520.0,"cx":320.0,"cy":240.0,"k1":0.0,"k2":0.0,"p1":0.0,"p2":0.0})"
// Expected text for two rows: the photo read on its own from an object with shuffled keys, and the
// photo nested in a sample given as an array. Both must come out in this key order, with 88
// written as 88.0.
#define PHOTO_JSON \
  R"({"name":"feld-01.jpg","digest":"ab12","size":[640,480],"centers":[[101.5,88.0],[140.0,88.25]]})"

// Each row gives a name, the record type to read, the input, and either the rewritten record or
// the error text. Columns count from 1. An array that is too short is reported at its closing
// bracket, one that is too long at the first surplus element: a pose of five ends at column 24,
// while the seventh number of a pose of seven stands at column 29. A left-out spacing_mm becomes
// null in an object, but the array form of a profile needs its five elements. A catalogue fills in
// either field in both forms, and its active index is not checked against the items.
const Row rows[] = {
    {"photo_object",
     outcome<Photo>,
     R"({"centers": [[101.5, 88], [140, 88.25]], "size": [640, 480], "digest": "ab12", "name": "feld-01.jpg"})",
     PHOTO_JSON},
    {"photo_empty_centers",
     outcome<Photo>,
     R"(["a.jpg", "", [1, 1], []])",
     R"({"name":"a.jpg","digest":"","size":[1,1],"centers":[]})"},
    {"photo_short_center",
     outcome<Photo>,
     R"(["a.jpg", "", [1, 1], [[1, 2], [3]]])",
     "invalid length 1, expected an array of length 2 at line 1 column 34"},
    {"photo_centers_null",
     outcome<Photo>,
     R"(["a.jpg", "", [1, 1], null])",
     "invalid type: null, expected a sequence at line 1 column 26"},
    {"photo_array_three",
     outcome<Photo>,
     R"(["a.jpg", "", [1, 1]])",
     "invalid length 3, expected struct Photo with 4 elements at line 1 column 21"},

    {"sample_array",
     outcome<Sample>,
     R"([["feld-01.jpg", "ab12", [640, 480], [[101.5, 88], [140, 88.25]]],
         [0.1, -0.2, 0.05, -3.5, 2.5, 40]])",
     R"({"photo":)" PHOTO_JSON R"(,"pose":[0.1,-0.2,0.05,-3.5,2.5,40.0]})"},
    {"sample_pose_five",
     outcome<Sample>,
     R"({"pose": [0, 0, 0, 0, 0]})",
     "invalid length 5, expected an array of length 6 at line 1 column 24"},
    {"sample_pose_seven",
     outcome<Sample>,
     R"({"pose": [0, 0, 0, 0, 0, 0, 0]})",
     "trailing characters at line 1 column 29"},
    {"sample_unknown_key",
     outcome<Sample>,
     R"({"lens": 1})",
     "unknown field `lens`, expected `photo` or `pose` at line 1 column 7"},
    {"sample_missing_photo",
     outcome<Sample>,
     R"({"pose": [0, 0, 0, 0, 0, 0]})",
     "missing field `photo` at line 1 column 28"},

    {"profile_without_spacing",
     outcome<Profile>,
     R"({"label": "Handy 4:3", "lens": )" LENS R"(, "origin": "Manual", "samples": []})",
     R"({"label":"Handy 4:3","lens":)" LENS_JSON R"(,"origin":"Manual","spacing_mm":null,"samples":[]})"},
    {"profile_spacing_null",
     outcome<Profile>,
     R"({"label": "Handy 4:3", "lens": )" LENS R"(, "origin": {"Example": null}, "spacing_mm": null,
         "samples": []})",
     R"({"label":"Handy 4:3","lens":)" LENS_JSON R"(,"origin":"Example","spacing_mm":null,"samples":[]})"},
    {"profile_array_spacing",
     outcome<Profile>,
     R"(["K", )" LENS R"(, "Measured", 25, []])",
     R"({"label":"K","lens":)" LENS_JSON R"(,"origin":"Measured","spacing_mm":25.0,"samples":[]})"},
    {"profile_array_spacing_left_out",
     outcome<Profile>,
     R"(["K", )" LENS R"(, "Measured"])",
     "invalid length 3, expected struct Profile with 5 elements at line 1 column 63"},
    {"profile_without_samples",
     outcome<Profile>,
     R"({"label": "K", "lens": )" LENS R"(, "origin": "Manual", "spacing_mm": 25})",
     "missing field `samples` at line 1 column 106"},
    {"profile_spacing_twice",
     outcome<Profile>,
     R"({"spacing_mm": null, "spacing_mm": 25})",
     "duplicate field `spacing_mm` at line 1 column 33"},
    {"profile_origin_lower_case",
     outcome<Profile>,
     R"({"origin": "measured"})",
     "unknown variant `measured`, expected one of `Manual`, `Measured`, `Example` at line 1 column 21"},
    {"profile_lens_error_passes",
     outcome<Profile>,
     R"({"lens": {"size": [640]}})",
     "invalid length 1, expected an array of length 2 at line 1 column 23"},

    {"catalog_empty_object", outcome<Catalog>, "{}", R"({"items":[],"active":0})"},
    {"catalog_empty_array", outcome<Catalog>, "[]", R"({"items":[],"active":0})"},
    {"catalog_one_element", outcome<Catalog>, "[[]]", R"({"items":[],"active":0})"},
    {"catalog_active_past_items", outcome<Catalog>, R"({"active": 3})", R"({"items":[],"active":3})"},
    {"catalog_active_null",
     outcome<Catalog>,
     R"({"items": [], "active": null})",
     "invalid type: null, expected usize at line 1 column 28"},
    {"catalog_active_negative",
     outcome<Catalog>,
     R"([[], -1])",
     "invalid value: integer `-1`, expected usize at line 1 column 7"},
    {"catalog_three_elements", outcome<Catalog>, "[[], 0, 0]", "trailing characters at line 1 column 9"},
    {"catalog_unknown_key",
     outcome<Catalog>,
     R"({"profiles": []})",
     "unknown field `profiles`, expected `items` or `active` at line 1 column 11"},
    {"catalog_text",
     outcome<Catalog>,
     R"("K")",
     "invalid type: string \"K\", expected struct Catalog at line 1 column 3"},
    {"profile_bad_escape", outcome<Profile>, R"({"label": "K\q"})", "invalid escape at line 1 column 14"},
    {"photo_raw_tab_in_name",
     outcome<Photo>,
     "[\"a\tb\"]",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
};
ORTVAL_RECORD_ROWS(CameraRecords, rows);

// A profile with the optional parts filled: a spacing, and one sample with photo and pose. Two
// centres are enough, since reading a photo does not ask for a full grid.
Profile measured() {
  Photo photo{"IMG_0001.JPG", std::string(64, 'c'), {4032, 3024}, {{1210.5, 806.25}, {1402.0, 807.5}}};
  // The values are positional, in the order size, fx, fy, cx, cy, k1, k2, p1, p2. Apart from the
  // size they are plain numbers, so two swapped ones still compile; distinct values let a mix-up
  // between fields show in the comparison.
  Lens lens{{4032, 3024}, 3051.25, 3049.5, 2011.75, 1519.0, -0.0875, 0.0125, 0.00025, -0.0003};
  return {
      "Kamera A · 4:3", lens, ProfileOrigin::measured, 24.9, {{photo, {0.05, -0.1, 0.02, -0.3, 0.2, 1.5}}}};
}

TEST(CameraWriting, RoundTripAndPrettyManual) {
  // The second profile covers the opposite case, with no spacing and no samples. The active index
  // is 1 because 0 is the default: a writer that dropped the field would go unnoticed with 0.
  const Catalog c{{measured(),
                   {"Handbuch",
                    {{1920, 1080}, 1400, 1400, 960, 540, 0, 0, 0, 0},
                    ProfileOrigin::manual,
                    std::nullopt,
                    {}}},
                  1};
  // Compact and indented text must lead back to the same catalogue, so the layout carries no
  // meaning for the reader.
  for (bool pretty : {false, true}) {
    std::string text = pretty ? json::write_pretty(c).value() : json::write(c).value();
    // The comparison is between records, not texts. Values such as 24.9 and -0.0003 have no exact
    // binary form, so the writer has to give enough digits for the reader to arrive at the same
    // number again. The text is printed on failure.
    EXPECT_EQ(json::read<Catalog>(text).value(), c) << text;
  }
  // Kept tiny so that the whole indented output can be spelled out below. The numbers are given as
  // integers here, yet fx must appear as 1.0 while the size stays 2 and 1.
  const Profile manual{"M", {{2, 1}, 1, 1, 1, 0.5, 0, 0, 0, 0}, ProfileOrigin::manual, std::nullopt, {}};
  // Fixes the layout byte for byte: two spaces per level, one array element per line, an empty
  // array closed on the same line, and no newline at the end. The absent spacing is still written,
  // as null.
  EXPECT_EQ(json::write_pretty(manual).value(),
            "{\n  \"label\": \"M\",\n  \"lens\": {\n    \"size\": [\n      2,\n      1\n    ],\n"
            "    \"fx\": 1.0,\n    \"fy\": 1.0,\n    \"cx\": 1.0,\n    \"cy\": 0.5,\n    \"k1\": 0.0,\n"
            "    \"k2\": 0.0,\n    \"p1\": 0.0,\n    \"p2\": 0.0\n  },\n  \"origin\": \"Manual\",\n"
            "  \"spacing_mm\": null,\n  \"samples\": []\n}");
  // Both keys are written even when they hold their defaults, although the reader would accept an
  // object without them.
  EXPECT_EQ(json::write_pretty(Catalog{}).value(), "{\n  \"items\": [],\n  \"active\": 0\n}");
}

}  // namespace
