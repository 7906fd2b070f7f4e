// LAS and LAZ: the layout checks before any point is decoded, every point record format, withheld records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Duzurazoruz/tests/support/python_oracle.hpp"
#include "Duzurazoruz/tests/wolke/cloud_support.hpp"

namespace {
using namespace duzurazoruz::wolke;
using duzurazoruz::testing::read_cloud;

// Several different faults end in this one message, so a test that expects it cannot tell by the
// text which check refused the file.
const std::string kHeaderText = "Ungültiger LAS/LAZ-Kopf oder zu große Metadaten.";

// Coordinates as stored in the file, before scaling: with the writer's scale 0.01 and offset 1000,
// x = 100 stands for 1001.
struct LasPoint {
  std::int32_t x, y, z;
  bool withheld;
  std::uint16_t r, g, b;
};

// A LAS 1.4 file written from the published header and record layouts.
struct LasFile {
  // The defaults give a valid file apart from its empty point list. Tests change single members to
  // bend one property at a time; the special values of the counts and the record length mean "fill
  // in what fits the points".
  unsigned format = 0;
  std::uint16_t record_length = 0;    // 0: the format's own length
  std::uint32_t legacy = 0xFFFFFFFF;  // 0xFFFFFFFF: the point count
  std::uint64_t count64 = 0xFFFFFFFFFFFFFFFF;
  bool laz = false;
  std::vector<std::uint16_t> vlrs;  // payload lengths
  std::vector<LasPoint> points;
  // Written only for LAZ, as the position of the chunk table; -1 stands for one not yet set.
  std::int64_t chunk_table = -1;
  // Shortens the finished file while the header still promises everything; must not exceed the
  // file's size.
  std::size_t cut = 0;  // bytes taken off the end
  double scale[3] = {0.01, 0.01, 0.001};

  // Bytes per record of formats 0 to 10. f is used as an index without a check.
  static std::size_t own_length(unsigned f) {
    static constexpr std::size_t n[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
    return n[f];
  }

  // Puts the file together in order: 375 header bytes, the variable-length records, for LAZ the
  // 8-byte table position, then the points. The points are written uncompressed even with `laz`
  // set, so such a file serves for checks made before decoding, not for reading points.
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
      // Each of these records has a 54-byte head with the payload length at offset 20. The payload
      // itself is zeros.
      std::string rec(54 + len, '\0');
      put(rec, 20, len);
      v += rec;
    }
    // Where the point data begins. Payloads of 10 and 0 bytes give 375 + 64 + 54 = 493.
    put(h, 96, static_cast<std::uint32_t>(375 + v.size()));
    put(h, 100, static_cast<std::uint32_t>(vlrs.size()));
    // The top bit of the format byte marks a compressed file; the lower bits keep the format
    // number.
    h[104] = static_cast<char>(format | (laz ? 0x80 : 0));
    put(h, 105, static_cast<std::uint16_t>(length));
    put(h, 107, legacy == 0xFFFFFFFF ? static_cast<std::uint32_t>(points.size()) : legacy);
    const double offset[3] = {1000, -50, 0};
    for (int a = 0; a < 3; ++a) put(h, 131 + 8 * a, scale[a]), put(h, 155 + 8 * a, offset[a]);
    put(h, 247, count64 == 0xFFFFFFFFFFFFFFFF ? std::uint64_t{points.size()} : count64);
    std::string f = h + v;
    if (laz) {
      std::string c(8, '\0');
      // The stored start of the point data is the place of this field, so the first record lies 8
      // bytes further on.
      put(c, 0, chunk_table);
      f += c;
    }
    // Offset of red within a record for each format, -1 where the format has no colour. Green and
    // blue follow 2 and 4 bytes later.
    const int rgb_at[] = {-1, -1, 20, 28, -1, 28, -1, 30, 30, -1, 30};
    for (const LasPoint& p : points) {
      // Whatever is not set below stays zero, such as intensity, time and any extra bytes of a
      // longer record.
      std::string r(length, '\0');
      put(r, 0, p.x), put(r, 4, p.y), put(r, 8, p.z);
      // The withheld flag is in byte 15 either way, but it is bit 2 from format 6 on and bit 7
      // before.
      if (p.withheld) r[15] = static_cast<char>(format >= 6 ? 0x04 : 0x80);
      if (rgb_at[format] >= 0 && std::size_t(rgb_at[format]) + 6 <= length)  // short records have none
        put(r, rgb_at[format], p.r), put(r, rgb_at[format] + 2, p.g), put(r, rgb_at[format] + 4, p.b);
      f += r;
    }
    f.resize(f.size() - cut);
    return f;
  }
};

// The middle point is withheld, so readers should deliver records 1 and 3. The colours sit around
// the 8-bit limit: their upper bytes are 255, 128, 0 for the first point and 1, 1, 0 for the last.
const std::vector<LasPoint> kThree = {{100, 200, 300, false, 65535, 32768, 255},
                                      {-100, 0, 5, true, 0, 0, 0},
                                      {0, -200, -1000, false, 256, 511, 1}};

TEST(LasRead, EveryPointFormat) {
  for (unsigned format = 0; format <= 10; ++format) {
    LasFile f;
    f.format = format;
    f.points = kThree;
    const auto r = read_cloud(f.bytes(), PointFormat::las, PointUnit::foot);
    ASSERT_TRUE(r.info) << format << ": " << r.error();
    EXPECT_EQ(r.info->records, 3u);
    EXPECT_EQ(r.info->points, 2u);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[0].record, 1u);
    EXPECT_EQ(r.points[1].record, 3u);  // the withheld record leaves a gap
    // Compared exactly, so the reader must calculate in the same order: scale, then offset, then
    // the unit. A different order may differ in the last digit.
    EXPECT_EQ(r.points[0].x, (100 * 0.01 + 1000) * 0.3048);
    EXPECT_EQ(r.points[1].z, (-1000 * 0.001 + 0) * 0.3048);
    const bool colour =
        format == 2 || format == 3 || format == 5 || format == 7 || format == 8 || format == 10;
    // Blue 255 has the upper byte 0, because the file also holds larger values and is read as
    // 16-bit throughout.
    EXPECT_EQ(r.points[0].colour, colour ? 1u + 256u * 255 + 65536u * 128 + 16777216u * 0 : 0u) << format;
    // The scale and offset are reported as stored in the file, not converted from feet to metres.
    EXPECT_EQ(r.info->las, (LasScale{{{0.01, 0.01, 0.001}, {1000, -50, 0}}}));
  }
}

// Colour fields holding 8-bit values (none above 255 in the whole file) are read as such; one value above
// 255 anywhere, even in the last block, makes the file's colours 16-bit.
TEST(LasRead, EightBitColoursInSixteenBitFields) {
  LasFile f;
  f.format = 2;
  // Green runs through 0 to 255 and so touches the limit without passing it.
  for (int i = 0; i < 20'000; ++i) f.points.push_back({i, 0, 0, false, 200, std::uint16_t(i % 256), 7});
  auto r = read_cloud(f.bytes(), PointFormat::las);
  ASSERT_TRUE(r.info) << r.error();
  EXPECT_EQ(r.points[0].colour, 1u + 256u * 200 + 65536u * 0 + 16777216u * 7);
  // 300 % 256 = 44, taken over unchanged as an 8-bit value.
  EXPECT_EQ(r.points[300].colour, 1u + 256u * 200 + 65536u * 44 + 16777216u * 7);
  f.points.back().b = 256;
  r = read_cloud(f.bytes(), PointFormat::las);
  ASSERT_TRUE(r.info) << r.error();
  // One larger value in the last point changes the first one too: 200 and 7 now count as 16-bit
  // values whose upper bytes are 0. The colour still counts as present, hence the 1.
  EXPECT_EQ(r.points[0].colour, 1u);  // upper bytes: all zero
  EXPECT_EQ(r.points.back().colour, 1u + 16777216u * 1);
}

// The colours are read as 8-bit until a value above 255 turns up. Found after points went to the sink, the
// read starts over once (the sink restarts and gets every point once, all 16-bit); found in a withheld
// record or in the first point, it just goes on with the upper bytes. The summary is the same either way.
TEST(LasRead, LateSixteenBitColourStartsOverOnce) {
  struct Case {
    const char* name;
    std::size_t at;  // record index holding blue 256
    bool withheld;   // that record is withheld, and so are all before it
    int restarts;
    std::uint64_t progress_calls;  // start and end, and every 4,096 records of each pass
  };
  // 30,000 records pass seven multiples of 4,096, so one full pass makes 7 + 2 = 9 calls. At
  // record 1500 the first pass ends before its first multiple, which leaves 9. At the last record
  // both passes reach all seven: 7 + 7 + 2 = 16.
  const Case cases[] = {{"first point", 0, false, 0, 9},
                        {"withheld records first", 5000, true, 0, 9},
                        {"the first run, nothing handed on yet", 700, false, 0, 9},
                        {"the second run", 1500, false, 1, 9},
                        {"last record", 29'999, false, 1, 16}};
  for (const Case& c : cases) {
    LasFile f;
    f.format = 3;
    for (int i = 0; i < 30'000; ++i)
      f.points.push_back(
          {i, 2 * i, -i, c.withheld && i <= int(c.at), std::uint16_t(i % 256), 9, std::uint16_t(i % 200)});
    // The one value above 255; red, green and the other blues stay below 256, so their upper bytes
    // are zero.
    f.points[c.at].b = 256;
    std::uint64_t progress_calls = 0;
    const auto r =
        read_cloud(f.bytes(), PointFormat::las, PointUnit::metre, [&](std::uint64_t, std::uint64_t) {
          ++progress_calls;
          return grundlage::Result<void>{};
        });
    ASSERT_TRUE(r.info) << c.name << ": " << r.error();
    EXPECT_EQ(r.restarts, c.restarts) << c.name;
    EXPECT_EQ(r.info->records, 30'000u) << c.name;
    // Points left over from a pass before the restart would make the sink's list longer than the
    // summary says.
    ASSERT_EQ(r.points.size(), r.info->points) << c.name;
    EXPECT_EQ(r.info->colors, r.info->points) << c.name;
    // With index 5000 and all before it withheld, the first point delivered is index 5001, which
    // is record 5002.
    EXPECT_EQ(r.points.front().record, c.withheld ? c.at + 2 : 1) << c.name;
    for (const CloudPoint& p : r.points)
      ASSERT_EQ(p.colour, p.record - 1 == c.at ? 1u + 16777216u : 1u) << c.name << " record " << p.record;
    // x grows with the index, so the first delivered point sets the minimum. With records up to
    // 5000 withheld that is 5001 * 0.01 + 1000 = 1050.01.
    EXPECT_EQ(r.info->min[0], c.withheld ? (double(c.at + 1) * 0.01 + 1000) : 1000) << c.name;
    // z falls with the index, so the first delivered point also sets this maximum: -5.001 or 0.
    EXPECT_EQ(r.info->max[2], c.withheld ? -double(c.at + 1) * 0.001 : 0) << c.name;
    EXPECT_EQ(progress_calls, c.progress_calls) << c.name;
  }
}

// Records decoded block by block (16,384 per read, 1,024 per pass) behave like one record at a time: order,
// gaps of withheld records, the box, the progress calls before the record they count, and which message wins.
TEST(LasRead, ManyRecordsAcrossBlocks) {
  LasFile f;
  f.format = 2;
  // x repeats every 1,000 records, y falls and z rises, and each seventh record from index 3 on is
  // withheld. Red is the index itself, so it passes 255 within the first run and the file is
  // 16-bit without a restart.
  for (int i = 0; i < 40'000; ++i)
    f.points.push_back({i % 1000, -i, 2 * i, i % 7 == 3, std::uint16_t(i), 0, 0});
  const auto all = read_cloud(f.bytes(), PointFormat::las, PointUnit::millimetre);
  ASSERT_TRUE(all.info) << all.error();
  EXPECT_EQ(all.info->records, 40'000u);
  ASSERT_EQ(all.points.size(), all.info->points);
  std::size_t k = 0;
  for (int i = 0; i < 40'000; ++i) {
    if (i % 7 == 3) continue;
    ASSERT_EQ(all.points[k].record, std::uint64_t(i) + 1);
    ASSERT_EQ(all.points[k].y, (-i * 0.01 - 50) * 0.001);
    ASSERT_EQ(all.points[k].colour, 1u + 256u * ((i >> 8) & 0xFF));
    ++k;
  }
  EXPECT_EQ(k, all.points.size());
  EXPECT_EQ(all.info->min[0], 1000 * 0.001);
  EXPECT_EQ(all.info->max[0], (999 * 0.01 + 1000) * 0.001);
  // The last record has index 39,999, and 39,999 % 7 = 1, so it is delivered and sets this bound
  // and the largest z.
  EXPECT_EQ(all.info->min[1], (-39'999 * 0.01 - 50) * 0.001);
  EXPECT_EQ(all.info->max[2], 79'998 * 0.001 * 0.001);

  // A point far out in the second block; scale 1000 makes x = 2e8 there and leaves the others inside.
  LasFile far = f;
  // Index 17,000 lies past the first 16,384 records. With the scale below it is at 200,000 * 1000
  // + 1000, while the other x values reach 1,000,000 at most.
  far.points[17'000].x = 200'000;
  far.points[17'000].withheld = false;
  std::string bytes = far.bytes();
  const double big = 1000;
  // Offset 131 holds the x scale; y and z keep theirs.
  std::memcpy(bytes.data() + 131, &big, 8);
  auto r = read_cloud(bytes, PointFormat::las);
  EXPECT_EQ(r.error(), "Punkt 17001 liegt außerhalb des Koordinatenbereichs. Bitte die Einheit prüfen.");
  // The progress call for record 12288 comes before its point; cancelling there hands on nothing after.
  auto flag = grundlage::new_cancel_flag();
  std::vector<std::uint64_t> seen;
  // A failed result from the callback ends the read. The far point is record 17001 and is not
  // reached any more, so the cancel message wins over the range message.
  r = read_cloud(bytes, PointFormat::las, PointUnit::metre, [&](std::uint64_t records, std::uint64_t) {
    seen.push_back(records);
    if (records == 12'288) flag->cancel();
    return grundlage::check_cancelled(flag);
  });
  EXPECT_EQ(r.error(), "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 4096, 8192, 12'288}));
  ASSERT_FALSE(r.points.empty());
  // The call for 12,288 comes after record 12,287 was handed on and before its own point.
  EXPECT_EQ(r.points.back().record, 12'287u);
}

TEST(LasRead, LayoutChecks) {
  struct Case {
    const char* name;
    LasFile file;
    PointFormat format;
    // Empty for a file that must be read. error() gives an empty text on success, so one
    // comparison serves both kinds of case.
    std::string error;
  };
  // Starts each case from a valid format 0 file with three points and applies one change, so the
  // change alone explains the outcome.
  auto with = [](auto change) {
    LasFile f;
    f.points = kThree;
    change(f);
    return f;
  };
  // Several cases sit right at a limit: a record length of 19 is one below what format 0 needs,
  // and 512 is accepted while 513 is not. A legacy count of 0 gives way to the 64-bit count, but
  // two different nonzero counts are refused. The chunk table position 380 lies before the first
  // LAZ point at 375 + 8 = 383.
  const Case cases[] = {
      {"laz_as_las",
       with([](LasFile& f) { f.laz = true; }),
       PointFormat::las,
       "LAS- oder LAZ-Kennung weicht von der Dateiendung ab."},
      {"las_as_laz",
       with([](LasFile&) {}),
       PointFormat::laz,
       "LAS- oder LAZ-Kennung weicht von der Dateiendung ab."},
      {"legacy_5_count_6",
       with([](LasFile& f) { f.legacy = 5, f.count64 = 6; }),
       PointFormat::las,
       kHeaderText},
      {"legacy_0_count_3", with([](LasFile& f) { f.legacy = 0; }), PointFormat::las, ""},
      {"record_19", with([](LasFile& f) { f.record_length = 19; }), PointFormat::las, kHeaderText},
      {"record_513", with([](LasFile& f) { f.record_length = 513; }), PointFormat::las, kHeaderText},
      {"record_512", with([](LasFile& f) { f.record_length = 512; }), PointFormat::las, ""},
      {"vlrs_fit",
       with([](LasFile& f) {
         // A record without payload is allowed and still takes its 54-byte head.
         f.vlrs = {10, 0};
       }),
       PointFormat::las,
       ""},
      {"one_record_short",
       with([](LasFile& f) { f.cut = 1; }),
       PointFormat::las,
       "Die LAS-Punktliste ist abgeschnitten."},
      {"no_points", with([](LasFile& f) { f.points.clear(); }), PointFormat::las, kHeaderText},
      {"only_withheld",
       with([](LasFile& f) { f.points = {kThree[1]}; }),
       PointFormat::las,
       "Die Punktanzahl oder der Messbereich stimmt nicht."},
      {"format_3_record_20",
       with([](LasFile& f) { f.format = 3, f.record_length = 20; }),
       PointFormat::las,
       "Punktdatei · LAS-Punktformat 3 braucht 34 Byte je Punkt, die Datei gibt 20 an"},
      {"scale_zero",
       with([](LasFile& f) { f.scale[1] = 0; }),
       PointFormat::las,
       "Punktdatei · LAS-Skalierung oder -Verschiebung ist null oder keine Zahl"},
      {"scale_nan",
       with([](LasFile& f) { f.scale[2] = std::nan(""); }),
       PointFormat::las,
       "Punktdatei · LAS-Skalierung oder -Verschiebung ist null oder keine Zahl"},
      {"laz_chunk_table_unset",
       with([](LasFile& f) { f.laz = true; }),
       PointFormat::laz,
       "Punktdatei · Couldn't find LASZIP VLR"},  // the decoder needs its record
      {"laz_chunk_table_before_points",
       with([](LasFile& f) { f.laz = true, f.chunk_table = 380; }),
       PointFormat::laz,
       "LAZ-Blocktabelle fehlt."},
  };
  for (const Case& c : cases) {
    std::string bytes = c.file.bytes();
    const auto r = read_cloud(bytes, c.format);
    EXPECT_EQ(r.error(), c.error) << c.name;
    if (c.error.empty()) {
      // Two of the three points, since the middle one is withheld.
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
  // Changes the payload length in the first record's head and leaves the stored start of the
  // points as it was.
  std::memcpy(bytes.data() + 375 + 20, &eleven, 2);
  EXPECT_EQ(read_cloud(bytes, PointFormat::las).error(), kHeaderText);
  bytes = f.bytes();
  bytes[0] = 'X';
  EXPECT_EQ(read_cloud(bytes, PointFormat::las).error(), "Punktdatei · keine LAS-Kennung LASF");
}

// numpy writes LAS files of every point format from the published record layouts; ours must read back the
// same scaled coordinates, colours and withheld flags point for point.
TEST(LasRead, NumpyWrittenFilesOfEveryFormat) {
  // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
  // X's.
  char dir[] = "/tmp/las_oracle_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  // Writes one file of 50 records per format and prints a line for each point that is not
  // withheld: format, record number from 1, x, y, z and colour. The random generator is seeded
  // with the format, so runs repeat. repr prints digits that give back the same double, which the
  // exact comparison below relies on. From format 6 on the legacy count is 0, so the reader has to
  // use the 64-bit one.
  const std::string script = R"(
base = [('x','<i4'),('y','<i4'),('z','<i4'),('intensity','<u2')]
legacy = base + [('flags','u1'),('cls','u1'),('angle','i1'),('user','u1'),('source','<u2')]
extended = base + [('returns','u1'),('cflags','u1'),('cls','u1'),('user','u1'),('angle','<i2'),('source','<u2'),('gps','<f8')]
gps = [('gps','<f8')]; rgb = [('r','<u2'),('g','<u2'),('b','<u2')]; wave = [('wave','V29')]; nir = [('nir','<u2')]
layouts = {0: legacy, 1: legacy+gps, 2: legacy+rgb, 3: legacy+gps+rgb, 4: legacy+gps+wave, 5: legacy+gps+rgb+wave,
           6: extended, 7: extended+rgb, 8: extended+rgb+nir, 9: extended+wave, 10: extended+rgb+nir+wave}
header = np.dtype([('sig','S4'),('src','<u2'),('enc','<u2'),('guid','V16'),('major','u1'),('minor','u1'),
    ('sys','S32'),('soft','S32'),('day','<u2'),('year','<u2'),('hsize','<u2'),('offset','<u4'),('nvlr','<u4'),
    ('fmt','u1'),('reclen','<u2'),('legacy','<u4'),('byret','<u4',5),('scale','<f8',3),('off','<f8',3),
    ('bounds','<f8',6),('wave','<u8'),('evlr','<u8'),('nevlr','<u4'),('count','<u8'),('byret64','<u8',15)])
assert header.itemsize == 375
n = 50
for fmt in range(11):
    dt = np.dtype(layouts[fmt])
    rng = np.random.default_rng(fmt)
    p = np.zeros(n, dtype=dt)
    p['x'] = rng.integers(-10**6, 10**6, n); p['y'] = rng.integers(-10**6, 10**6, n); p['z'] = rng.integers(0, 10**5, n)
    withheld = rng.random(n) < 0.2
    if fmt < 6: p['cls'] = np.where(withheld, 0x80, 2)
    else: p['cflags'] = np.where(withheld, 0x04, 0)
    if 'r' in dt.names:
        p['r'] = rng.integers(0, 65536, n); p['g'] = rng.integers(0, 65536, n); p['b'] = rng.integers(0, 65536, n)
    h = np.zeros(1, dtype=header)
    h['sig'] = b'LASF'; h['major'] = 1; h['minor'] = 4; h['hsize'] = 375; h['offset'] = 375; h['fmt'] = fmt
    h['reclen'] = dt.itemsize; h['legacy'] = 0 if fmt >= 6 else n; h['count'] = n
    h['scale'] = [0.001, 0.002, 0.0005]; h['off'] = [500000.0, -20.5, 3.0]
    with open(')" + std::string(dir) +
                             R"(/%d.las' % fmt, 'wb') as f:
        f.write(h.tobytes()); f.write(p.tobytes())
    keep = ~withheld
    x = p['x'][keep]*0.001 + 500000.0; y = p['y'][keep]*0.002 - 20.5; z = p['z'][keep]*0.0005 + 3.0
    rec = np.nonzero(keep)[0] + 1
    if 'r' in dt.names:
        col = (1 + 256*(p['r'] >> 8) + 65536*(p['g'] >> 8) + 16777216*(p['b'] >> 8).astype(np.int64))[keep]
    else:
        col = np.zeros(keep.sum(), int)
    for i in range(len(rec)):
        print(fmt, int(rec[i]), repr(float(x[i])), repr(float(y[i])), repr(float(z[i])), int(col[i]))
)";
  const std::string out = duzurazoruz::testing::run_python(script);
  if (out == "SKIP") GTEST_SKIP() << "numpy missing";
  std::vector<std::vector<CloudPoint>> expected(11);
  std::istringstream lines(out);
  // Takes six numbers per turn and ends when no further format number can be read.
  for (int format; lines >> format;) {
    // Checked before it is used as an index below.
    ASSERT_TRUE(format >= 0 && format <= 10) << out;
    CloudPoint p;
    lines >> p.record >> p.x >> p.y >> p.z >> p.colour;
    expected[static_cast<std::size_t>(format)].push_back(p);
  }
  for (int format = 0; format <= 10; ++format) {
    const std::string file = std::string(dir) + "/" + std::to_string(format) + ".las";
    std::ifstream in(file, std::ios::binary);
    const auto r = read_cloud({std::istreambuf_iterator<char>(in), {}}, PointFormat::las);
    // Removed before the checks, so a failed one does not leave this file behind.
    std::remove(file.c_str());
    ASSERT_TRUE(r.info) << format << ": " << r.error() << "\n" << out;
    // Compares the whole lists, so order, gaps in the record numbers, coordinates and colours must
    // all agree exactly.
    EXPECT_EQ(r.points, expected[static_cast<std::size_t>(format)]) << format;
    // Withheld records count here, although they are missing from the points.
    EXPECT_EQ(r.info->records, 50u);
  }
  ::rmdir(dir);
}

}  // namespace
