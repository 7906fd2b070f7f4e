/*
 * Fixes the JSON form of the study records, in both directions and down to the wording and column
 * of the errors. The tables pair an input with `canonical<T>`, which reads it as a T and writes it
 * back, and with the text expected from that: the canonical JSON or the error message. Rows built
 * from the box fixture do the same with edited copies of a whole case or project, and the tests at
 * the end cover what a single row can't, such as array forms, map order and links.
 */
#include <gtest/gtest.h>

#include "ortval-study/src/records/study.hpp"
#include "ortval-study/tests/support/canonical_rows.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::records {
namespace {

using grundlage::testing::Row;
using studie::testing::canonical;

// Holds the members a zone needs plus `center` and `stair_opening`, which the record does not
// keep. `usage` and `axes` are left out, so the row also shows their defaults, "" and [].
const std::string zone_min = R"({"id":"z","floor":0,"name":"n","z":0,"height":2.5,"area":1,"volume":2.5,)"
                             R"("contour":[],"inside":true,"center":[0,0],"stair_opening":null})";
// The face is split around `to`, so that a row can set `to` between the two halves and reuse the
// head in the expected text. The tail can't be reused there, because points are read as [0,0] but
// written as objects with x and y.
const std::string face_head = R"("wall":1,"token":"item/1","from":0)";
const std::string face_tail = R"("a":[0,0],"b":[1,0],"outward":[0,1],"plan_angle_deg":0,"thickness":0.3,)"
                              R"("gross":2.5,"opaque":2.5,"openings":[])";
const std::string deck_array = "[0,null,true,false,12.5]";
// Seven values are needed in the middle array; the rows with six and eight break exactly this.
const std::string finish_array = "[0.5,[0,0.1,0.2,0.3,0.4,0.5,1],\"Quelle\"]";
const std::string layer_min =
    R"({"name":"Ziegel","mm":300,"conductivity":1,"density":2,"capacity":3,"mu":4})";
// Numbers without a fraction, such as `"ug":1`, are deliberate: the member is a floating point
// number and comes back as 1.0.
const std::string fabric_tail = R"("rsi":0.13,"rse":0.04,"uw":1.3,"ug":1,"roof_u":0.2,"floor_u":0.32,)"
                                R"("door_u":1.5,"inside":20,"outside":-5,"psi_length":0,"psi":0,"chi":0)";
// Sixteen of seventeen values: the one left out is `hours`, which stands last and has no default.
const std::string moisture16 = "[70,18,50,270,1,0.5,0.7,3,30,12,6,4,false,false,false,0]";
// All sixteen values of a usage in member order. The fixture rows further down put the same text
// into `per_zone`.
const std::string usage16 = "[20,26,20,0.5,0,0,1,2,3,0.6,0,10,50,8,18,false]";

// A record can be read from an object or from an array in member order, and is written as an
// object. In an object a surplus member is skipped; in an array a surplus value is an error, as in
// [1,2,3] for a point. Trailing members with a default may be missing from an array: a face takes
// twelve of thirteen values and gets a null azimuth. An array can't leave out a value in the
// middle, though: in [0,true,false,12.5] the `true` lands on `to` and fails as a number, while the
// object form without `to` reads as null.
const Row model_rows[] = {
    {"PtArray", canonical<Pt>, "[1,2]", R"({"x":1.0,"y":2.0})"},
    {"PtOnlyX", canonical<Pt>, R"({"x":1})", "missing field `y` at line 1 column 7"},
    {"PtThree", canonical<Pt>, "[1,2,3]", "trailing characters at line 1 column 6"},
    {"PtExtraDropped", canonical<Pt>, R"({"x":1,"z":[{}],"y":2})", R"({"x":1.0,"y":2.0})"},
    {"ZoneDefaultsAndPlanExtras",
     canonical<Zone>,
     zone_min,
     R"({"id":"z","floor":0,"name":"n","usage":"","z":0.0,"height":2.5,"area":1.0,"volume":2.5,)"
     R"("contour":[],"axes":[],"inside":true})"},
    {"ZoneNegativeFloor",
     canonical<Zone>,
     R"({"floor":-1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 11"},
    {"ZoneFractionalFloor",
     canonical<Zone>,
     R"({"floor":1.0})",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 12"},
    {"FaceNullToNoAzimuth",
     canonical<Face>,
     "{" + face_head + R"(,"to":null,)" + face_tail + "}",
     "{" + face_head +
         R"(,"to":null,"a":{"x":0.0,"y":0.0},"b":{"x":1.0,"y":0.0},"outward":{"x":0.0,"y":1.0},)"
         R"("plan_angle_deg":0.0,"thickness":0.3,"gross":2.5,"opaque":2.5,"openings":[],"azimuth":null})"},
    {"FaceWithoutOpenings",
     canonical<Face>,
     R"({"wall":1,"token":"t","from":0,"a":[0,0],"b":[1,0],)"
     R"("outward":[0,1],"plan_angle_deg":0,"thickness":0.3,"gross":1,"opaque":1})",
     "missing field `openings` at line 1 column 123"},
    {"FaceArrayOfThree",
     canonical<Face>,
     R"([1,"t",0])",
     "invalid length 3, expected struct Face with 13 elements at line 1 column 9"},
    {"FaceArrayOfTwelve",
     canonical<Face>,
     R"([1,"t",0,2,[0,0],[1,0],[0,1],90,0.3,1,1,[]])",
     R"({"wall":1,"token":"t","from":0,"to":2,"a":{"x":0.0,"y":0.0},"b":{"x":1.0,"y":0.0},)"
     R"("outward":{"x":0.0,"y":1.0},"plan_angle_deg":90.0,"thickness":0.3,"gross":1.0,"opaque":1.0,)"
     R"("openings":[],"azimuth":null})"},
    {"DeckArray",
     canonical<Deck>,
     deck_array,
     R"({"from":0,"to":null,"top":true,"junction":false,"area":12.5})"},
    {"DeckObjectWithoutTo",
     canonical<Deck>,
     R"({"from":0,"top":true,"junction":false,"area":12.5})",
     R"({"from":0,"to":null,"top":true,"junction":false,"area":12.5})"},
    {"DeckArrayWithoutTo",
     canonical<Deck>,
     "[0,true,false,12.5]",
     "invalid type: boolean `true`, expected u64 at line 1 column 7"},
    {"ModelArrayAfterHorizontal",
     canonical<Model>,
     R"(["A","f",[],[],[]])",
     R"({"revision":"A","fingerprint":"f","zones":[],"faces":[],"horizontal":[],"gaps":[],"stale":false,)"
     R"("questions":[]})"},
    {"ModelArrayAfterFaces",
     canonical<Model>,
     R"(["A","f",[],[]])",
     "invalid length 4, expected struct Model with 8 elements at line 1 column 15"},
    {"ModelGapsKeptSorted",
     canonical<Model>,
     R"({"revision":"A","fingerprint":"f","zones":[],"faces":[],"horizontal":[],)"
     R"("gaps":[{"wall":3,"floor":0,"position":1.5,"reason":"offen"}]})",
     R"({"revision":"A","fingerprint":"f","zones":[],"faces":[],"horizontal":[],)"
     R"("gaps":[{"floor":0,"position":1.5,"reason":"offen","wall":3}],"stale":false,"questions":[]})"},
};
// Columns count from 1. A missing member is reported at the closing brace, as in `{"x":1}` with
// column 7, and a wrong number at its last character, as in `{"floor":-1}` with column 11.
// Whole-number members refuse 1.0. Gaps are kept as free JSON: their keys come out sorted and 3
// stays 3, unlike typed floating point members, where 1 becomes 1.0.
ORTVAL_RECORD_ROWS(ModelRows, model_rows);

// Fixed-length arrays fail in two ways: six of seven bands give an invalid length at the closing
// bracket, eight give trailing characters at the eighth value. A missing `material` reads as null
// in an object, but the array form insists on all nine places, so eight values are refused
// although the last would only be null. `finish` disappears from the output when unset, whereas
// `material` is written as null; a change to either rule alters the canonical text of every layer
// concerned.
const Row fabric_rows[] = {
    {"FinishArray",
     canonical<Finish>,
     finish_array,
     R"({"reflectance":0.5,"alpha":[0.0,0.1,0.2,0.3,0.4,0.5,1.0],"source":"Quelle"})"},
    {"FinishSixBands",
     canonical<Finish>,
     R"({"alpha":[0,0,0,0,0,0]})",
     "invalid length 6, expected an array of length 7 at line 1 column 22"},
    {"FinishEightBands",
     canonical<Finish>,
     R"({"alpha":[0,0,0,0,0,0,0,0]})",
     "trailing characters at line 1 column 25"},
    {"LayerWithoutMaterialAndNote",
     canonical<Layer>,
     R"({"note":{"x":1},"name":"Ziegel","mm":300,"conductivity":1,"density":2,"capacity":3,"mu":4})",
     R"({"name":"Ziegel","mm":300.0,"conductivity":1.0,"density":2.0,"capacity":3.0,"mu":4.0,"material":null})"},
    {"LayerArrayOfNine",
     canonical<Layer>,
     R"([null,)" + finish_array + R"(,"L",1,2,3,4,5,null])",
     R"({"finish":{"reflectance":0.5,"alpha":[0.0,0.1,0.2,0.3,0.4,0.5,1.0],"source":"Quelle"},"name":"L",)"
     R"("mm":1.0,"conductivity":2.0,"density":3.0,"capacity":4.0,"mu":5.0,"material":null})"},
    {"LayerArrayOfEight",
     canonical<Layer>,
     R"([null,)" + finish_array + R"(,"L",1,2,3,4,5])",
     "invalid length 8, expected struct Layer with 9 elements at line 1 column 61"},
    {"LayerFractionalMaterial",
     canonical<Layer>,
     R"({"material":2.0})",
     "invalid type: floating point `2.0`, expected u64 at line 1 column 15"},
    {"FabricDefaults",
     canonical<Fabric>,
     R"({"layers":[)" + layer_min + "]," + fabric_tail + "}",
     R"({"strip":null,"edge_auto":false,"layers":[{"name":"Ziegel","mm":300.0,"conductivity":1.0,)"
     R"("density":2.0,"capacity":3.0,"mu":4.0,"material":null}],"rsi":0.13,"rse":0.04,"uw":1.3,"ug":1.0,)"
     R"("roof_u":0.2,"floor_u":0.32,"door_u":1.5,"inside":20.0,"outside":-5.0,"psi_length":0.0,"psi":0.0,)"
     R"("chi":0.0})"},
    {"FabricLayersAsObject",
     canonical<Fabric>,
     R"({"layers":{}})",
     "invalid type: map, expected a sequence at line 1 column 10"},
    {"FabricWithoutChi",
     canonical<Fabric>,
     R"({"layers":[],"rsi":0.13,"rse":0.04,"uw":1.3,"ug":1,"roof_u":0.2,"floor_u":0.32,"door_u":1.5,)"
     R"("inside":20,"outside":-5,"psi_length":0,"psi":0})",
     "missing field `chi` at line 1 column 140"},
    {"StripNegativeLayer",
     canonical<Strip>,
     "[-1,0.1,1,1,1]",
     "invalid value: integer `-1`, expected u64 at line 1 column 3"},
    {"DetailDefaults",
     canonical<Detail>,
     R"({"width":1,"height":1,"strip_mm":0,"anchor_mm":0,"strip_k":1,"anchor_k":50,"resolution":12,)"
     R"("three_d":false,"end_insulation_mm":0})",
     R"({"refine":false,"inserts":[],"width":1.0,"height":1.0,"strip_mm":0.0,"anchor_mm":0.0,"strip_k":1.0,)"
     R"("anchor_k":50.0,"resolution":12,"three_d":false,"end_insulation_mm":0.0})"},
    {"InsertTwoCorners",
     canonical<Insert>,
     R"({"label":"a","from_mm":[0,1]})",
     "invalid length 2, expected an array of length 3 at line 1 column 28"},
};
// An object in place of an array is reported before it is consumed: in `{"layers":{}}` the column
// is 10, the colon before the brace. `strip`, `edge_auto`, `refine` and `inserts` have defaults
// and are written even when the input lacks them, ahead of the other members.
ORTVAL_RECORD_ROWS(FabricRows, fabric_rows);

// Whether a number counts as whole depends on how it is spelled, not on its value: 12.0, 8e0 and
// 1e3 are all refused for whole-number members, and the message shows the value read, such as
// `8.0` for 8e0. A start hour of 4294967296 is 2^32, one more than 32 unsigned bits hold. The
// acoustics array has 19 values, eight band lists, seven numbers, two points, the ray count and a
// text; the six members after them come from defaults. Eleven optics values are refused, because
// the twelfth, the ray count, has none.
const Row setting_rows[] = {
    {"MoistureWithoutHours",
     canonical<Moisture>,
     R"({"initial_rh":70,"initial_t":18,"room_rh":50,"azimuth":270,"exposure":1,"deposition":0.5,)"
     R"("retained":0.7,"output_hours":3,"step_min":30,"nx":12,"ny":6,"nz":4,"three_d":false,)"
     R"("gravity":false,"cut":false,"period_start":0})",
     "missing field `hours` at line 1 column 218"},
    {"MoistureArrayOfSixteen",
     canonical<Moisture>,
     moisture16,
     "invalid length 16, expected struct Moisture with 17 elements at line 1 column 56"},
    {"MoistureFractionalNx",
     canonical<Moisture>,
     "[70,18,50,270,1,0.5,0.7,3,30,12.0]",
     "invalid type: floating point `12.0`, expected u64 at line 1 column 33"},
    {"UsageArray",
     canonical<Usage>,
     usage16,
     R"({"heat":20.0,"cool":26.0,"start_t":20.0,"air_change":0.5,"night_air":0.0,"recovery":0.0,)"
     R"("occupancy":1.0,"watt_per_m2":2.0,"capacity":3.0,"gain_factor":0.6,"shade":0.0,"ground":10.0,)"
     R"("initial_rh":50.0,"start_hour":8,"end_hour":18,"free_floating":false})"},
    {"UsageStartHourExponent",
     canonical<Usage>,
     "[20,26,20,0.5,0,0,1,2,3,0.6,0,10,50,8e0]",
     "invalid type: floating point `8.0`, expected u32 at line 1 column 39"},
    {"UsageStartHourTooLarge",
     canonical<Usage>,
     "[20,26,20,0.5,0,0,1,2,3,0.6,0,10,50,4294967296]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 46"},
    {"OpticsElevenValues",
     canonical<Optics>,
     "[8,1,2,0.6,0.5,0.7,0.2,0.8,12,172,2]",
     "invalid length 11, expected struct Optics with 12 elements at line 1 column 36"},
    {"OpticsRaysExponent",
     canonical<Optics>,
     "[8,1,2,0.6,0.5,0.7,0.2,0.8,12,172,2,1e3]",
     "invalid type: floating point `1000.0`, expected u64 at line 1 column 39"},
    {"AcousticsNineteenTakeDefaults",
     canonical<Acoustics>,
     "[[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],"
     "[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],1,2,3,4,5,0.5,1,[0.5,0.5,0.5],[0.2,0.2,0.2],1000,\"Q\"]",
     R"({"absorption":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],"ceiling":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],)"
     R"("floor":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],"glazing":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],)"
     R"("partition":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],"impact":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],)"
     R"("power":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],"outside":[0.0,0.0,0.0,0.0,0.0,0.0,0.0],"flank_db":1.0,)"
     R"("flooring_db":2.0,"silencer_db":3.0,"lining_db":4.0,"glass_db":5.0,"ceiling_fraction":0.5,)"
     R"("target_s":1.0,"source":[0.5,0.5,0.5],"receiver":[0.2,0.2,0.2],"rays":1000,"provenance":"Q",)"
     R"("data_hash":"","changed":false,"present":[false,false,false,false,false,false,false],"flank":null,)"
     R"("path_delta":[0.0,0.0,0.0,0.0],"structure":[0.0,0.0,0.0,0.0,0.0,0.0,0.0]})"},
    {"AcousticsFlankTwice",
     canonical<Acoustics>,
     R"({"flank":null,"flank":null})",
     "duplicate field `flank` at line 1 column 21"},
    {"AcousticsMissingAbsorptionFirst",
     canonical<Acoustics>,
     R"({"rays":1})",
     "missing field `absorption` at line 1 column 10"},
};
// A repeated member is refused as soon as its second key has been read, here at column 21, even if
// both values are null. When several members are missing, the first in member order is named:
// `{"rays":1}` complains about `absorption` and not about any later one.
ORTVAL_RECORD_ROWS(SettingRows, setting_rows);

// Times are converted to UTC on reading: 02:00 at +01:00 is written as 01:00:00Z. A blank or a
// small "t" between date and time is accepted, and so is "utc" as the zone; the row of five gets
// past its time and fails only on the length. Seconds are required. Six of the twelve members of
// an hour are optional and written as null, so a canonical hour shows all twelve names.
const Row weather_rows[] = {
    {"HourSixRequired",
     canonical<Hour>,
     R"({"time_utc":"2020-12-05 02:00:00+01:00","temperature_c":8.5,"rh_pct":95,"rain_mm":2.6,)"
     R"("wind_ms":0.51,"wind_from_deg":191})",
     R"({"time_utc":"2020-12-05T01:00:00Z","temperature_c":8.5,"rh_pct":95.0,"rain_mm":2.6,"wind_ms":0.51,)"
     R"("wind_from_deg":191.0,"ghi_wm2":null,"dni_wm2":null,"dhi_wm2":null,"wdr_mm":null,)"
     R"("facade_shortwave_wm2":null,"facade_longwave_loss_wm2":null})"},
    {"HourArrayOfFive",
     canonical<Hour>,
     R"(["2020-12-05t01:00:00utc",1,2,3,4])",
     "invalid length 5, expected struct Hour with 12 elements at line 1 column 34"},
    {"HourWithoutSeconds",
     canonical<Hour>,
     R"({"time_utc":"2020-12-05T01:00Z"})",
     "input contains invalid characters at line 1 column 31"},
    {"HourNumberTime",
     canonical<Hour>,
     R"({"time_utc":5})",
     "invalid type: integer `5`, expected a date-time string at line 1 column 13"},
    {"HourGhiTwice",
     canonical<Hour>,
     R"({"ghi_wm2":null,"ghi_wm2":null})",
     "duplicate field `ghi_wm2` at line 1 column 25"},
    {"WeatherWithoutDigest",
     canonical<Weather>,
     R"({"source":"s","hours":[]})",
     "missing field `digest` at line 1 column 25"},
};
ORTVAL_RECORD_ROWS(WeatherRows, weather_rows);

// Eleven values in member order, the third being the empty interface list. The text below is the
// same result as the writer gives it back.
const std::string heat_values = "[1,1,[],0,0,0,0,0,0,0,0]";
const std::string heat_written =
    R"({"u":1.0,"resistance":1.0,"interfaces":[],"flux":0.0,"mass":0.0,"capacity":0.0,)"
    R"("opaque":0.0,"openings":0.0,"envelope":0.0,"h":0.0,"sd":0.0})";

// An output is a pair of `method` and `values`, and the method decides which record the values are
// read as. If `values` comes first, it has to be kept aside until the method is known. Its errors
// still name the place in the original text: in `{"values":[1],"method":"Heat"}` the column is 13,
// the end of the array, not the end of the method. The values are read as soon as the method is
// there, so that error wins over a second `method` later on. The output puts the method first in
// either case.
const Row output_rows[] = {
    {"MethodFirst",
     canonical<Output>,
     R"({"method":"Heat","values":)" + heat_values + "}",
     R"({"method":"Heat","values":)" + heat_written + "}"},
    {"ValuesFirstAndExtraKey",
     canonical<Output>,
     R"({"values":)" + heat_values + R"(,"x":[{}],"method":"Heat"})",
     R"({"method":"Heat","values":)" + heat_written + "}"},
    {"MethodAsUnitObject",
     canonical<Output>,
     R"({"method":{"Heat":null},"values":)" + heat_values + "}",
     R"({"method":"Heat","values":)" + heat_written + "}"},
    {"LowerCaseKind",
     canonical<Output>,
     R"({"method":"light"})",
     "unknown variant `light`, expected one of `Heat`, `Bridge`, `Energy`, `Light`, `Sound`, `Hygro` at line "
     "1 "
     "column 17"},
    {"Empty", canonical<Output>, "{}", "missing field `method` at line 1 column 2"},
    {"OnlyValues", canonical<Output>, R"({"values":1})", "missing field `method` at line 1 column 12"},
    {"OnlyMethod", canonical<Output>, R"({"method":"Heat"})", "missing field `values` at line 1 column 17"},
    {"MethodRepeatedLate",
     canonical<Output>,
     R"({"method":"Heat","values":)" + heat_values + R"(,"method":"Heat"})",
     "duplicate field `method` at line 1 column 59"},
    {"BufferedValueError",
     canonical<Output>,
     R"({"values":[1],"method":"Heat"})",
     "invalid length 1, expected struct Heat with 11 elements at line 1 column 13"},
    {"BufferedValueErrorBeforeLaterDuplicate",
     canonical<Output>,
     R"({"values":[1],"method":"Heat","method":"Heat"})",
     "invalid length 1, expected struct Heat with 11 elements at line 1 column 13"},
    {"ArrayForm",
     canonical<Output>,
     R"(["Heat",)" + heat_values + "]",
     R"({"method":"Heat","values":)" + heat_written + "}"},
    {"ArrayEmpty",
     canonical<Output>,
     "[]",
     "invalid length 0, expected adjacently tagged enum Output at line 1 column 2"},
    {"ArrayOne",
     canonical<Output>,
     R"(["Heat"])",
     "invalid length 1, expected adjacently tagged enum Output at line 1 column 8"},
    {"NotAnObject",
     canonical<Output>,
     "3",
     "invalid type: integer `3`, expected adjacently tagged enum Output at line 1 column 1"},
    {"RunWithoutWeatherHash",
     canonical<Run>,
     R"({"id":"r","solver":"","digest":""})",
     "missing field `weather_hash` at line 1 column 34"},
    {"RunNullId",
     canonical<Run>,
     R"({"id":null})",
     "invalid type: null, expected a string at line 1 column 10"},
    {"RunArrayOfFour",
     canonical<Run>,
     R"(["r","","",""])",
     "invalid length 4, expected struct Run with 5 elements at line 1 column 14"},
};
// The array form needs both parts, and lengths 0 and 1 are refused. Method names are
// case-sensitive, but the object `{"Heat":null}` is taken for the plain name. A run has no
// defaults among its five members, and an empty string is a value while null is not.
ORTVAL_RECORD_ROWS(OutputRows, output_rows);

// The length in an array error is the place of the first required value that is missing, not
// always the number of values given. `[]` for a project reports length 3, since `catalog`,
// `plan_inputs` and `component` can do without a value and `format` can't. The date of a site is
// read as plain text: the row with "2026-02-30" gets past it and fails on the surplus value at
// column 50. Catalog keys are text in JSON but must fit 32 unsigned bits, so 4294967296 is refused
// at its last digit.
const Row study_rows[] = {
    {"LangLowerCase",
     canonical<Lang>,
     R"("de")",
     "unknown variant `de`, expected `De` or `It` at line 1 column 4"},
    {"LangItObject", canonical<Lang>, R"({"It":null})", R"("It")"},
    {"SiteArrayOfTen",
     canonical<Site>,
     R"(["DE","","B","2026-12-12","new","residential",46,11,1,0])",
     "invalid length 10, expected struct Site with 11 elements at line 1 column 56"},
    {"SiteSurplusValue",
     canonical<Site>,
     R"(["DE","","B","2026-02-30","x","y",46,11,1,0,true,"extra"])",
     "trailing characters at line 1 column 50"},
    {"NoteWithoutReference",
     canonical<Note>,
     R"(["s","e","c","k","q",true])",
     R"({"source":"s","edition":"e","clause":"c","contact":"k","question":"q","include":true,"reference":""})"},
    {"NoteWithoutInclude",
     canonical<Note>,
     R"({"source":"s","edition":"e","clause":"c","contact":"k","question":"q"})",
     "missing field `include` at line 1 column 70"},
    {"ProjectEmptyArray",
     canonical<Project>,
     "[]",
     "invalid length 3, expected struct Project with 14 elements at line 1 column 2"},
    {"ProjectFormatTwice",
     canonical<Project>,
     R"({"format":"a","format":"a"})",
     "duplicate field `format` at line 1 column 22"},
    {"ProjectWithoutFormatAndUid",
     canonical<Project>,
     R"({"name":"n"})",
     "missing field `format` at line 1 column 12"},
    {"ProjectCatalogKeyTooLarge",
     canonical<Project>,
     R"({"catalog":{"4294967296":null}})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 23"},
    {"RecordSelectedNegative",
     canonical<Study>,
     R"({"selected":-1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 14"},
    {"StudyOpeningTooLarge",
     canonical<Study>,
     R"({"opening":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
    {"PackageTitleOfOne",
     canonical<Package>,
     R"({"code":"DE","edition":"e","title":["Deutschland"]})",
     "invalid length 1, expected an array of length 2 at line 1 column 50"},
    {"HeaderWithoutMembers",
     canonical<Header>,
     R"({"schema":"x","model":{}})",
     R"({"method":"","inputs":null})"},
    {"HeaderArrayOfOne",
     canonical<Header>,
     R"(["m"])",
     "invalid length 1, expected struct Header with 2 elements at line 1 column 5"},
    {"InputWithoutInputsHash",
     canonical<Header>,
     R"({"inputs":{"groups":[],"date":"","model_hash":""}})",
     "missing field `inputs_hash` at line 1 column 49"},
    {"HeaderInputsNull",
     canonical<Header>,
     R"({"inputs":null,"method":"Y unten"})",
     R"({"method":"Y unten","inputs":null})"},
    {"HeaderMethodNumber",
     canonical<Header>,
     R"({"method":12})",
     "invalid type: integer `12`, expected a string at line 1 column 12"},
    {"ValuesWithoutNumberOrNullAndEmptyGroup",
     canonical<Header>,
     R"({"inputs":{"groups":[{"source":"s","version":"1","values":[{"name":"a","unit":"m"},)"
     R"({"name":"b","unit":"K","number":null,"note":[1]}]},{"source":"t","version":"2","values":[]}],)"
     R"("date":"d","model_hash":"m","inputs_hash":"i"}})",
     R"({"method":"","inputs":{"groups":[{"source":"s","version":"1","values":[{"name":"a","unit":"m","number":null},)"
     R"({"name":"b","unit":"K","number":null}]},{"source":"t","version":"2","values":[]}],)"
     R"("date":"d","model_hash":"m","inputs_hash":"i"}})"},
    {"ValueWithoutUnit",
     canonical<InputValue>,
     R"({"name":"a","number":1})",
     "missing field `unit` at line 1 column 23"},
    {"ValueArrayWithoutNumber",
     canonical<InputValue>,
     R"(["a","m"])",
     "invalid length 2, expected struct Value with 3 elements at line 1 column 9"},
};
// The header takes `method` and `inputs` out of a larger text and skips everything else, such as
// `schema` and `model`; both may be absent or null where the rows show it. Once `inputs` is an
// object, its own members are required, as the missing `inputs_hash` shows. A value without
// `number` reads as null in an object, yet the array form must hold all three places. The message
// calls this record `Value`, which is its name in the format and not in the code.
ORTVAL_RECORD_ROWS(StudyRows, study_rows);

// Fractions of a second are written in groups of three digits: .5 becomes .500, .000001 keeps six,
// and a whole second has none. Offsets are turned into UTC, so 01:00:00.000001 at -00:30 is
// 01:30:00.000001Z. Free JSON, such as `project` in an outcome, is sorted by key, and of a
// repeated key the last value stays: `d` is 3, not 1. Typed members refuse repeats instead. The
// step count takes the full 64 bits, up to 18446744073709551615.
const Row result_rows[] = {
    {"OutcomeArrayOfTen",
     canonical<Outcome>,
     R"([null,"w",[],0,0,0,[0,0,0,0],0,1,2])",
     R"({"project":null,"weather_source":"w","frames":[],"water_balance_kg":0.0,"heat_balance_j":0.0,)"
     R"("outdoor_area_m2":0.0,"boundary_totals":{"mass":0.0,"heat_mj":0.0,"rain_in":0.0,"rain_incident":0.0},)"
     R"("curve_overshoot_kg_m3":0.0,"accepted_steps":1,"weather_hours":2,"leaves":[],"adaptation":[]})"},
    {"OutcomeArrayOfNine",
     canonical<Outcome>,
     R"([null,"w",[],0,0,0,[0,0,0,0],0,1])",
     "invalid length 9, expected struct Outcome with 12 elements at line 1 column 33"},
    {"FrameEmptyCell",
     canonical<Frame>,
     R"({"time":"2020-12-05T01:00:00.5+00:00","fields":[null,{}],"water_kg":1})",
     "missing field `t` at line 1 column 55"},
    {"FrameWithCells",
     canonical<Frame>,
     R"({"time":"2020-12-05T01:00:00.5Z","fields":[null,[1,2,3]],"water_kg":1})",
     R"({"time":"2020-12-05T01:00:00.500Z","fields":[null,{"t":1.0,"rh":2.0,"water":3.0}],"water_kg":1.0})"},
    {"FrameOffsetToUtcWholeSecondAndMicrosecond",
     canonical<Rows<Frame>>,
     R"([["2020-12-05T01:00:00+01:00",[],1],["2020-12-05T01:00:00.000001-00:30",[],2]])",
     R"([{"time":"2020-12-05T00:00:00Z","fields":[],"water_kg":1.0},)"
     R"({"time":"2020-12-05T01:30:00.000001Z","fields":[],"water_kg":2.0}])"},
    {"OutcomeProjectKeysSortedLargestSteps",
     canonical<Outcome>,
     R"([{"b":[1,-2,1.5],"a":{"d":1,"c":2,"d":3}},"w",[],0,0,0,[0,0,0,0],0,18446744073709551615,2,[{"z":1,"y":2}]])",
     R"({"project":{"a":{"c":2,"d":3},"b":[1,-2,1.5]},"weather_source":"w","frames":[],"water_balance_kg":0.0,)"
     R"("heat_balance_j":0.0,"outdoor_area_m2":0.0,)"
     R"("boundary_totals":{"mass":0.0,"heat_mj":0.0,"rain_in":0.0,"rain_incident":0.0},"curve_overshoot_kg_m3":0.0,)"
     R"("accepted_steps":18446744073709551615,"weather_hours":2,"leaves":[{"y":2,"z":1}],"adaptation":[]})"},
    {"ZoneHourStopsAfterAir",
     canonical<ZoneHour>,
     "[20]",
     "invalid length 2, expected struct ZoneHour with 9 elements at line 1 column 4"},
    // A month is unsigned 32-bit and unchecked beyond that, a year signed; an hour count is whole.
    {"MonthlyYearBelowZeroMonthThirteen",
     canonical<Monthly>,
     R"({"year":-1,"month":13,"heat":1,"cool":0,"solar":0,"hours":744})",
     R"({"year":-1,"month":13,"heat":1.0,"cool":0.0,"solar":0.0,"hours":744})"},
    {"MonthlyMonthBelowZero",
     canonical<Monthly>,
     R"({"year":2023,"month":-1,"heat":1,"cool":0,"solar":0,"hours":744})",
     "invalid value: integer `-1`, expected u32 at line 1 column 23"},
    {"MonthlyHoursWithFraction",
     canonical<Monthly>,
     "[2023,1,1,0,0,1.0]",
     "invalid type: floating point `1.0`, expected u32 at line 1 column 17"},
    {"MonthlyHoursBeyond32Bits",
     canonical<Monthly>,
     "[2023,1,1,0,0,4294967296]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
    {"EnergyHoursBeyond32Bits",
     canonical<Energy>,
     R"(["2023-01-01T01:00:00+01:00",4294967296,[],[],0,0,0,0,0,0,0,true,20])",
     R"({"start":"2023-01-01T00:00:00Z","hours":4294967296,"monthly":[],"zones":[],"heat":0.0,"cool":0.0,)"
     R"("peak_heat":0.0,"peak_cool":0.0,"imbalance_wh":0.0,"free_zone_hours":0,"summer_hours":0,)"
     R"("solar_available":true,"heating_area":20.0})"},
    {"EnergyHoursWithFraction",
     canonical<Energy>,
     R"(["2023-01-01T00:00:00Z",1.0,[],[],0,0,0,0,0,0,0,true,20])",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 27"},
    {"EnergySolarAsNumber",
     canonical<Energy>,
     R"(["2023-01-01T00:00:00Z",1,[],[],0,0,0,0,0,0,0,1,20])",
     "invalid type: integer `1`, expected a boolean at line 1 column 47"},
    {"ZoneHourWithoutSurface",
     canonical<ZoneHour>,
     R"({"air":20,"operative":21,"co2":400,"rh":50,"heat":1,"cool":0,"solar":0,"condensate_g":0})",
     R"({"air":20.0,"surface":0.0,"operative":21.0,"co2":400.0,"rh":50.0,"heat":1.0,"cool":0.0,"solar":0.0,)"
     R"("condensate_g":0.0})"},
    {"BridgeWithoutChange",
     canonical<Bridge>,
     R"({"field":[[[0,1],[0,1],[0,1]],[5],[1],1,2,3,3,1e-12,7],"psi":0.1,"chi":null,"reference_u":0.3,)"
     R"("linear_conductance":0.5,"coupling":0.5,"factor":0.8})",
     R"({"field":{"axes":[[0.0,1.0],[0.0,1.0],[0.0,1.0]],"t":[5.0],"conductivity":[1.0],"surface_min":1.0,)"
     R"("surface_max":2.0,"q_outer":3.0,"q_inner":3.0,"residual":1e-12,"steps":7},"psi":0.1,"chi":null,)"
     R"("reference_u":0.3,"linear_conductance":0.5,"coupling":0.5,"factor":0.8})"},
    {"BridgeEmptyArrayCountsTheOptionalChange",
     canonical<Bridge>,
     "[]",
     "invalid length 1, expected struct Bridge with 8 elements at line 1 column 2"},
    {"BandOfFourteen",
     canonical<Band>,
     "[63,1,null,1,[],null,null,null,null,null,null,null,null,null]",
     "invalid length 14, expected struct Band with 15 elements at line 1 column 61"},
    {"LightOfSeven",
     canonical<Light>,
     "[[0,0,[]],[0,0,[]],[0,0,[]],[0,0,[]],10,1,2]",
     "invalid length 7, expected struct Light with 8 elements at line 1 column 44"},
    {"MapWithEmptyCells", canonical<Map>, "[2,1,[null,300]]", R"({"cols":2,"rows":1,"values":[null,300.0]})"},
};
// Hour counts differ in width: 4294967296 is fine for the whole energy result but too large for
// one month. Optional members in front count towards a reported length, so `[20]` for a zone hour
// gives 2, as `surface` is passed over, and `[]` for a bridge gives 1. Empty cells of a map or a
// frame are null; an empty object in a frame is an unfinished cell and fails on `t`.
ORTVAL_RECORD_ROWS(ResultRows, result_rows);

// Rows over the canonical text of the box fixture, edited.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  auto at = text.find(from);
  // A fixture that no longer contains the text to edit yields this message instead of the
  // unchanged text, so the row fails visibly rather than testing nothing.
  if (at == std::string::npos) return "fixture lacks " + std::string(from);
  // Replaces the first match only, so `{"name"` changes the head of the case and not the objects
  // further in.
  return text.replace(at, from.size(), to);
}
// These texts and `usage16` are read by `fixture_rows`, which runs while the globals are being
// initialised. Globals of one source file are set up from top to bottom, so they have to stand
// above `fixture_table`.
const std::string box_case = *store::canonical_text(studie::testing::box_case("A"));
const std::string box_project = *store::canonical_text(studie::testing::box_project());

std::vector<Row> fixture_rows() {
  std::string with_note = replaced(box_case, "{\"name\":\"A\"", "{\"note\":[1],\"name\":\"A\"");
  std::string two_steps = replaced(box_case, "{\"name\"", "{\"energy_steps\":2,\"name\"");
  std::string null_catalogue = replaced(box_case, "{\"name\"", "{\"catalogue\":null,\"name\"");
  // Puts zone "b" before "a", against the order in which they must be written.
  std::string zones_ba =
      replaced(box_case, "\"per_zone\":{}", R"("per_zone":{"b":)" + usage16 + R"(,"a":)" + usage16 + "}");
  // The expected text comes from reading and writing the same input, so the row about `per_zone`
  // is there for the key order. If "a" does not come first, the row expects "b before a", which no
  // canonical text can equal.
  std::string per_zone_ab = *store::canonical_text(*grundlage::json::read<Case>(zones_ba));
  std::string plan_inputs_null =
      replaced(box_project, "{\"component\"", "{\"plan_inputs\":null,\"component\"");
  // Three kinds of members are told apart here. An unknown one is dropped, an optional one that is
  // null is left out on writing, and both give back the unchanged fixture. `energy_steps` with a
  // value stays, ahead of `name`, so its input is also its expected text.
  return {
      {"CaseExtraMemberDropped", canonical<Case>, with_note, box_case},
      {"CaseEnergyStepsWritten", canonical<Case>, two_steps, two_steps},
      {"CaseNullCatalogue", canonical<Case>, null_catalogue, box_case},
      {"CasePerZoneInKeyOrder",
       canonical<Case>,
       zones_ba,
       per_zone_ab.find(R"("per_zone":{"a":)") != std::string::npos ? per_zone_ab : "b before a"},
      {"CaseEmpty", canonical<Case>, "{}", "missing field `name` at line 1 column 2"},
      {"CaseArrayStopsAtName",
       canonical<Case>,
       "[null,4]",
       "invalid length 2, expected struct Case with 11 elements at line 1 column 8"},
      {"ProjectNullPlanInputs", canonical<Project>, plan_inputs_null, box_project},
  };
}
// The rows are built by a call, unlike the plain arrays above, because their texts have to be
// edited first. They are kept in a named object so that the macro can refer to it.
const std::vector<Row> fixture_table = fixture_rows();
ORTVAL_RECORD_ROWS(FixtureRows, fixture_table);

TEST(ProjectForms, ArrayOfThirteenCatalogOrderAndUnknownEntryField) {
  Project p = studie::testing::box_project();
  // Entered as z, a; the 36 characters compared below show a, z, and no catalog before them, since
  // an empty one is not written.
  p.plan_inputs = grundlage::json::Object{{"z", 1}, {"a", 2.5}};
  p.source = "s";
  std::string text = *store::canonical_text(p);
  EXPECT_EQ(text.substr(0, 36), R"({"plan_inputs":{"a":2.5,"z":1},"comp)");
  // The array form of the thirteen values without `source`.
  auto tree = grundlage::json::parse_value(text);
  ASSERT_TRUE(tree);
  // An array has no names, so the list below must follow the member order of the project exactly.
  // It can't skip a place either: the catalog, absent from the written text, is filled in as an
  // empty object.
  grundlage::json::Array values;
  for (const char* key : {"catalog",
                          "plan_inputs",
                          "component",
                          "format",
                          "uid",
                          "name",
                          "sheet",
                          "site",
                          "cases",
                          "weather",
                          "weather_site",
                          "sample",
                          "notes"}) {
    const auto& o = *tree->get<grundlage::json::Object>();
    values.push_back(o.contains(key) ? o.at(key) : grundlage::json::Value(grundlage::json::Object{}));
  }
  auto back = grundlage::json::read<Project>(grundlage::json::write(grundlage::json::Value(values)));
  ASSERT_TRUE(back) << back.error().text;
  // `source` is the fourteenth member and was not passed on, so it reads as empty; the original is
  // brought to the same state before comparing.
  p.source.clear();
  EXPECT_EQ(*store::canonical_text(*back), *store::canonical_text(p));
  // Catalog keys by value, "2" before "10"; an entry refuses an unknown member.
  std::string entry = *store::canonical_text(bibliothek::Entry{});
  // The catalog is put in front of the existing members, with `substr(1)` dropping the old opening
  // brace. Sorted as text, "10" would stand before "2"; the output must follow the numbers.
  std::string with_catalog = R"({"catalog":{"10":)" + entry + R"(,"2":)" + entry + "}," + text.substr(1);
  auto read = grundlage::json::read<Project>(with_catalog);
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(store::canonical_text(*read)->substr(0, 17), R"({"catalog":{"2":{)");
  // A library entry is stricter than the other records here: a member it does not know is an error
  // and not skipped.
  auto unknown = grundlage::json::read<bibliothek::Entry>(R"({"note":1})");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text.substr(0, 55), "unknown field `note`, expected `wall` or `materials` at");
}

TEST(SnapshotViews, CatalogOnlyAndEngineVersions) {
  std::string entry = *store::canonical_text(bibliothek::Entry{});
  // The model in this text would be refused as a model, since its zone is just the number 1. That
  // the catalog is still read shows that the rest of the snapshot is passed over. A text without a
  // catalog gives an empty one, but two catalogs are an error.
  auto catalog = read_snapshot_catalog(
      R"({"schema":"ORTVAL.plan Studie 1","model":{"zones":[1]},"catalog":{"7":)" + entry + "}}");
  ASSERT_TRUE(catalog) << catalog.error().text;
  EXPECT_EQ(catalog->size(), 1u);
  EXPECT_TRUE(catalog->contains(7));
  EXPECT_TRUE(read_snapshot_catalog(R"({"stale":false})")->empty());
  auto twice = read_snapshot_catalog(R"({"catalog":{},"catalog":{}})");
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().text, "duplicate field `catalog` at line 1 column 23");
  EXPECT_EQ(engine_version(CalculationKind::heat), "HT-1.1");
  EXPECT_EQ(engine_version(CalculationKind::hygro), "HAM-adapter-1.0");
}

TEST(StudyForms, LinkLeftOutOpeningNullAndEveryKindRoundTrips) {
  Study s = studie::testing::box_study();
  // Two kinds of "no value" meet in a study: a missing link is left out, so the text begins with
  // `project`, while a missing opening is written as null.
  s.opening.reset();
  std::string text = *store::canonical_text(s);
  EXPECT_EQ(text.substr(0, 11), R"({"project":)");
  EXPECT_TRUE(text.ends_with(R"(,"records":[],"lang":"De","selected":0,"zone":0,"opening":null})"));
  auto with_null_link = grundlage::json::read<Study>(R"({"link":null,)" + text.substr(1));
  ASSERT_TRUE(with_null_link);
  EXPECT_FALSE(with_null_link->link);
  Record r;
  r.id = "20261226T101010.000001Z";
  r.version = "HT-1.1";
  r.stamp = std::string(64, 'f');
  // One record per kind of output, so that the tag written for each leads back to the right type.
  // `Run` goes last and must come out as record 5 with the method "Hygro".
  for (Output out : {Output(Heat{}),
                     Output(Bridge{}),
                     Output(Energy{}),
                     Output(Light{}),
                     Output(Sound{}),
                     Output(records::Run{})}) {
    r.result = out;
    s.records.push_back(r);
  }
  s.link.emplace();
  s.link->path.text = "/plan/Haus.oplan";
  s.link->base = s.project;
  // The largest 64-bit number; it would lose digits if it went through a floating point value on
  // its way.
  s.link->revision = 18446744073709551615u;
  text = *store::canonical_text(s);
  auto back = grundlage::json::read<Study>(text);
  ASSERT_TRUE(back) << back.error().text;
  // Compares the texts, which covers every member that is written.
  EXPECT_EQ(*store::canonical_text(*back), text);
  EXPECT_EQ(back->records[5].result.kind(), CalculationKind::hygro);
  EXPECT_NE(text.find(R"("result":{"method":"Hygro","values":{"id":"")"), std::string::npos);
}

// Through the JSON core from a reader at a value: a link as written reads back, `null` is no link, an unknown
// member is skipped; a plan path that is not UTF-8 cannot be written.
TEST(LinkEntryPoints, ReadNullSkipUnknownAndRefuseInvalidPath) {
  Link link;
  link.path.text = "/plan/Haus.oplan";
  link.base = studie::testing::box_project();
  link.revision = 7;
  std::string text;
  {
    grundlage::json::Writer w(text, false);
    ASSERT_TRUE(grundlage::json::write_value(w, link));
  }
  // The unknown member stands first and holds nested values, so skipping it has to end at exactly
  // the right comma for the link to be read.
  const std::string with_unknown = R"({"extra":[1,{"a":2}],)" + text.substr(1);
  grundlage::json::Reader r(with_unknown);
  std::optional<Link> read;
  ASSERT_TRUE(grundlage::json::read_value(r, read)) << r.error_text();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, link);
  grundlage::json::Reader none(" null");
  // Uses the variable that still holds the link read above: null has to clear it, not merely leave
  // it alone.
  ASSERT_TRUE(grundlage::json::read_value(none, read));
  EXPECT_FALSE(read);
  Project p;
  // The four values reach up to `format`, and then `uid` is missing. The reader has to report the
  // short array itself, as this goes through `read_value` directly and not through `read`.
  grundlage::json::Reader short_form(R"([{}, null, false, "ORTVAL.kelvora/1"])");
  EXPECT_FALSE(grundlage::json::read_value(short_form, p));
  EXPECT_NE(short_form.error_text().find("expected struct Project with"), std::string::npos)
      << short_form.error_text();

  // The byte 0xFF does not occur in UTF-8 text. A path on disk may contain it, but JSON can't
  // carry it, so writing has to fail rather than alter the path.
  link.path.text = "/plan/\xff.oplan";
  std::string refused;
  grundlage::json::Writer w(refused, false);
  EXPECT_FALSE(grundlage::json::write_value(w, link));
}

}  // namespace
}  // namespace studie::records
