// The project file envelope, the partial envelopes and the version pre-check: forms, refusals, the
// pretty/compact choice and the identity entries.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/projekt/envelope.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/tests/daten/projekt/book_text.hpp"

namespace {
namespace json = grundlage::json;
namespace g = ortval::gebaeude;
using namespace ortval::projekt;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// Written form of a file given nothing but an empty item list. Absent optional fields come out as
// null and are not left out, so a missing key and a null one end in the same text.
#define NO_FILE R"({"format_version":null,"identities":null,"items":[],"cad_vela":null})"
// Input form of a house, without stairs and stair_log and with whole numbers in the roof. The rows
// expect both lists back as [] and a finish of 0 back as 0.0, while active stays the integer 0, so
// this text can't stand in for an expected value.
#define HOUSE R"({"active":0,"levels":[],"roof":{"outline":[],"slab":0.2,"finish":0,"top":0,"screed":0}})"

// Each row holds a name, the type to read, the input and one expected text: the value written back
// or the error message. Messages carry a column, so a space added to an input moves the
// expectation: in [1, []] the closing bracket is character 7, hence column 7. Where the book is an
// array, thirty-two zeros fill the places of the sections that the unknown-field message lists
// before house; a section added ahead of house needs one more zero.
const Row rows[] = {
    // File
    {"file_items_only", outcome<File>, R"({"items": []})", NO_FILE},
    {"file_nulls",
     outcome<File>,
     R"({"format_version": null, "identities": null, "items": [], "cad_vela": null})",
     NO_FILE},
    {"file_short_array",
     outcome<File>,
     "[1, [], []]",
     R"({"format_version":1,"identities":[],"items":[],"cad_vela":null})"},
    {"file_array_without_items",
     outcome<File>,
     "[1, []]",
     "invalid length 2, expected struct File with 4 elements at line 1 column 7"},
    {"file_version_two_reads",
     outcome<File>,
     R"({"format_version": 2, "items": []})",
     R"({"format_version":2,"identities":null,"items":[],"cad_vela":null})"},
    {"file_negative_version",
     outcome<File>,
     R"({"format_version": -1, "items": []})",
     "invalid value: integer `-1`, expected u32 at line 1 column 21"},
    {"file_without_items", outcome<File>, "{}", "missing field `items` at line 1 column 2"},
    {"file_null_items",
     outcome<File>,
     R"({"items": null})",
     "invalid type: null, expected a sequence at line 1 column 14"},
    {"file_unknown_key",
     outcome<File>,
     R"({"items": [], "note": 1})",
     "unknown field `note`, expected one of `format_version`, `identities`, `items`, `cad_vela` at line 1 "
     "column 20"},
    {"file_empty_document",
     outcome<File>,
     R"({"items": [], "cad_vela": {}})",
     R"({"format_version":null,"identities":null,"items":[],"cad_vela":)" ORTVAL_DEFAULT_BOOK "}"},
    {"file_item_by_kind",
     outcome<File>,
     R"({"items": [{"id": 3, "kind": "window"}]})",
     R"({"format_version":null,"identities":null,"items":[{"id":3,"kind":"window","a":{"x":0.0,"y":0.0},)"
     R"("b":{"x":0.0,"y":0.0},"thick":0.24,"height":1.5,"sill":0.9,"host":0}],"cad_vela":null})"},
    {"file_bad_section_fails_whole",
     outcome<File>,
     R"({"items": [], "cad_vela": {"sketch": {}}})",
     "unknown field `sketch`, expected one of `sketches`, `solids`, `cuts`, `coordinates`, `cameras`, "
     "`scans`, `stock`, `images`, `bridges`, `survey`, `sources`, `results`, `inspections`, `media`, "
     "`structure`, `types`, `rooms`, `constraints`, `field`, `analysis`, `office`, `costs`, `site`, "
     "`sheets`, `network`, `volumes`, `phases`, `references`, `tech`, `profiles`, `meta`, `releases`, "
     "`house`, `section`, `walls`, `windows`, `history` at line 1 column 35"},
    // Root and Part: only the building
    {"root_house_null", outcome<Root>, R"({"book": {"house": null}})", R"({"book":{"house":null}})"},
    {"root_empty_book", outcome<Root>, R"({"book": {}})", R"({"book":{"house":null}})"},
    {"root_skips_other_sections",
     outcome<Root>,
     R"({"book": {"sketch": [1, {"x": 1e999}], "house": )" HOUSE R"(}, "levels": [], "other": []})",
     R"({"book":{"house":{"stairs":[],"stair_log":[],"active":0,"levels":[],)"
     R"("roof":{"outline":[],"slab":0.2,"finish":0.0,"top":0.0,"screed":0.0}}}})"},
    {"root_book_array_house_at_its_section",
     outcome<Root>,
     "[[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, " HOUSE "]]",
     R"({"book":{"house":{"stairs":[],"stair_log":[],"active":0,"levels":[],)"
     R"("roof":{"outline":[],"slab":0.2,"finish":0.0,"top":0.0,"screed":0.0}}}})"},
    {"root_book_array_without_house", outcome<Root>, "[[{}, []]]", R"({"book":{"house":null}})"},
    {"root_without_book", outcome<Root>, "{}", "missing field `book` at line 1 column 2"},
    {"root_empty_array",
     outcome<Root>,
     "[]",
     "invalid length 0, expected struct Root with 1 element at line 1 column 2"},
    {"root_two_elements", outcome<Root>, "[{}, 1]", "trailing characters at line 1 column 6"},
    {"root_duplicate_book",
     outcome<Root>,
     R"({"book": {}, "book": {}})",
     "duplicate field `book` at line 1 column 19"},
    // Object: only the item
    {"object_item_only",
     outcome<ObjectItem>,
     R"({"item": {"id": 7, "kind": "door"}, "parameters": {"opening": 1}})",
     R"({"item":{"id":7,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":2.1,"sill":0.0,"host":0}})"},
    {"object_without_item",
     outcome<ObjectItem>,
     R"({"parameters": "drawing"})",
     "missing field `item` at line 1 column 25"},
    // Header: version and identifier
    {"header_null_version",
     outcome<Header>,
     R"({"format_version": null})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl. at line 1 column 23"},
    {"header_float_version",
     outcome<Header>,
     R"({"format_version": 1.0})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl. at line 1 column 22"},
    {"header_empty_array",
     outcome<Header>,
     "[]",
     "invalid length 1, expected struct Header with 2 elements at line 1 column 2"},
    {"header_one_element",
     outcome<Header>,
     "[1]",
     "invalid length 1, expected struct Header with 2 elements at line 1 column 3"},
    {"header_version_without_content",
     outcome<Header>,
     "[1, null]",
     R"({"format_version":1,"cad_vela":null})"},
    {"header_uid",
     outcome<Header>,
     R"({"items": [], "format_version": 1, "cad_vela": {"sketches": {}, "meta": {"project": "x", "uid": "P-1"}}})",
     R"({"format_version":1,"cad_vela":{"meta":{"uid":"P-1"}}})"},
};
ORTVAL_RECORD_ROWS(ProjectFileForms, rows);

// One expected string covers acceptance and refusal alike, so all headers share one table and one
// comparison.
struct VersionRow {
  const char* name;
  const char* text;
  const char* expected;  // "older", "format 1" or the message
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionRow. It makes a failing case show its row name instead of a dump of the struct.
void PrintTo(const VersionRow& r, std::ostream* os) {
  *os << r.name;
}
class VersionCheck : public ::testing::TestWithParam<VersionRow> {};
TEST_P(VersionCheck, Outcome) {
  auto v = check_project_header(GetParam().text);
  // The error is tested first because *v may be read only when a value is there. Every value other
  // than older is named format 1, so a further enumerator would show up here as format 1.
  std::string got = !v ? v.error().text : *v == FileVersion::older ? "older" : "format 1";
  EXPECT_EQ(got, GetParam().expected);
}
// A missing version means an older project and needs no uid, but an explicit null is refused,
// although File itself reads null. Version 1 needs a uid that is present; an empty string counts.
// Other whole numbers are quoted back as long as they fit 32 unsigned bits: 4294967295 is named in
// the message, 4294967296 gets the same text as a fraction or a string. Version messages come
// without the line and column that the Header rows show, while the syntax error for trailing text
// keeps its position.
const VersionRow version_rows[] = {
    {"no_version", R"({"items": []})", "older"},
    {"version_one_with_uid", R"({"format_version": 1, "cad_vela": {"meta": {"uid": "P"}}})", "format 1"},
    {"empty_uid_is_present", R"({"format_version": 1, "cad_vela": {"meta": {"uid": ""}}})", "format 1"},
    {"version_two",
     R"({"format_version": 2, "items": []})",
     "Dateiversion 2 wird nicht unterstützt. Diese Ausgabe liest Projektformat 1 und ältere Projekte ohne "
     "Versionsnummer."},
    {"no_document", R"({"format_version": 1, "items": []})", "Die Projektkennung fehlt in der Projektdatei."},
    {"null_document",
     R"({"format_version": 1, "cad_vela": null})",
     "Die Projektkennung fehlt in der Projektdatei."},
    {"null_meta",
     R"({"format_version": 1, "cad_vela": {"meta": null}})",
     "Die Projektkennung fehlt in der Projektdatei."},
    {"null_uid",
     R"({"format_version": 1, "cad_vela": {"meta": {"uid": null}}})",
     "Die Projektkennung fehlt in der Projektdatei."},
    {"version_three_is_read",
     R"({"format_version": 3})",
     "Dateiversion 3 wird nicht unterstützt. Diese Ausgabe liest "
     "Projektformat 1 und ältere Projekte ohne Versionsnummer."},
    {"largest_version_is_read",
     R"({"format_version": 4294967295})",
     "Dateiversion 4294967295 wird nicht unterstützt. "
     "Diese Ausgabe liest Projektformat 1 und ältere Projekte ohne Versionsnummer."},
    {"version_as_text",
     R"({"format_version": "1"})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl."},
    {"version_as_fraction",
     R"({"format_version": 3.0})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl."},
    {"negative_version",
     R"({"format_version": -1})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl."},
    {"version_too_large",
     R"({"format_version": 4294967296})",
     "Ungültige Dateiversion. Erwartet wird eine ganze Zahl."},
    {"null_version", R"({"format_version": null})", "Ungültige Dateiversion. Erwartet wird eine ganze Zahl."},
    {"trailing_text", R"({} x)", "trailing characters at line 1 column 4"},
};
// The row name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, VersionCheck, ::testing::ValuesIn(version_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole-file reader passes the version message on as it is; other refusals of the pre-check's reading
// still name the file as no project JSON.
TEST(ProjectFile, ReaderKeepsTheVersionMessageAndWrapsOtherRefusals) {
  // Well-formed JSON whose version has the wrong type: the message must match exactly, with no
  // prefix before it.
  auto bad_version = read_project_file(R"({"format_version": "1", "items": []})");
  ASSERT_FALSE(bad_version);
  EXPECT_EQ(bad_version.error().text, text_invalid_format_version);
  // The text ends after the comma, so the version itself is fine and the JSON syntax is what
  // fails.
  auto broken = read_project_file(R"({"format_version": 1,)");
  ASSERT_FALSE(broken);
  // Only the start is compared, which leaves the detail after the prefix free to change.
  EXPECT_TRUE(broken.error().text.starts_with(text_invalid_project_json)) << broken.error().text;
}

// Sets just the id and kind and leaves the other fields to item_from_input, so the tests needn't
// spell out a complete item.
g::Item item_of(std::uint32_t id, g::Kind kind) {
  g::InputItem in;
  in.id = id;
  in.kind = kind;
  return g::item_from_input(in);
}
// A book whose slots come from different places: two levels, a roof, one item in a level's plan
// and one stored identity. The expected entries below depend on each of these settings.
Book two_storey_book() {
  Book b;
  g::House h;
  h.levels.resize(2);
  // Only level 1 gets a finish, which is why the expected entries hold floor/1 but no floor/0,
  // while both levels have a slab.
  h.levels[1].plate.finish = 0.1;
  auto doc = std::make_shared<g::Doc>();
  doc->items.push_back(item_of(5, g::Kind::window));
  // Level 1 keeps its plan unset, so item 5 is the only item that reaches the entries through the
  // book.
  h.levels[0].plan = doc;
  b.house = h;
  b.meta.uid = "P-1";
  // The only slot with a token of its own. Every other slot is expected to be written with its own
  // name as the token, such as roof=ROOF=roof.
  b.identities["storey/1"] = "kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  return b;
}

TEST(ProjectFile, EntriesNameEverySlotAndReadBackAsTheIdentities) {
  Book b = two_storey_book();
  // Item 9 is handed over beside the book, not in a level's plan; the entries must cover it as
  // well as item 5.
  std::vector<g::Item> working{item_of(9, g::Kind::wall)};
  File f = project_file(b, working);
  ASSERT_TRUE(f.identities);
  std::vector<std::string> slots;
  for (const auto& e : *f.identities) slots.push_back(e.slot + "=" + e.kind + "=" + e.token);
  // The order is that of the slot names, not of the joined strings: roof comes before roof-slab,
  // although roof-slab= would sort ahead of roof= because a hyphen precedes an equals sign.
  EXPECT_EQ(slots,
            (std::vector<std::string>{"floor/1=COVERING=floor/1",
                                      "item/5=WINDOW=item/5",
                                      "item/9=WALL=item/9",
                                      "roof=ROOF=roof",
                                      "roof-slab=SLAB=roof-slab",
                                      "slab/0=SLAB=slab/0",
                                      "slab/1=SLAB=slab/1",
                                      "storey/0=BUILDINGSTOREY=storey/0",
                                      "storey/1=BUILDINGSTOREY=kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}));

  auto text = write_project_file(f);
  ASSERT_TRUE(text) << text.error().text;
  // Reads the envelope directly, without going through read_project_file.
  auto back = json::read<File>(*text);
  ASSERT_TRUE(back) << back.error().text;
  // Both are optional and are dereferenced just below, so the test has to stop here if either is
  // empty.
  ASSERT_TRUE(back->identities && back->cad_vela);
  // The element keys are taken from the document and items just read, not from the book in memory,
  // so the written text alone must be enough to rebuild the map.
  auto ids = ortval::identitaet::build_identity_map(
      *back->identities,
      ortval::identitaet::list_model_element_keys(model_outline(*back->cad_vela, back->items)));
  ASSERT_TRUE(ids) << ids.error().text;
  // Nine entries shrink to one: those whose token equals their slot name add nothing to the map,
  // and only storey/1 remains.
  EXPECT_EQ(*ids, b.identities);
  EXPECT_TRUE(json::equal(back->items, working));
}

TEST(ProjectFile, PrettyUpToTenThousandIdentityEntriesCompactBeyond) {
  File f;
  f.format_version = 1;
  // Fills the optional list with as many copies as the limit allows. The writer takes the repeated
  // slot s as it is, so the entries needn't name real elements.
  f.identities.emplace(pretty_identity_limit, ortval::identitaet::Entry{"s", "k", "t"});
  auto pretty = write_project_file(f);
  ASSERT_TRUE(pretty);
  // At exactly the limit the text is still indented: a brace, a line break and two spaces.
  EXPECT_EQ(pretty->substr(0, 4), "{\n  ");
  // One entry more crosses the limit; nothing else differs between the two files.
  f.identities->push_back({"s", "k", "t"});
  auto compact = write_project_file(f);
  ASSERT_TRUE(compact);
  // These 22 characters reach into the second key, so they also show that no space follows the
  // colon or the comma.
  EXPECT_EQ(compact->substr(0, 22), R"({"format_version":1,"i)");
  // Reading the compact text back shows that the switch of form loses no entries.
  EXPECT_EQ(json::read<File>(*compact)->identities->size(), pretty_identity_limit + 1);
}

}  // namespace
