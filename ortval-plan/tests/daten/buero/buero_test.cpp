// Office settings and templates: defaults of the short forms, key lists, the office check and the template
// loader with its messages and limits.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/check_rows.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::buero;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// All eight keys are written even when their texts are empty, so this is the written form of a
// default `Source`.
#define EMPTY_SOURCE \
  R"({"jurisdiction":"","source":"","licence":"","edition":"","start":"","end":"","exceptions":"","role":""})"
// An office holds exactly two references. Even an empty input therefore writes two empty sources
// rather than an empty list.
#define EMPTY_OFFICE R"({"country":"","region":"","unit":0,"references":[)" EMPTY_SOURCE "," EMPTY_SOURCE "]}"
// This text serves as input and as expected output, so it has to stay compact and in declaration
// order. The loader test also cuts and replaces pieces of it by their exact spelling, and one
// expected column depends on its length.
#define TEMPLATE_TEXT                                                                                \
  R"({"schema":1,"country":"IT","region":"Südtirol / Alto Adige","unit":1,"lang":1,"author":"MK",)" \
  R"("scale":50,"format":1,"door_mm":900,"sill_mm":850})"

// An office array may stop early, even after no element at all, because each field has a default;
// a template array needs its ten elements. The reference list is stricter than the record around
// it: one entry is reported at the closing bracket, column 18, and a third at its first character,
// column 22. `lang` is a key of the template and not of the office, hence the unknown field. A
// whole number written as `1.0` is not accepted as `unit`.
const Row rows[] = {
    {"office_empty_object", outcome<Office>, "{}", EMPTY_OFFICE},
    {"office_empty_array", outcome<Office>, "[]", EMPTY_OFFICE},
    {"office_array_country_only",
     outcome<Office>,
     R"(["IT"])",
     R"({"country":"IT","region":"","unit":0,"references":[)" EMPTY_SOURCE "," EMPTY_SOURCE "]}"},
    {"office_one_reference",
     outcome<Office>,
     R"({"references":[{}]})",
     "invalid length 1, expected an array of length 2 at line 1 column 18"},
    {"office_three_references",
     outcome<Office>,
     R"({"references":[{},{},{}]})",
     "trailing characters at line 1 column 22"},
    {"office_unknown_lang",
     outcome<Office>,
     R"({"lang":1})",
     "unknown field `lang`, expected one of `country`, `region`, `unit`, `references` at line 1 column 7"},
    {"office_unit_fraction",
     outcome<Office>,
     R"({"unit":1.0})",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 11"},
    {"source_only_role",
     outcome<Source>,
     R"({"role":"Statik"})",
     R"({"jurisdiction":"","source":"","licence":"","edition":"","start":"","end":"","exceptions":"",)"
     R"("role":"Statik"})"},
    {"source_not_record",
     outcome<Source>,
     "7",
     "invalid type: integer `7`, expected struct Source at line 1 column 1"},
    {"template_accepts_lang", outcome<Template>, TEMPLATE_TEXT, TEMPLATE_TEXT},
    {"template_array_nine",
     outcome<Template>,
     R"([1,"IT","",0,0,"MK",50,1,900])",
     "invalid length 9, expected struct Template with 10 elements at line 1 column 29"},
};
ORTVAL_RECORD_ROWS(OfficeForms, rows);

// An index beyond the known units falls back to metres, as 9 does here, while the office check
// further down refuses a unit of 3. The divisors turn millimetres into the unit, and the decimals
// keep a single millimetre visible: 1 mm is 0.1 cm or 0.001 m.
TEST(OfficeForms, DisplayUnitByIndex) {
  const struct {
    std::uint64_t index;
    DisplayUnit unit;
    double divisor;
    int decimals;
    std::string_view text;
  } cases[] = {{0, DisplayUnit::mm, 1, 0, "mm"},
               {1, DisplayUnit::cm, 10, 1, "cm"},
               {2, DisplayUnit::m, 1000, 3, "m"},
               {9, DisplayUnit::m, 1000, 3, "m"}};
  for (const auto& c : cases) {
    EXPECT_EQ(display_unit(c.index), c.unit) << c.index;
    const DisplayUnitForm f = display_unit_form(c.unit);
    EXPECT_EQ(f.divisor, c.divisor);
    EXPECT_EQ(f.decimals, c.decimals);
    EXPECT_EQ(f.text, c.text);
  }
}

TEST(OfficeForms, PrettyAlwaysAllKeys) {
  std::string pretty = json::write_pretty(Office{}).value();
  // Only the beginning is compared; the next check covers the rest by reading the text back.
  EXPECT_TRUE(pretty.starts_with(
      "{\n  \"country\": \"\",\n  \"region\": \"\",\n  \"unit\": 0,\n  \"references\": [\n    {\n"))
      << pretty;
  EXPECT_EQ(json::read<Office>(pretty).value(), Office{});
  EXPECT_TRUE(json::debug_text(Office{}).starts_with(
      "Office { country: \"\", region: \"\", unit: 0, references: [Source {"));
}

using OfficeCase = grundlage::testing::CheckRow<Office>;
// Each row changes one thing and names the expected message, with an empty text for acceptance.
// Length is counted in characters and not in bytes: 63 letters and one `ü` make 64 characters but
// 65 bytes in UTF-8, and they pass, while 65 plain letters fail. The limits differ by field: 40
// for the country, 64 for the region and 220 for the texts of a source. Unit 2 is the last one
// accepted.
const OfficeCase office_cases[] = {
    {"empty", [](Office&) {}, ""},
    {"region_64", [](Office& o) { o.region.assign(63, 'a').append("ü"); }, ""},
    {"region_65",
     [](Office& o) { o.region = std::string(65, 'a'); },
     "Text auf 64 Zeichen ohne Zeilenumbruch begrenzen."},
    {"country_line_break",
     [](Office& o) { o.country = "I\nT"; },
     "Text auf 40 Zeichen ohne Zeilenumbruch begrenzen."},
    {"unit_2", [](Office& o) { o.unit = 2; }, ""},
    {"unit_3", [](Office& o) { o.unit = 3; }, "Unbekannte Anzeigeeinheit."},
    {"source_text_221",
     [](Office& o) { o.references[1].role = std::string(221, 'r'); },
     "Text auf 220 Zeichen ohne Zeilenumbruch begrenzen."},
    {"period_reversed",
     [](Office& o) {
       // Both dates exist, so the refusal comes from their order alone and has a different message
       // from the one for an impossible day.
       o.references[0].start = "2024-01-01";
       o.references[0].end = "2023-12-31";
     },
     "Zeitraum prüfen / Verificare le date."},
    {"end_not_a_day",
     [](Office& o) { o.references[0].end = "2024-02-30"; },
     "Datum als JJJJ-MM-TT / Data AAAA-MM-GG."},
    {"period_one_day",
     [](Office& o) {
       // The 29th of February exists in 2024, and a period may begin and end on the same day.
       o.references[1].start = "2024-02-29";
       o.references[1].end = "2024-02-29";
     },
     ""},
};
ORTVAL_CHECK_ROWS(OfficeRules, Office, office_cases, Office{}, check_office_template);

// Takes the text by value, so the caller's template stays unchanged between cases. Only the first
// occurrence of `from` is replaced, and `from` has to occur: otherwise `find` returns `npos` and
// `replace` throws `std::out_of_range`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(OfficeTemplate, LoaderMessages) {
  const std::string t = TEMPLATE_TEXT;
  // The unchanged text has to load first; only then can each message below be put down to the one
  // change made in its case.
  EXPECT_TRUE(read_office_template(t));
  // Columns count bytes. Without `sill_mm` the closing brace is character 128, but `ü` takes two
  // bytes, which gives column 129. The last two cases pad the text with trailing spaces, which
  // JSON allows, so size alone decides: the template has 143 bytes, and 8049 spaces bring it to
  // exactly 8192, still accepted, while one more is refused. A door target of 5000 is likewise the
  // last value allowed.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {with(t, R"(,"sill_mm":850)", ""), "Keine Bürovorlage. missing field `sill_mm` at line 1 column 129"},
      {with(t, R"("schema":1)", R"("schema":2)"), "Unbekannte Vorlagenversion."},
      {with(t, R"("scale":50)", R"("scale":75)"), "Ausgabesprache, Blattformat oder Maßstab ungültig."},
      {with(t, R"("lang":1)", R"("lang":4)"), "Ausgabesprache, Blattformat oder Maßstab ungültig."},
      {with(t, R"("door_mm":900)", R"("door_mm":5001)"), "Projektziele auf 0 bis 5000 mm begrenzen."},
      {with(t, R"("door_mm":900)", R"("door_mm":5000)"), ""},
      {with(t, R"("author":"MK")", R"("author":"  ")"), "Kürzel hat keinen gültigen Eintrag."},
      {with(t, R"("unit":1)", R"("unit":3)"), "Unbekannte Anzeigeeinheit."},
      {t + std::string(8192 - t.size(), ' '), ""},
      {t + std::string(8193 - t.size(), ' '), "Vorlage größer als 8 KiB."},
  };
  for (const auto& c : cases) {
    // A successful load is turned into an empty text, so one comparison handles accepted and
    // refused cases alike.
    auto r = read_office_template(c.text);
    EXPECT_EQ(r ? std::string() : r.error().text, c.message) << c.text;
  }
}

TEST(OfficeTemplate, SavedTemplateLoadsToSameSettings) {
  Office office{"IT", "Südtirol / Alto Adige", 1, {}};
  // A template has no key for references. Filling one here lets the comparison at the end show
  // that applying a template does not clear them.
  office.references[0].source = "Bauordnung § 12";
  ortval::ausgabe::Meta meta;
  meta.lang = 1;
  meta.scale = 100;
  meta.format = 2;
  meta.author = "ab";
  const Template t = template_of(office, meta);
  std::string file = template_file_text(t);
  auto loaded = read_office_template(file);
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_TRUE(verify_written_template(file, t));
  Template other = t;
  // A difference of one millimetre is enough for the written file to count as not matching.
  other.sill_mm += 1;
  EXPECT_EQ(verify_written_template(file, other).error().text, "Vorlage stimmt nicht überein.");
  // The copies already hold the saved settings, so applying the loaded template must leave both
  // records exactly as they were.
  ortval::ausgabe::Meta meta_back = meta;
  Office office_back = office;
  apply_office_template(meta_back, office_back, *loaded, true);
  EXPECT_EQ(meta_back, meta);
  EXPECT_EQ(office_back, office);
  // The first sixteen characters fix the indented form with `schema` as the first key. The check
  // after it fixes that the file ends with the brace and has no final line break.
  EXPECT_EQ(file.substr(0, 16), "{\n  \"schema\": 1,");
  EXPECT_EQ(file.back(), '}');
}

TEST(OfficeTemplate, TargetsPresetsAndDefaults) {
  const Template t = *read_office_template(TEMPLATE_TEXT);
  ortval::ausgabe::Meta meta;
  Office office;
  // The template asks for a door of 900 mm, but with `false` as the last argument `meta` keeps its
  // default of 950. The author is taken over all the same.
  apply_office_template(meta, office, t, false);
  EXPECT_EQ(meta.door_mm, 950u);  // a template read from a file leaves the targets alone
  EXPECT_EQ(meta.author, t.author);
  // The preset sets unit, language, region, sheet format and scale together.
  apply_region_preset(meta, office, 1);
  EXPECT_EQ(office.unit, 1u);
  EXPECT_EQ(meta.lang.value, 1u);
  EXPECT_EQ(office.region, "Südtirol / Alto Adige");
  EXPECT_EQ(meta.format.value, 1u);
  EXPECT_EQ(meta.scale, 50u);
  // Going back to preset 0 returns unit and language to 0, and the door target still stands at
  // 950.
  apply_region_preset(meta, office, 0);
  EXPECT_EQ(office.unit, 0u);
  EXPECT_EQ(meta.lang.value, 0u);
  EXPECT_EQ(meta.door_mm, 950u);
  EXPECT_TRUE(office_is_default(Office{}));
  // A country made of one space already counts as a change; the comparison with the default does
  // not trim.
  EXPECT_FALSE(office_is_default(Office{" ", "", 0, {}}));
  Source s;
  // Two spaces count as an open field, so of the eight fields only `role` is filled and seven
  // remain. `role` is also the last of the rows, at index 7.
  s.source = "  ";
  s.role = "Prüfer";
  EXPECT_EQ(count_open_source_fields(s), 7u);
  EXPECT_EQ(source_field_rows(s)[7].german, "Prüferrolle");
  // 41 characters are one too many for a limit of 40, whereas an empty text passes: the limit does
  // not demand an entry.
  EXPECT_EQ(check_text_limit(std::string(41, 'a'), 40).error().text,
            "Text auf 40 Zeichen ohne Zeilenumbruch begrenzen.");
  EXPECT_TRUE(check_text_limit("", 40));
}

TEST(ProjectMeta, ValidationTable) {
  // Lambdas without a capture convert to plain function pointers, which is what allows them in
  // this table. A date needs two digits for month and day, must exist in the calendar, and is
  // accepted from the year 1000 on: 0999-12-31 is refused and 1000-01-01 passes. A blank plan
  // number and an empty project id are refused too.
  const std::pair<void (*)(ortval::ausgabe::Meta&), const char*> cases[] = {
      {[](ortval::ausgabe::Meta&) {}, ""},
      {[](ortval::ausgabe::Meta& m) { m.scale = 75; }, "Ausgabesprache, Blattformat oder Maßstab ungültig."},
      {[](ortval::ausgabe::Meta& m) { m.sill_mm = 5001; }, "Projektziele auf 0 bis 5000 mm begrenzen."},
      {[](ortval::ausgabe::Meta& m) { m.project = std::string(55, 'p'); },
       "Projekt hat keinen gültigen Eintrag."},
      {[](ortval::ausgabe::Meta& m) { m.code = " "; }, "Plannummer hat keinen gültigen Eintrag."},
      {[](ortval::ausgabe::Meta& m) { m.revision = "A\nB"; }, "Index hat keinen gültigen Eintrag."},
      {[](ortval::ausgabe::Meta& m) { m.uid = ""; }, "Projekt-ID hat keinen gültigen Eintrag."},
      {[](ortval::ausgabe::Meta& m) { m.date = "2026-2-1"; }, "Ein gültiges Datum als JJJJ-MM-TT eingeben."},
      {[](ortval::ausgabe::Meta& m) { m.date = "2026-02-30"; },
       "Ein gültiges Datum als JJJJ-MM-TT eingeben."},
      {[](ortval::ausgabe::Meta& m) { m.date = "0999-12-31"; },
       "Ein gültiges Datum als JJJJ-MM-TT eingeben."},
      {[](ortval::ausgabe::Meta& m) { m.date = "1000-01-01"; }, ""},
  };
  for (const auto& [change, expected] : cases) {
    // A new record for each case keeps one change from spilling into the next. The first row,
    // which changes nothing, proves that the defaults are valid.
    ortval::ausgabe::Meta m;
    change(m);
    auto r = validate_project_meta(m);
    EXPECT_EQ(r ? std::string() : r.error().text, expected);
  }
}

}  // namespace
