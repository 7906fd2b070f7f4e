/*
 * Checks the canonical JSON text and the SHA-256 fingerprints taken from it. Small values pin the
 * form of numbers, strings, maps and tuples; whole studies then go through the buffered writer, a
 * failing sink and a separate Python writer. Text and hash have to agree byte for byte, because a
 * change of one digit or escape would alter the fingerprint of unchanged data. They part in one
 * case: a path with invalid UTF-8 has a fingerprint but no text.
 */
#include "ortval-study/src/store/canonical.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "Grundlage/tests/support/command_output.hpp"
#include "ortval-study/tests/support/canonical_rows.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::store {
namespace {

using studie::testing::box_study;

// A refusal comes back as text, so a failed comparison prints its reason and no error result is
// dereferenced.
std::string text_of(const auto& v) {
  auto t = canonical_text(v);
  return t ? *t : "refused: " + t.error().text;
}

TEST(CanonicalNumbers, ShortestDigitsWithSignedExponents) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The form changes at two limits. 1e16 gets an exponent, while 9999999999999998.0, the next
  // double below it, is written out; 0.00001 is written out, while 1e-6 is not. Whole numbers keep
  // ".0", and exponents carry a sign without padding zeros.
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
  // Both are written as null, so a fingerprint cannot tell them apart.
  EXPECT_EQ(hash_canonical_json(nan), hash_canonical_json(inf));
}

TEST(CanonicalStrings, EscapeOnlyQuotesBackslashesAndControlBytes) {
  EXPECT_EQ(text_of(std::string("a\n\t\"b\\")), R"("a\n\t\"b\\")");
  // Control bytes with a short escape use it; the others take four hex digits in lower case.
  EXPECT_EQ(text_of(std::string("\x01\x08\x0c\r\x1f")), R"("\u0001\b\f\r\u001f")");
  EXPECT_EQ(text_of(std::string("é € / \x7f")), "\"é € / \x7f\"");
  // An exponent-like run inside a string stays as it is.
  EXPECT_EQ(text_of(std::vector<std::string>{"1e5", "x\"e1"}), R"(["1e5","x\"e1"])");
}

TEST(Fingerprints, EmptyListMapsAndTuples) {
  EXPECT_EQ(hash_canonical_json(std::vector<int>{}), grundlage::hashing::sha256_hex("[]"));
  std::map<std::string, int> a{{"b", 1}, {"a", 2}}, b{{"a", 2}, {"b", 1}};
  EXPECT_EQ(text_of(a), R"({"a":2,"b":1})");
  EXPECT_EQ(hash_canonical_json(a), hash_canonical_json(b));
  std::string t = "x";
  double n = 1e16;
  EXPECT_EQ(hash_canonical_tuple(t, n, a), grundlage::hashing::sha256_hex(R"(["x",1e+16,{"a":2,"b":1}])"));
  std::optional<double> none, zero = 0.0;
  // A missing value has to stay distinct from a measured zero.
  EXPECT_NE(hash_canonical_json(none), hash_canonical_json(zero));
}

// A study large enough to be drained many times: every sink gives the same bytes, and the fingerprint is
// the SHA-256 of those bytes.
TEST(Sinks, SameBytesInEveryBufferSize) {
  records::Study s = box_study();
  for (int i = 0; i < 3000; ++i) {
    records::Hour h;
    h.time_utc = {1607130000 + 3600LL * i, 0};
    // The added amount reaches only about 3e-14, so it shows in the last digits alone and makes
    // the writer produce long numbers.
    h.temperature_c = 8.5 + i * 1e-17;
    h.rh_pct = 95;
    h.ghi_wm2 = i % 2 ? std::optional<double>(1e20) : std::nullopt;
    s.project.weather.hours.push_back(h);
  }
  // Used only for its length, from which the least number of drains follows.
  std::string whole;
  {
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
      out.append(b);
      return {};
    });
    ASSERT_TRUE(ok);
    // A block may pass the capacity by less than 1024 bytes, so n bytes need more than n /
    // (capacity + 1024) blocks.
    EXPECT_GT(drains, whole.size() / (capacity + 1024)) << capacity;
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
  // The two paths differ only in their invalid byte. Replacing such bytes by a common character
  // before hashing would make the fingerprints equal.
  EXPECT_NE(hash_canonical_json(s), hash_canonical_json(other));
}

// Python writes the canonical text of the same document from the core's pretty form on its own rules and
// hashes it with hashlib.
TEST(Fingerprints, AgreeWithAnIndependentWriter) {
  // The values sit where two writers are likely to differ: a small exponent, more digits than a
  // double holds, a negative zero, the 0.00001 limit, and a name with quotes, a tab and a control
  // byte.
  records::Study s = box_study();
  s.project.site.lat = 1e-7;
  s.project.site.lon = 123456789012345678.0;
  s.project.name = "Haus \"Süd\"\t\x01/€";
  records::Hour h;
  h.time_utc = {1607130000, 500000000};
  h.temperature_c = -0.0;
  h.wdr_mm = 0.00001;
  s.project.weather.hours.push_back(h);
  auto pretty = grundlage::json::write_pretty(s);
  ASSERT_TRUE(pretty) << pretty.error().text;
  std::string path = ::testing::TempDir() + "canonical_oracle.json";
  // The unnamed stream closes at the end of this statement, so the file is complete before Python
  // opens it.
  std::ofstream(path, std::ios::binary) << *pretty;
  std::string out = grundlage::testing::command_output(
      "/usr/bin/python3 " ORTVAL_SOURCE_DIR "/ortval-study/tests/data/canonical_oracle.py " + path);
  // The output is 64 hex digits, one separator and then the text from position 65. The length is
  // checked first because substr throws when it starts past the end.
  ASSERT_GT(out.size(), 65u);
  EXPECT_EQ(out.substr(0, 64), hash_canonical_json(s));
  EXPECT_EQ(out.substr(65), text_of(s));
}

}  // namespace
}  // namespace studie::store
