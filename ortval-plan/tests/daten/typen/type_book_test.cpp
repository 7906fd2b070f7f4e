// Type book records and the wall build-up of a type: both read forms, omissions, map keys, the written bytes
// (compact and pretty), the value tree and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::typen;
using aufbau::Assembly;
using aufbau::CoreSystem;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::gebaeude::Kind;

// A macro rather than a constant, because the rows paste it between neighbouring string literals,
// which the compiler joins only when they are literals. It serves as input and as expected output,
// so it must stay spelled as the writer would spell it, with `365.0` and not `365`.
#define WALL_TYPE R"({"kind":"wall","name":"Wand 01","mm":[365.0,3000.0,0.0]})"
// Expected output only. It has no `catalogue` key, because an assembly without a catalogue entry
// leaves that key out when written.
#define CLT_BUILDUP \
  R"({"material":"clt","wood":true,"outside":10.0,"insulation":180.0,"core":140.0,"inside":15.0,"recess":40.0,"gap":10.0,"overlap":30.0})"

// Map keys are numbers in quotes: sorted by value, so 2 comes before 10, and limited to u32. A
// repeated map key keeps the later entry, whereas a repeated record field such as `core` is an
// error. `last` and `assembly` stand at the end of their records, so shorter arrays without them
// are complete; `catalogue` stands first, so an array needs `null` in its place. Thicknesses are
// 32-bit, hence 12.3456789 comes back as 12.345679. An error deep inside a definition or catalogue
// fails the whole read instead of dropping that part.
const Row rows[] = {
    // TypeBook
    {"book_empty_without_last",
     outcome<TypeBook>,
     R"({"links": {}, "definitions": {}})",
     R"({"definitions":{},"links":{}})"},
    {"book_last_written_at_end",
     outcome<TypeBook>,
     R"({"definitions":{},"links":{},"last":7})",
     R"({"definitions":{},"links":{},"last":7})"},
    {"book_last_null_is_none",
     outcome<TypeBook>,
     R"({"definitions":{},"links":{},"last":null})",
     R"({"definitions":{},"links":{}})"},
    {"book_keys_in_numeric_order",
     outcome<TypeBook>,
     R"({"definitions":{"10":)" WALL_TYPE R"(,"2":)" WALL_TYPE "},"
     R"("links":{"17":{"source":2,"local":0}}})",
     R"({"definitions":{"2":)" WALL_TYPE R"(,"10":)" WALL_TYPE R"(},"links":{"17":{"source":2,"local":0}}})"},
    {"book_repeated_key_keeps_later",
     outcome<TypeBook>,
     R"({"definitions":{},"links":{"5":[1,0],"5":[2,3]}})",
     R"({"definitions":{},"links":{"5":{"source":2,"local":3}}})"},
    {"book_array_of_two_is_complete", outcome<TypeBook>, "[{}, {}]", R"({"definitions":{},"links":{}})"},
    {"book_array_of_one",
     outcome<TypeBook>,
     "[{}]",
     "invalid length 1, expected struct TypeBook with 3 elements at line 1 column 4"},
    {"book_missing_links",
     outcome<TypeBook>,
     R"({"definitions":{}})",
     "missing field `links` at line 1 column 18"},
    {"book_key_leading_zero",
     outcome<TypeBook>,
     R"({"definitions":{"017":{}}})",
     "invalid number at line 1 column 19"},
    {"book_key_negative",
     outcome<TypeBook>,
     R"({"links":{"-1":{}}})",
     "invalid value: integer `-1`, expected u32 at line 1 column 13"},
    {"book_key_beyond_u32",
     outcome<TypeBook>,
     R"({"links":{"4294967296":{}}})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
    {"book_key_not_a_number",
     outcome<TypeBook>,
     R"({"links":{"x":{}}})",
     "invalid value: expected key to be a number in quotes at line 1 column 12"},
    {"book_key_with_letter",
     outcome<TypeBook>,
     R"({"links":{"12a":{}}})",
     "expected `\"` at line 1 column 14"},
    {"book_unknown_key",
     outcome<TypeBook>,
     R"({"types":{}})",
     "unknown field `types`, expected one of `definitions`, `links`, `last` at line 1 column 8"},
    {"book_not_a_record",
     outcome<TypeBook>,
     R"("x")",
     "invalid type: string \"x\", expected struct TypeBook at line 1 column 3"},
    {"book_bad_definition_fails_all",
     outcome<TypeBook>,
     R"({"definitions":{"1":)" WALL_TYPE R"(,"2":{"kind":"roof"}}})",
     "unknown variant `roof`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at "
     "line 1 column 95"},

    // Definition
    {"definition_without_assembly",
     outcome<Definition>,
     R"({"kind":"door","name":"Tür 01","mm":[1010,2135,0]})",
     R"({"kind":"door","name":"Tür 01","mm":[1010.0,2135.0,0.0]})"},
    {"definition_assembly_null",
     outcome<Definition>,
     R"({"assembly":null,"kind":"wall","name":"Wand 01","mm":[365,3000,0]})",
     WALL_TYPE},
    {"definition_array_of_three_is_complete",
     outcome<Definition>,
     R"(["wall","Wand 01",[365,3000,0]])",
     WALL_TYPE},
    {"definition_with_assembly",
     outcome<Definition>,
     R"(["wall","Wand 01",[345,3000,0],[null,"clt",true,10,180,140,15,40,10,30]])",
     R"({"kind":"wall","name":"Wand 01","mm":[345.0,3000.0,0.0],"assembly":)" CLT_BUILDUP "}"},
    {"definition_array_of_two",
     outcome<Definition>,
     R"(["wall","Wand 01"])",
     "invalid length 2, expected struct Definition with 4 elements at line 1 column 18"},
    {"definition_mm_of_two",
     outcome<Definition>,
     R"({"mm":[365,3000]})",
     "invalid length 2, expected an array of length 3 at line 1 column 16"},
    {"definition_mm_of_four",
     outcome<Definition>,
     R"({"mm":[365,3000,0,1]})",
     "trailing characters at line 1 column 19"},
    {"definition_mm_text",
     outcome<Definition>,
     R"({"mm":"365"})",
     "invalid type: string \"365\", expected an array of length 3 at line 1 column 11"},
    {"definition_missing_name",
     outcome<Definition>,
     R"({"kind":"wall","mm":[1,2,3]})",
     "missing field `name` at line 1 column 28"},
    {"definition_unknown_key",
     outcome<Definition>,
     R"({"layers":[]})",
     "unknown field `layers`, expected one of `kind`, `name`, `mm`, `assembly` at line 1 column 9"},

    // Link
    {"link_all_local_bits",
     outcome<Link>,
     R"({"local":7,"source":4294967295})",
     R"({"source":4294967295,"local":7})"},
    {"link_local_256",
     outcome<Link>,
     R"({"source":1,"local":256})",
     "invalid value: integer `256`, expected u8 at line 1 column 23"},
    {"link_local_negative",
     outcome<Link>,
     R"([1,-1])",
     "invalid value: integer `-1`, expected u8 at line 1 column 5"},
    {"link_source_fraction",
     outcome<Link>,
     R"([1.5,0])",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 4"},
    {"link_source_beyond_u32",
     outcome<Link>,
     R"({"source":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
    {"link_missing_local", outcome<Link>, R"({"source":1})", "missing field `local` at line 1 column 12"},
    {"link_array_of_one",
     outcome<Link>,
     "[1]",
     "invalid length 1, expected struct Link with 2 elements at line 1 column 3"},
    {"link_unknown_key",
     outcome<Link>,
     R"({"type":1})",
     "unknown field `type`, expected `source` or `local` at line 1 column 7"},

    // Assembly
    {"assembly_array_without_catalogue",
     outcome<Assembly>,
     R"([null, "clt", true, 10, 180, 140, 15, 40, 10, 30])",
     CLT_BUILDUP},
    {"assembly_material_one_key_object",
     outcome<Assembly>,
     R"({"catalogue":null,"material":{"clt":null},"wood":true,"outside":10,"insulation":180,"core":140,"inside":15,"recess":40,"gap":10,"overlap":30})",
     CLT_BUILDUP},
    {"assembly_thickness_digits",
     outcome<Assembly>,
     R"([null,"masonry",false,0.1,160,12.3456789,1e-6,1e13,1e14,-0.0])",
     R"({"material":"masonry","wood":false,"outside":0.1,"insulation":160.0,"core":12.345679,"inside":0.000001,"recess":1e13,"gap":1e14,"overlap":-0.0})"},
    {"assembly_empty_object", outcome<Assembly>, "{}", "missing field `material` at line 1 column 2"},
    {"assembly_empty_array",
     outcome<Assembly>,
     "[]",
     "invalid length 1, expected struct Assembly with 10 elements at line 1 column 2"},
    {"assembly_array_of_nine",
     outcome<Assembly>,
     R"([null,"clt",true,10,180,140,15,40,10])",
     "invalid length 9, expected struct Assembly with 10 elements at line 1 column 37"},
    {"assembly_missing_overlap",
     outcome<Assembly>,
     R"({"material":"clt","wood":true,"outside":10,"insulation":180,"core":140,"inside":15,"recess":40,"gap":10})",
     "missing field `overlap` at line 1 column 104"},
    {"assembly_unknown_material",
     outcome<Assembly>,
     R"({"material":"concrete"})",
     "unknown variant `concrete`, expected one of `masonry`, `reinforced`, `clt`, `steel_frame`, "
     "`timber_composite` at "
     "line 1 column 22"},
    {"assembly_material_capitalised",
     outcome<Assembly>,
     R"({"material":{"Clt":null}})",
     "unknown variant `Clt`, expected one of `masonry`, `reinforced`, `clt`, `steel_frame`, "
     "`timber_composite` at "
     "line 1 column 18"},
    {"assembly_layers_key",
     outcome<Assembly>,
     R"({"layers":[]})",
     "unknown field `layers`, expected one of `catalogue`, `material`, `wood`, `outside`, `insulation`, "
     "`core`, "
     "`inside`, `recess`, `gap`, `overlap` at line 1 column 9"},
    {"assembly_duplicate_core",
     outcome<Assembly>,
     R"({"core":1,"core":2})",
     "duplicate field `core` at line 1 column 16"},
    {"assembly_wood_number",
     outcome<Assembly>,
     R"([null,"clt",1])",
     "invalid type: integer `1`, expected a boolean at line 1 column 13"},
    {"assembly_bad_catalogue_fails_all",
     outcome<Assembly>,
     R"({"catalogue":{"wall":5}})",
     "invalid type: integer `5`, expected struct Wall at line 1 column 22"},
};
ORTVAL_RECORD_ROWS(TypeRecords, rows);

bibliothek::Entry demo_entry() {
  // Only name, role and conductivity differ between the layers; the remaining fields are shared,
  // so a difference between two materials can come from these three alone.
  auto m = [](const char* name, const char* role, double lambda) {
    return bibliothek::Material{
        name, role, lambda, 1100, 900, 10, "Beispiel · synthetisch / Esempio sintetico", {}};
  };
  bibliothek::Entry e;
  // The four layer codes and the four thicknesses run in parallel, from the outer render to the
  // inner plaster, and the materials below keep the same order. The layers add up to 10 + 160 +
  // 175 + 15 = 360, the wall dimension used in the sample book.
  e.wall = {"DEMO-01",
            "Ziegel / Laterizio",
            1,
            "Beispiel",
            {"A", "M", "Z", "I"},
            {10, 160, 175, 15},
            bibliothek::Bands{28, 34, 40, 47, 51, 55, 59},
            "Beispiel"};
  // The masonry has index 2 and a conductivity of 0.42; the round-trip test changes exactly that
  // value, so the order must stay as it is.
  e.materials = {m("Außenputz / Intonaco esterno", "EXTERIOR_RENDER", 0.8),
                 m("Mineralwolle / Lana minerale", "MINERAL_WOOL", 0.036),
                 m("Ziegel / Laterizio", "MASONRY", 0.42),
                 m("Innenputz / Intonaco interno", "INTERIOR_PLASTER", 0.7)};
  return e;
}

TypeBook sample_book() {
  TypeBook b;
  // Positional values in the written key order. Outside, insulation, core and inside repeat the
  // catalogue's 10, 160, 175 and 15, followed by recess, gap and overlap.
  Assembly a{demo_entry(), CoreSystem::masonry, false, 10, 160, 175, 15, 155, 12, 28};
  // Number 10 is entered before 2, so insertion order and numeric order differ in this book.
  b.definitions[10] = {Kind::wall, "Wand 01", {360, 2750.5, 0}, a};
  // The quotation marks inside the name need escaping when written and must come back as plain
  // characters.
  b.definitions[2] = {Kind::window, "Fenster \"Süd\"", {1260, 1385, 0.1}, std::nullopt};
  // Definition 10 already holds its own copy of the assembly, so the changes from here on affect
  // only the third definition. The book thus contains an assembly with a catalogue entry, one
  // without, and a definition with no assembly at all.
  a.catalogue.reset();
  a.material = CoreSystem::timber_composite;
  a.wood = true;
  // A float near 0.1 is not the double 0.1, so this thickness survives the round trip only if it
  // is read back at 32-bit precision.
  a.outside = 0.1f;
  // The key is the largest a u32 can hold. The dimensions cover a negative zero, a very large and
  // a very small number, where spelling and sign are most easily lost.
  b.definitions[4294967295u] = {Kind::wall, "Wand 02", {-0.0, 1e16, 1e-7}, a};
  // The local flags are single bits joined in one byte, so a link can keep several dimensions of
  // its own at once. Both sources, 10 and 2, exist among the definitions above.
  b.links[17] = {10, local_first | local_height};
  b.links[3] = {2, local_sill};
  b.last = 4294967295u;
  return b;
}

TEST(TypeBookRoundTrip, CompactAndPrettyReadBackEqual) {
  const TypeBook b = sample_book();
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(b) : json::write(b);
    // Stops before the dereference on the next line; the error text goes into the failure message.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<TypeBook>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, b);
    // Checked apart from the `==` above, since `json::equal` is a comparison of its own and has to
    // agree with it.
    EXPECT_TRUE(json::equal(*back, b));
    // Negative zero compares equal to zero, so neither a lost minus sign nor its cause would show
    // in `==`. The sign bit is therefore looked at directly.
    EXPECT_TRUE(std::signbit(back->definitions.at(4294967295u).mm[0]));
  }
  TypeBook changed = b;
  // A single number changes, four steps down: definition, assembly, catalogue entry, material. It
  // proves that the comparison reaches that depth and that the equality found above is not simply
  // the answer for any two books.
  changed.definitions.at(10).assembly->catalogue->materials[2].lambda = 0.43;
  EXPECT_FALSE(json::equal(changed, b));
}

// Neither the assembly nor `last` is set. Both keys must vanish together with their commas, so
// `mm` closes its definition and `links` closes the book.
TEST(TypeBookWrite, PrettyLayoutWithOmissions) {
  TypeBook b;
  b.definitions[2] = {Kind::door, "Tür 01", {1010, 2135, 0}, std::nullopt};
  b.links[12] = {2, 0};
  // Arrays are broken up like objects, one number to a line, and the map keys stay quoted although
  // they are numbers.
  EXPECT_EQ(json::write_pretty(b).value(),
            "{\n"
            "  \"definitions\": {\n"
            "    \"2\": {\n"
            "      \"kind\": \"door\",\n"
            "      \"name\": \"Tür 01\",\n"
            "      \"mm\": [\n"
            "        1010.0,\n"
            "        2135.0,\n"
            "        0.0\n"
            "      ]\n"
            "    }\n"
            "  },\n"
            "  \"links\": {\n"
            "    \"12\": {\n"
            "      \"source\": 2,\n"
            "      \"local\": 0\n"
            "    }\n"
            "  }\n"
            "}");
  // Empty maps are still written, because a book without `links` cannot be read back, and their
  // braces stay on one line even in the pretty layout.
  EXPECT_EQ(json::write_pretty(TypeBook{}).value(), "{\n  \"definitions\": {},\n  \"links\": {}\n}");
}

// The tree keeps the keys in byte order and widens the 32-bit thicknesses.
TEST(TypeBookValueTree, AssemblyKeysSortedAndWidened) {
  Assembly a{std::nullopt, CoreSystem::steel_frame, true, 0.1f, 160, 17.5f, 15, 155, 12, 28};
  // Widening the float 0.1 to a double exposes its real value, 0.10000000149011612, whereas
  // writing the record directly gives the short `0.1`. 17.5 is exact in binary and looks the same
  // either way. The order also differs from the record's own, which begins with `material`.
  EXPECT_EQ(
      json::write(json::to_value(a)),
      R"({"core":17.5,"gap":12.0,"inside":15.0,"insulation":160.0,"material":"steel_frame","outside":0.10000000149011612,"overlap":28.0,"recess":155.0,"wood":true})");
  EXPECT_EQ(aufbau::core_label(a.material), "Stahlständer");
  EXPECT_EQ(aufbau::insulation_label(a.wood), "Holzfaser");
}

TEST(TypeBookWrite, NonFiniteDimensionIsRefusedAndNothingWritten) {
  TypeBook b = sample_book();
  // Definition 2 comes first in numeric order, yet the opening braces, its kind and its name still
  // precede the bad number. The refusal must therefore also take back text that was already
  // produced.
  b.definitions.at(2).mm[1] = INFINITY;
  std::string out = "kept";
  auto ok = json::write_into(out, b, true);
  ASSERT_FALSE(ok);
  // The message names the field `mm`, not the position in the array or the number of the
  // definition.
  EXPECT_EQ(ok.error().text, "Der Wert von `mm` ist keine endliche Zahl und kann nicht gespeichert werden.");
  // The earlier content must be neither lost nor extended, so a caller can go on using the buffer
  // after a refusal.
  EXPECT_EQ(out, "kept");
}

}  // namespace
