// Reading driver, text and PLY point clouds: accepted variants, every refusal with its message, limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/text/text.hpp"
#include "Duzurazoruz/tests/wolke/cloud_support.hpp"

namespace {
using namespace duzurazoruz::wolke;
using duzurazoruz::testing::read_cloud;

// One row of the tables for XYZ and PLY: a whole file as text and either the exact message or the
// number of points it must give.
struct TextCase {
  const char* name;
  std::string file;
  std::string error;       // empty: read succeeds
  std::uint64_t points{};  // when it succeeds
  // GoogleTest finds this function by the argument's type and prints the case name; without it a
  // failure would show the raw bytes of the struct.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// Both are tails put behind "XYZ-Zeile N" in the table. They must stay above it, since objects of
// one source file are initialised in the order of their definition.
const std::string kFieldShape = " · gleich viele Felder für X Y Z, optional Intensität und RGB verwenden.";
const std::string kNumber = " · Punkt fehlt oder enthält eine ungültige Zahl. Dezimalpunkt verwenden.";

// A lone positive whole number before the points announces their count: after 3 exactly three
// points must follow, and 1e3 means 1000, so one point is too few. 0 and 2.5 are no counts and
// fail as lines with too few fields. Seven fields are X Y Z, intensity and RGB; six are X Y Z and
// RGB. The first point fixes the number of fields for those after it.
const TextCase xyz_cases[] = {
    {"semicolons", "1;2;3\n", "", 1},
    {"commas", "1,2,3\n", "", 1},
    {"spaces_and_tabs", "1\t  2 3\r\n", "", 1},
    {"decimal_comma_with_semicolons", "1,5;2,5;3,5\n", "XYZ-Zeile 1" + kNumber},
    {"empty_field", "1;;3\n", "XYZ-Zeile 1" + kNumber},
    {"bom_comment_count", "\xEF\xBB\xBF# Kopf\n3\n1 2 3\n4 5 6\n7 8 9\n", "", 3},
    {"more_than_announced", "3\n1 2 3\n4 5 6\n7 8 9\n1 1 1\n", "Mehr XYZ-Punkte als angekündigt."},
    {"fewer_than_announced", "10\n1 2 3\n", "Die Anzahl der Punkte weicht von der Dateiangabe ab."},
    {"count_as_exponent", "1e3\n1 2 3\n", "Die Anzahl der Punkte weicht von der Dateiangabe ab."},
    {"count_zero", "0\n1 2 3\n", "XYZ-Zeile 1" + kFieldShape},
    {"count_fraction", "2.5\n", "XYZ-Zeile 1" + kFieldShape},
    {"single_after_point", "1 2 3\n4\n", "XYZ-Zeile 2" + kFieldShape},
    {"three_then_six", "1 2 3\n1 2 3 4 5 6\n", "XYZ-Zeile 2" + kFieldShape},
    {"two_fields", "1 2\n", "XYZ-Zeile 1" + kFieldShape},
    {"five_fields", "1 2 3 4 5\n", "XYZ-Zeile 1" + kFieldShape},
    {"seven_fields_colour", "1 2 3 0.5 255 128 0\n", "", 1},
    {"colour_fraction", "1 2 3 255 128 0.5\n", "RGB-Farbwert außerhalb 0 bis 255."},
    {"eight_fields", "1 2 3 4 5 6 7 8\n", "XYZ-Zeile 1 enthält zu viele Felder."},
    {"slash_comment_and_note", "// Notiz\n1 2 3 # am Ende\n", "", 1},
    {"single_slash", "/\n", "XYZ-Zeile 1" + kNumber},
    {"nan_and_inf", "nan 1 2\n", "XYZ-Zeile 1" + kNumber},
    {"infinity", "1 inf 2\n", "XYZ-Zeile 1" + kNumber},
    {"overflow", "1 1e400 2\n", "XYZ-Zeile 1" + kNumber},
    {"line_number_counts_comments", "# a\n\n1 2 3\nx 2 3\n", "XYZ-Zeile 4" + kNumber},
    {"empty_file", "", "Unbekannte oder nicht lesbare Punktdatei."},
    {"only_comments", "# nichts\n", "Die Punktanzahl oder der Messbereich stimmt nicht."},
    {"outside_range",
     "2e8 0 0\n",
     "Punkt 1 liegt außerhalb des Koordinatenbereichs. Bitte die Einheit prüfen."},
    {"not_utf8", "1 2 3\n\xFF\n", "Punktdatei · keine gültige UTF-8-Zeile"},
};

// The fixture holds nothing. Its cases run as the suite Cases/XyzRead, so the plain tests named
// XyzRead further down do not collide with it.
class XyzRead : public ::testing::TestWithParam<TextCase> {};
TEST_P(XyzRead, Case) {
  const TextCase& c = GetParam();
  const auto r = read_cloud(c.file, PointFormat::xyz);
  // error() is empty after a successful read, so this one comparison covers both kinds of row. The
  // whole text is compared, which means a reworded message has to be changed here too.
  EXPECT_EQ(r.error(), c.error);
  if (c.error.empty()) {
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->points, c.points);
    EXPECT_EQ(r.points.size(), c.points);
  }
}
// The case names become part of the test names, so they must be unique within the table and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XyzRead, ::testing::ValuesIn(xyz_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XyzRead, PointValuesColourAndUnit) {
  // Seven fields per line. The 0.5 is the intensity and must not be mistaken for a colour, which
  // would be refused as a fraction.
  const auto r =
      read_cloud("100 -200 300 0.5 255 128 0\n1 2 3 0 0 0 1\n", PointFormat::xyz, PointUnit::centimetre);
  ASSERT_TRUE(r.info) << r.error();
  ASSERT_EQ(r.points.size(), 2u);
  // The colour is packed with 1 in the lowest byte, then red, green and blue: 1 + 256 · 255 +
  // 65536 · 128 + 0. The low 1 keeps a black point distinct from a point without colour.
  EXPECT_EQ(r.points[0], (CloudPoint{1.0, -2.0, 3.0, 1, 0, 1u + 256u * 255 + 65536u * 128}));
  EXPECT_EQ(r.info->colors, 2u);
  // The bounds are in metres after conversion and are taken axis by axis. The second point is
  // (0.01, 0.02, 0.03), so it gives the minimum of x and z but the maximum of y.
  EXPECT_EQ(r.info->min, (std::array<double, 3>{0.01, -2.0, 0.03}));
  EXPECT_EQ(r.info->max, (std::array<double, 3>{1.0, 0.02, 3.0}));
  EXPECT_FALSE(r.info->las.has_value());
}

TEST(XyzRead, LineLengthLimit) {
  std::string line = "1 2 3";
  // The line break counts towards the limit: 5 characters, 8186 spaces and the break make 8192.
  // One space more in front is refused below.
  line += std::string(8192 - line.size() - 1, ' ') + "\n";
  ASSERT_EQ(line.size(), 8192u);
  EXPECT_TRUE(read_cloud(line, PointFormat::xyz).info);
  EXPECT_EQ(read_cloud(" " + line, PointFormat::xyz).error(), "Eine Zeile der Punktdatei ist zu lang.");
  // The 8193 bytes end inside a two-byte character: the UTF-8 test speaks first.
  std::string cut = "1 2 3" + std::string(8187, ' ') + "\xC3\xA4\n";
  // "1 2 3" and 8187 spaces fill 8192 bytes, so 0xC3 is byte 8193 and its second half lies beyond
  // it.
  EXPECT_EQ(read_cloud(cut, PointFormat::xyz).error(), "Punktdatei · keine gültige UTF-8-Zeile");
}

// The progress callback is asked before the first record, so a cancel set beforehand lets no point
// through.
TEST(ReadPointCloud, CancelledBeforeReading) {
  auto flag = grundlage::new_cancel_flag();
  flag->cancel();
  const auto r = read_cloud("1 2 3\n", PointFormat::xyz, PointUnit::metre, accumulating_progress(flag));
  EXPECT_EQ(r.error(), "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_TRUE(r.points.empty());
}

TEST(ReadPointCloud, ProgressEvery4096RecordsAndCancelMidway) {
  std::string file;
  for (int i = 0; i < 10000; ++i) file += std::to_string(i) + " 0 0\n";
  auto flag = grundlage::new_cancel_flag();
  std::vector<std::uint64_t> seen;
  auto accumulate = accumulating_progress(flag);
  const auto r = read_cloud(
      file, PointFormat::xyz, PointUnit::metre, [&](std::uint64_t records, std::uint64_t declared) {
        seen.push_back(records);
        // Cancelling before the call to accumulate makes this same call return the refusal, so
        // 8192 is the last value seen although 10,000 lines are there.
        if (records == 8192) flag->cancel();
        return accumulate(records, declared);
      });
  EXPECT_EQ(r.error(), "Vorgang abgebrochen. Das Modell ist unverändert.");
  // Start; the 4096th line (before its point is counted), the 4096th record; likewise at 8192.
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 4095, 4096, 8191, 8192}));
  // The step that reports the cancel is still counted.
  EXPECT_EQ(flag->done.load(), 8192u);
}

TEST(ReadPointCloud, AccumulatingProgressCountsASecondReadThroughTheSameCallback) {
  auto flag = grundlage::new_cancel_flag();
  auto progress = accumulating_progress(flag);
  // The callback gets running totals and adds their differences: 4096 + 904, then 4096 + 1904. A
  // value below the previous one, here the second 0, starts a new read and takes nothing away.
  for (std::uint64_t records : {0, 4096, 5000, 0, 4096, 6000}) ASSERT_TRUE(progress(records, 0));
  EXPECT_EQ(flag->done.load(), 11000u);
}

TEST(ReadPointCloud, ResettingProgressFollowsTheAnnouncedCount) {
  auto flag = grundlage::new_cancel_flag();
  // Something left over from earlier work, which the first call with 0 records has to clear.
  flag->advance(77);
  auto progress = resetting_progress(flag, false);
  ASSERT_TRUE(progress(0, 0));
  EXPECT_EQ(flag->done.load(), 0u);
  ASSERT_TRUE(progress(4096, 9000));
  EXPECT_EQ(flag->total.load(), 9000u);
  // The count is set, not added, so that the next call gives 8192 and not 12,288.
  EXPECT_EQ(flag->done.load(), 4096u);
  ASSERT_TRUE(progress(8192, 9000));
  EXPECT_EQ(flag->done.load(), 8192u);
}

TEST(ReadPointCloud, SourcePointsCountOnTopOfTheCallersTotal) {
  // The caller sets the total it expects before the read; the read only adds the records it counted.
  std::string file;
  // 5000 is no multiple of 4096, so the counter reaches it only if the last 904 records are
  // reported at the end as well.
  for (int i = 0; i < 5000; ++i) file += std::to_string(i) + " 0 0\n";
  auto flag = grundlage::new_cancel_flag();
  flag->start(5000);
  const auto r = read_source_points(memory_source(file), PointFormat::xyz, PointUnit::metre, flag);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->points.size(), 5000u);
  // Had the read added its own total, this would be 10,000.
  EXPECT_EQ(flag->total.load(), 5000u);
  EXPECT_EQ(flag->done.load(), 5000u);
  // Cancel only: the counters stay as they are, a cancel still ends the read.
  auto quiet = grundlage::new_cancel_flag();
  ASSERT_TRUE(read_source_points(
      memory_source(file), PointFormat::xyz, PointUnit::metre, cancel_only_progress(quiet)));
  EXPECT_EQ(quiet->done.load(), 0u);
  quiet->cancel();
  EXPECT_EQ(
      read_source_points(memory_source(file), PointFormat::xyz, PointUnit::metre, cancel_only_progress(quiet))
          .error()
          .text,
      "Vorgang abgebrochen. Das Modell ist unverändert.");
}

TEST(CloudInfo, CheckGroupsInOrder) {
  // A valid E57 description with one station. Each check below breaks it in one place, so that the
  // message tells which rule spoke.
  Info good{PointFormat::e57,
            PointUnit::metre,
            10,
            3,
            2,
            {0, 0, 0},
            {1, 1, 1},
            0,
            std::nullopt,
            {{3, {0, 0, 0}, {1, 0, 0, 0}}}};
  EXPECT_TRUE(check_cloud_info(good));
  auto bad = good;
  bad.points = 0;
  EXPECT_EQ(check_cloud_info(bad).error().text, "Die Punktanzahl oder der Messbereich stimmt nicht.");
  bad = good;
  // A LAS scale in an E57 description is refused, even with usable values.
  bad.las = LasScale{{{1, 1, 1}, {0, 0, 0}}};
  EXPECT_EQ(check_cloud_info(bad).error().text, "Ungültige LAS-Skalierung.");
  bad = good;
  // The station's count drops from 3 to 2 and no longer agrees with the 3 in the description.
  bad.poses[0].count = 2;
  EXPECT_EQ(check_cloud_info(bad).error().text, "Die E57-Stationslagen sind unvollständig oder ungültig.");
  bad = good;
  bad.format = PointFormat::ply;
  EXPECT_EQ(check_cloud_info(bad).error().text, "Unerwartete Stationslagen.");
  // bad is not reset here. Still without a scale, it becomes a LAS description, and the poses are
  // removed so that only the missing scale is left to complain about.
  bad.format = PointFormat::las;
  bad.poses.clear();
  EXPECT_EQ(check_cloud_info(bad).error().text, "Ungültige LAS-Skalierung.");
}

TEST(CloudRecords, TwoBillionthRecordIsTheLast) {
  CloudReadContext c;
  // One record short of the limit, since two billion real calls would take far too long.
  c.info.records = kMaxRecords - 1;
  // Bounds start turned inside out, so that the first point replaces both.
  c.info.min = {1e300, 1e300, 1e300};
  c.info.max = {-1e300, -1e300, -1e300};
  EXPECT_TRUE(add_cloud_point(c, 1, 2, 3, 0));
  EXPECT_EQ(add_cloud_point(c, 1, 2, 3, 0).error().text,
            "Dieser Scan überschreitet zwei Milliarden Datensätze.");
  // The refused call must leave the counters alone; the limit is tested before counting.
  EXPECT_EQ(c.info.records, kMaxRecords);
  EXPECT_EQ(c.info.points, 1u);
}

TEST(CloudRecords, PointOutsideTheRangeLeavesTheBoundsAlone) {
  CloudReadContext c;
  c.info.min = {0, 0, 0};
  c.info.max = {1, 1, 1};
  // Only y is out of range. x = 5 and z = -3 would widen the bounds if each axis were taken in as
  // it is checked, so the whole point has to be tested first. The record is counted all the same,
  // which gives the message its number.
  EXPECT_EQ(add_cloud_point(c, 5, 2e8, -3, 0).error().text,
            "Punkt 1 liegt außerhalb des Koordinatenbereichs. Bitte die Einheit prüfen.");
  EXPECT_EQ(c.info.records, 1u);
  EXPECT_EQ(c.info.points, 0u);
  EXPECT_EQ(c.info.min, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(c.info.max, (std::array<double, 3>{1, 1, 1}));
}

TEST(SampleBuffer, KeepsLimitAndReplacesBySplitMix) {
  // Room for 2 of 5 points: the first two fill the buffer, and each later one may only replace a
  // kept one.
  auto s = point_buffer_with_capacity(2);
  for (std::uint64_t r = 1; r <= 5; ++r) sample_cloud_point(s, CloudPoint{0, 0, 0, r, 0, 0});
  ASSERT_EQ(s.points.size(), 2u);
  EXPECT_EQ(s.offered, 5u);
  // Replacement slots for offers 3, 4, 5, computed by hand from the finaliser.
  std::vector<std::uint64_t> expect = {1, 2};
  // Offer k draws a slot from 0 to k - 1 and is kept if the slot is below 2, a chance of about 2
  // in k. The draw depends on k alone, so the same file gives the same sample every time. A later
  // offer may overwrite an earlier one, so the order of the loop matters.
  for (std::uint64_t k = 3; k <= 5; ++k) {
    // The product wraps around at 64 bits, as the generator's own counter does.
    const std::uint64_t j = splitmix64_finalise(k * 0x9E3779B97F4A7C15ull) % k;
    if (j < 2) expect[j] = k;
  }
  EXPECT_EQ(s.points[0].record, expect[0]);
  EXPECT_EQ(s.points[1].record, expect[1]);
  EXPECT_EQ(splitmix64_finalise(0x9E3779B97F4A7C15ull), 0xE220A8397B1DCDAFull);  // SplitMix64's first output
}

// PLY ---------------------------------------------------------------------------------------------------

const std::string kPlyHeader =
    "PLY-Kopf prüfen. Die Punktliste muss mit einem vertex-Block und den Feldern x, y, z beginnen.";
// A plain character pointer, hence the std::string around it in each row that appends to it.
constexpr const char* kHead = "ply\nformat ascii 1.0\n";

// Columns read past must still fit their type, so 300 as uchar is refused even in nx. Data of
// elements after vertex is not looked at, whereas with vertex alone a further line with content is
// refused and blank lines are accepted.
const TextCase ply_cases[] = {
    {"ascii_xyz",
     std::string(kHead) + "element vertex 2\nproperty float x\nproperty float y\nproperty float z\n"
                          "end_header\n1 2 3\n4 5 6\n\n  \n",
     "",
     2},
    {"vertex_before_format", "ply\nelement vertex 1\nformat ascii 1.0\nend_header\n", kPlyHeader},
    {"second_format", std::string(kHead) + "format ascii 1.0\n", kPlyHeader},
    {"rgb_incomplete",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                          "property uchar red\nproperty uchar green\nend_header\n1 2 3 4 5\n",
     "Unvollständige RGB-Felder."},
    {"normals_read_past",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float nx\n"
                          "property float y\nproperty float z\nend_header\n1 0.5 2 3\n",
     "",
     1},
    {"normal_token_must_parse",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty uchar nx\n"
                          "property float y\nproperty float z\nend_header\n1 300 2 3\n",
     "Punkt fehlt oder enthält eine ungültige Zahl."},
    {"face_list_after_vertex",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\n"
                          "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                          "end_header\n1 2 3\n3 0 0 0\ngarbage\n",
     "",
     1},
    {"list_inside_vertex",
     std::string(kHead) + "element vertex 1\nproperty float x\n"
                          "property list uchar int idx\nend_header\n",
     kPlyHeader},
    {"int64_unknown",
     std::string(kHead) + "element vertex 1\nproperty int64 x\n",
     "Unbekanntes PLY-Zahlenformat int64."},
    {"extra_ascii_point",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\n"
                          "property float z\nend_header\n1 2 3\n4 5 6\n",
     "Mehr PLY-Punkte als angekündigt."},
    {"token_left_over",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\n"
                          "property float z\nend_header\n1 2 3 4\n",
     "Punkt fehlt oder enthält eine ungültige Zahl."},
    {"missing_vertex_line",
     std::string(kHead) + "element vertex 2\nproperty float x\nproperty float y\n"
                          "property float z\nend_header\n1 2 3\n",
     "Punkt fehlt oder enthält eine ungültige Zahl."},
    {"count_zero", std::string(kHead) + "element vertex 0\n", kPlyHeader},
    {"count_too_large", std::string(kHead) + "element vertex 2000000001\n", kPlyHeader},
    {"no_z",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\nend_header\n1 2\n",
     kPlyHeader},
    {"not_ply", "plx\n", kPlyHeader},
    {"duplicate_role",
     std::string(kHead) + "element vertex 1\nproperty float x\nproperty float x\n",
     kPlyHeader},
    {"unknown_keyword", std::string(kHead) + "vertex 1\n", kPlyHeader},
};

// As with XyzRead, an empty fixture whose cases run under the prefix Cases.
class PlyRead : public ::testing::TestWithParam<TextCase> {};
TEST_P(PlyRead, Case) {
  const TextCase& c = GetParam();
  const auto r = read_cloud(c.file, PointFormat::ply);
  EXPECT_EQ(r.error(), c.error);
  if (c.error.empty()) {
    ASSERT_TRUE(r.info);
    // Only the reported count is compared here; the values of PLY points are checked in the binary
    // test.
    EXPECT_EQ(r.info->points, c.points);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, PlyRead, ::testing::ValuesIn(ply_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlyRead, PropertyLimit) {
  auto header = [](int extra) {
    std::string h =
        std::string(kHead) + "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n";
    // Names such as p0 have no meaning to the reader, so neither a repeated role nor an incomplete
    // colour can be the cause of the refusal.
    for (int i = 0; i < extra; ++i) h += "property uchar p" + std::to_string(i) + "\n";
    std::string values = "1 2 3";
    for (int i = 0; i < extra; ++i) values += " 0";
    return h + "end_header\n" + values + "\n";
  };
  // With x, y and z these are 128 properties, the most accepted; 126 extra ones make 129. Each
  // extra property also gets a value, so the limit alone separates the two files.
  EXPECT_TRUE(read_cloud(header(125), PointFormat::ply).info);
  EXPECT_EQ(read_cloud(header(126), PointFormat::ply).error(), kPlyHeader);
}

// A binary PLY with x, y, z as float and red, green, blue as ushort, in either byte order.
std::string binary_ply(bool big, int vertices, int declared, int trailing = 0) {
  // The header announces declared points while vertices are written, so a caller can make the two
  // disagree.
  std::string f = std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                  " 1.0\nelement vertex " + std::to_string(declared) +
                  "\nproperty float x\nproperty float y\nproperty float z\nproperty ushort red\n"
                  "property ushort green\nproperty ushort blue\nproperty double intensity\nend_header\n";
  // Appends one value in the order asked for. The bytes are turned round for big endian, which
  // presumes that the machine running the test is little endian.
  auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const char*>(p);
    for (std::size_t i = 0; i < n; ++i) f.push_back(big ? b[n - 1 - i] : b[i]);
  };
  for (int v = 0; v < vertices; ++v) {
    const float xyz[3] = {1.5f + v, -2.0f, 0.25f};
    for (float x : xyz) put(&x, 4);
    // Sixteen-bit colours shrink by 257: 65535 becomes 255 and 32896 becomes 128.
    const std::uint16_t rgb[3] = {65535, 32896, 0};
    for (auto c : rgb) put(&c, 2);
    const double intensity = 7;
    // A column after the colours that the point does not keep. It belongs to the record's 26
    // bytes, and skipping it wrongly would shift the second point.
    put(&intensity, 8);
  }
  f += std::string(trailing, '\0');
  return f;
}

TEST(PlyRead, BinaryBothByteOrders) {
  for (bool big : {false, true}) {
    const auto r = read_cloud(binary_ply(big, 2, 2), PointFormat::ply);
    ASSERT_TRUE(r.info) << r.error();
    ASSERT_EQ(r.points.size(), 2u);
    // The second point is compared because it also proves the record length. 2.5, -2 and 0.25 are
    // exact as float, so equality holds.
    EXPECT_EQ(r.points[1], (CloudPoint{2.5, -2.0, 0.25, 2, 0, 1u + 256u * 255 + 65536u * 128}));
  }
  // One record of 26 bytes where two are announced.
  EXPECT_EQ(read_cloud(binary_ply(false, 1, 2), PointFormat::ply).error(), "Unvollständiger PLY-Datenblock.");
  // A single surplus byte is enough for the refusal.
  EXPECT_EQ(read_cloud(binary_ply(true, 2, 2, 1), PointFormat::ply).error(),
            "Unerwartete zusätzliche PLY-Daten.");
}

TEST(PlyValues, ColourAndIntegerRules) {
  EXPECT_EQ(*ply_colour_channel(PlyType::u16, 65535), 255);
  // For floats 0.5 is a share of full brightness, 127.5 rounded up to 128, while 2 is taken as a
  // value from 0 to 255 and therefore has to be whole.
  EXPECT_EQ(*ply_colour_channel(PlyType::f32, 0.5), 128);
  EXPECT_EQ(*ply_colour_channel(PlyType::f32, 2), 2);
  EXPECT_FALSE(ply_colour_channel(PlyType::f32, 2.5));
  EXPECT_FALSE(ply_colour_channel(PlyType::i16, 256));
  EXPECT_EQ(*parse_ply_text_value(PlyType::i8, "-128"), -128);
  EXPECT_FALSE(parse_ply_text_value(PlyType::i8, "-129"));
  EXPECT_FALSE(parse_ply_text_value(PlyType::i32, "-"));
  // The largest u32 has an exact double, so nothing is lost in the common return type.
  EXPECT_EQ(*parse_ply_text_value(PlyType::u32, "+4294967295"), 4294967295.0);
  // The text is rounded to float first and widened afterwards; the result differs from the double
  // 0.1.
  EXPECT_EQ(*parse_ply_text_value(PlyType::f32, "0.1"), static_cast<double>(0.1f));
  EXPECT_EQ(*parse_ply_text_value(PlyType::u8, "+7"), 7);
  // Leading zeros do not count towards the range: the value decides, not the number of digits.
  EXPECT_EQ(*parse_ply_text_value(PlyType::u8, "0000000000000007"), 7);
  EXPECT_EQ(*parse_ply_text_value(PlyType::i16, "-0"), 0);
  // An unsigned type takes no minus sign at all, so -0 fails here although i16 accepts it above.
  // The twenty nines exceed 64 bits and must not wrap into range, and the trailing space shows
  // that the whole token has to be used up.
  for (const char* refused : {"-0", "256", "-1", "99999999999999999999", "7 ", "0x7"})
    EXPECT_FALSE(parse_ply_text_value(PlyType::u8, refused)) << refused;
  // Floats take the words for infinity and not-a-number, and overflow to infinity; the coordinate limit
  // refuses such a point later with its record number.
  EXPECT_TRUE(std::isinf(*parse_ply_text_value(PlyType::f64, "-Infinity")));
  EXPECT_TRUE(std::isnan(*parse_ply_text_value(PlyType::f32, "nan")));
  // 1e39 is beyond the largest float, about 3.4e38, but would fit a double.
  EXPECT_TRUE(std::isinf(*parse_ply_text_value(PlyType::f32, "1e39")));
  EXPECT_TRUE(std::isinf(*parse_ply_text_value(PlyType::f64, "1e999")));
  EXPECT_FALSE(parse_ply_text_value(PlyType::f64, "infx"));
  // The parser for plain text numbers is stricter and refuses what the PLY floats let through.
  EXPECT_FALSE(parse_text_number("nan"));
  EXPECT_FALSE(parse_text_number("1e999"));
  const std::uint8_t bytes[2] = {0xFF, 0xFE};
  // Little endian reads FF FE as 0xFEFF, 65279 - 65536 = -257; big endian reads 0xFFFE, which is
  // -2. The last argument asks for big endian.
  EXPECT_EQ(read_ply_binary_value(PlyType::i16, bytes, false), -257);
  EXPECT_EQ(read_ply_binary_value(PlyType::i16, bytes, true), -2);
}

}  // namespace
