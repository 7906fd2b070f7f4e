// Dimension binding records: the defaulted `after` (absent, null, short array, 0 as a value), both read
// forms, the enumeration names, the errors with their positions, and the compact and indented written bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/bindungen/link.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::bindungen;
using ortval::gebaeude::Kind;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The `_IN` texts carry spaces and, for `B_IN`, the array form, while the `_OUT` texts are compact
// objects in declaration order. A row that reads one and expects the other therefore proves that
// the input is parsed and written anew. They are macros because the rows join them to neighbouring
// string literals, which a variable could not do.
#define A_IN R"({"id": 7, "key": "7", "kind": "wall", "host": 0, "feature": "plus"})"
#define B_IN R"([12, "k0123", "door", 7, "start"])"
#define A_OUT R"({"id":7,"key":"7","kind":"wall","host":0,"feature":"plus"})"
#define B_OUT R"({"id":12,"key":"k0123","kind":"door","host":7,"feature":"start"})"
// The closing brace is left off on purpose: a row appends `}` when `after` is absent, or
// `,"after":0}` when it has a value.
#define LINK_OUT \
  R"({"no":3,"a":)" A_OUT R"(,"b":)" B_OUT R"(,"mode":"fixed","distance":1.25,"offset":0.5,"dim":40)"

// Each row holds a name, the reader for its type, the input and the expected text, which is either
// the written bytes or the error. In array form `after` is the last element and may be left out,
// so seven elements pass and six do not. A ninth element gives no length error: reading stops
// after eight, and column 136 is where the ninth begins. A repeated key is refused at the end of
// the second key, before its value. 4294967295 is the largest u32, so 4294967296 fails, and `1e0`
// counts as floating point although its value is whole.
const Row rows[] = {
    {"without_after",
     outcome<Link>,
     R"({"no": 3, "a": )" A_IN R"(, "b": )" B_IN
     R"(, "mode": "fixed", "distance": 1.25, "offset": 0.5, "dim": 40})",
     LINK_OUT "}"},
    {"after_null",
     outcome<Link>,
     R"({"after": null, "no": 3, "a": )" A_IN R"(, "b": )" B_IN
     R"(, "mode": "fixed", "distance": 1.25, "offset": 0.5, "dim": 40})",
     LINK_OUT "}"},
    {"after_zero_is_a_value",
     outcome<Link>,
     R"({"no": 3, "a": )" A_IN R"(, "b": )" B_IN
     R"(, "mode": "fixed", "distance": 1.25, "offset": 0.5, "dim": 40, "after": 0})",
     LINK_OUT R"(,"after":0})"},
    {"array_of_seven",
     outcome<Link>,
     "[3, " A_IN ", " B_IN R"(, {"fixed": null}, 1.25, 0.5, 40])",
     LINK_OUT "}"},
    {"array_of_eight",
     outcome<Link>,
     "[3, " A_IN ", " B_IN R"(, "fixed", 1.25, 0.5, 40, 4294967295])",
     LINK_OUT R"(,"after":4294967295})"},
    {"array_of_eight_null",
     outcome<Link>,
     "[3, " A_IN ", " B_IN R"(, "fixed", 1.25, 0.5, 40, null])",
     LINK_OUT "}"},
    {"array_of_six",
     outcome<Link>,
     "[3, " A_IN ", " B_IN R"(, "fixed", 1.25, 0.5])",
     "invalid length 6, expected struct Link with 8 elements at line 1 column 127"},
    {"array_of_nine",
     outcome<Link>,
     "[3, " A_IN ", " B_IN R"(, "fixed", 1.25, 0.5, 40, 1, 2])",
     "trailing characters at line 1 column 136"},
    {"distance_integer_written_as_float",
     outcome<Link>,
     "[1, " A_IN ", " A_IN R"(, "read", 3, 0, 9])",
     R"({"no":1,"a":)" A_OUT R"(,"b":)" A_OUT R"(,"mode":"read","distance":3.0,"offset":0.0,"dim":9})"},
    {"empty_object", outcome<Link>, "{}", "missing field `no` at line 1 column 2"},
    {"missing_dim",
     outcome<Link>,
     R"({"no": 3, "a": )" A_IN R"(, "b": )" B_IN
     R"(, "mode": "fixed", "distance": 1.25, "offset": 0.5, "after": 2})",
     "missing field `dim` at line 1 column 185"},
    {"duplicate_mode",
     outcome<Link>,
     R"({"mode": "read", "mode": "read"})",
     "duplicate field `mode` at line 1 column 23"},
    {"unknown_key",
     outcome<Link>,
     R"({"no": 1, "rule": "read"})",
     "unknown field `rule`, expected one of `no`, `a`, `b`, `mode`, `distance`, `offset`, `dim`, `after` at "
     "line 1 column 16"},
    {"mode_capitalised",
     outcome<Link>,
     R"({"mode": "Fixed"})",
     "unknown variant `Fixed`, expected one of `read`, `fixed`, `parallel`, `square` at line 1 column 16"},
    {"mode_object_second_member",
     outcome<Link>,
     R"({"mode": {"fixed": null, "read": null}})",
     "expected value at line 1 column 23"},
    {"mode_number", outcome<Link>, R"({"mode": 3})", "expected value at line 1 column 10"},
    {"no_negative",
     outcome<Link>,
     R"({"no": -1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 9"},
    {"dim_fraction",
     outcome<Link>,
     R"({"dim": 1.5})",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 11"},
    {"after_too_large",
     outcome<Link>,
     R"({"after": 4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
    {"after_exponent",
     outcome<Link>,
     R"({"after": 1e0})",
     "invalid type: floating point `1.0`, expected u32 at line 1 column 13"},
    {"offset_null",
     outcome<Link>,
     R"({"offset": null})",
     "invalid type: null, expected f64 at line 1 column 15"},
    {"not_a_record",
     outcome<Link>,
     R"("B01")",
     "invalid type: string \"B01\", expected struct Link at line 1 column 5"},

    {"anchor_object", outcome<Anchor>, A_IN, A_OUT},
    {"anchor_array", outcome<Anchor>, B_IN, B_OUT},
    {"anchor_four_elements",
     outcome<Anchor>,
     R"([1, "1", "wall", 0])",
     "invalid length 4, expected struct Anchor with 5 elements at line 1 column 19"},
    {"anchor_sixth_key",
     outcome<Anchor>,
     R"({"id": 1, "key": "1", "kind": "wall", "host": 0, "feature": "axis", "side": 1})",
     "unknown field `side`, expected one of `id`, `key`, `kind`, `host`, `feature` at line 1 column 74"},
    {"anchor_missing_host",
     outcome<Anchor>,
     R"({"id": 1, "key": "1", "kind": "wall", "feature": "axis"})",
     "missing field `host` at line 1 column 56"},
    {"feature_capitalised",
     outcome<Anchor>,
     R"({"feature": "Axis"})",
     "unknown variant `Axis`, expected one of `axis`, `minus`, `plus`, `start`, `end` at line 1 column 18"},
    {"feature_one_key_object",
     outcome<Anchor>,
     R"([1, "1", "line", 0, {"end": null}])",
     R"({"id":1,"key":"1","kind":"line","host":0,"feature":"end"})"},
    {"kind_unknown",
     outcome<Anchor>,
     R"({"kind": "stair"})",
     "unknown variant `stair`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at line 1 "
     "column 16"},
    {"anchor_null", outcome<Anchor>, "null", "invalid type: null, expected struct Anchor at line 1 column 4"},

    {"list_keeps_order",
     outcome<std::vector<Link>>,
     "[[9, " A_IN ", " B_IN R"(, "square", 0, 0, 0], [2, )" A_IN ", " B_IN R"(, "parallel", 0, 0, 0]])",
     R"([{"no":9,"a":)" A_OUT R"(,"b":)" B_OUT R"(,"mode":"square","distance":0.0,"offset":0.0,"dim":0},)"
     R"({"no":2,"a":)" A_OUT R"(,"b":)" B_OUT R"(,"mode":"parallel","distance":0.0,"offset":0.0,"dim":0}])"},
    {"list_bad_element", outcome<std::vector<Link>>, "[{}]", "missing field `no` at line 1 column 3"},
};
#undef A_IN
#undef B_IN
#undef A_OUT
#undef B_OUT
#undef LINK_OUT
// The text macros can be undefined before this line because their literals were already joined
// into `rows` above.
ORTVAL_RECORD_ROWS(LinkForms, rows);

// Builds a link that strains the number and text forms: a long key, a key with a slash, a negative
// distance and the largest u32 as `dim`. The fractions -2.375 and 0.75 are exact in binary, so a
// round trip can be compared with plain equality.
Link sample(std::uint32_t no, std::optional<std::uint32_t> after) {
  // The condition on `after` asks whether a value is present, not whether it is nonzero.
  // `sample(3, 0)` therefore gets offset 0.0, and `sample(1, std::nullopt)` gets 0.75.
  return {no,
          {7, "k00112233445566778899aabbccddeeff0011223344", Kind::wall, 0, AnchorFeature::minus},
          {12, "item/12", Kind::window, 7, AnchorFeature::end},
          BindingMode::fixed,
          -2.375,
          after ? 0.0 : 0.75,
          4294967295u,
          after};
}

TEST(LinkWriting, IndentedForm) {
  // The three zeros before `std::nullopt` show the difference between the number types: distance
  // and offset are written as `0.0`, `dim` as `0`.
  Link l{2,
         {1, "1", Kind::line, 0, AnchorFeature::axis},
         {2, "2", Kind::wall, 0, AnchorFeature::axis},
         BindingMode::square,
         0,
         0,
         0,
         std::nullopt};
  // The whole text is compared, so indentation, key order, the absent `after` and the lack of a
  // final line break are fixed together.
  EXPECT_EQ(json::write_pretty(l).value(),
            "{\n"
            "  \"no\": 2,\n"
            "  \"a\": {\n"
            "    \"id\": 1,\n"
            "    \"key\": \"1\",\n"
            "    \"kind\": \"line\",\n"
            "    \"host\": 0,\n"
            "    \"feature\": \"axis\"\n"
            "  },\n"
            "  \"b\": {\n"
            "    \"id\": 2,\n"
            "    \"key\": \"2\",\n"
            "    \"kind\": \"wall\",\n"
            "    \"host\": 0,\n"
            "    \"feature\": \"axis\"\n"
            "  },\n"
            "  \"mode\": \"square\",\n"
            "  \"distance\": 0.0,\n"
            "  \"offset\": 0.0,\n"
            "  \"dim\": 0\n"
            "}");
  // With a value present, `dim` is no longer the last member and needs a comma. Comparing the end
  // of the text is enough, since the rest was checked above.
  l.after = 1;
  EXPECT_TRUE(json::write_pretty(l).value().ends_with("  \"dim\": 0,\n  \"after\": 1\n}"));
}

TEST(LinkWriting, RoundTripsInBothForms) {
  // The three links cover `after` absent, 1 and 0. If the writer or reader took 0 for absent, the
  // third link would come back with an empty optional and the comparison would fail. The numbers
  // 1, 2, 3 also reveal a change in order.
  const std::vector<Link> chain{sample(1, std::nullopt), sample(2, 1), sample(3, 0)};
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(chain) : json::write(chain);
    // The assertion has to come before `*text` is used below, because a failed write holds an
    // error instead of a text.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<std::vector<Link>>(*text);
    ASSERT_TRUE(back) << back.error().text;
    // The written text is printed on failure, which shows at once whether the writer or the reader
    // lost the value.
    EXPECT_EQ(*back, chain) << *text;
  }
}

}  // namespace
