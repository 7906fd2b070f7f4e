// Project data for output and its change records: read forms, defaults, messages and exact written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace {
namespace json = grundlage::json;
using ortval::ausgabe::Change;
using ortval::ausgabe::Meta;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Written form of a default Meta: compact, with the keys in field order. An empty object and an
// empty array both read to these values, so a changed default must be changed here too. It stands
// above the table because namespace-scope objects in one source file are initialised in order of
// definition, and the rows use it.
const std::string sample =
    R"({"project":"Haus am Hof","code":"A-101","author":"ORTVAL","revision":"A","uid":"ORTVAL-MUSTER-HOF",)"
    R"("date":"2026-12-12","lang":0,"format":0,"scale":50,"door_mm":950,"sill_mm":800})";
// The defaults with only project and code replaced. The two-key object and the two-element array
// both lead to it, which shows that a short array fills fields from the front and leaves the rest
// at their defaults.
const std::string neubau_b7 =
    R"({"project":"Neubau","code":"B-7","author":"ORTVAL","revision":"A","uid":"ORTVAL-MUSTER-HOF",)"
    R"("date":"2026-12-12","lang":0,"format":0,"scale":50,"door_mm":950,"sill_mm":800})";

// A row expects either the record written back as compact JSON or the exact error text. Meta fills
// in what is missing but refuses undeclared keys; Change skips undeclared keys, even repeated
// ones, yet their values must still parse. Change needs prior, result and request. Its suggested
// may be absent from an object, but an array must hold null in that place, so [{}, null, {}] fails
// with length 3. Columns count from one: the twelfth value of meta_twelve_values starts at column
// 41. A lang of 9 reads without error, so reading checks the type and not the range.
const Row rows[] = {
    {"meta_empty_object_is_sample", outcome<Meta>, "{}", sample},
    {"meta_empty_array_is_sample", outcome<Meta>, "[]", sample},
    {"meta_one_key", outcome<Meta>, R"({"project": "Neubau", "code": "B-7"})", neubau_b7},
    {"meta_short_array", outcome<Meta>, R"(["Neubau", "B-7"])", neubau_b7},
    {"meta_full_array",
     outcome<Meta>,
     R"(["p","c","a","r","u","d",3,2,200,0,5000])",
     R"({"project":"p","code":"c","author":"a","revision":"r","uid":"u","date":"d","lang":3,"format":2,)"
     R"("scale":200,"door_mm":0,"sill_mm":5000})"},
    {"meta_range_left_to_check",
     outcome<Meta>,
     R"({"lang": 9})",
     R"({"project":"Haus am Hof","code":"A-101","author":"ORTVAL","revision":"A","uid":"ORTVAL-MUSTER-HOF",)"
     R"("date":"2026-12-12","lang":9,"format":0,"scale":50,"door_mm":950,"sill_mm":800})"},
    {"meta_twelve_values",
     outcome<Meta>,
     R"(["p","c","a","r","u","d",0,0,50,950,800,1])",
     "trailing characters at line 1 column 41"},
    {"meta_lang_float",
     outcome<Meta>,
     R"({"lang": 3.0})",
     "invalid type: floating point `3.0`, expected usize at line 1 column 12"},
    {"meta_scale_negative",
     outcome<Meta>,
     R"({"scale": -50})",
     "invalid value: integer `-50`, expected u32 at line 1 column 13"},
    {"meta_door_too_large",
     outcome<Meta>,
     R"({"door_mm": 4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 22"},
    {"meta_text_as_number",
     outcome<Meta>,
     R"({"uid": 7})",
     "invalid type: integer `7`, expected a string at line 1 column 9"},
    {"meta_null_text",
     outcome<Meta>,
     R"({"uid": null})",
     "invalid type: null, expected a string at line 1 column 12"},
    {"meta_unknown_key",
     outcome<Meta>,
     R"({"projekt": "x"})",
     "unknown field `projekt`, expected one of `project`, `code`, `author`, `revision`, `uid`, `date`, "
     "`lang`, "
     "`format`, `scale`, `door_mm`, `sill_mm` at line 1 column 10"},
    {"meta_duplicate",
     outcome<Meta>,
     R"({"code": "a", "code": "b"})",
     "duplicate field `code` at line 1 column 20"},
    {"meta_leading_zero", outcome<Meta>, R"({"scale": 050})", "invalid number at line 1 column 12"},
    {"meta_bad_escape", outcome<Meta>, R"({"project": "a\q"})", "invalid escape at line 1 column 16"},
    {"meta_raw_control_character",
     outcome<Meta>,
     "{\"project\": \"a\tb\"}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 15"},
    {"meta_unterminated",
     outcome<Meta>,
     R"({"project": "a)",
     "EOF while parsing a string at line 1 column 14"},
    {"meta_wrong_kind",
     outcome<Meta>,
     "true",
     "invalid type: boolean `true`, expected struct Meta at line 1 column 4"},
    {"change_without_suggestion",
     outcome<Change>,
     R"({"prior": {}, "result": {"project": "Neubau", "code": "B-7"}, "request": "Neubau"})",
     R"({"prior":)" + sample + R"(,"suggested":null,"result":)" + neubau_b7 + R"(,"request":"Neubau"})"},
    {"change_unknown_key_skipped",
     outcome<Change>,
     R"({"prior": {}, "result": {}, "request": "", "note": {"deep": [1, [2]]}})",
     R"({"prior":)" + sample + R"(,"suggested":null,"result":)" + sample + R"(,"request":""})"},
    {"change_array_form",
     outcome<Change>,
     R"([{}, null, {}, "x"])",
     R"({"prior":)" + sample + R"(,"suggested":null,"result":)" + sample + R"(,"request":"x"})"},
    {"change_array_with_suggestion",
     outcome<Change>,
     R"([[], ["Neubau", "B-7"], {}, "x"])",
     R"({"prior":)" + sample + R"(,"suggested":)" + neubau_b7 + R"(,"result":)" + sample +
         R"(,"request":"x"})"},
    {"change_short_array",
     outcome<Change>,
     R"([{}, null, {}])",
     "invalid length 3, expected struct Change with 4 elements at line 1 column 14"},
    {"change_array_without_suggested",
     outcome<Change>,
     R"([{}])",
     "invalid length 1, expected struct Change with 4 elements at line 1 column 4"},
    {"change_missing_result",
     outcome<Change>,
     R"({"prior": {}, "request": ""})",
     "missing field `result` at line 1 column 28"},
    {"change_missing_request",
     outcome<Change>,
     R"({"prior": {}, "result": {}})",
     "missing field `request` at line 1 column 27"},
    {"change_duplicate_skipped_key_is_fine",
     outcome<Change>,
     R"({"note": 1, "note": 2, "prior": {}, "result": {}, "request": ""})",
     R"({"prior":)" + sample + R"(,"suggested":null,"result":)" + sample + R"(,"request":""})"},
    {"change_duplicate_declared",
     outcome<Change>,
     R"({"request": "", "request": ""})",
     "duplicate field `request` at line 1 column 25"},
    {"change_bad_prior",
     outcome<Change>,
     R"({"prior": {"scale": 2.5}, "result": {}, "request": ""})",
     "invalid type: floating point `2.5`, expected u32 at line 1 column 23"},
    {"change_skipped_value_must_be_json",
     outcome<Change>,
     R"({"note": [1,], "prior": {}, "result": {}, "request": ""})",
     "trailing comma at line 1 column 13"},
};
ORTVAL_RECORD_ROWS(MetaForms, rows);

// Writes and rereads a Change in both layouts, then pins the compact bytes of one Meta. The values
// differ from the defaults in all eleven fields, so a field lost in writing or reading cannot be
// hidden by its default.
TEST(MetaRoundTrip, NonDefaultValuesCompactAndPretty) {
  // Values go in by position, in the order in which the keys are written. The texts mix
  // typographic quotes, a line break and a plain double quote to exercise the escaping.
  Meta m{"Schule „Süd“", "B-7\n", "AB\"C", "c", "X-1", "2027-01-31", 3, 2, 200, 0, 5000};
  Change c{Meta{}, m, m, "Projekt umbenennen\t"};
  // Makes result differ from suggested, which would otherwise be equal, so that reading one in
  // place of the other fails the comparison.
  c.result.uid = "neu";
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, c, pretty));
    auto back = json::read<Change>(text);
    // Stops here on a failed read, because the next line dereferences the result.
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, c) << text;
  }
  // The line break and the plain quote are escaped, while the umlaut and the typographic quotes
  // stay as they are.
  EXPECT_EQ(json::write(m).value(),
            R"({"project":"Schule „Süd“","code":"B-7\n","author":"AB\"C","revision":"c","uid":"X-1",)"
            R"("date":"2027-01-31","lang":3,"format":2,"scale":200,"door_mm":0,"sill_mm":5000})");
}

// Checks the start, the middle and the end of the indented text instead of the whole. Nested
// records go in by two more spaces, and an absent suggestion is written as null.
TEST(MetaRoundTrip, PrettyLayout) {
  Change c{Meta{}, std::nullopt, Meta{}, "x"};
  c.prior.project = "P";
  std::string text = json::write_pretty(c).value();
  // A backward search from position 0 can match only at position 0, so this is a test for the
  // beginning of the text.
  EXPECT_EQ(text.rfind("{\n  \"prior\": {\n    \"project\": \"P\",\n    \"code\": \"A-101\",\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\n  \"suggested\": null,\n  \"result\": {\n"), std::string::npos) << text;
  // The text ends with the closing brace; a line break after it would fail here.
  EXPECT_TRUE(text.ends_with("\n    \"sill_mm\": 800\n  },\n  \"request\": \"x\"\n}")) << text;
}

}  // namespace
