// Reading: every message with its position, the object and array forms with their defaults, maps, nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Grundlage/json/scan.hpp"
#include "Grundlage/tests/support/random.hpp"

#include "Grundlage/tests/json/fixtures.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
using namespace jt;
using grundlage::testing::Row;

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// Each row holds a name, the reading function, the text and the exact result. Lines count from 1,
// and a column is the number of bytes of the line taken so far. A wrong byte is therefore its own
// 1-based column, while a list or object met where another type is due is reported before its
// bracket is taken: {} for a list gives column 0. A wrong scalar is reported at its last byte, so
// null gives column 4, and a missing field at the closing bracket.
const Row rows[] = {
    // text level
    {"empty", outcome<Cut>, "", "EOF while parsing a value at line 1 column 0"},
    {"only_whitespace", outcome<Cut>, "  \n  ", "EOF while parsing a value at line 2 column 2"},
    {"byte_order_mark", outcome<Cut>, "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
    {"form_feed", outcome<Loose>, "\f{}", "expected value at line 1 column 1"},
    {"comment", outcome<Loose>, "{} // no", "trailing characters at line 1 column 4"},
    {"second_value", outcome<Two>, R"({"a":1,"b":2} {})", "trailing characters at line 1 column 15"},
    {"trailing_whitespace_reads", outcome<Two>, "{\"a\":1,\"b\":2} \r\n\t ", "ok"},
    {"position_on_later_line",
     outcome<Two>,
     "{\n  \"a\": 1,\n  \"c\": 2\n}",
     "unknown field `c`, expected `a` or `b` at line 3 column 5"},
    // object form
    {"missing_comma", outcome<Two>, R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
    {"missing_colon", outcome<Two>, R"({"a" 1})", "expected `:` at line 1 column 6"},
    {"object_trailing_comma", outcome<Two>, R"({"a":1,})", "trailing comma at line 1 column 8"},
    {"object_eof_after_value", outcome<Two>, R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
    {"object_eof_after_comma", outcome<Two>, R"({"a":1,)", "EOF while parsing an object at line 1 column 7"},
    {"object_eof_after_colon", outcome<Two>, R"({"a":)", "EOF while parsing a value at line 1 column 5"},
    {"key_not_string", outcome<Two>, R"({1:2})", "key must be a string at line 1 column 2"},
    {"key_after_comma_not_string", outcome<Two>, R"({"a":1,2})", "key must be a string at line 1 column 8"},
    {"duplicate", outcome<Two>, R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
    {"duplicate_after_null",
     outcome<Root>,
     R"({"value":null,"value":1})",
     "duplicate field `value` at line 1 column 21"},
    {"unknown_of_two",
     outcome<Two>,
     R"({"a":1,"c":2})",
     "unknown field `c`, expected `a` or `b` at line 1 column 10"},
    {"unknown_of_three",
     outcome<Cut>,
     R"({"x":1})",
     "unknown field `x`, expected one of `at`, `count`, `label` at line 1 column 4"},
    {"unknown_of_one", outcome<Root>, R"({"x":1})", "unknown field `x`, expected `value` at line 1 column 4"},
    {"unknown_no_fields",
     outcome<Nothing>,
     R"({"x":1})",
     "unknown field `x`, there are no fields at line 1 column 4"},
    {"missing", outcome<Two>, R"({"a":1})", "missing field `b` at line 1 column 7"},
    {"missing_first_in_order", outcome<Cut>, R"({"count":1})", "missing field `at` at line 1 column 11"},
    {"escaped_key_matches", outcome<Two>, R"({"\u0061":1,"b":2})", "ok"},
    {"key_compared_exactly",
     outcome<Two>,
     R"({"A":1,"b":2})",
     "unknown field `A`, expected `a` or `b` at line 1 column 4"},
    // array form
    {"short_array",
     outcome<Cut>,
     "[1,2]",
     "invalid length 2, expected struct Cut with 3 elements at line 1 column 5"},
    {"long_array", outcome<Cut>, R"([1,2,"x",4])", "trailing characters at line 1 column 10"},
    {"long_array_no_comma", outcome<Cut>, R"([1,2,"x" 4])", "trailing characters at line 1 column 10"},
    {"record_array_trailing_comma", outcome<Cut>, R"([1,2,"x",])", "trailing comma at line 1 column 10"},
    {"one_element",
     outcome<Root>,
     "[]",
     "invalid length 0, expected struct Root with 1 element at line 1 column 2"},
    {"optional_needs_element",
     outcome<Opts>,
     R"(["n",1,[]])",
     "invalid length 3, expected struct Opts with 5 elements at line 1 column 10"},
    {"array_missing_comma", outcome<Cut>, "[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"array_eof", outcome<Cut>, "[1,", "EOF while parsing a value at line 1 column 3"},
    // wrong kinds
    {"null_record", outcome<Cut>, "null", "invalid type: null, expected struct Cut at line 1 column 4"},
    {"string_record",
     outcome<Cut>,
     R"("x")",
     "invalid type: string \"x\", expected struct Cut at line 1 column 3"},
    {"integer_record",
     outcome<Cut>,
     "5",
     "invalid type: integer `5`, expected struct Cut at line 1 column 1"},
    {"boolean_record",
     outcome<Cut>,
     "true",
     "invalid type: boolean `true`, expected struct Cut at line 1 column 4"},
    {"float_record",
     outcome<Cut>,
     "2.5",
     "invalid type: floating point `2.5`, expected struct Cut at line 1 column 3"},
    {"string_for_f64",
     outcome<Cut>,
     R"({"at":"1"})",
     "invalid type: string \"1\", expected f64 at line 1 column 9"},
    {"null_for_f64", outcome<Cut>, R"({"at":null})", "invalid type: null, expected f64 at line 1 column 10"},
    {"sequence_for_f64",
     outcome<Pt>,
     R"({"x":[1],"y":2})",
     "invalid type: sequence, expected f64 at line 1 column 5"},
    {"map_for_f64", outcome<Pt>, R"({"x": {},"y":2})", "invalid type: map, expected f64 at line 1 column 6"},
    {"map_on_new_line",
     outcome<std::vector<Ints>>,
     "[\n{}]",
     "invalid type: map, expected a sequence at line 2 column 0"},
    {"map_for_list", outcome<Ints>, "{}", "invalid type: map, expected a sequence at line 1 column 0"},
    {"null_for_list", outcome<Ints>, "null", "invalid type: null, expected a sequence at line 1 column 4"},
    {"list_for_map", outcome<KeyMap>, "[]", "invalid type: sequence, expected a map at line 1 column 0"},
    {"integer_for_text",
     outcome<std::string>,
     "5",
     "invalid type: integer `5`, expected a string at line 1 column 1"},
    {"integer_for_boolean",
     outcome<bool>,
     "1",
     "invalid type: integer `1`, expected a boolean at line 1 column 1"},
    {"false_for_f32",
     outcome<float>,
     "false",
     "invalid type: boolean `false`, expected f32 at line 1 column 5"},
    // integers
    {"fraction_for_u32",
     outcome<Cut>,
     R"({"at":1,"count":2.0})",
     "invalid type: floating point `2.0`, expected u32 at line 1 column 19"},
    {"exponent_for_u32",
     outcome<Cut>,
     R"({"at":1,"count":1e2})",
     "invalid type: floating point `100.0`, expected u32 at line 1 column 19"},
    {"negative_for_u32",
     outcome<Cut>,
     R"({"at":1,"count":-1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 18"},
    {"too_large_for_u32",
     outcome<Cut>,
     R"({"at":1,"count":4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 26"},
    {"beyond_64_bits",
     outcome<Counts>,
     R"({"big":18446744073709551616})",
     "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 27"},
    {"u64_max", outcome<Counts>, R"({"big":18446744073709551615})", "ok"},
    {"i64_min", outcome<Counts>, R"({"small":-9223372036854775808})", "ok"},
    {"below_i64",
     outcome<Counts>,
     R"({"small":-9223372036854775809})",
     "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column 29"},
    {"negative_usize",
     outcome<Counts>,
     R"({"rises":-1})",
     "invalid value: integer `-1`, expected usize at line 1 column 11"},
    {"float_usize",
     outcome<Counts>,
     R"({"rises":16.0})",
     "invalid type: floating point `16.0`, expected usize at line 1 column 13"},
    {"null_usize",
     outcome<Counts>,
     R"({"rises":null})",
     "invalid type: null, expected usize at line 1 column 13"},
    {"below_i8",
     outcome<Counts>,
     R"({"tilt":-129})",
     "invalid value: integer `-129`, expected i8 at line 1 column 12"},
    {"minus_zero_integer",
     outcome<Counts>,
     R"({"rises":-0})",
     "invalid type: floating point `-0.0`, expected usize at line 1 column 11"},
    {"small_float_plain",
     outcome<Cut>,
     R"({"at":1,"count":1e-7})",
     "invalid type: floating point `0.0000001`, expected u32 at line 1 column 20"},
    {"minus_zero_tree", grundlage::testing::outcome<json::Array>, "[-0,0]", "[-0.0,0]"},
    // number grammar
    {"leading_zero", outcome<Cut>, R"({"at":01})", "invalid number at line 1 column 8"},
    {"point_without_digits", outcome<Cut>, R"({"at":1.})", "invalid number at line 1 column 9"},
    {"exponent_without_digits", outcome<Cut>, R"({"at":1e})", "invalid number at line 1 column 9"},
    {"lone_minus", outcome<Cut>, R"({"at":-})", "invalid number at line 1 column 8"},
    {"leading_point", outcome<Cut>, R"({"at":.5})", "expected value at line 1 column 7"},
    {"plus_sign", outcome<Cut>, R"({"at":+1})", "expected value at line 1 column 7"},
    {"number_eof", outcome<double>, "1.", "EOF while parsing a value at line 1 column 2"},
    {"minus_at_text_end", outcome<std::vector<double>>, "[-", "EOF while parsing a value at line 1 column 2"},
    {"f64_out_of_range", outcome<Cut>, R"({"at":1e400})", "number out of range at line 1 column 11"},
    {"f32_out_of_range", outcome<Counts>, R"({"f":1e39})", "number out of range at line 1 column 9"},
    {"underflow_reads_as_zero", outcome<double>, "1e-400", "ok"},
    // literals
    {"misspelt_literal", outcome<Cut>, R"({"at":nul})", "expected ident at line 1 column 10"},
    {"literal_eof", outcome<Cut>, R"({"at":tru)", "EOF while parsing a value at line 1 column 9"},
    {"not_a_value", outcome<Cut>, R"({"at":x})", "expected value at line 1 column 7"},
    // text
    {"invalid_escape", outcome<Strings>, R"(["a\qb"])", "invalid escape at line 1 column 5"},
    {"string_eof", outcome<Strings>, R"(["a)", "EOF while parsing a string at line 1 column 3"},
    {"short_hex", outcome<Strings>, R"(["\u12"])", "invalid escape at line 1 column 7"},
    {"leading_surrogate_alone",
     outcome<Strings>,
     R"(["\uD800"])",
     "unexpected end of hex escape at line 1 column 9"},
    {"leading_surrogate_other_escape",
     outcome<Strings>,
     R"(["\uD800\n"])",
     "unexpected end of hex escape at line 1 column 10"},
    {"leading_surrogate_no_trailing",
     outcome<Strings>,
     R"(["\uD800\u0041"])",
     "lone leading surrogate in hex escape at line 1 column 14"},
    {"trailing_surrogate_alone",
     outcome<Strings>,
     R"(["\uDC00"])",
     "lone leading surrogate in hex escape at line 1 column 8"},
    {"trailing_surrogate_as_key",
     outcome<std::map<std::string, int>>,
     R"({"\uDFAA":0})",
     "lone leading surrogate in hex escape at line 1 column 8"},
    {"raw_control",
     outcome<Strings>,
     "[\"a\tb\"]",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
    {"bad_continuation", outcome<Strings>, "[\"\xC3(\"]", "invalid unicode code point at line 1 column 4"},
    {"encoded_surrogate",
     outcome<Strings>,
     "[\"\xED\xA0\x80\"]",
     "invalid unicode code point at line 1 column 3"},
    {"overlong", outcome<Strings>, "[\"\xC0\xAF\"]", "invalid unicode code point at line 1 column 3"},
    {"stray_byte", outcome<Strings>, "[\"\xFF\"]", "invalid unicode code point at line 1 column 3"},
    {"utf8_reads", outcome<Strings>, "[\"\xC3\xA4\xF0\x9F\x98\x80\"]", "ok"},
    // lists, fixed arrays, tuples
    {"list_missing_comma", outcome<Ints>, "[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"list_trailing_comma", outcome<Ints>, "[1,]", "trailing comma at line 1 column 4"},
    {"list_eof_after_comma", outcome<Ints>, "[1,", "EOF while parsing a value at line 1 column 3"},
    {"list_eof_after_open", outcome<Ints>, "[", "EOF while parsing a list at line 1 column 1"},
    {"list_eof_after_value", outcome<Ints>, "[1", "EOF while parsing a list at line 1 column 2"},
    {"array_short",
     outcome<Triple>,
     "[1,2]",
     "invalid length 2, expected an array of length 3 at line 1 column 5"},
    {"array_long", outcome<Triple>, "[1,2,3,4]", "trailing characters at line 1 column 8"},
    {"array_wrong_kind",
     outcome<Triple>,
     "{}",
     "invalid type: map, expected an array of length 3 at line 1 column 0"},
    {"tuple_short", outcome<Pair>, "[1]", "invalid length 1, expected a tuple of size 2 at line 1 column 3"},
    {"tuple_long", outcome<Pair>, R"([1,"a",2])", "trailing characters at line 1 column 8"},
    {"tuple_wrong_kind",
     outcome<Pair>,
     "5",
     "invalid type: integer `5`, expected a tuple of size 2 at line 1 column 1"},
    // maps with integer keys
    {"int_key_leading_zero", outcome<KeyMap>, R"({"012":"a"})", "invalid number at line 1 column 4"},
    {"int_key_letter",
     outcome<KeyMap>,
     R"({"x":"a"})",
     "invalid value: expected key to be a number in quotes at line 1 column 3"},
    {"int_key_escape",
     outcome<KeyMap>,
     R"({"\u0031":"a"})",
     "invalid value: expected key to be a number in quotes at line 1 column 3"},
    {"int_key_trailing_letter", outcome<KeyMap>, R"({"12a":"a"})", "expected `\"` at line 1 column 5"},
    {"int_key_negative",
     outcome<KeyMap>,
     R"({"-1":"a"})",
     "invalid value: integer `-1`, expected u32 at line 1 column 4"},
    {"int_key_minus_zero",
     outcome<KeyMap>,
     R"({"-0":"a"})",
     "invalid type: floating point `-0.0`, expected u32 at line 1 column 4"},
    {"int_key_fraction",
     outcome<KeyMap>,
     R"({"1.5":"a"})",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 5"},
    {"index_key_leading_zeros", outcome<IndexKeyMap>, R"({"002":"a","0":"b"})", "ok"},
    {"index_key_negative", outcome<IndexKeyMap>, R"({"-01":"a"})", "invalid number at line 1 column 5"},
    {"index_key_fraction",
     outcome<IndexKeyMap>,
     R"({"01.5":"a"})",
     "invalid type: floating point `1.5`, expected usize at line 1 column 6"},
    {"signed_key_range",
     outcome<SignedKeyMap>,
     R"({"-40000":1})",
     "invalid value: integer `-40000`, expected i16 at line 1 column 8"},
    // skipped keys
    {"skipped_deep", outcome<Lax>, R"({"x":{"y":[1,{"z":[true,null,"s"]}]},"a":1})", "ok"},
    {"skipped_twice", outcome<Lax>, R"({"x":1,"x":2})", "ok"},
    {"skipped_declared_twice",
     outcome<Lax>,
     R"({"a":1,"x":2,"a":3})",
     "duplicate field `a` at line 1 column 16"},
    {"skipped_checked", outcome<Lax>, R"({"x":[1,}]})", "expected value at line 1 column 9"},
    {"skipped_checked_key", outcome<Lax>, R"({"x":{1:2}})", "key must be a string at line 1 column 7"},
    {"skipped_checked_comma", outcome<Lax>, R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
    {"skipped_syntax_only",
     outcome<Lax>,
     R"({"x":[1e400,{"\uDC00":"\uD800"}],"y":"\uD800\u0041","a":1})",
     "ok"},
    {"skipped_checked_escape", outcome<Lax>, R"({"x":"\u12x"})", "invalid escape at line 1 column 11"},
    {"buffered_out_of_range",
     outcome<Op>,
     R"({"op":"clear","x":1e400})",
     "number out of range at line 1 column 23"},
    {"buffered_lone_surrogate",
     outcome<Place>,
     R"(["\uDC00"])",
     "lone leading surrogate in hex escape at line 1 column 8"},
    {"skipped_checked_string",
     outcome<Lax>,
     "{\"x\":\"\xFF\"}",
     "invalid unicode code point at line 1 column 7"},
    // choice of names
    {"name_reads", outcome<Kind>, R"("door")", "ok"},
    {"name_as_object", outcome<Kind>, R"({"door":null})", "ok"},
    {"capitalised_name", outcome<Unit>, R"("Metre")", "ok"},
    {"unknown_of_three_names",
     outcome<Kind>,
     R"("roof")",
     "unknown variant `roof`, expected one of `wall`, `door`, `window` at line 1 column 6"},
    {"unknown_of_two_names",
     outcome<Side>,
     R"("up")",
     "unknown variant `up`, expected `left` or `right` at line 1 column 4"},
    {"unknown_of_one_name",
     outcome<Unit>,
     R"("metre")",
     "unknown variant `metre`, expected `Metre` at line 1 column 7"},
    {"no_variants",
     outcome<Never>,
     R"("x")",
     "unknown variant `x`, there are no variants at line 1 column 3"},
    {"name_not_string", outcome<Kind>, "5", "expected value at line 1 column 1"},
    {"name_null", outcome<Kind>, "null", "expected value at line 1 column 1"},
    {"name_empty_object", outcome<Kind>, "{}", "expected value at line 1 column 2"},
    {"name_object_value",
     outcome<Kind>,
     R"({"wall":5})",
     "invalid type: integer `5`, expected unit at line 1 column 9"},
    {"name_object_second_member",
     outcome<Kind>,
     R"({"wall":null,"door":null})",
     "expected value at line 1 column 12"},
    {"name_object_key", outcome<Kind>, R"({5:null})", "key must be a string at line 1 column 2"},
    // externally tagged
    {"unit_bare", outcome<Evidence>, R"("confirm")", "ok"},
    {"unit_object", outcome<Evidence>, R"({"confirm":null})", "ok"},
    {"struct_bare",
     outcome<Evidence>,
     R"("distance")",
     "invalid type: unit variant, expected struct variant at line 1 column 10"},
    {"newtype_bare",
     outcome<Evidence>,
     R"("agent")",
     "invalid type: unit variant, expected newtype variant at line 1 column 7"},
    {"tuple_bare",
     outcome<Evidence>,
     R"("detail")",
     "invalid type: unit variant, expected tuple variant at line 1 column 8"},
    {"struct_short",
     outcome<Evidence>,
     R"({"distance":["a",2]})",
     "invalid length 2, expected struct variant Evidence::Distance with 3 elements at line 1 column 19"},
    {"struct_wrong_kind",
     outcome<Evidence>,
     R"({"distance":5})",
     "invalid type: integer `5`, expected struct variant Evidence::Distance at line 1 column 13"},
    {"struct_missing",
     outcome<Evidence>,
     R"({"distance":{"how":"tape","um":1}})",
     "missing field `sigma` at line 1 column 33"},
    {"tuple_short_variant",
     outcome<Evidence>,
     R"({"detail":[1]})",
     "invalid length 1, expected tuple variant Evidence::Detail with 2 elements at line 1 column 13"},
    {"tuple_as_object",
     outcome<Evidence>,
     R"({"detail":{"a":1,"b":""}})",
     "invalid type: map, expected tuple variant Evidence::Detail at line 1 column 10"},
    {"newtype_wrong_kind",
     outcome<Evidence>,
     R"({"agent":1})",
     "invalid type: integer `1`, expected a string at line 1 column 10"},
    {"second_member", outcome<Evidence>, R"({"agent":"x","y":1})", "expected value at line 1 column 12"},
    {"second_member_spaced",
     outcome<Evidence>,
     R"({"agent":"x" , "y":1})",
     "expected value at line 1 column 13"},
    {"unknown_variant",
     outcome<Evidence>,
     R"({"bogus":1})",
     "unknown variant `bogus`, expected one of `distance`, `confirm`, `agent`, `detail` at line 1 column 8"},
    {"neither_string_nor_object", outcome<Evidence>, "[1]", "expected value at line 1 column 1"},
    {"empty_object_variant", outcome<Evidence>, "{}", "expected value at line 1 column 2"},
    {"unit_with_value",
     outcome<Evidence>,
     R"({"confirm":{}})",
     "invalid type: map, expected unit at line 1 column 11"},
    // internally tagged
    {"tag_first", outcome<Op>, R"({"op":"move","id":1,"dx":2})", "ok"},
    {"tag_anywhere", outcome<Op>, R"({"id":1,"op":"move","dx":2})", "ok"},
    {"tag_missing", outcome<Op>, R"({"id":1})", "missing field `op` at line 1 column 8"},
    {"tag_unknown",
     outcome<Op>,
     R"({"op":"jump"})",
     "unknown variant `jump`, expected one of `add`, `move`, `clear` at line 1 column 13"},
    {"tag_twice", outcome<Op>, R"({"op":"move","op":"add"})", "duplicate field `op` at line 1 column 17"},
    {"tag_not_string",
     outcome<Op>,
     R"({"op":5})",
     "invalid type: integer `5`, expected variant identifier at line 1 column 7"},
    {"variant_field_missing",
     outcome<Op>,
     R"({"op":"move","dx":1})",
     "missing field `id` at line 1 column 20"},
    {"variant_field_unknown",
     outcome<Op>,
     R"({"op":"move","id":1,"dx":1,"z":0})",
     "unknown field `z`, expected one of `id`, `dx`, `dy` at line 1 column 30"},
    {"variant_field_twice",
     outcome<Op>,
     R"({"op":"add","item":"wall","item":"door"})",
     "duplicate field `item` at line 1 column 32"},
    {"tagged_array", outcome<Op>, R"(["move",1,2])", "ok"},
    {"tagged_array_short",
     outcome<Op>,
     R"(["move",1])",
     "invalid length 1, expected struct variant Op::Move with 3 elements at line 1 column 10"},
    {"tagged_array_long",
     outcome<Op>,
     R"(["move",1,2,3,4])",
     "invalid length 4, expected 3 elements in sequence at line 1 column 16"},
    {"tagged_array_long_one",
     outcome<Op>,
     R"(["add","wall","door"])",
     "invalid length 2, expected 1 element in sequence at line 1 column 21"},
    {"tagged_array_long_syntax", outcome<Op>, R"(["add","wall",])", "trailing comma at line 1 column 15"},
    {"tagged_array_empty", outcome<Op>, "[]", "missing field `op` at line 1 column 2"},
    {"tagged_array_unknown",
     outcome<Op>,
     R"(["jump"])",
     "unknown variant `jump`, expected one of `add`, `move`, `clear` at line 1 column 7"},
    {"tagged_wrong_kind",
     outcome<Op>,
     "5",
     "invalid type: integer `5`, expected internally tagged enum Op at line 1 column 1"},
    {"tagged_unit", outcome<Op>, R"({"op":"clear"})", "ok"},
    {"tagged_unit_extra",
     outcome<Op>,
     R"({"op":"clear","x":1})",
     "unknown field `x`, there are no fields at line 1 column 17"},
    {"tagged_syntax_first", outcome<Op>, R"({"op":"jump","x":[1,]})", "trailing comma at line 1 column 21"},
    {"tagged_eof",
     outcome<Op>,
     R"({"op":"add","item":"door")",
     "EOF while parsing an object at line 1 column 25"},
    // untagged
    {"untagged_first", outcome<Place>, R"({"x":1,"y":2})", "ok"},
    {"untagged_second", outcome<Place>, R"("home")", "ok"},
    {"untagged_none",
     outcome<Place>,
     "5",
     "data did not match any variant of untagged enum Place at line 1 column 1"},
    {"untagged_none_object",
     outcome<Place>,
     R"({"x":1})",
     "data did not match any variant of untagged enum Place at line 1 column 7"},
    {"untagged_none_last_member",
     outcome<std::map<std::string, Place>>,
     R"({"p":5 })",
     "data did not match any variant of untagged enum Place at line 1 column 8"},
    {"untagged_none_member",
     outcome<std::map<std::string, Place>>,
     R"({"p":5,"q":"x"})",
     "data did not match any variant of untagged enum Place at line 1 column 6"},
    {"untagged_none_last_element",
     outcome<std::vector<Place>>,
     "[5]",
     "data did not match any variant of untagged enum Place at line 1 column 3"},
    {"untagged_syntax", outcome<Place>, "[1", "EOF while parsing a list at line 1 column 2"},
    // the end of the text: after ":" and an array's "," a value is due; elsewhere the object or list is named
    {"eof_object_after_open", outcome<Two>, "{ ", "EOF while parsing an object at line 1 column 2"},
    {"eof_object_after_key", outcome<Two>, R"({"a")", "EOF while parsing an object at line 1 column 4"},
    {"eof_object_spaced_colon", outcome<Two>, "{\"a\" : \n", "EOF while parsing a value at line 2 column 0"},
    {"eof_record_array_after_open", outcome<Cut>, "[", "EOF while parsing a list at line 1 column 1"},
    {"eof_fixed_array_full", outcome<Triple>, "[1,2,3,", "EOF while parsing a value at line 1 column 7"},
    {"eof_tuple_after_comma", outcome<Pair>, "[1, ", "EOF while parsing a value at line 1 column 4"},
    {"eof_map_after_colon", outcome<KeyMap>, R"({"1":)", "EOF while parsing a value at line 1 column 5"},
    {"eof_map_after_comma",
     outcome<KeyMap>,
     R"({"1":"a",)",
     "EOF while parsing an object at line 1 column 9"},
    {"eof_skipped_after_colon",
     outcome<Lax>,
     R"({"x":{"y":)",
     "EOF while parsing a value at line 1 column 10"},
    {"eof_skipped_after_comma", outcome<Lax>, R"({"x":[1,)", "EOF while parsing a value at line 1 column 8"},
    {"eof_skipped_after_element", outcome<Lax>, R"({"x":[1)", "EOF while parsing a list at line 1 column 7"},
    {"eof_skipped_object_comma",
     outcome<Lax>,
     R"({"x":{"y":1,)",
     "EOF while parsing an object at line 1 column 12"},
    {"eof_tree_after_colon",
     outcome<json::Value>,
     R"([{"a":)",
     "EOF while parsing a value at line 1 column 6"},
    {"eof_tree_after_comma", outcome<json::Value>, "[1,", "EOF while parsing a value at line 1 column 3"},
    {"eof_name_after_colon", outcome<Kind>, R"({"wall":)", "EOF while parsing a value at line 1 column 8"},
    {"eof_name_after_null",
     outcome<Kind>,
     R"({"wall":null)",
     "EOF while parsing an object at line 1 column 12"},
    {"eof_name_after_key", outcome<Kind>, R"({"wall")", "EOF while parsing an object at line 1 column 7"},
    {"eof_variant_after_colon",
     outcome<Evidence>,
     R"({"agent": )",
     "EOF while parsing a value at line 1 column 10"},
    {"eof_tagged_after_colon", outcome<Op>, R"({"op":)", "EOF while parsing a value at line 1 column 6"},
    {"eof_tagged_array_after_name",
     outcome<Op>,
     R"(["move",)",
     "EOF while parsing a value at line 1 column 8"},
    {"eof_untagged_after_comma", outcome<Place>, "[1,", "EOF while parsing a value at line 1 column 3"},
};

// The array is passed on whole, so a new case is one more row above and needs no code here.
ORTVAL_RECORD_ROWS(Messages, rows);

// Writes open depth times, then inner, then close depth times: nested(2, "[", "]") is [[]].
// Objects need an inner value, since a key with nothing after its colon is not JSON; nested(2,
// "{\"a\":", "}", "1") is {"a":{"a":1}}.
std::string nested(int depth, const char* open, const char* close, const char* inner = "") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonNesting, LimitCountsTheOutermostValue) {
  EXPECT_EQ(outcome<json::Value>(nested(127, "[", "]")), "ok");
  // The deepest text that reads has 127 levels. The error comes at the opening bracket of level
  // 128, before anything inside or after it is looked at, hence column 128.
  EXPECT_EQ(outcome<json::Value>(nested(128, "[", "]")), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(outcome<json::Value>(nested(127, "{\"a\":", "}", "1")), "ok");
  // Each level opens with the five bytes {"a":, so the brace of level 128 is byte 127 * 5 + 1 =
  // 636.
  EXPECT_EQ(outcome<json::Value>(nested(128, "{\"a\":", "}", "1")),
            "recursion limit exceeded at line 1 column 636");
  // A record counts as the outermost level; its array of 126 further levels reads, one more fails.
  using Deep = std::vector<json::Value>;
  // The typed list takes up one level itself, so the limit is the same as for a plain value tree
  // of the same text.
  EXPECT_EQ(outcome<Deep>(nested(127, "[", "]")), "ok");
  EXPECT_EQ(outcome<Deep>(nested(128, "[", "]")), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonNesting, SkippedValuesAreNotCounted) {
  // The key x is not declared in Lax, so its value is passed over. A thousand levels are far
  // beyond the 127 allowed for values that are kept.
  EXPECT_EQ(outcome<Lax>("{\"x\":" + nested(1000, "[", "]") + "}"), "ok");
  EXPECT_EQ(outcome<Lax>("{\"x\":" + nested(1000, "{\"k\":", "}", "1") + "}"), "ok");
  // Buffered enumeration values are counted.
  EXPECT_EQ(outcome<Place>(nested(128, "[", "]")), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonRecordForms, ObjectAndArrayFormsTakeTheSameDefaults) {
  // Here ratio is 0.5 and level is 3, the named defaults, not the zeros of a value-initialised
  // Opts.
  Opts expected{"n", 0.5, {}, std::nullopt, 3};
  EXPECT_EQ(json::read<Opts>(R"({"name":"n"})").value(), expected);
  // The optional field has no default: in the array form its element must be there.
  EXPECT_EQ(outcome<Opts>(R"(["n"])"),
            "invalid length 3, expected struct Opts with 5 elements at line 1 column 5");
  // The null fills the optional's place. The array then ends before level, which takes its default
  // 3.
  EXPECT_EQ(json::read<Opts>(R"(["n",0.5,[],null])").value(), expected);
  EXPECT_EQ(json::read<Opts>(R"({"name":"n","extra":null})").value(), expected);
  Opts full{"m", 2, {1, 2}, 4.5, 9};
  // The keys come in the reverse of the declared order, and each value still reaches its own
  // field. Every value differs from its default, so a field that was missed would show.
  EXPECT_EQ(json::read<Opts>(R"({"level":9,"extra":4.5,"list":[1,2],"ratio":2,"name":"m"})").value(), full);
  EXPECT_EQ(json::read<Opts>(R"(["m",2,[1,2],4.5,9])").value(), full);
  // All five fields are filled by the 9 at column 18. The element after the next comma belongs to
  // no field, and the error points at its first byte, column 20.
  EXPECT_EQ(outcome<Opts>(R"(["m",2,[1,2],4.5,9,0])"), "trailing characters at line 1 column 20");

  // An empty object and an empty array both leave every field to its default, so they must give
  // equal values.
  EXPECT_EQ(json::read<Loose>("{}").value(), json::read<Loose>("[]").value());
  EXPECT_EQ(json::read<Loose>(" [ ] ").value(), Loose{});
  // In a list every element starts afresh, whatever the one before it held.
  auto list = json::read<std::vector<Opts>>(
      R"([{"level":9,"extra":4.5,"list":[1,2],"ratio":2,"name":"m"},{"name":"n"},["m",2,[1,2],4.5,9],)"
      R"(["n",0.5,[],null]])");
  // The second element follows one with list {1, 2}, extra 4.5 and level 9 and names none of
  // these. If anything of its predecessor were kept, for instance level 9 in place of 3, this
  // comparison would fail. The third and fourth repeat the check in the array form.
  EXPECT_EQ(list.value(), (std::vector<Opts>{full, expected, full, expected}));
  auto loose = json::read<std::vector<Loose>>(R"([{"a":1.5,"b":"x"},{},[2.5,"y"],[]])");
  // Both empty forms follow elements with values, so a left-over 1.5 or "y" would be seen.
  EXPECT_EQ(loose.value(), (std::vector<Loose>{{1.5, "x"}, {}, {2.5, "y"}, {}}));
}

TEST(JsonRecordForms, RecordDefaultTakesAbsentFieldsFromTheDefaultValue) {
  EXPECT_EQ(json::read<Shade>("{}").value(), Shade{});
  EXPECT_EQ(json::read<Shade>("[]").value(), Shade{});
  // The array ends after its first element. The rest comes from Shade{}, not from an empty string
  // and an empty optional.
  EXPECT_EQ(json::read<Shade>("[0.5]").value(), (Shade{0.5, "grey", 4}));
  // The absent opacity keeps 0.75, while the explicit null clears the layer that would otherwise
  // be 4. Absent and null are two different things under a record default.
  EXPECT_EQ(json::read<Shade>(R"({"layer":null,"colour":"red"})").value(),
            (Shade{0.75, "red", std::nullopt}));
  // A nested record with a record default starts from its own default, not from its holder's value.
  std::vector<Shade> list = json::read<std::vector<Shade>>(R"([{"colour":"red"},{}])").value();
  // The element before it was given "red"; this one must be back at "grey".
  EXPECT_EQ(list[1], Shade{});
}

TEST(JsonRecordForms, ListsAndMapsReplaceTheirContent) {
  // A repeated map key is no error, unlike a repeated record field: the later value wins, so 7
  // holds "c" after "b".
  auto m = json::read<KeyMap>(R"({"12":"a","7":"b","7":"c","0":"z"})").value();
  // The keys become numbers and the map sorts them as such: 0, 7, 12. Sorted as texts, "12" would
  // come before "7".
  EXPECT_EQ(m, (KeyMap{{0, "z"}, {7, "c"}, {12, "a"}}));
  auto s = json::read<std::map<std::int16_t, int>>(R"({"-5":1,"3":2})").value();
  EXPECT_EQ(s.begin()->first, -5);
  auto text = json::read<std::map<std::string, int>>(R"({"b":1,"a\n":2,"b":3})").value();
  // Escapes in a key are resolved before it is stored, so the key holds a real line break, not a
  // backslash and an n.
  EXPECT_EQ(text, (std::map<std::string, int>{{"a\n", 2}, {"b", 3}}));
}

TEST(JsonValues, NumbersAndTextsReadExactly) {
  auto c =
      json::read<Cut>(R"({"label":"\"\\\/\b\f\n\r\t\u00e4\uD83D\uDE00","count":4294967295,"at":2})").value();
  EXPECT_EQ(c.label, "\"\\/\b\f\n\r\t\xC3\xA4\xF0\x9F\x98\x80");
  // This is the largest 32-bit value; one more is refused as an invalid value.
  EXPECT_EQ(c.count, 4294967295u);
  EXPECT_EQ(c.at, 2.0);
  // This comparison cannot see the sign, since -0.0 equals 0.0. The next check therefore asks for
  // the sign bit.
  EXPECT_EQ(json::read<double>("-0").value(), 0.0);
  EXPECT_TRUE(std::signbit(json::read<double>("-0.0").value()));
  EXPECT_EQ(json::read<double>("1E2").value(), 100.0);
  // Thirty digits are more than any 64-bit integer holds, so they must be read as a floating point
  // number and rounded once.
  EXPECT_EQ(json::read<double>("123456789012345678901234567890").value(), 1.2345678901234568e29);
  // The sum 0.1 + 0.2 is not the double nearest to 0.3 but the one above it, so this text must
  // keep its last digit.
  EXPECT_EQ(json::read<double>("0.30000000000000004").value(), 0.1 + 0.2);
  // The value lies just under the smallest normal double, 2.2250738585072014e-308, and so must
  // come out as a subnormal.
  EXPECT_EQ(json::read<double>("2.2250738585072011e-308").value(), 2.2250738585072011e-308);
  EXPECT_EQ(json::read<double>("4.9e-324").value(), 4.9e-324);
  // Too small a number becomes zero and reads without error, whereas too large a one, such as
  // 1e400, is refused.
  EXPECT_EQ(json::read<double>("1e-400").value(), 0.0);
  // f32 takes the 32-bit value nearest to the number read, not the nearest to its f64 rounding.
  EXPECT_EQ(json::read<float>("1.00000005960464477539062500001").value(), 1.00000011920928955078125f);
  // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218. The tie goes to the
  // one with the even significand, 16777216.
  EXPECT_EQ(json::read<float>("16777217").value(), 16777216.0f);
  EXPECT_EQ(json::read<float>("0.1").value(), 0.1f);
  auto n = json::read<Counts>(R"({"rises":18446744073709551615,"tilt":-128,"small":-1})").value();
  // The text is 2^64 - 1, every bit of a 64-bit size set, which is what the conversion of -1
  // gives.
  EXPECT_EQ(n.rises, std::size_t(-1));
  EXPECT_EQ(n.tilt, -128);
  EXPECT_EQ(n.small, -1);
}

TEST(JsonValues, EnumerationsReadTheirVariants) {
  // The object form with a null is accepted for a plain name too, with blanks around the key and
  // the value.
  EXPECT_EQ(json::read<Kind>(R"({ "window" : null })").value(), Kind::window);
  auto e = json::read<Evidence>(R"({"distance":{"sigma":3,"how":"tape","um":2}})").value();
  EXPECT_EQ(std::get<Distance>(e), (Distance{"tape", 2, 3}));
  // The same variant in its array form: the elements fill how, um and sigma in the order of the
  // description, where the object above had them in another order.
  e = json::read<Evidence>(R"({"distance":["laser",1,0.5]})").value();
  EXPECT_EQ(std::get<Distance>(e), (Distance{"laser", 1, 0.5}));
  // The index shows which alternative was chosen. The string is the third one, so the index is 2.
  EXPECT_EQ(json::read<Evidence>(R"({"agent":"why"})").value().index(), 2u);
  EXPECT_EQ(std::get<Detail>(json::read<Evidence>(R"({"detail":[1.5,"b"]})").value()), (Detail{1.5, "b"}));
  auto op = json::read<Op>(R"({"dx":2,"id":7,"op":"move"})").value();
  // The tag is the last key here, so the two fields before it must be held until the variant is
  // known. The absent dy becomes 0.
  EXPECT_EQ(std::get<Move>(op), (Move{7, 2, 0}));
  // The tag takes the first place of the array and Add's own fields follow, so "door" is read as
  // its item.
  EXPECT_EQ(std::get<Add>(json::read<Op>(R"(["add","door"])").value()).item, Kind::door);
  // An array of two numbers is the array form of Pt, so the first alternative fits. The next
  // line's text does not fit a Pt and falls through to the string.
  EXPECT_EQ(std::get<Pt>(json::read<Place>("[1,2]").value()), (Pt{1, 2}));
  EXPECT_EQ(std::get<std::string>(json::read<Place>(R"("x")").value()), "x");
}

// Keys of every length the in-place comparison handles differently, each a prefix of the longer ones.
struct Prefixes {
  // The number in each name is the length of the field's key. The lengths stand on both sides of
  // 4, 8 and 16 bytes.
  int k1{}, k2{}, k3{}, k4{}, k5{}, k7{}, k8{}, k9{}, k15{}, k16{}, k17{}, k20{};
};
// The keys below are views into this literal. It has static storage, so they stay valid as long as
// the program runs.
constexpr std::string_view letters = "abcdefghijklmnopqrst";
constexpr auto json_record(const Prefixes*) {
  // The keys are "a", "ab", "abc" and so on. Comparing only the first bytes would not tell them
  // apart, so the length must count as well.
  return json::fields("Prefixes",
                      json::field(letters.substr(0, 1), &Prefixes::k1),
                      json::field(letters.substr(0, 2), &Prefixes::k2),
                      json::field(letters.substr(0, 3), &Prefixes::k3),
                      json::field(letters.substr(0, 4), &Prefixes::k4),
                      json::field(letters.substr(0, 5), &Prefixes::k5),
                      json::field(letters.substr(0, 7), &Prefixes::k7),
                      json::field(letters.substr(0, 8), &Prefixes::k8),
                      json::field(letters.substr(0, 9), &Prefixes::k9),
                      json::field(letters.substr(0, 15), &Prefixes::k15),
                      json::field(letters.substr(0, 16), &Prefixes::k16),
                      json::field(letters.substr(0, 17), &Prefixes::k17),
                      json::field(letters.substr(0, 20), &Prefixes::k20));
}

TEST(JsonRecordForms, KeysMatchOnlyWhenEveryByteDoes) {
  // These must match the key lengths in json_record above, in the same order: the test takes the
  // position in this list as the field's number.
  const std::size_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20};
  // Builds an object with every key in turn and the values 1, 2, 3 and so on. In the key chosen by
  // changed_key one byte becomes 'Z', a letter that none of the keys contains.
  auto text = [&](std::size_t changed_key, std::size_t changed_byte) {
    std::string t = "{";
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
      std::string k(letters.substr(0, lengths[i]));
      if (i == changed_key) k[changed_byte] = 'Z';
      // The comma goes before each member but the first, so the text has no trailing comma.
      t += (i ? ",\"" : "\"") + k + "\":" + std::to_string(i + 1);
    }
    return t + "}";
  };
  // No key has the index 99, so nothing is changed and this is the correct text. Should it fail,
  // the ASSERT ends the test before the result is dereferenced.
  auto read = json::read<Prefixes>(text(99, 0));
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_EQ(read->k1, 1);
  // The key of 20 letters is the twelfth in the list and therefore carries 12.
  EXPECT_EQ(read->k20, 12);
  // Every byte of every key is changed once, which makes 1 + 2 + 3 + 4 + 5 + 7 + 8 + 9 + 15 + 16 +
  // 17 + 20 = 107 texts.
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    for (std::size_t b = 0; b < lengths[i]; ++b) {
      std::string k(letters.substr(0, lengths[i]));
      k[b] = 'Z';
      // Only the start is compared, as the rest repeats the list of all twelve keys. The members
      // before the changed key are correct, so the reader must get past them before it names this
      // one.
      EXPECT_TRUE(outcome<Prefixes>(text(i, b)).starts_with("unknown field `" + k + "`")) << k;
    }
  }
}

// The text read on every scan path, each result beside the plain path's.
void expect_same_on_every_path(const std::string& text, std::string (*read)(std::string_view)) {
  // The choice of path is not passed to read but set beforehand and used by the readings that
  // follow. It must therefore be set again before each reading that is compared.
  json::use_scan_path(json::ScanPath::plain);
  std::string plain = read(text);
  // The result on the plain path serves as the reference, so a difference names the path that
  // departs from it. Error texts are compared like values, with their positions.
  for (json::ScanPath path : json::scan_paths()) {
    json::use_scan_path(path);
    EXPECT_EQ(read(text), plain) << json::scan_path_name(path) << " on " << text;
  }
  // The loop leaves its last path set anyway; this line states the choice that the tests after it
  // run with. It is the last of the list, not the one that was set before the call, and the list
  // must not be empty.
  json::use_scan_path(json::scan_paths().back());
}

TEST(JsonScanPaths, EveryPathStopsAtTheSameByteAtEveryOffset) {
  // A byte that ends a plain run at each offset of a string longer than two vector widths, and the same
  // after a long run of blanks: values, messages and positions agree.
  const std::string ends[] = {
      "\"", "\\n", "\\u00e4", "\x01", "\x1f", "\xC3\xA4", "\xFF", "\xE2\x82", "\\q", "\x7f"};
  for (const std::string& end : ends) {
    // The padding moves the special byte through the offsets 0 to 69, so it falls on every place
    // within a block of 16 or 32 bytes and on both sides of the borders.
    for (std::size_t at = 0; at < 70; ++at) {
      std::string padding(at, 'a');
      // A quote as the ending closes the string early, and "tail" is then left over as trailing
      // characters. The paths must agree on such errors as well as on the strings that read.
      expect_same_on_every_path("\"" + padding + end + "tail\"", outcome<std::string>);
      // Here the ending is the last thing before the closing quote, so little text remains after
      // it.
      expect_same_on_every_path("[\"" + padding + end + "\"]", outcome<Strings>);
      std::string blanks;
      // Every fourth blank is a line break. A run of 69 blanks has 17 of them, so a path that
      // jumps over blanks must still count the lines correctly.
      for (std::size_t i = 0; i < at; ++i) blanks += " \t\r\n"[i % 4];
      // The run stands before the list, after the comma, after the last number and behind the
      // list. The ending then follows as something that does not belong there, and its position
      // depends on all the runs.
      expect_same_on_every_path(blanks + "[1," + blanks + "2" + blanks + "]" + blanks + end, outcome<Ints>);
    }
  }
}

TEST(JsonValues, NumbersOnBothSidesOfTheFastPathReadExactly) {
  // Up to 22 significant digits with the point anywhere: every double as the C library rounds it.
  auto& rng = grundlage::testing::rng();
  for (int i = 0; i < 4000; ++i) {
    // Between 1 and 22 digits, which goes past the 19 that fit into 64 bits whatever they are.
    int digits = 1 + static_cast<int>(rng() % 22);
    std::string t = rng() % 2 ? "-" : "";
    // The first digit is 1 to 9, since JSON allows no leading zero before further digits.
    std::string d = std::to_string(1 + rng() % 9);
    while (static_cast<int>(d.size()) < digits) d += static_cast<char>('0' + rng() % 10);
    // An index from 0 to one less than the length, so a digit remains behind the point when one is
    // set.
    std::size_t point = rng() % d.size();
    t += point == 0 ? d : d.substr(0, point) + "." + d.substr(point);
    // At index 0 the point would have no digit before it, so it is moved behind the first one:
    // "123" gives 1.23 for the indices 0 and 1, and 12.3 for 2. A single digit stays a whole
    // number.
    if (point == 0 && d.size() > 1) t = (t[0] == '-' ? "-" : "") + d.substr(0, 1) + "." + d.substr(1);
    // Exact equality is meant: both sides round the same decimal to the nearest double, so no
    // tolerance is needed. strtod takes its decimal point from the C locale in force, which is "."
    // unless a program changes it.
    EXPECT_EQ(json::read<double>(t).value(), std::strtod(t.c_str(), nullptr)) << t;
  }
  // The number is 2^53 + 1, halfway between two doubles, and goes to the even neighbour 2^53.
  EXPECT_EQ(json::read<double>("9007199254740993").value(), 9007199254740992.0);
  EXPECT_EQ(json::read<double>("0.9007199254740993").value(), 0.9007199254740993);
  // Nineteen nines exceed the signed 64-bit range but fit the unsigned one, so this must not turn
  // into a floating point number.
  EXPECT_EQ(json::read<std::uint64_t>("9999999999999999999").value(), 9999999999999999999u);
  EXPECT_EQ(json::read<std::uint64_t>("18446744073709551615").value(), 18446744073709551615u);
  // One above the largest value, the number is held as a double. The message therefore speaks of a
  // wrong type, not of a wrong value, and shows the shortest digits that identify that double.
  EXPECT_EQ(outcome<std::uint64_t>("18446744073709551616"),
            "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 20");
  // An integer has no negative zero, so -0 is kept as a floating point number with its sign and
  // refused for integer types.
  EXPECT_EQ(outcome<std::int32_t>("-0"),
            "invalid type: floating point `-0.0`, expected i32 at line 1 column 2");
  // Written as a difference because 2147483648 does not fit an int: the literal with a minus
  // before it would have a wider type.
  EXPECT_EQ(json::read<std::int32_t>("-2147483648").value(), -2147483647 - 1);
  // This one still fits 64 bits, so it stays an integer and the message gives it as an invalid
  // value.
  EXPECT_EQ(outcome<std::int32_t>("-2147483649"),
            "invalid value: integer `-2147483649`, expected i32 at line 1 column 11");
  // The grammar is checked before the range. The digit after the leading zero at column 2 is the
  // error, although 256 would not fit either.
  EXPECT_EQ(outcome<std::uint8_t>("0256"), "invalid number at line 1 column 2");
}

// The bits of the double the text reads as, or of the reference conversion.
std::uint64_t read_bits(const std::string& t) {
  auto v = json::read<double>(t);
  // Bits are compared because -0.0 and 0.0 are equal as doubles but not as bits. A failed reading
  // gives 0xDEAD, which taken as a double would be a subnormal near 2.8e-319.
  return v ? std::bit_cast<std::uint64_t>(*v) : 0xDEAD;
}
// The same inside a document, with room after the number for reads of many bytes at once.
std::uint64_t read_bits_in_document(const std::string& t) {
  // The second element and the blanks are there only to put bytes after the number. The result is
  // taken from the first element.
  auto v = json::read<std::vector<double>>("[" + t + ",0                ]");
  return v ? std::bit_cast<std::uint64_t>((*v)[0]) : 0xDEAD;
}
std::uint64_t reference_bits(const std::string& t) {
  double d = 0;
  // from_chars does not depend on the locale and rounds to the nearest double, which makes it the
  // reference here. When it reports an error, the same mark as above is returned.
  auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  return r.ec == std::errc() ? std::bit_cast<std::uint64_t>(d) : 0xDEAD;
}

TEST(JsonValues, HardDecimalsReadAsTheNearestDouble) {
  // The first numbers are ties: 9007199254740993 goes down to ...992 and 9007199254740995 up to
  // ...996, each time to the even neighbour. With .0000000001 added, the first is past the middle
  // and must go up to ...994, so digits far behind the point cannot be dropped. The long pair
  // around 1 + 2^-53 tests the same in the last of its digits.
  const char* hard[] = {// halfway between two doubles, to even; just beside halfway
                        "9007199254740993",
                        "9007199254740995",
                        "9007199254740991",
                        "9007199254740992.5",
                        "4503599627370497.5",
                        "4503599627370498.5",
                        "18014398509481986",
                        "18014398509481990",
                        "1801439850948198.6e1",
                        "1.00000000000000011102230246251565404236316680908203125",
                        "1.00000000000000011102230246251565404236316680908203126",
                        "9007199254740993.0000000001",
                        // 17 to 20 digits
                        "0.30000000000000004",
                        "2.9802322387695312e-8",
                        "9999999999999999999",
                        "18446744073709551615",
                        "1844674407370955161.5",
                        "7.3177701707893310e15",
                        "1e23",
                        "8.41e21",
                        "5.9604644775390625e-8",
                        "-3.2857142857142856",
                        "0.0012857142857142857",
                        // subnormals and the edges of the exponent
                        "2.2250738585072011e-308",
                        "2.2250738585072014e-308",
                        "2.2250738585072012e-308",
                        "4.9406564584124654e-324",
                        "2.4703282292062328e-324",
                        "1e-320",
                        "1.7976931348623157e308",
                        "1.7976931348623158e308",
                        "1e308",
                        "1e-307",
                        "0.1e-306",
                        "123456789012345678e290",
                        "0.000001e-300"};
  for (const char* t : hard) EXPECT_EQ(read_bits(t), reference_bits(t)) << t;
  // Half the smallest subnormal is about 2.47032822920623272e-324. This text lies just below and
  // becomes zero, while the one in the table ending in 328 lies just above and becomes the
  // smallest subnormal.
  EXPECT_EQ(json::read<double>("2.4703282292062327e-324").value(), 0.0);
  EXPECT_EQ(json::read<double>("1e-342").value(), 0.0);
  EXPECT_EQ(json::read<double>("-1e-400").value(), 0.0);
  // With nothing but zero digits the exponent has no effect, however large, and the number is not
  // out of range. The sign must still be kept.
  EXPECT_TRUE(std::signbit(json::read<double>("-0e999999").value()));
  EXPECT_EQ(read_bits_in_document("-0.0"), std::bit_cast<std::uint64_t>(-0.0));
  // Zero digits at any exponent and after any run of zeros, as other programs write them.
  const char* zeros[] = {"0e30",
                         "0e-23",
                         "0.0e-25",
                         "0.0000000000000000000000000e+00",
                         "0e22",
                         "0e23",
                         "0e-22",
                         "0.0e308",
                         "0e-342",
                         "0.00000000000000000000000",
                         "0E+400"};
  for (const char* z : zeros) {
    for (std::string t : {std::string(z), "-" + std::string(z)}) {
      // The first character tells which zero is due. The bits of -0.0 have only the top bit set,
      // those of 0.0 none.
      std::uint64_t zero = std::bit_cast<std::uint64_t>(t[0] == '-' ? -0.0 : 0.0);
      EXPECT_EQ(read_bits(t), zero) << t;
      EXPECT_EQ(read_bits_in_document(t), zero) << t;
    }
  }
  // The last digit matters: the table's 1.7976931348623158e308 still rounds to the largest double,
  // this one is past the limit. The position is the last byte of the number, the 22nd.
  EXPECT_EQ(outcome<double>("1.7976931348623159e308"), "number out of range at line 1 column 22");
  EXPECT_EQ(outcome<double>("1e309"), "number out of range at line 1 column 5");

  // Random digits at every exponent a double has, written with the point and with an exponent.
  auto& rng = grundlage::testing::rng();
  for (int i = 0; i < 30000; ++i) {
    int digits = 1 + static_cast<int>(rng() % 20);
    std::string d = std::to_string(1 + rng() % 9);
    while (static_cast<int>(d.size()) < digits) d += static_cast<char>('0' + rng() % 10);
    // The exponent runs from -340 to 309. The remainder is converted to int before the
    // subtraction, so the result can be negative.
    int e = static_cast<int>(rng() % 650) - 340;
    // One digit, the point, the other digits and the exponent: the digits 125 with -3 become
    // 1.25e-3.
    std::string t = (rng() % 2 ? "-" : "") + d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(e);
    // With a single digit the text would read 7.e5, which is not valid JSON, so the point is taken
    // out to give 7e5.
    if (d.size() == 1) t.erase(t.find('.'), 1);
    // Near both ends of the exponent range some numbers are too large or too small for a double.
    // from_chars reports those as errors, and they are left out for want of a reference.
    if (reference_bits(t) != 0xDEAD) {
      // ASSERT ends the test at the first difference, so one wrong rule does not print thousands
      // of lines.
      ASSERT_EQ(read_bits(t), reference_bits(t)) << t;
      ASSERT_EQ(read_bits_in_document(t), reference_bits(t)) << t;
    }
    // For small negative exponents the same number is written out without one. With the digits 125
    // and e = -3 there are -e - 1 = 2 zeros after the point, which gives 0.00125.
    if (e >= -6 && e < 0) {
      std::string plain =
          (t[0] == '-' ? "-0." : "0.") + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
      ASSERT_EQ(read_bits(plain), reference_bits(plain)) << plain;
      ASSERT_EQ(read_bits_in_document(plain), reference_bits(plain)) << plain;
    }
  }
}

// The numbers of a list as their bits, or the message.
std::string bits_or_message(const std::string& text) {
  // Puts values and errors into one string, so one comparison covers both outcomes. The bits are
  // written as whole numbers, which keeps -0.0 apart from 0.0 and hides no rounding.
  auto r = json::read<std::vector<double>>(text);
  if (!r) return r.error().text;
  std::string s;
  for (double d : *r) s += std::to_string(std::bit_cast<std::uint64_t>(d)) + " ";
  return s;
}

TEST(JsonValues, DecimalsReadTheSameWithRoomAfterThem) {
  // Where the text has room after a number, the usual decimals are read from one wide load: with and
  // without that room every number gives the same double, and every malformed one the same message at the
  // same byte.
  const char* tokens[] = {"0",
                          "-0",
                          "-0.0",
                          "7",
                          "25.439",
                          "-38.259",
                          "0.007",
                          "-19.6",
                          "9.5",
                          "123456789012345",
                          "-12345678901234",
                          "99999999.999999",
                          "1.00000000000001",
                          "-9.8765432109876",
                          "0.00000000000001",
                          "01",
                          "-01.5",
                          "00.5",
                          "1.",
                          "-",
                          "-.5",
                          ".5",
                          "1..2",
                          "1.2.3",
                          "1e5",
                          "1.5E-3",
                          "2-3",
                          "12a",
                          "1.5x",
                          "--1",
                          "1.5\"",
                          "123456789012345678"};
  for (const char* t : tokens)
    for (const char* after : {"]", ",1]", " ]", "}", "\t]"}) {
      // The tokens are numbers and near-numbers, each followed by five different endings. Some
      // endings close the list, others such as "}" are errors, so the byte after the number is
      // tested as well.
      std::string text = std::string("[") + t + after;
      // Blanks after a document are allowed, so the sixteen added here change neither the value
      // nor the message. They change only how many bytes can be loaded after the number.
      EXPECT_EQ(bits_or_message(text + std::string(16, ' ')), bits_or_message(text)) << text;
    }
  // Random short decimals, the point anywhere, against the C library.
  auto& rng = grundlage::testing::rng();
  for (int i = 0; i < 4000; ++i) {
    std::string t = rng() % 2 ? "-" : "";
    // The first digit may be 0 here, so that the single digit 0, and with a minus -0, occurs as
    // well.
    std::string d = std::to_string(rng() % 10);
    int digits = 1 + static_cast<int>(rng() % 15);
    while (static_cast<int>(d.size()) < digits) d += static_cast<char>('0' + rng() % 10);
    // With more digits behind it a leading 0 would be refused as an invalid number, so it is
    // replaced by 1.
    if (d.size() > 1 && d[0] == '0') d[0] = '1';
    // The index can also equal the length. At either end no point is set and the number stays
    // whole: for "123" the index 1 gives 1.23, while 0 and 3 both give 123.
    std::size_t point = rng() % (d.size() + 1);
    t += point == 0 || point == d.size() ? d : d.substr(0, point) + "." + d.substr(point);
    // Comparing bits includes the sign of -0, which a comparison of doubles would let pass.
    EXPECT_EQ(read_bits_in_document(t), reference_bits(t)) << t;
  }
}

TEST(JsonValues, DigitRunsOfEveryLengthReadExactlyInsideADocument) {
  // Fraction digits are taken eight at a time only where eight bytes follow, so the numbers stand inside a
  // document: every length of whole and fraction part, with blanks, a comma or an exponent after it.
  auto& rng = grundlage::testing::rng();
  // Returns n random digits. With lead set the first comes from 1 to 9, otherwise from 0 to 9 like
  // the rest.
  auto digits = [&](int n, bool lead) {
    std::string d;
    for (int i = 0; i < n; ++i) {
      bool first = i == 0 && lead;  // no leading zero
      // For a leading digit the sum starts at '1' and adds 0 to 8; for the others it starts at '0'
      // and adds 0 to 9. The sum is wider than a char, hence the cast.
      d += static_cast<char>((first ? '1' : '0') + rng() % (first ? 9 : 10));
    }
    return d;
  };
  for (int whole = 1; whole <= 21; ++whole) {
    for (int fraction = 0; fraction <= 21; ++fraction) {
      // A whole part of one digit may be 0, as in 0.25; only longer ones need a non-zero start. A
      // fraction may begin with zeros, which is why it is drawn without lead.
      std::string t = digits(whole, whole > 1) + (fraction ? "." + digits(fraction, false) : "");
      // The same digits appear three times with something else behind them each time: a comma, an
      // exponent, and blanks before the closing bracket. The last also has a minus.
      auto v = json::read<std::vector<double>>("[" + t + "," + t + "e1,-" + t + "            ]");
      ASSERT_TRUE(v) << t << ": " << v.error().text;
      EXPECT_EQ((*v)[0], std::strtod(t.c_str(), nullptr)) << t;
      EXPECT_EQ((*v)[1], std::strtod((t + "e1").c_str(), nullptr)) << t;
      EXPECT_EQ((*v)[2], -std::strtod(t.c_str(), nullptr)) << t;
      // Without a fraction the text is an integer and is read once more as u64, where it must be
      // exact and not rounded to a double.
      if (fraction == 0) {
        auto n = json::read<std::vector<std::uint64_t>>("[" + t + ",7          ]");
        // strtoull sets errno on failure but does not clear it on success, so an old value would
        // be mistaken for an overflow.
        errno = 0;
        std::uint64_t expected = std::strtoull(t.c_str(), nullptr, 10);
        // Up to 19 digits fit in 64 bits, 21 digits do not, and with 20 it depends on the digits.
        // The C library decides which outcome is expected.
        if (errno == 0) {
          ASSERT_TRUE(n) << t;
          EXPECT_EQ((*n)[0], expected) << t;
        } else {
          // Past 2^64 - 1 the number is held as a floating point value, which an integer field
          // refuses, so the whole list fails.
          EXPECT_FALSE(n) << t;
        }
      }
    }
  }
  // A byte that is no digit ends the number where it stands, also within eight bytes of digits.
  EXPECT_EQ(outcome<std::vector<double>>("[12\xFF"
                                         "3456789]"),
            "expected `,` or `]` at line 1 column 4");
  // In ASCII "/" stands directly before "0", so a digit test that is one too wide would take it.
  // The 0.5 ends there, and the error is at column 5.
  EXPECT_EQ(outcome<std::vector<double>>("[0.5/123456789]"), "expected `,` or `]` at line 1 column 5");
  // The lone 0 is complete, so the next digit is the error, at column 3, however many digits
  // follow.
  EXPECT_EQ(outcome<std::vector<std::uint64_t>>("[0123456789]"), "invalid number at line 1 column 3");
  // Each column is that of the first byte the grammar does not allow: in [1.e5 it is the "e" at 4,
  // in [1.5E+ the blank at 7. Only the first entry is spelt as a pair; the element type of the
  // list is deduced from it. The blanks leave room for a wide load after each number.
  for (auto [text, message] : {std::pair{"[01.5             ]", "invalid number at line 1 column 3"},
                               {"[-.5              ]", "invalid number at line 1 column 3"},
                               {"[1.e5             ]", "invalid number at line 1 column 4"},
                               {"[1.5E+            ]", "invalid number at line 1 column 7"},
                               {"[-                ]", "invalid number at line 1 column 3"}})
    EXPECT_EQ(outcome<std::vector<double>>(text), message) << text;
}

// Every kind of field a record's reader takes inline, with a point read inline in it (and one in the
// array form, which is read apart).
struct Inline {
  std::uint32_t id{};
  Kind kind{};
  // The test writes the first as an object and the second as an array, so that both forms of Pt
  // occur within one record.
  Pt at, end;
  double width{};
  std::int32_t shift{};
  bool open{};
  std::string label;
  friend bool operator==(const Inline&, const Inline&) = default;
};
constexpr auto json_record(const Inline*) {
  // The order here is that of the compact text in the test below, and also the order in which the
  // message for an unknown key lists the names.
  return json::fields("Inline",
                      json::field("id", &Inline::id),
                      json::field("kind", &Inline::kind),
                      json::field("at", &Inline::at),
                      json::field("end", &Inline::end),
                      json::field("width", &Inline::width),
                      json::field("shift", &Inline::shift),
                      json::field("open", &Inline::open),
                      json::field("label", &Inline::label));
}

TEST(JsonRecordForms, FieldsReadInlineAgreeWithTheGeneralPathAtEveryCut) {
  const std::string compact = R"({"id":7,"kind":"door","at":{"x":-12.345,"y":0.5},"end":[1.5,-2],)"
                              R"("width":0.875,"shift":-40,"open":false,"label":"T\u00fcr \"A\" ä"})";
  // The label mixes an escaped letter, escaped quotes and a letter that stands in the text as
  // UTF-8. The two letters must come out in the same encoding, two bytes each.
  const Inline expected{
      7, Kind::door, {-12.345, 0.5}, {1.5, -2}, 0.875, -40, false, "T\xC3\xBCr \"A\" \xC3\xA4"};
  // Blanks after the brackets, commas and colons, an escaped key and keys out of order take the general
  // path where the compact text takes the inline one.
  std::string spaced;
  // Blanks are added after brackets, commas and colons wherever they occur. That is harmless only
  // because no string in the text contains one of these characters: a raw line break within a
  // string would be refused.
  for (char c : compact) {
    spaced += c;
    if (c == '{' || c == '[' || c == ',' || c == ':') spaced += " \n\t";
  }
  std::string escaped = compact;
  escaped.replace(escaped.find("\"width\""), 7, R"("w\u0069dth")");
  std::string reordered = compact;
  // The 25 bytes cover both members with the comma between them, 13 + 1 + 11. They are put back in
  // exchanged order, so the values stay the same.
  reordered.replace(reordered.find("\"width\":0.875,\"shift\":-40"), 25, "\"shift\":-40,\"width\":0.875");
  for (const std::string& text : {compact, spaced, escaped, reordered}) {
    auto r = json::read<Inline>(text);
    ASSERT_TRUE(r) << r.error().text << " for " << text;
    // All four spellings must give the same record, whichever way the reader takes through them.
    EXPECT_TRUE(*r == expected) << text;
    // Cut anywhere, the text ends where a value, key, bracket or the rest of a string is due.
    for (std::size_t n = 0; n < text.size(); ++n) {
      // Every proper beginning is tried, from the empty text to the one that lacks just the last
      // brace. Some cuts fall inside an escape, a literal, a number or the two bytes of a letter.
      std::string cut = text.substr(0, n);
      std::size_t newline = cut.rfind('\n');
      std::size_t line = 1 + static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
      // The column counts the bytes after the last line break. For a cut of 4 bytes with the break
      // at index 2 it is 4 - 2 - 1 = 1; without a break it is the whole length.
      std::size_t column = newline == std::string::npos ? n : n - newline - 1;
      std::string got = outcome<Inline>(cut);
      // The text is an object, so it is incomplete until its last brace, and no cut may pass as a
      // value or be blamed on some other error. Which end is named, a value, an object, a list or
      // a string, is left open here.
      EXPECT_TRUE(got.starts_with("EOF while parsing")) << got << " for " << cut;
      // The position must be the end of the cut text, not the start of the value or key that was
      // begun.
      EXPECT_TRUE(got.ends_with(" at line " + std::to_string(line) + " column " + std::to_string(column)))
          << got << " for " << cut;
    }
  }
  // A wrong byte in an inline key or literal is refused as before.
  EXPECT_EQ(
      outcome<Inline>(R"({"id":7,"kinD":"door"})"),
      "unknown field `kinD`, expected one of `id`, `kind`, `at`, `end`, `width`, `shift`, `open`, `label` at "
      "line 1 column 14");
  std::string flipped = compact;
  // The replacement has the same length and differs only in its fifth letter, so the text around
  // it stays in place.
  flipped.replace(flipped.find("false"), 5, "falsy");
  // find counts from 0 and columns from 1, so adding 5 gives the column of the fifth letter, the
  // "y" that does not match.
  EXPECT_EQ(outcome<Inline>(flipped),
            "expected ident at line 1 column " + std::to_string(flipped.find("falsy") + 5));
  // An enumeration's name matched in place, or else read as before: escaped, unknown, not a text.
  for (const auto& [kind, message] : std::vector<std::pair<std::string, std::string>>{
           {R"("window")", "ok"},
           {R"("d\u006fo\u0072")", "ok"},
           {R"("doors")",
            "unknown variant `doors`, expected one of `wall`, `door`, `window` at line 1 column 22"},
           {R"("Door")",
            "unknown variant `Door`, expected one of `wall`, `door`, `window` at line 1 column 21"},
           {R"("doo")",
            "unknown variant `doo`, expected one of `wall`, `door`, `window` at line 1 column 20"},
           {R"("door )",
            "unknown variant `door ,`, expected one of `wall`, `door`, `window` at line 1 column 23"},
           {"7", "expected value at line 1 column 16"}}) {
    std::string text = compact;
    // The 6 bytes are the name with its quotes. The value starts at column 16, so "doors" with its
    // quotes ends at column 22 and the bare 7 is refused at 16.
    text.replace(text.find(R"("door")"), 6, kind);
    // For the name without its closing quote, the string runs on to the quote that opens the key
    // after it. The name read is therefore "door ," with the comma in it, and it ends at column
    // 23.
    EXPECT_EQ(outcome<Inline>(text), message) << text;
  }
}

}  // namespace
