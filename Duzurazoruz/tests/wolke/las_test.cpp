// LAS and LAZ: the layout checks before any point is decoded, every point record format, withheld records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Duzurazoruz/tests/wolke/cloud_support.hpp"

namespace {
using namespace duzurazoruz::wolke;
using duzurazoruz::testing::read_cloud;

const std::string kHeaderText = "Ungültiger LAS/LAZ-Kopf oder zu große Metadaten.";

struct LasPoint {
  std::int32_t x, y, z;
  bool withheld;
  std::uint16_t r, g, b;
};

// A LAS 1.4 file written from the published header and record layouts.
struct LasFile {
  unsigned format = 0;
  std::uint16_t record_length = 0;    // 0: the format's own length
  std::uint32_t legacy = 0xFFFFFFFF;  // 0xFFFFFFFF: the point count
  std::uint64_t count64 = 0xFFFFFFFFFFFFFFFF;
  bool laz = false;
  std::vector<std::uint16_t> vlrs;  // payload lengths
  std::vector<LasPoint> points;
  std::int64_t chunk_table = -1;
  std::size_t cut = 0;  // bytes taken off the end

  static std::size_t own_length(unsigned f) {
    static constexpr std::size_t n[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
    return n[f];
  }

  std::string bytes() const {
    const std::size_t length = record_length ? record_length : own_length(format);
    std::string h(375, '\0');
    auto put = [](std::string& s, std::size_t at, const auto& v) {
      std::memcpy(s.data() + at, &v, sizeof v);
    };
    std::memcpy(h.data(), "LASF", 4);
    h[24] = 1, h[25] = 4;
    put(h, 94, std::uint16_t{375});
    std::string v;
    for (std::uint16_t len : vlrs) {
      std::string rec(54 + len, '\0');
      put(rec, 20, len);
      v += rec;
    }
    put(h, 96, static_cast<std::uint32_t>(375 + v.size()));
    put(h, 100, static_cast<std::uint32_t>(vlrs.size()));
    h[104] = static_cast<char>(format | (laz ? 0x80 : 0));
    put(h, 105, static_cast<std::uint16_t>(length));
    put(h, 107, legacy == 0xFFFFFFFF ? static_cast<std::uint32_t>(points.size()) : legacy);
    const double scale[3] = {0.01, 0.01, 0.001}, offset[3] = {1000, -50, 0};
    for (int a = 0; a < 3; ++a) put(h, 131 + 8 * a, scale[a]), put(h, 155 + 8 * a, offset[a]);
    put(h, 247, count64 == 0xFFFFFFFFFFFFFFFF ? std::uint64_t{points.size()} : count64);
    std::string f = h + v;
    if (laz) {
      std::string c(8, '\0');
      put(c, 0, chunk_table);
      f += c;
    }
    const int rgb_at[] = {-1, -1, 20, 28, -1, 28, -1, 30, 30, -1, 30};
    for (const LasPoint& p : points) {
      std::string r(length, '\0');
      put(r, 0, p.x), put(r, 4, p.y), put(r, 8, p.z);
      if (p.withheld) r[15] = static_cast<char>(format >= 6 ? 0x04 : 0x80);
      if (rgb_at[format] >= 0)
        put(r, rgb_at[format], p.r), put(r, rgb_at[format] + 2, p.g), put(r, rgb_at[format] + 4, p.b);
      f += r;
    }
    f.resize(f.size() - cut);
    return f;
  }
};

const std::vector<LasPoint> kThree = {{100, 200, 300, false, 65535, 32768, 255},
                                      {-100, 0, 5, true, 0, 0, 0},
                                      {0, -200, -1000, false, 256, 511, 1}};

TEST(LasRead, EveryPointFormat) {
  for (unsigned format = 0; format <= 10; ++format) {
    LasFile f;
    f.format = format;
    f.points = kThree;
    const auto r = read_cloud(f.bytes(), Format::las, Unit::foot);
    ASSERT_TRUE(r.info) << format << ": " << r.error();
    EXPECT_EQ(r.info->records, 3u);
    EXPECT_EQ(r.info->points, 2u);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[0].record, 1u);
    EXPECT_EQ(r.points[1].record, 3u);  // the withheld record leaves a gap
    EXPECT_EQ(r.points[0].x, (100 * 0.01 + 1000) * 0.3048);
    EXPECT_EQ(r.points[1].z, (-1000 * 0.001 + 0) * 0.3048);
    const bool colour =
        format == 2 || format == 3 || format == 5 || format == 7 || format == 8 || format == 10;
    EXPECT_EQ(r.points[0].colour, colour ? 1u + 256u * 255 + 65536u * 128 + 16777216u * 0 : 0u) << format;
    EXPECT_EQ(r.info->las, (LasScale{{{0.01, 0.01, 0.001}, {1000, -50, 0}}}));
  }
}

TEST(LasRead, LayoutChecks) {
  struct Case {
    const char* name;
    LasFile file;
    Format format;
    std::string error;
  };
  auto with = [](auto change) {
    LasFile f;
    f.points = kThree;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"laz_as_las",
       with([](LasFile& f) { f.laz = true; }),
       Format::las,
       "LAS- oder LAZ-Kennung weicht von der Dateiendung ab."},
      {"las_as_laz",
       with([](LasFile&) {}),
       Format::laz,
       "LAS- oder LAZ-Kennung weicht von der Dateiendung ab."},
      {"legacy_5_count_6", with([](LasFile& f) { f.legacy = 5, f.count64 = 6; }), Format::las, kHeaderText},
      {"legacy_0_count_3", with([](LasFile& f) { f.legacy = 0; }), Format::las, ""},
      {"record_19", with([](LasFile& f) { f.record_length = 19; }), Format::las, kHeaderText},
      {"record_513", with([](LasFile& f) { f.record_length = 513; }), Format::las, kHeaderText},
      {"record_512", with([](LasFile& f) { f.record_length = 512; }), Format::las, ""},
      {"vlrs_fit",
       with([](LasFile& f) {
         f.vlrs = {10, 0};
       }),
       Format::las,
       ""},
      {"one_record_short",
       with([](LasFile& f) { f.cut = 1; }),
       Format::las,
       "Die LAS-Punktliste ist abgeschnitten."},
      {"no_points", with([](LasFile& f) { f.points.clear(); }), Format::las, kHeaderText},
      {"only_withheld",
       with([](LasFile& f) { f.points = {kThree[1]}; }),
       Format::las,
       "Die Punktanzahl oder der Messbereich stimmt nicht."},
      {"laz_chunk_table_unset",
       with([](LasFile& f) { f.laz = true; }),
       Format::laz,
       "Punktdatei · LAZ-Dekompression ist in dieser Ausgabe nicht verfügbar"},
      {"laz_chunk_table_before_points",
       with([](LasFile& f) { f.laz = true, f.chunk_table = 380; }),
       Format::laz,
       "LAZ-Blocktabelle fehlt."},
  };
  for (const Case& c : cases) {
    std::string bytes = c.file.bytes();
    const auto r = read_cloud(bytes, c.format);
    EXPECT_EQ(r.error(), c.error) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(r.points.size(), 2u) << c.name;
    }
  }
  // A variable-length record running past the point data: the stored offset says 375 + 54 + 10, the
  // record claims 11 bytes.
  LasFile f;
  f.points = kThree;
  f.vlrs = {10};
  std::string bytes = f.bytes();
  const std::uint16_t eleven = 11;
  std::memcpy(bytes.data() + 375 + 20, &eleven, 2);
  EXPECT_EQ(read_cloud(bytes, Format::las).error(), kHeaderText);
  bytes = f.bytes();
  bytes[0] = 'X';
  EXPECT_EQ(read_cloud(bytes, Format::las).error(), "Punktdatei · keine LAS-Kennung LASF");
}

}  // namespace
