// Writing: number forms, text escapes, the pretty layout, omissions, refusals, round trips, the value tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "Grundlage/tests/json/fixtures.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace {
// An element whose writing ends with the text taken away, as a streaming sink drains between elements.
struct Drained {};
// Null outside the draining test. Drained's write follows this pointer without a check, so it must
// be set before the first Drained is written.
std::string* drained_into = nullptr;
}  // namespace

// A specialisation of grundlage::json::codec cannot be declared inside the unnamed namespace, so
// that namespace is closed above and opened again below.
template <>
struct grundlage::json::codec<Drained> {
  static bool read(Reader& r, Drained&) { return r.fail(r.p, "written only"); }
  static bool write(Writer& w, const Drained&) {
    // Eight characters go out, then the writer is handed the start of the string as its position.
    // After an element the position thus lies before the place where the element began, and a
    // length taken as end minus start would be negative, or huge once unsigned.
    w.put(std::string_view("12345678"));
    w.advance(drained_into->data());
    return true;
  }
};

namespace {
using namespace jt;

// The formatter returns the number of characters it wrote, and the string is cut to exactly that
// length, so no terminator is needed in the buffer.
std::string f64(double v) {
  char buf[json::float_size];
  return std::string(buf, json::format_f64(buf, v));
}
std::string f32(float v) {
  char buf[json::float_size];
  return std::string(buf, json::format_f32(buf, v));
}

// The rows sit in pairs around the borders of the plain form: 1e15 is still written out while 1e16
// takes an exponent, and 0.00001 is plain while 0.000001 becomes 1e-6. A plain whole number keeps
// ".0", an exponent form with a single digit has no point, and minus zero keeps its sign.
TEST(JsonNumbers, DoubleForms) {
  struct {
    double v;
    const char* text;
  } const rows[] = {
      {3.0, "3.0"},
      {1200.0, "1200.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {12.34, "12.34"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e15, "1000000000000000.0"},
      {1234567890123456.0, "1234567890123456.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.2345678901234568e16, "1.2345678901234568e16"},
      {1e300, "1e300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {0.001234, "0.001234"},
      {0.00001, "0.00001"},
      {0.0001234, "0.0001234"},
      {0.000001, "1e-6"},
      {0.0000015, "1.5e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {-1e-7, "-1e-7"},
      {123.456e10, "1234560000000.0"},
      {0.1 + 0.2, "0.30000000000000004"},
  };
  // The left side is a std::string, so the characters are compared and not two pointers.
  for (const auto& r : rows) EXPECT_EQ(f64(r.v), r.text) << r.text;
}

// A float is plain over another range than a double: 1e12f is written out and 1e13f is not,
// 0.000001f is plain and 0.0000001f is not. The digits must be the shortest for a float. Widened
// to double first, 0.1f would come out as 0.10000000149011612.
TEST(JsonNumbers, FloatFormsUseTheirOwnDigitsAndBorders) {
  struct {
    float v;
    const char* text;
  } const rows[] = {
      {0.1f, "0.1"},
      {3.0f, "3.0"},
      {-0.0f, "-0.0"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {0.000001f, "0.000001"},
      {0.0000001f, "1e-7"},
      {0.00001f, "0.00001"},
      {3.4028235e38f, "3.4028235e38"},
      {1.1f, "1.1"},
  };
  for (const auto& r : rows) EXPECT_EQ(f32(r.v), r.text) << r.text;
}

// The layout rules applied to the standard library's shortest digits, as an independent reference.
std::string reference(double v, int plain_min, int plain_max, bool single) {
  char sci[64];
  // The shortest digits depend on the type, so a float needs its own overload. Callers pass a
  // float widened to double, which is exact, so the cast back gives the same float. to_chars
  // writes no terminator, hence the end pointer.
  char* e = single ? std::to_chars(sci, sci + 64, static_cast<float>(v), std::chars_format::scientific).ptr
                   : std::to_chars(sci, sci + 64, v, std::chars_format::scientific).ptr;
  std::string s(sci, e);
  std::string sign;
  // The sign is set aside so that the positions below count digits only.
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  std::size_t epos = s.find('e');
  std::string digits = s.substr(0, epos);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  int n = static_cast<int>(digits.size());
  // p is the number of digits before the decimal point, one more than the exponent. For 12.34 the
  // text is "1.234e+01", which gives digits "1234", n = 4 and p = 2.
  int p = std::stoi(s.substr(epos + 1)) + 1;
  if (digits == "0") return sign + "0.0";
  // Whole numbers: 1200 has digits "12" and p = 4, so two zeros are added, giving "1200.0".
  if (p - n >= 0 && p <= plain_max) return sign + digits + std::string(p - n, '0') + ".0";
  // Here the point falls inside the digits, since the line above has taken the cases with p >= n:
  // "1234" with p = 2 becomes "12.34".
  if (p > 0 && p <= plain_max) return sign + digits.substr(0, p) + "." + digits.substr(p);
  // Below one, -p zeros follow the point: 0.001234 has p = -2 and becomes "0." + "00" + "1234".
  if (p <= 0 && p >= plain_min) return sign + "0." + std::string(-p, '0') + digits;
  // Everything else takes an exponent, without a plus sign or leading zeros: 1.5e-7 has digits
  // "15" and p = -6, which gives "1.5e-7".
  return sign + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "e" + std::to_string(p - 1);
}

// Four sources of numbers take turns, because random bits alone would seldom hit short decimals or
// the borders between the plain and the exponent form.
TEST(JsonNumbers, FormsMatchTheShortestDigitsOfTheStandardLibrary) {
  auto& rng = grundlage::testing::rng();
  for (int i = 0; i < 300000; ++i) {
    double d;
    switch (i % 4) {
      case 0:
        // Thousandths from -1000000.0 to 1000000.0. The remainder is made signed before the
        // subtraction, which would otherwise wrap for the lower half.
        d = static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) / 1000.0;
        break;
      case 1:
        // Up to five digits times a power of ten from -25 to 14, so the values fall on both sides
        // of both plain borders.
        d = static_cast<double>(rng() % 100000) * std::pow(10.0, static_cast<int>(rng() % 40) - 25);
        break;
      case 2:
        // Any bit pattern, including subnormal numbers and extreme exponents, but also infinities
        // and NaN, which are skipped below.
        d = std::bit_cast<double>(rng());
        break;
      default:
        // Sevenths mostly have no short decimal form, so they exercise long digit strings.
        d = static_cast<double>(rng() % 1000000007) / 7.0;
        break;
    }
    // The reference cannot handle these: their text has no exponent, and std::stoi would throw on
    // it.
    if (!std::isfinite(d)) continue;
    // The bounds are values of p, the digits before the point: 1e15 has p = 16 and stays plain,
    // 0.00001 has p = -4 and does too. On a mismatch the hexadecimal form shows the exact value.
    ASSERT_EQ(f64(d), reference(d, -4, 16, false)) << std::hexfloat << d;
    float f = static_cast<float>(d);
    // A finite double can lie beyond the range of float and become infinite when narrowed, so the
    // check is made again.
    if (std::isfinite(f)) {
      ASSERT_EQ(f32(f), reference(f, -5, 13, true)) << std::hexfloat << f;
    }
  }
}

// Whole millimetres take a path of their own: the values at its edges (powers of two, whose lower neighbour
// is nearer, 2^-10 and 2^40) and the doubles next to whole millimetres, which must not be written as such.
TEST(JsonNumbers, MillimetresAndTheirNeighboursMatchTheStandardLibrary) {
  std::vector<double> values;
  // ldexp gives the powers exactly, from 2^-14 to 2^44, so several lie beyond each edge.
  for (int p = -14; p <= 44; ++p) values.push_back(std::ldexp(1.0, p));
  // Some of these sit a thousandth to either side of an edge: 2^40 is 1099511627776, and the list
  // has that number minus and plus 0.001.
  for (double v : {0.001,
                   0.0009765625,
                   0.5,
                   1.0,
                   2.8,
                   19.147,
                   999.999,
                   1000.001,
                   1099511627775.999,
                   1099511627776.001,
                   999999999999.999,
                   4503599627370.497})
    values.push_back(v);
  auto& rng = grundlage::testing::rng();
  // The bound grows from 2^10 to 2^49 thousandths, with 500 draws for each of the 40 sizes. A
  // single large bound would hardly ever give a small number.
  for (int i = 0; i < 20000; ++i)
    values.push_back(static_cast<double>(rng() % (std::uint64_t{1} << (10 + i % 40))) / 1000.0);
  // Six checks per value: the value and its next double on either side, each with both signs. Zero
  // may be among the draws, so minus zero can be checked here too.
  for (double v : values)
    for (double d : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
      for (double x : {d, -d}) ASSERT_EQ(f64(x), reference(x, -4, 16, false)) << std::hexfloat << x;
}

TEST(JsonNumbers, RandomValuesReadBackBitForBit) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> plain(-1e6, 1e6);
  for (int i = 0; i < 200000; ++i) {
    // Odd rounds take any bit pattern, even rounds an ordinary number within a million of zero.
    double d = i % 2 ? std::bit_cast<double>(rng()) : plain(rng);
    if (!std::isfinite(d)) continue;
    auto back = json::read<double>(f64(d));
    ASSERT_TRUE(back) << f64(d);
    // Bits are compared and not values, because -0.0 == 0.0 holds and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(d)) << f64(d);
    float f =
        i % 2 ? std::bit_cast<float>(static_cast<std::uint32_t>(rng())) : static_cast<float>(plain(rng));
    if (!std::isfinite(f)) continue;
    // The text is read as a float because its digits are only enough to tell floats apart. Read as
    // a double, "0.1" would give another number than the widened 0.1f.
    auto fb = json::read<float>(f32(f));
    ASSERT_TRUE(fb) << f32(f);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*fb), std::bit_cast<std::uint32_t>(f)) << f32(f);
  }
}

TEST(JsonText, EscapesOnlyQuotesBackslashesAndControls) {
  EXPECT_EQ(json::write(std::string("a\"b\\c\n\r\t\b\f\x1f\x01/\xC3\xA4\x7f")).value(),
            "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u001f\\u0001/\xC3\xA4\x7f\"");
  std::string long_text(1000, 'x');
  long_text[500] = '\n';
  auto written = json::write(long_text).value();
  // 999 plain characters, two for the escaped line break and two quotes make 1003. The break sits
  // in the middle, so long plain runs lie both before and after it.
  EXPECT_EQ(written.size(), 1003u);
  EXPECT_EQ(json::read<std::string>(written).value(), long_text);
}

struct Layout {
  std::vector<int> empty_list;
  std::map<std::string, int> empty_map;
  std::vector<Pt> points;
  std::optional<int> none;
  Pair pair;
  KeyMap keys;
  Kind kind{};
  Evidence evidence;
};
// The pointer parameter is never read, its type alone picks the overload. The order of the fields
// here is the order in which the keys are written.
constexpr auto json_record(const Layout*) {
  return json::fields("Layout",
                      json::field("empty_list", &Layout::empty_list),
                      json::field("empty_map", &Layout::empty_map),
                      json::field("points", &Layout::points),
                      json::field("none", &Layout::none),
                      json::field("pair", &Layout::pair),
                      json::field("keys", &Layout::keys),
                      json::field("kind", &Layout::kind),
                      json::field("evidence", &Layout::evidence));
}

TEST(JsonLayout, PrettyAndCompact) {
  // The number keys are given as 12, then 3, and are expected as 3, then 12: the map's numeric
  // order, not that of the key texts, where "12" would come first.
  Layout l{
      {}, {}, {{1, 2}}, std::nullopt, {0.5, "x"}, {{12, "b"}, {3, "a"}}, Kind::door, Distance{"tape", 1, 2}};
  // Empty containers close on the same line, a pair is broken up like a list, an empty optional
  // without an omission rule is written as null, and no line break follows the last brace.
  EXPECT_EQ(json::write_pretty(l).value(),
            "{\n"
            "  \"empty_list\": [],\n"
            "  \"empty_map\": {},\n"
            "  \"points\": [\n"
            "    {\n"
            "      \"x\": 1.0,\n"
            "      \"y\": 2.0\n"
            "    }\n"
            "  ],\n"
            "  \"none\": null,\n"
            "  \"pair\": [\n"
            "    0.5,\n"
            "    \"x\"\n"
            "  ],\n"
            "  \"keys\": {\n"
            "    \"3\": \"a\",\n"
            "    \"12\": \"b\"\n"
            "  },\n"
            "  \"kind\": \"door\",\n"
            "  \"evidence\": {\n"
            "    \"distance\": {\n"
            "      \"how\": \"tape\",\n"
            "      \"um\": 1.0,\n"
            "      \"sigma\": 2.0\n"
            "    }\n"
            "  }\n"
            "}");
  EXPECT_EQ(
      json::write(l).value(),
      R"({"empty_list":[],"empty_map":{},"points":[{"x":1.0,"y":2.0}],"none":null,"pair":[0.5,"x"],)"
      R"("keys":{"3":"a","12":"b"},"kind":"door","evidence":{"distance":{"how":"tape","um":1.0,"sigma":2.0}}})");
  EXPECT_EQ(json::write_pretty(std::vector<int>{}).value(), "[]");
  // The outer list holds one empty list, so the outer one breaks its lines while the inner one
  // stays closed.
  EXPECT_EQ(json::write_pretty(std::vector<std::vector<int>>{{}}).value(), "[\n  []\n]");
}

// An alternative without data is a bare name, one with a single value an object keyed by its name,
// one with several values puts them in an array. Op instead puts its name under "op" ahead of its
// own fields, and Place writes the bare value with no name at all.
TEST(JsonLayout, EnumerationForms) {
  EXPECT_EQ(json::write(Evidence{Confirm{}}).value(), R"("confirm")");
  EXPECT_EQ(json::write(Evidence{std::string("why")}).value(), R"({"agent":"why"})");
  EXPECT_EQ(json::write(Evidence{Detail{1, "b"}}).value(), R"({"detail":[1.0,"b"]})");
  EXPECT_EQ(json::write(Op{Move{7, 1, 2}}).value(), R"({"op":"move","id":7,"dx":1.0,"dy":2.0})");
  EXPECT_EQ(json::write(Op{Clear{}}).value(), R"({"op":"clear"})");
  EXPECT_EQ(json::write_pretty(Op{Clear{}}).value(), "{\n  \"op\": \"clear\"\n}");
  EXPECT_EQ(json::write(Place{Pt{1, 2}}).value(), R"({"x":1.0,"y":2.0})");
  EXPECT_EQ(json::write(Place{std::string("home")}).value(), R"("home")");
  EXPECT_EQ(json::write(Unit::metre).value(), R"("Metre")");
}

// A default-constructed value meets the omission rule of every field, so it is written as an empty
// object.
struct Sparse {
  std::vector<int> list;
  std::string text;
  bool flag{};
  double zero{};
  std::optional<int> maybe;
  double ratio{0.5};
  int odd{};
  Shade shade;
};
// An omission rule and the value used for a missing key have to agree, or a value changes on its
// way through the text. `odd` is left out when even and a missing key reads as 0, so of the even
// numbers 0 alone comes back unchanged.
constexpr auto json_record(const Sparse*) {
  return json::fields(
      "Sparse",
      json::field("list", &Sparse::list, json::empty_default, json::omit_if_empty),
      json::field("text", &Sparse::text, json::empty_default, json::omit_if_empty),
      json::field("flag", &Sparse::flag, json::empty_default, json::omit_if_empty),
      json::field("zero", &Sparse::zero, json::empty_default, json::omit_if_empty),
      json::field("maybe", &Sparse::maybe, json::omit_if_none),
      json::field("ratio", &Sparse::ratio, json::default_to(0.5), json::omit_if_default),
      json::field("odd", &Sparse::odd, json::empty_default, json::omit_if([](int v) { return v % 2 == 0; })),
      json::field("shade", &Sparse::shade, json::empty_default, json::omit_if_default));
}

TEST(JsonOmissions, KeysLeftOutReadBackToTheSameValue) {
  EXPECT_EQ(json::write(Sparse{}).value(), "{}");
  EXPECT_EQ(json::write_pretty(Sparse{}).value(), "{}");
  // Values close to the omitted ones: -0.0 compares equal to 0.0 but must be written to keep its
  // sign, and an optional holding 0 is not an empty optional. The shade differs from its default
  // in the opacity alone, yet is written whole.
  Sparse s{{1}, "t", true, -0.0, 0, 0.25, 3, Shade{0.5, "grey", 4}};
  std::string text = json::write(s).value();
  EXPECT_EQ(text,
            R"({"list":[1],"text":"t","flag":true,"zero":-0.0,"maybe":0,"ratio":0.25,"odd":3,)"
            R"("shade":{"opacity":0.5,"colour":"grey","layer":4}})");
  EXPECT_TRUE(json::equal(json::read<Sparse>(text).value(), s));
  EXPECT_TRUE(json::equal(json::read<Sparse>("{}").value(), Sparse{}));
}

TEST(JsonRefusal, NonFiniteFloatsAreNotWritten) {
  Cut c{std::nan(""), 1, "x"};
  auto w = json::write(c);
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().text, "Der Wert von `at` ist keine endliche Zahl und kann nicht gespeichert werden.");
  // The caller's buffer stays as it was, even when the refusal comes late.
  std::string buffer = "keep";
  // The fault is in the last of a thousand points, so 999 good ones come before the refusal.
  std::vector<Pt> points(1000, Pt{1, 2});
  points.back().y = INFINITY;
  auto r = json::write_into(buffer, points, true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Der Wert von `y` ist keine endliche Zahl und kann nicht gespeichert werden.");
  EXPECT_EQ(buffer, "keep");
  // An optional float holding NaN would read back as none: refused as well.
  EXPECT_FALSE(json::write(Root{std::nan("")}));
  // A list element has no field name, so the message names none.
  EXPECT_EQ(json::write(std::vector<float>{-INFINITY}).error().text,
            "Der Wert ist keine endliche Zahl und kann nicht gespeichert werden.");
  // After a nested record the refusal belongs to the holder again, not to the record's last field.
  EXPECT_EQ(json::write(std::tuple<Pt, double>{Pt{1, 2}, NAN}).error().text,
            "Der Wert ist keine endliche Zahl und kann nicht gespeichert werden.");
  // What the refusal prevents: a null in a plain float field does not read back.
  EXPECT_EQ(outcome<Cut>(R"({"at":null,"count":1,"label":"x"})"),
            "invalid type: null, expected f64 at line 1 column 10");
  // Debug text is not read back, so it shows NaN where writing refuses.
  EXPECT_EQ(json::debug_text(c), R"(Cut { at: NaN, count: 1, label: "x" })");
  // An empty shared record would not read back either.
  Everything e;
  // A default-constructed Everything has no shared record. The refusal names the field, as it does
  // for a number that is not finite.
  EXPECT_EQ(json::write(e).error().text, "Der Wert von `shared` fehlt und kann nicht gespeichert werden.");
}

struct Axis {
  Pt a, b;
};
constexpr auto json_record(const Axis*) {
  return json::fields("Axis", json::field("a", &Axis::a), json::field("b", &Axis::b));
}
enum class Why { too_short, two_views };
// The declared names use lower case and underscores. Debug text is expected to turn "too_short"
// into TooShort, while "Metre" stays as it is.
constexpr auto json_enumeration(const Why*) {
  return json::names<Why>("Why", {{Why::too_short, "too_short"}, {Why::two_views, "two_views"}});
}

TEST(JsonDebugText, DeclaredFormsInDeclarationOrder) {
  // The rows own their text as std::string, since debug_text is run while the table is being built
  // and its result would not outlive the row's initialiser.
  const struct {
    std::string text;
    const char* expected;
  } rows[] = {
      {json::debug_text(Axis{{0, 1}, {2, 3}}), "Axis { a: Pt { x: 0.0, y: 1.0 }, b: Pt { x: 2.0, y: 3.0 } }"},
      {json::debug_text(Nothing{}), "Nothing"},
      // Omission rules do not apply: every field is shown.
      {json::debug_text(Sparse{}),
       R"(Sparse { list: [], text: "", flag: false, zero: 0.0, maybe: None, ratio: 0.5, odd: 0, )"
       R"(shade: Shade { opacity: 0.75, colour: "grey", layer: Some(4) } })"},
      {json::debug_text(std::string("a\"b\n\x01\xC3\xA4")), "\"a\\\"b\\n\\u0001\xC3\xA4\""},
      {json::debug_text(std::vector<double>{3, 0.1, 1e16, -0.0, NAN, INFINITY, -INFINITY}),
       "[3.0, 0.1, 1e16, -0.0, NaN, inf, -inf]"},
      {json::debug_text(Counts{18446744073709551615u, -128, 0, -1, 0.1f}),
       "Counts { rises: 18446744073709551615, tilt: -128, big: 0, small: -1, f: 0.1 }"},
      {json::debug_text(KeyMap{{12, "x"}, {3, "y"}}), R"({3: "y", 12: "x"})"},
      {json::debug_text(std::map<std::string, std::optional<bool>>{{"k", true}, {"n", std::nullopt}}),
       R"({"k": Some(true), "n": None})"},
      {json::debug_text(Pair{2.5, "p"}), R"((2.5, "p"))"},
      {json::debug_text(std::vector<Kind>{Kind::wall, Kind::window}), "[Wall, Window]"},
      {json::debug_text(std::vector<Why>{Why::too_short, Why::two_views}), "[TooShort, TwoViews]"},
      {json::debug_text(Unit::metre), "Metre"},
      {json::debug_text(
           std::vector<Evidence>{Distance{"tape", 1, 0.5}, Confirm{}, std::string("why"), Detail{1.5, "b"}}),
       R"([Distance { how: "tape", um: 1.0, sigma: 0.5 }, Confirm, Agent("why"), Detail(1.5, "b")])"},
      {json::debug_text(std::vector<Op>{Add{Kind::door}, Clear{}}), "[Add { item: Door }, Clear]"},
      {json::debug_text(std::vector<Place>{Pt{1, 2}, std::string("home")}),
       R"([Pt { x: 1.0, y: 2.0 }, "home"])"},
      {json::debug_text(std::vector<std::shared_ptr<const Pt>>{std::make_shared<const Pt>(), nullptr}),
       "[Pt { x: 0.0, y: 0.0 }, None]"},
      {json::debug_text(json::parse_value(R"({"b":[1,2.5],"a":null})").value()), R"({"a":null,"b":[1,2.5]})"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.text, r.expected);
}

// Every field is set away from its empty state, the integers mostly to the ends of their ranges,
// so that a field lost or narrowed on the way shows up. Each call makes its own shared record.
Everything sample() {
  Everything e;
  e.flag = true;
  e.u8 = 255;
  e.u16 = 65535;
  e.u32 = 4294967295u;
  e.u64 = 18446744073709551615ull;
  e.i8 = -128;
  e.i16 = -32768;
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int literal.
  e.i32 = -2147483647 - 1;
  e.i64 = std::numeric_limits<std::int64_t>::min();
  e.size = 12;
  e.f32 = 0.1f;
  e.f64 = -1.5e-7;
  e.text = "Grundriss \"EG\"\n\xC3\xA4";
  e.points = {{1, 2}, {3.25, -4}};
  // Out of order on purpose, with a capital and a non-ASCII key, so that the order by bytes can be
  // told from others: B, a, b, ä.
  e.by_name = {{"b", 2}, {"a", 1}, {"\xC3\xA4", 3}, {"B", 4}};
  e.by_number = {{12, "x"}, {3, "y"}};
  e.maybe = "m";
  e.triple = {1, 2, 3};
  e.pair = {2.5, "p"};
  e.shared = std::make_shared<const Pt>(Pt{5, 6});
  e.kind = Kind::window;
  e.evidence = Distance{"tape", 1, 0.5};
  e.op = Add{Kind::door};
  e.place = std::string("home");
  return e;
}

TEST(JsonRoundTrip, EveryKindReadsBackEqual) {
  Everything e = sample();
  e.f32 = 0.375f;  // the tree widens f32; this one has the same digits either way
  for (bool pretty : {false, true}) {
    std::string text = pretty ? json::write_pretty(e).value() : json::write(e).value();
    auto back = json::read<Everything>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_TRUE(json::equal(*back, e)) << text;
    // An independent parser sees the same structure in both forms.
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(json::write(json::to_value(e))));
  }
  // A second sample has a shared record at another address. Its f32 must follow the change made to
  // e above, or the two would differ there.
  Everything other = sample();
  other.f32 = e.f32;
  other.shared = std::make_shared<const Pt>(Pt{5, 6});
  EXPECT_TRUE(json::equal(other, e));  // shared records compare by value
  // A single number deep inside a list must be enough to make the two unequal.
  other.points[1].y = 0;
  EXPECT_FALSE(json::equal(other, e));
}

TEST(JsonValueTree, OrderedByKeyWidenedAndNullForNonFinite) {
  Everything e = sample();
  json::Value v = json::to_value(e);
  // The reference points into v, which therefore has to outlive it.
  const json::Object& o = *v.get<json::Object>();
  std::string previous;
  for (const auto& [key, member] : o) {
    // Strictly less, so a repeated key would fail as well as a misplaced one.
    EXPECT_LT(previous, key);
    previous = key;
  }
  EXPECT_EQ(*o.at("f32").get<double>(), 0.10000000149011612);
  EXPECT_EQ(json::write(o.at("by_name")), R"({"B":4.0,"a":1.0,"b":2.0,"ä":3.0})");
  // In the tree the keys are texts, so "12" comes before "3", unlike in the direct writing of the
  // same map.
  EXPECT_EQ(json::write(o.at("by_number")), R"({"12":"x","3":"y"})");
  // For the same reason the "op" name, written first in the direct form, lands behind "item" here.
  EXPECT_EQ(json::write(o.at("op")), R"({"item":"door","op":"add"})");
  EXPECT_EQ(json::write(o.at("i64")), "-9223372036854775808");
  // Both 64-bit extremes must stay exact. A double could not hold this one.
  EXPECT_EQ(json::write(o.at("u64")), "18446744073709551615");
  e.f64 = std::nan("");
  // The tree takes NaN as null, whereas writing the same record directly is refused.
  EXPECT_TRUE(json::to_value(e).get<json::Object>()->at("f64").is_null());
  // Omissions apply as in the written form.
  EXPECT_EQ(json::write(json::to_value(Sparse{})), "{}");
  // The tree's bytes are those of a parsed text with the same members.
  auto parsed = json::parse_value(R"({"z":[1,-2,0.5,true,null,"s"],"a":{}})").value();
  // The members come out sorted although "z" was given first, and parsed whole numbers get no
  // ".0".
  EXPECT_EQ(json::write(parsed), R"({"a":{},"z":[1,-2,0.5,true,null,"s"]})");
  EXPECT_EQ(
      json::write_pretty(parsed),
      "{\n  \"a\": {},\n  \"z\": [\n    1,\n    -2,\n    0.5,\n    true,\n    null,\n    \"s\"\n  ]\n}");
  EXPECT_EQ(json::to_value(std::int64_t{5}), json::parse_value("5").value());
}

// The room expected for a list is taken from its first element; a sink that drained meanwhile must not turn
// that into a request for all memory.
TEST(JsonLayout, ListsAndMapsWrittenIntoADrainingSink) {
  std::string out;
  // Must happen before the first element is written.
  drained_into = &out;
  json::Writer w(out, false);
  EXPECT_NO_THROW(EXPECT_TRUE(json::write_value(w, std::vector<Drained>(4))));
  EXPECT_NO_THROW(
      EXPECT_TRUE(json::write_value(w, std::map<std::string, Drained>{{"a", {}}, {"b", {}}, {"c", {}}})));
  w.finish();
  // Capacity and not size is checked, because room asked for and never used would show only there.
  // The bound is 1048576 bytes.
  EXPECT_LT(out.capacity(), std::size_t{1} << 20);
  // The string dies with this test, so the pointer must not keep its address. The checks above are
  // EXPECT forms, which do not leave the function on failure, so this line is still reached.
  drained_into = nullptr;
}

}  // namespace
