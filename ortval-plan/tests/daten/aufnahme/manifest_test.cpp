// Capture manifest records and the capture state: both read forms, the optional keys, the sensor rows, the
// enumeration spellings, the errors with their positions, and the written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::aufnahme;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// Rows of JSON text are read as one record type each and compared with either the compact JSON
// written back or the exact error text with its position. The macros hold the long pieces that
// several rows share, in a spaced form for input and a compact form for output. Two further tests
// start from values instead: one writes a filled study and reads it back, the other compares
// written bytes. Reading is tested for shape alone, so a manifest of version 2 reads without error
// here.
#define CAPTURE_HEAD                                                                             \
  R"("id": "c1", "area": "p1", "side": "n", "name": "IMG_2.jpg", "ext": "jpg", "bytes": 2048, )" \
  R"("checksum": "ff", "captured": 1700000000000, "source": "camera", "width": 4032, "height": 3024)"
// The same eleven members as CAPTURE_HEAD, in the order they are written and without blanks.
// Neither macro has braces, so a row can append sharpness and motion or leave them out. The input
// form is 183 bytes long; changing it moves the closing brace that capture_without_motion expects
// at column 185.
#define CAPTURE_HEAD_JSON                                                                            \
  R"("id":"c1","area":"p1","side":"n","name":"IMG_2.jpg","ext":"jpg","bytes":2048,"checksum":"ff",)" \
  R"("captured":1700000000000,"source":"camera","width":4032,"height":3024)"
// Twelve of the thirteen elements, without the closing bracket: a row either closes the array too
// early or appends the motion list as the thirteenth. Closed at once, the bracket stands at column
// 65. In manifest_bad_capture_fails_whole 28 bytes precede the array, so the same fault is
// reported at 28 + 65 = 93, counted from the start of the whole text and not of the nested record.
#define CAPTURE_ARRAY_12 R"(["c1", "p1", "n", "a.jpg", "jpg", 1, "ff", 1, "file", 0, 0, null)"
// Expected output for MANIFEST_EMPTY. The two must change together, since the rows for manifests,
// studies and lists of studies embed them as a pair.
#define MANIFEST_EMPTY_JSON \
  R"({"version":1,"id":"m","name":"Haus","revision":4,"changed":9,"areas":[],"captures":[],"controls":[]})"
// 115 bytes long, and several expected columns depend on that. After it and one blank, a second
// value begins at column 117; wrapped in brackets, its closing one is also at column 117. A line
// feed after it is accepted, a second value is not.
#define MANIFEST_EMPTY \
  R"({"version": 1, "id": "m", "name": "Haus", "revision": 4, "changed": 9, "areas": [], "captures": [], "controls": []})"

// Columns count bytes from 1, not letters: in place_array_three the ü takes two bytes, which puts
// the closing bracket at 29 instead of 28. Reading stops at the first fault, so many rows hold
// just the one bad key and never get to the missing ones. A missing field is reported at the
// closing brace. Absent parent, to, sharpness and image are read as empty and written as null,
// whereas motion must be present even if it is an empty list. Floating-point fields are written
// with a fraction, so sharpness 80 returns as 80.0, while integer fields refuse 1.5.
const Row rows[] = {
    {"place_without_parent_and_to",
     outcome<Place>,
     R"({"kind": "site", "name": "Grundstück", "id": "p1"})",
     R"({"id":"p1","name":"Grundstück","kind":"site","parent":null,"to":null})"},
    {"place_parent_and_to_null",
     outcome<Place>,
     R"({"id": "p1", "name": "Grundstück", "kind": {"site": null}, "parent": null, "to": null})",
     R"({"id":"p1","name":"Grundstück","kind":"site","parent":null,"to":null})"},
    {"place_link_array",
     outcome<Place>,
     R"(["p3", "Tür", "link", "p1", "p2"])",
     R"({"id":"p3","name":"Tür","kind":"link","parent":"p1","to":"p2"})"},
    {"place_array_three",
     outcome<Place>,
     R"(["p1", "Grundstück", "site"])",
     "invalid length 3, expected struct Place with 5 elements at line 1 column 29"},
    {"place_kind_number", outcome<Place>, R"({"kind": 4})", "expected value at line 1 column 10"},
    {"place_kind_unknown",
     outcome<Place>,
     R"({"kind": "garden"})",
     "unknown variant `garden`, expected one of `site`, `facade`, `level`, `room`, `link`, `stair`, `roof`, "
     "`plant`, `detail` at line 1 column 17"},

    {"capture_without_sharpness",
     outcome<Capture>,
     "{" CAPTURE_HEAD R"(, "motion": []})",
     "{" CAPTURE_HEAD_JSON R"(,"sharpness":null,"motion":[]})"},
    {"capture_sharpness_whole",
     outcome<Capture>,
     "{" CAPTURE_HEAD R"(, "sharpness": 80, "motion": [[0, null, null, null, null, null, null]]})",
     "{" CAPTURE_HEAD_JSON R"(,"sharpness":80.0,"motion":[[0.0,null,null,null,null,null,null]]})"},
    {"capture_array",
     outcome<Capture>,
     CAPTURE_ARRAY_12 R"(, [[1, 0.5, -0.25, 9.81, 0, 0, 1e-3]]])",
     R"({"id":"c1","area":"p1","side":"n","name":"a.jpg","ext":"jpg","bytes":1,"checksum":"ff","captured":1,)"
     R"("source":"file","width":0,"height":0,"sharpness":null,"motion":[[1.0,0.5,-0.25,9.81,0.0,0.0,0.001]]})"},
    {"capture_array_twelve",
     outcome<Capture>,
     CAPTURE_ARRAY_12 "]",
     "invalid length 12, expected struct Capture with 13 elements at line 1 column 65"},
    {"capture_without_motion",
     outcome<Capture>,
     "{" CAPTURE_HEAD "}",
     "missing field `motion` at line 1 column 185"},
    {"capture_bytes_fraction",
     outcome<Capture>,
     R"({"bytes": 1.5})",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 13"},
    {"capture_bytes_negative",
     outcome<Capture>,
     R"({"bytes": -1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 12"},
    {"capture_width_too_large",
     outcome<Capture>,
     R"({"width": 4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
    {"motion_short_row",
     outcome<Capture>,
     R"({"motion": [[0, 1, 2]]})",
     "invalid length 3, expected an array of length 7 at line 1 column 21"},
    {"motion_long_row",
     outcome<Capture>,
     R"({"motion": [[0, 1, 2, 3, 4, 5, 6, 7]]})",
     "trailing characters at line 1 column 35"},
    {"motion_null",
     outcome<Capture>,
     R"({"motion": null})",
     "invalid type: null, expected a sequence at line 1 column 15"},
    {"motion_row_number",
     outcome<Capture>,
     R"({"motion": [5]})",
     "invalid type: integer `5`, expected an array of length 7 at line 1 column 13"},
    {"motion_entry_text",
     outcome<Capture>,
     R"({"motion": [[0, "x"]]})",
     "invalid type: string \"x\", expected f64 at line 1 column 19"},
    {"side_capital",
     outcome<Capture>,
     R"({"side": "N"})",
     "unknown variant `N`, expected one of `n`, `e`, `s`, `w`, `up`, `down`, `unknown` at line 1 column 12"},
    {"side_null", outcome<Capture>, R"({"side": null})", "expected value at line 1 column 10"},
    {"source_unknown",
     outcome<Capture>,
     R"({"source": "scanner"})",
     "unknown variant `scanner`, expected one of `file`, `picker`, `camera`, `recovered` at line 1 column "
     "20"},

    {"measure_object",
     outcome<Measure>,
     R"({"id": "q1", "area": "p1", "role": "fabrication", "a": "A", "b": "B", "mm": 2410.5, "sigma": 1,
         "evidence": "Laser", "recorded": 1700000000001})",
     R"({"id":"q1","area":"p1","role":"fabrication","a":"A","b":"B","mm":2410.5,"sigma":1.0,"evidence":"Laser",)"
     R"("image":null,"recorded":1700000000001})"},
    {"measure_role_german",
     outcome<Measure>,
     R"({"role": "Fertigung"})",
     "unknown variant `Fertigung`, expected one of `scale`, `control`, `detail`, `fabrication` at line 1 "
     "column 20"},
    // Saved projects may hold a building control under the field book's name; it is written anew as
    // "control".
    {"measure_role_building",
     outcome<Measure>,
     R"(["q1", "p1", "building", "A", "B", 1, 0.5, "Laser", null, 2])",
     R"({"id":"q1","area":"p1","role":"control","a":"A","b":"B","mm":1.0,"sigma":0.5,"evidence":"Laser",)"
     R"("image":null,"recorded":2})"},
    {"measure_role_building_in_order",
     outcome<Measure>,
     R"({"id":"q1","area":"p1","role":"building","a":"A","b":"B","mm":1.0,"sigma":0.5,"evidence":"Laser",)"
     R"("image":null,"recorded":2})",
     R"({"id":"q1","area":"p1","role":"control","a":"A","b":"B","mm":1.0,"sigma":0.5,"evidence":"Laser",)"
     R"("image":null,"recorded":2})"},
    {"measure_array_nine",
     outcome<Measure>,
     R"(["q1", "p1", "scale", "A", "B", 1, 0.1, "", null])",
     "invalid length 9, expected struct Measure with 10 elements at line 1 column 49"},
    {"measure_image_number",
     outcome<Measure>,
     R"({"image": 3})",
     "invalid type: integer `3`, expected a string at line 1 column 11"},

    {"manifest_empty_lists", outcome<Manifest>, MANIFEST_EMPTY, MANIFEST_EMPTY_JSON},
    {"manifest_version_two_reads",
     outcome<Manifest>,
     R"([2, "m", "Haus", 4, 9, [], [], []])",
     R"({"version":2,"id":"m","name":"Haus","revision":4,"changed":9,"areas":[],"captures":[],"controls":[]})"},
    {"manifest_then_line_feed", outcome<Manifest>, MANIFEST_EMPTY "\n", MANIFEST_EMPTY_JSON},
    {"manifest_then_second_value",
     outcome<Manifest>,
     MANIFEST_EMPTY " {}",
     "trailing characters at line 1 column 117"},
    {"manifest_comment",
     outcome<Manifest>,
     R"({"version": 1, "comment": ""})",
     "unknown field `comment`, expected one of `version`, `id`, `name`, `revision`, `changed`, `areas`, "
     "`captures`, `controls` at line 1 column 24"},
    {"manifest_without_areas",
     outcome<Manifest>,
     R"({"version": 1, "id": "m", "name": "Haus", "revision": 4, "changed": 9, "captures": [], "controls": []})",
     "missing field `areas` at line 1 column 102"},
    {"manifest_bad_capture_fails_whole",
     outcome<Manifest>,
     R"([1, "m", "Haus", 4, 9, [], [)" CAPTURE_ARRAY_12 R"(]], []])",
     "invalid length 12, expected struct Capture with 13 elements at line 1 column 93"},

    {"study_hashes_repeated_key",
     outcome<Study>,
     "{\"data\": " MANIFEST_EMPTY R"(, "hashes": {"k": "x", "k": "y"}})",
     R"({"data":)" MANIFEST_EMPTY_JSON R"(,"hashes":{"k":"y"}})"},
    {"study_hashes_number",
     outcome<Study>,
     R"({"hashes": {"k": 5}})",
     "invalid type: integer `5`, expected a string at line 1 column 18"},
    {"study_hashes_list",
     outcome<Study>,
     R"({"hashes": []})",
     "invalid type: sequence, expected a map at line 1 column 11"},
    {"study_unknown_key",
     outcome<Study>,
     R"({"depot": {}})",
     "unknown field `depot`, expected `data` or `hashes` at line 1 column 8"},
    {"study_array_one",
     outcome<Study>,
     "[" MANIFEST_EMPTY "]",
     "invalid length 1, expected struct Study with 2 elements at line 1 column 117"},
    {"media_list",
     outcome<Media>,
     "[{\"data\": " MANIFEST_EMPTY R"(, "hashes": {}}, [)" MANIFEST_EMPTY ", {}]]",
     "[{\"data\":" MANIFEST_EMPTY_JSON ",\"hashes\":{}},{\"data\":" MANIFEST_EMPTY_JSON ",\"hashes\":{}}]"},
    {"media_second_entry_fails_whole",
     outcome<Media>,
     "[{\"data\": " MANIFEST_EMPTY R"(, "hashes": {}}, 5])",
     "invalid type: integer `5`, expected struct Study at line 1 column 143"},
    {"study_null", outcome<Study>, "null", "invalid type: null, expected struct Study at line 1 column 4"},
    {"manifest_byte_order_mark",
     outcome<Manifest>,
     "\xEF\xBB\xBF" MANIFEST_EMPTY,
     "expected value at line 1 column 1"},
    {"place_lone_surrogate",
     outcome<Place>,
     R"({"name": "\ud800"})",
     "unexpected end of hex escape at line 1 column 17"},
    {"measure_missing_colon", outcome<Measure>, R"({"mm" 1})", "expected `:` at line 1 column 7"},
};
ORTVAL_RECORD_ROWS(CaptureRecords, rows);

// Builds a study in which the optional fields occur both set and empty: one capture has a
// sharpness and sensor rows with gaps, the other has neither, and one place has no parent. A
// writer or reader that drops or invents an optional value therefore fails the round trip.
Study filled() {
  // The ids are named because they are used more than once: as the id of a record and again as a
  // parent, link target, area, image or key of the digest map.
  const std::string place_a(32, 'a'), place_b(32, 'b'), link(32, 'c'), photo(32, 'd'), scan(32, 'e');
  // The values are given by position, in the order in which the fields are written. Neighbours of
  // the same type, such as width 4032 and height 3024, could be swapped here without an error from
  // the compiler.
  Manifest m{1,
             std::string(32, '0'),
             "Altbau Süd",
             7,
             1700000123456,
             {{place_a, "Haus", PlaceKind::level, std::nullopt, std::nullopt},
              {place_b, "Küche", PlaceKind::room, place_a, std::nullopt},
              {link, "Durchgang", PlaceKind::link, place_a, place_b}},
             {{photo,
               place_b,
               CaptureSide::up,
               "IMG_0042.HEIC",
               "heic",
               3145728,
               std::string(64, '1'),
               1700000100000,
               CaptureSource::recovered,
               4032,
               3024,
               44.5,
               {{1.0, 0.01, -0.02, 9.8, std::nullopt, 0.5, -0.5},
                {2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}},
              {scan,
               place_a,
               CaptureSide::unknown,
               "raum.e57",
               "e57",
               99,
               std::string(64, '2'),
               1,
               CaptureSource::picker,
               0,
               0,
               std::nullopt,
               {}}},
             {{std::string(32, 'f'),
               place_b,
               ortval::aufnahme::MeasureRole::control,
               "A1",
               "B1",
               2415.5,
               1.5,
               "Zollstock",
               photo,
               1700000200000}}};
  // The digests are keyed by capture id and differ from the captures' own checksums, 2 and 1
  // repeated, so mixing up the two would show in the comparison. The scan is listed first although
  // its id sorts after the photo's; the order given here does not matter.
  return {m, {{scan, std::string(64, '9')}, {photo, std::string(64, '8')}}};
}

// Compares whole studies and not texts, so both written forms must give back the same value in
// each field, including fractions, umlauts and empty optionals.
TEST(CaptureWriting, RoundTripInBothForms) {
  const Study s = filled();
  for (bool pretty : {false, true}) {
    // The indented form has line breaks and blanks between its tokens, which the reader has to
    // skip without any effect on the value.
    std::string text = pretty ? json::write_pretty(s).value() : json::write(s).value();
    EXPECT_EQ(json::read<Study>(text).value(), s) << text;
  }
}

// Fixes the written bytes, which a round trip cannot do: a change of key order or number format
// that reader and writer share would go unnoticed there.
TEST(CaptureWriting, HashesSortedAndSensorRowsKeepSevenEntries) {
  Study s;
  // Given out of order on purpose. The keys are written in byte order, where capitals precede
  // small letters, hence B, a, b. The rest of the study stays at its defaults, which also shows
  // that writing does not ask for a valid manifest: version 0 and empty ids are written as they
  // are.
  s.hashes = {{"b", "2"}, {"a", "1"}, {"B", "0"}};
  EXPECT_EQ(json::write(s).value(),
            "{\"data\":{\"version\":0,\"id\":\"\",\"name\":\"\",\"revision\":0,"
            "\"changed\":0,\"areas\":[],\"captures\":[],\"controls\":[]},"
            "\"hashes\":{\"B\":\"0\",\"a\":\"1\",\"b\":\"2\"}}");
  // Has to be a copy. The study returned by filled() is gone at the end of this statement, and a
  // reference to its element would dangle.
  Capture c = filled().data.captures[0];
  // The gap is in the third entry. It must be written as null, because a sensor value is known by
  // its position alone; leaving it out would move 3.0 into the third place and shorten the row to
  // six entries, which the reader refuses.
  c.motion = {{0.0, 1.0, std::nullopt, 3.0, 4.0, 5.0, 6.0}};
  const std::string text = json::write(c).value();
  // Looks for the motion part alone, so the check does not depend on the values of the other
  // capture fields.
  EXPECT_NE(text.find(R"("motion":[[0.0,1.0,null,3.0,4.0,5.0,6.0]])"), std::string::npos) << text;
  // The indented form uses two blanks per level, one member per line and no line feed after the
  // last brace. Empty optionals are written as null here too.
  EXPECT_EQ(json::write_pretty(Place{"p", "Dach", PlaceKind::roof, std::nullopt, std::nullopt}).value(),
            "{\n  \"id\": \"p\",\n  \"name\": \"Dach\",\n  \"kind\": \"roof\",\n  \"parent\": null,\n"
            "  \"to\": null\n}");
}

}  // namespace
