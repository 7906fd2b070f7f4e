// Library records: both read forms of every record, the exact written bytes, the value tree and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace bibliothek;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// A material as written, and its fields without the key names (the array form).
#define ZIEGEL \
  R"({"name":"Ziegel / Laterizio","role":"MASONRY","lambda":0.42,"rho":1100.0,"cp":900.0,"mu":10.0,"source":"s","alpha":null})"
// Seven of the eight fields, with alpha left off so that each row can add its own ending: `,null`,
// a list of six values, or nothing. The numbers are written as integers here, while the output
// above shows 1100.0, so the rows also cover reading an integer into a double.
#define ZIEGEL_FIELDS R"("Ziegel / Laterizio","MASONRY",0.42,1100,900,10,"s")"
// Has the exact form the writer produces, so it serves both as input and as expected output.
#define PUTZ \
  R"({"name":"Innenputz","role":"INTERIOR_PLASTER","lambda":0.7,"rho":1400.0,"cp":950.0,"mu":10.0,"source":"s","alpha":[0.03,0.04,0.05,0.06,0.07,0.07,0.09]})"
// Both acoustic keys appear as null because the writer puts out empty optionals. The first wall
// row leaves `r_source` out of its input and still expects this text.
#define DEMO \
  R"({"id":"DEMO-01","name":"Ziegel","revision":1,"source":"s","layers":["A","M","Z","I"],"mm":[10.0,160.0,175.0,15.0],"r_db":null,"r_source":null})"
// A macro, not a constant, because it is joined with neighbouring string literals at compile time.
// The bands are 32-bit integers and are therefore written without a fraction.
#define HZ "[63,125,250,500,1000,2000,4000]"

// Each row gives a name, the record type, the input and the expected result: the written text or
// the error message. A list that is too short is reported at its closing bracket, one that is too
// long at its first surplus element: with eight bands, column 51 is where 8000 begins. Errors come
// in reading order, so entry_missing_wall reports the empty materials list before the missing wall
// is noticed. A repeated field of a record is an error, whereas a repeated material key replaces
// the earlier one, and materials are written in key order.
const Row rows[] = {
    // Material
    {"material_without_alpha",
     outcome<Material>,
     R"({"name":"Ziegel / Laterizio","role":"MASONRY","lambda":0.42,"rho":1100,"cp":900,"mu":10,"source":"s"})",
     ZIEGEL},
    {"material_alpha_null", outcome<Material>, "[" ZIEGEL_FIELDS ",null]", ZIEGEL},
    {"material_alpha_given", outcome<Material>, PUTZ, PUTZ},
    {"material_array_of_seven",
     outcome<Material>,
     "[" ZIEGEL_FIELDS "]",
     "invalid length 7, expected struct Material with 8 elements at line 1 column 53"},
    {"material_alpha_of_six",
     outcome<Material>,
     "[" ZIEGEL_FIELDS ",[0,0,0,0,0,0]]",
     "invalid length 6, expected an array of length 7 at line 1 column 66"},
    {"material_missing_source",
     outcome<Material>,
     R"({"name":"Z","role":"MASONRY","lambda":0.42,"rho":1100,"cp":900,"mu":10})",
     "missing field `source` at line 1 column 71"},
    {"material_unknown_key",
     outcome<Material>,
     R"({"colour":1})",
     "unknown field `colour`, expected one of `name`, `role`, `lambda`, `rho`, `cp`, `mu`, `source`, `alpha` "
     "at line 1 "
     "column 9"},
    {"material_duplicate_key",
     outcome<Material>,
     R"({"name":"a","name":"b"})",
     "duplicate field `name` at line 1 column 18"},
    {"material_lambda_text",
     outcome<Material>,
     R"(["Z","MASONRY","0.42"])",
     "invalid type: string \"0.42\", expected f64 at line 1 column 21"},

    // Wall
    {"wall_without_acoustics",
     outcome<Wall>,
     R"({"id":"DEMO-01","name":"Ziegel","revision":1,"source":"s","layers":["A","M","Z","I"],"mm":[10,160,175,15],"r_db":null})",
     DEMO},
    {"wall_array_form",
     outcome<Wall>,
     R"(["DEMO-02","Beton",3,"s",["A","M","B","I"],[10,160,200,15],[31,37,43,50,54,58,62],"s"])",
     R"({"id":"DEMO-02","name":"Beton","revision":3,"source":"s","layers":["A","M","B","I"],"mm":[10.0,160.0,200.0,15.0],"r_db":[31.0,37.0,43.0,50.0,54.0,58.0,62.0],"r_source":"s"})"},
    {"wall_array_without_r_source",
     outcome<Wall>,
     R"(["D","W",1,"s",["A","M","Z","I"],[10,160,175,15],null])",
     "invalid length 7, expected struct Wall with 8 elements at line 1 column 54"},
    {"wall_three_layers",
     outcome<Wall>,
     R"({"layers":["A","M","Z"]})",
     "invalid length 3, expected an array of length 4 at line 1 column 23"},
    {"wall_five_layers",
     outcome<Wall>,
     R"({"layers":["A","M","Z","I","X"]})",
     "trailing characters at line 1 column 28"},
    {"wall_thickness_nearest_f32",
     outcome<Wall>,
     R"(["D","W",1,"s",["A","M","Z","I"],[17.5,0.1,12.3456789,1e-6],null,null])",
     R"({"id":"D","name":"W","revision":1,"source":"s","layers":["A","M","Z","I"],"mm":[17.5,0.1,12.345679,0.000001],"r_db":null,"r_source":null})"},
    {"wall_revision_negative",
     outcome<Wall>,
     R"({"revision":-1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 14"},
    {"wall_revision_fraction",
     outcome<Wall>,
     R"({"revision":1.5})",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 15"},
    {"wall_unknown_key",
     outcome<Wall>,
     R"({"thickness":1})",
     "unknown field `thickness`, expected one of `id`, `name`, `revision`, `source`, `layers`, `mm`, `r_db`, "
     "`r_source` at line 1 column 12"},

    // Library
    // The reader takes any signed band; the loader accepts only the seven octave bands.
    {"library_reads_any_bands",
     outcome<Library>,
     R"({"schema":"x","hz":[1,2,3,4,5,-6,2147483647],"materials":{},"walls":[]})",
     R"({"schema":"x","hz":[1,2,3,4,5,-6,2147483647],"materials":{},"walls":[]})"},
    {"library_later_material_key_wins",
     outcome<Library>,
     R"({"schema":"ORTVAL.library/1","hz":)" HZ R"(,"materials":{"Z":)" PUTZ R"(,"A":)" PUTZ R"(,"A":)" ZIEGEL
     R"(},"walls":[)" DEMO "]}",
     R"({"schema":"ORTVAL.library/1","hz":)" HZ R"(,"materials":{"A":)" ZIEGEL R"(,"Z":)" PUTZ
     R"(},"walls":[)" DEMO "]}"},
    {"library_six_bands",
     outcome<Library>,
     R"({"schema":"x","hz":[63,125,250,500,1000,2000]})",
     "invalid length 6, expected an array of length 7 at line 1 column 45"},
    {"library_eight_bands",
     outcome<Library>,
     R"({"schema":"x","hz":[63,125,250,500,1000,2000,4000,8000]})",
     "trailing characters at line 1 column 51"},
    {"library_band_beyond_i32",
     outcome<Library>,
     R"({"hz":[2147483648]})",
     "invalid value: integer `2147483648`, expected i32 at line 1 column 17"},
    {"library_missing_walls",
     outcome<Library>,
     R"({"schema":"x","hz":)" HZ R"(,"materials":{}})",
     "missing field `walls` at line 1 column 66"},
    {"library_short_array",
     outcome<Library>,
     R"(["ORTVAL.library/1"])",
     "invalid length 1, expected struct Library with 4 elements at line 1 column 20"},
    {"library_not_a_record",
     outcome<Library>,
     "5",
     "invalid type: integer `5`, expected struct Library at line 1 column 1"},
    {"library_bad_wall_fails_all",
     outcome<Library>,
     R"({"schema":"x","hz":)" HZ R"(,"materials":{},"walls":[)" DEMO R"(,{"revision":-1}]})",
     "invalid value: integer `-1`, expected u32 at line 1 column 232"},
    {"library_unknown_key",
     outcome<Library>,
     R"({"version":1})",
     "unknown field `version`, expected one of `schema`, `hz`, `materials`, `walls` at line 1 column 10"},

    // Entry
    {"entry_array_form",
     outcome<Entry>,
     "[" DEMO ",[" ZIEGEL "," ZIEGEL "," ZIEGEL "," PUTZ "]]",
     R"({"wall":)" DEMO R"(,"materials":[)" ZIEGEL "," ZIEGEL "," ZIEGEL "," PUTZ "]}"},
    {"entry_three_materials",
     outcome<Entry>,
     R"({"materials":[)" ZIEGEL "," ZIEGEL "," ZIEGEL "]}",
     "invalid length 3, expected an array of length 4 at line 1 column 377"},
    {"entry_missing_wall",
     outcome<Entry>,
     R"({"materials":[]})",
     "invalid length 0, expected an array of length 4 at line 1 column 15"},
    {"entry_bad_material_fails_all",
     outcome<Entry>,
     R"({"wall":)" DEMO R"(,"materials":[{"rho":"x"}]})",
     "invalid type: string \"x\", expected f64 at line 1 column 174"},
    {"entry_unknown_key",
     outcome<Entry>,
     R"({"library":1})",
     "unknown field `library`, expected `wall` or `materials` at line 1 column 10"},
    {"entry_not_a_record",
     outcome<Entry>,
     "null",
     "invalid type: null, expected struct Entry at line 1 column 4"},
};

// A new case needs just a row in the table. The type in its outcome decides which record's fields
// and lengths the input is read against, so it has to match the expected message.
ORTVAL_RECORD_ROWS(LibraryRecords, rows);

// Fills the fields in declaration order, so the four numbers are lambda, rho, cp and mu, and alpha
// stays empty. They are the same for every material; name and role alone tell the materials apart.
Material material(std::string name, std::string role) {
  return {std::move(name), std::move(role), 0.036, 65, 840, 1, "Beispiel · synthetisch", {}};
}

// Holds values that are hard to write and read back: 0.1f has no exact binary form, and `r_source`
// contains quotes and a line break that must be escaped. The entry is meant for the record tests,
// which check form. The loader would refuse it, since its insulation of 0.1 mm is below the lower
// limit of 40.
Entry sample_entry() {
  Entry e;
  e.wall = {"DEMO-01",
            "Ziegel / Laterizio",
            2,
            "Beispiel",
            {"A", "M", "Z", "I"},
            {17.5f, 0.1f, 175, 15},
            Bands{28, 34, 40, 47, 51, 55, 59},
            "Messung \"Labor\"\n2024"};
  // In the order of the layer keys A, M, Z, I. The names and roles differ, so two swapped
  // materials would show up in a comparison.
  e.materials = {material("Außenputz", "EXTERIOR_RENDER"),
                 material("Mineralwolle", "MINERAL_WOOL"),
                 material("Ziegel", "MASONRY"),
                 material("Innenputz", "INTERIOR_PLASTER")};
  // One material with absorption values beside three without, so both states of the optional go
  // through the tests.
  e.materials[3].alpha = Bands{0.03, 0.04, 0.05, 0.06, 0.07, 0.07, 0.09};
  return e;
}

// The tree that the plan snapshot carries: keys in byte order, 32-bit values widened.
TEST(LibraryValueTree, KeysSortedAndThicknessesWidened) {
  // The sample is changed first so that the expected text stays short.
  Entry e = sample_entry();
  // Four equal materials let the expected text repeat one string four times.
  e.materials = {material("a", "R"), material("a", "R"), material("a", "R"), material("a", "R")};
  // Both acoustic values are cleared to show that the tree keeps their keys with null and does not
  // drop them.
  e.wall.r_db.reset();
  e.wall.r_source.reset();
  const std::string m =
      R"({"alpha":null,"cp":840.0,"lambda":0.036,"mu":1.0,"name":"a","rho":65.0,"role":"R","source":"Beispiel · synthetisch"})";
  // In the tree the thickness 0.1f has become a double, which shows the rounding of the 32-bit
  // value as 0.10000000149011612; 17.5 is exact in both widths and stays as it is. Sorting puts
  // `materials` before `wall`, although the record declares them the other way round.
  EXPECT_EQ(
      json::write(json::to_value(e)),
      R"({"materials":[)" + m + "," + m + "," + m + "," + m +
          R"(],"wall":{"id":"DEMO-01","layers":["A","M","Z","I"],"mm":[17.5,0.10000000149011612,175.0,15.0],)"
          R"("name":"Ziegel / Laterizio","r_db":null,"r_source":null,"revision":2,"source":"Beispiel"}})");
  // The written record keeps declaration order and the 32-bit digits.
  EXPECT_EQ(
      json::write(e.wall).value(),
      R"({"id":"DEMO-01","name":"Ziegel / Laterizio","revision":2,"source":"Beispiel","layers":["A","M","Z","I"],)"
      R"("mm":[17.5,0.1,175.0,15.0],"r_db":null,"r_source":null})");
}

// Compares whole records after writing and reading, so a field missing from a record's field list
// would show as a difference wherever the sample gives it a value other than the default.
TEST(LibraryRoundTrip, CompactAndPrettyReadBackEqual) {
  Library lib;
  lib.schema = "ORTVAL.library/1";
  lib.hz = {63, 125, 250, 500, 1000, 2000, 4000};
  Entry e = sample_entry();
  lib.materials = {
      {"A", e.materials[0]}, {"M", e.materials[1]}, {"Z", e.materials[2]}, {"I", e.materials[3]}};
  // The first wall keeps its acoustic values and the second loses them below, so one library
  // covers given and empty optionals. The second id is changed for clarity; the reader itself does
  // not compare ids.
  lib.walls = {e.wall, e.wall};
  lib.walls[1].id = "DEMO-02";
  lib.walls[1].r_db.reset();
  lib.walls[1].r_source.reset();
  // Edge values for 32-bit floats: negative zero, a very small number, one close to the largest
  // float, and one that needs eight digits. Each must come back as the same float.
  lib.walls[1].mm = {-0.0f, 1e-7f, 3.4e38f, 12.345679f};
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(lib) : json::write(lib);
    // Stops the test here on failure, because the next line reads the text out of the result.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Library>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, lib);
    // Needed besides the comparison above: -0.0 and 0.0 compare equal, so a lost sign would go
    // unnoticed there.
    EXPECT_TRUE(std::signbit(back->walls[1].mm[0]));
  }
  // Repeats the round trip for an entry, whose materials sit in a fixed array and not in a map.
  auto text = json::write_pretty(e).value();
  auto back = json::read<Entry>(text);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, e);
}

// JSON has no form for NaN or infinity, so the writer must report an error and leave the target as
// it was.
TEST(LibraryWrite, NonFiniteThicknessIsRefusedAndNothingWritten) {
  Wall w = sample_entry().wall;
  // The bad value is the third thickness, after several fields that can be written. A writer that
  // appended as it went would already have left a part in the target.
  w.mm[2] = std::nanf("");
  // Starts with some text, so that an emptied target can be told from an untouched one.
  std::string out = "kept";
  auto ok = json::write_into(out, w, false);
  ASSERT_FALSE(ok);
  // The message names the field `mm` but not the position in the list.
  EXPECT_EQ(ok.error().text, "Der Wert von `mm` ist keine endliche Zahl und kann nicht gespeichert werden.");
  EXPECT_EQ(out, "kept");
}

}  // namespace
