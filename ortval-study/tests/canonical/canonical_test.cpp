/*
 * Pins down the canonical JSON text and the fingerprints built on it by comparing
 * `canonical_text`, `write_canonical` and the hash functions with fixed strings and with one
 * another. Small tables fix the layout of numbers and strings, then random rows check the same
 * layout while being read back bit for bit. The sink tests drain one large study through buffers
 * of different sizes and expect identical bytes, whose SHA-256 must be the study's fingerprint. A
 * Python script then writes and hashes the same document independently, so that an error shared by
 * writer and hash would still show.
 */
#include "ortval-study/src/canonical/canonical.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/temp_path.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "Grundlage/tests/support/command_output.hpp"
#include "ortval-study/tests/support/canonical_rows.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::store {
namespace {

using studie::testing::box_study;

// A refusal becomes ordinary text with a prefix, so a comparison that fails prints the reason
// instead of dereferencing an empty result.
std::string text_of(const auto& v) {
  auto t = canonical_text(v);
  return t ? *t : "refused: " + t.error().text;
}

TEST(CanonicalNumbers, ShortestDigitsWithSignedExponents) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The layout switches by decimal exponent: -5 to 15 is written plainly, anything outside with a
  // signed exponent. 1e-5 gives 0.00001 but 1e-6 gives 1e-6; 9999999999999998 still has exponent
  // 15 and stays plain, while 1e16 becomes 1e+16. Whole numbers keep a ".0", and non-finite values
  // become null.
  const std::pair<double, const char*> rows[] = {
      {1, "1.0"},
      {0.1, "0.1"},
      {1e16, "1e+16"},
      {1e-6, "1e-6"},
      {1e-5, "0.00001"},
      {123456.5, "123456.5"},
      {0, "0.0"},
      {1e15, "1000000000000000.0"},
      {1.5e-7, "1.5e-7"},
      {2.5e300, "2.5e+300"},
      {-2, "-2.0"},
      {nan, "null"},
      {inf, "null"},
      {-inf, "null"},
      {9999999999999998.0, "9999999999999998.0"},
      {123456789012345680.0, "1.2345678901234568e+17"},
  };
  for (auto [v, expected] : rows) EXPECT_EQ(text_of(v), expected) << v;
  // 32-bit floats (the library's layer thicknesses) keep their shortest digits in the same layout.
  const std::pair<float, const char*> floats[] = {{300.0f, "300.0"},
                                                  {0.1f, "0.1"},
                                                  {1e13f, "10000000000000.0"},
                                                  {1.5e-6f, "1.5e-6"},
                                                  {-2.5e-6f, "-2.5e-6"},
                                                  {1e-5f, "0.00001"},
                                                  {3e-7f, "3e-7"},
                                                  {1e16f, "1e+16"},
                                                  {1.5e14f, "150000000000000.0"}};
  for (auto [v, expected] : floats) EXPECT_EQ(text_of(v), expected) << v;
  // Both values are written as null, so their fingerprints cannot tell them apart.
  EXPECT_EQ(hash_canonical_json(nan), hash_canonical_json(inf));
}

TEST(CanonicalStrings, EscapeOnlyQuotesBackslashesAndControlBytes) {
  EXPECT_EQ(text_of(std::string("a\n\t\"b\\")), R"("a\n\t\"b\\")");
  EXPECT_EQ(text_of(std::string("\x01\x08\x0c\r\x1f")), R"("\u0001\b\f\r\u001f")");
  // Non-ASCII characters, the slash and byte 0x7f pass through unescaped.
  EXPECT_EQ(text_of(std::string("é € / \x7f")), "\"é € / \x7f\"");
  // An exponent-like run inside a string stays as it is.
  EXPECT_EQ(text_of(std::vector<std::string>{"1e5", "x\"e1"}), R"(["1e5","x\"e1"])");
  // Number shapes inside strings, next to numbers that are laid out anew.
  EXPECT_EQ(text_of(std::tuple<std::string, float, std::string, double, std::string>{
                "x\"0.000001\\", 1.5e-6f, "e-1", 1e20, "10.000001"}),
            R"(["x\"0.000001\\",1.5e-6,"e-1",1e+20,"10.000001"])");
}

// Random doubles, floats and number-like texts: the canonical text reads back to the same values, and every
// number outside strings has the canonical shape.
TEST(CanonicalNumbers, RandomValuesReadBackInTheirShape) {
  auto& rng = grundlage::testing::rng();
  using Row = std::tuple<double, float, std::string>;
  std::vector<Row> rows;
  const char alphabet[] = "e0.-1\"\\5 ";
  // Counts accepted rows, so a rejected draw is repeated with the same remainder modulo 3 and the
  // mix of kinds holds.
  while (rows.size() < 20000) {
    // Raw bit patterns reach subnormals, negative zero and extreme exponents, but seldom the
    // narrow range that is written plainly; the two scaled draws below fill that range.
    double d = std::bit_cast<double>(rng());
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // At most five digits times 10^-20 to 10^19. The cast to int comes before the subtraction
    // because the unsigned remainder would wrap around below zero.
    if (rows.size() % 3 == 0)
      d = static_cast<double>(rng() % 100000) * std::pow(10.0, static_cast<int>(rng() % 40) - 20);
    if (rows.size() % 3 == 1)
      f = static_cast<float>(rng() % 1000) * std::pow(10.0f, static_cast<int>(rng() % 30) - 15);
    // Non-finite values would be written as null and could not be read back to the same bits.
    if (!std::isfinite(d) || !std::isfinite(f)) continue;
    std::string t;
    // Quotes, backslashes and pieces of numbers are mixed to confuse any layout step that loses
    // track of strings. The `- 1` leaves out the terminating zero of the array.
    for (int i = 0; i < 6; ++i) t += alphabet[rng() % (sizeof alphabet - 1)];
    rows.emplace_back(d, f, t);
  }
  std::string text = text_of(rows);
  auto back = grundlage::json::read<std::vector<Row>>(text);
  ASSERT_TRUE(back) << back.error().text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Comparing bits also separates -0.0 from 0.0, which `==` would accept as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<0>((*back)[i])),
              std::bit_cast<std::uint64_t>(std::get<0>(rows[i])));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<1>((*back)[i])),
              std::bit_cast<std::uint32_t>(std::get<1>(rows[i])));
    EXPECT_EQ(std::get<2>((*back)[i]), std::get<2>(rows[i]));
  }
  // Outside strings: an exponent always carries its sign and lies outside -5 to 15; plain numbers have their
  // first digit inside it.
  auto tree = grundlage::json::parse_value(text);
  // The scan below relies on closed strings, so the whole text has to parse as JSON first.
  ASSERT_TRUE(tree);
  std::size_t checked = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string.
      for (++i; text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (text[i] != '-' && !(text[i] >= '0' && text[i] <= '9')) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && std::strchr("0123456789.e+-", text[j])) ++j;
    std::string token = text.substr(i, j - i);
    auto e = token.find('e');
    double v = std::strtod(token.c_str(), nullptr);
    // Zero has no logarithm and is treated as exponent 0, which belongs to the plain range.
    int exponent = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(v))));
    if (e != std::string::npos) {
      ASSERT_TRUE(token[e + 1] == '+' || token[e + 1] == '-') << token;
      int written = std::stoi(token.substr(e + 1));
      EXPECT_TRUE(written < -5 || written > 15) << token;
    } else {
      ASSERT_NE(token.find('.'), std::string::npos) << token;
      EXPECT_TRUE(exponent >= -6 && exponent <= 16) << token;  // log10 may be off by one at a power of ten
    }
    ++checked;
    i = j;
  }
  // Two numbers per row, 40000 in all: a digit run taken from a string, or a number missed by the
  // scan, would change the count.
  EXPECT_EQ(checked, 2 * rows.size());
}

TEST(Fingerprints, EmptyListMapsAndTuples) {
  EXPECT_EQ(hash_canonical_json(std::vector<int>{}), grundlage::hashing::sha256_hex("[]"));
  // The initialisers differ in order, but the map sorts its keys, so text and fingerprint agree.
  std::map<std::string, int> a{{"b", 1}, {"a", 2}}, b{{"a", 2}, {"b", 1}};
  EXPECT_EQ(text_of(a), R"({"a":2,"b":1})");
  EXPECT_EQ(hash_canonical_json(a), hash_canonical_json(b));
  std::string t = "x";
  double n = 1e16;
  // A tuple of values hashes like the JSON array of its members.
  EXPECT_EQ(hash_canonical_tuple(t, n, a), grundlage::hashing::sha256_hex(R"(["x",1e+16,{"a":2,"b":1}])"));
  std::optional<double> none, zero = 0.0;
  // An absent value and a stored zero must keep different fingerprints.
  EXPECT_NE(hash_canonical_json(none), hash_canonical_json(zero));
}

// A study large enough to be drained many times: every sink gives the same bytes, and the fingerprint is
// the SHA-256 of those bytes.
TEST(Sinks, SameBytesInEveryBufferSize) {
  records::Study s = box_study();
  for (int i = 0; i < 3000; ++i) {
    records::Hour h;
    h.time_utc = {1607130000 + 3600LL * i, 0};
    // Steps of 1e-17 vanish in 8.5 up to i = 88; from 89 on the sum moves to neighbouring doubles,
    // giving numbers with long digit tails.
    h.temperature_c = 8.5 + i * 1e-17;
    h.rh_pct = 95;
    // Alternates absent values with 1e20, a number that needs the signed exponent form, so both
    // recur across buffer boundaries.
    h.ghi_wm2 = i % 2 ? std::optional<double>(1e20) : std::nullopt;
    s.project.weather.hours.push_back(h);
  }
  std::string whole;
  {
    // This direct write only supplies a length against which the number of drains is measured.
    grundlage::json::Writer w(whole, false);
    w.allow_non_finite = true;
    grundlage::json::write_value(w, s);
  }
  std::map<std::size_t, std::string> texts;
  for (std::size_t capacity : {fingerprint_buffer, project_file_buffer, report_buffer}) {
    std::size_t drains = 0, largest = 0;
    std::string& out = texts[capacity];
    auto ok = write_canonical(s, capacity, [&](std::string_view b) -> grundlage::Result<void> {
      ++drains;
      largest = std::max(largest, b.size());
      // The bytes are copied during the call, so nothing depends on the view afterwards.
      out.append(b);
      return {};
    });
    ASSERT_TRUE(ok);
    // Proves that the text left in pieces: a writer that collected everything and drained once
    // would fail here.
    EXPECT_GT(drains, whole.size() / (capacity + 1024)) << capacity;
    // A drain may exceed the capacity, but by less than 1024 bytes.
    EXPECT_LT(largest, capacity + 1024) << capacity;
  }
  EXPECT_EQ(texts[fingerprint_buffer], texts[project_file_buffer]);
  EXPECT_EQ(texts[fingerprint_buffer], texts[report_buffer]);
  EXPECT_NE(texts[report_buffer].find("\"ghi_wm2\":1e+20"), std::string::npos);
  EXPECT_EQ(hash_canonical_json(s), grundlage::hashing::sha256_hex(texts[report_buffer]));
  // Read back and written again: the same bytes.
  auto back = grundlage::json::read<records::Study>(texts[report_buffer]);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(text_of(*back), texts[report_buffer]);
}

TEST(Sinks, DrainFailureEndsTheWrite) {
  // The sink's own error must come back unchanged and not be replaced by a general one.
  auto ok = write_canonical(box_study(), report_buffer, [](std::string_view) -> grundlage::Result<void> {
    return grundlage::fail("Datenträger voll");
  });
  ASSERT_FALSE(ok);
  EXPECT_EQ(ok.error().text, "Datenträger voll");
}

TEST(Sinks, InvalidPathRefusesTheWriteButNotTheFingerprint) {
  records::Study s = box_study();
  s.link.emplace();
  s.link->path.text = "/plan/\xff.oplan";
  s.link->base = s.project;
  auto t = canonical_text(s);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().text, "path contains invalid UTF-8 characters");
  records::Study other = s;
  other.link->path.text = "/plan/\xfe.oplan";
  // The text is refused, yet the fingerprint still distinguishes 0xff from 0xfe, so invalid bytes
  // are not folded into one replacement.
  EXPECT_NE(hash_canonical_json(s), hash_canonical_json(other));
}

// Python writes the canonical text of the same document from the core's pretty form on its own rules and
// hashes it with hashlib.
TEST(Fingerprints, AgreeWithAnIndependentWriter) {
  records::Study s = box_study();
  // Coordinates picked for their number shapes, not as places: one small and one large exponent,
  // the latter with 17 digits.
  s.project.site.lat = 1e-7;
  s.project.site.lon = 123456789012345678.0;
  s.project.name = "Haus \"Süd\"\t\x01/€";
  records::Hour h;
  h.time_utc = {1607130000, 500000000};
  // Negative zero and, below, the smallest plain exponent are cases where two writers easily
  // differ.
  h.temperature_c = -0.0;
  h.wdr_mm = 0.00001;
  s.project.weather.hours.push_back(h);
  auto pretty = grundlage::json::write_pretty(s);
  ASSERT_TRUE(pretty) << pretty.error().text;
  std::string path = studie::testing::temp_path("canonical_oracle.json");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(path, std::ios::binary) << *pretty;
  std::string out = grundlage::testing::command_output(
      "/usr/bin/python3 " ORTVAL_SOURCE_DIR "/ortval-study/tests/data/canonical_oracle.py " + path);
  // The output is 64 hex digits, one separator and the text; the length check keeps `substr(65)`
  // in range and the text non-empty.
  ASSERT_GT(out.size(), 65u);
  EXPECT_EQ(out.substr(0, 64), hash_canonical_json(s));
  EXPECT_EQ(out.substr(65), text_of(s));
}

}  // namespace
}  // namespace studie::store
