// Point tiles: writing and reopening, the page codec's bit-exact round trip and its refusals, the index
// rules, the grid plan and the writer's refusals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Duzurazoruz/src/kacheln/schreiben/writer.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
using namespace duzurazoruz::kacheln;
using duzurazoruz::wolke::CloudPoint;
using duzurazoruz::wolke::PointUnit;

// A fingerprint of the accepted form, 64 hexadecimal digits. The writer turns down a source whose
// hash has another length, as the "xyz" case shows.
const std::string kHash = std::string(64, 'a');

struct TempFile {
  std::string path;
  TempFile() {
    char name[] = "/tmp/kacheln_test_XXXXXX";
    // mkstemp replaces the X characters in place and creates the file, so the name must be a
    // writable array and is copied to the path only afterwards.
    const int fd = ::mkstemp(name);
    ::close(fd);
    path = name;
  }
  ~TempFile() { std::remove(path.c_str()); }
  // Each call empties the file first, so one TempFile can serve several writers in turn, each
  // starting from nothing.
  TileFile open_write() const { return TileFile(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)); }
  std::string bytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next line opens it.
  void put(const std::string& b) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << b; }
};

// Points on a regular lattice with every third record left out; colours and stations vary.
std::vector<CloudPoint> lattice(std::size_t n) {
  std::vector<CloudPoint> pts;
  std::uint64_t record = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Records rise strictly but with gaps: 1, 2, 4, 5, 6, 8 and so on. Ten points thus end at
    // record 13, which keeps the number of points and the highest record apart in the tests.
    record += (i % 3 == 2) ? 2 : 1;
    const double x = static_cast<double>(i % 97) * 0.37, y = static_cast<double>((i / 97) % 89) * 0.21,
                 z = static_cast<double>(i % 13) * 0.1;
    // Bit 0 says that there is a colour and the three upper bytes hold its channels. Point 1 gets
    // 1, 1, 7 and 200 from the lowest byte up; even points keep the whole word 0, that is, no
    // colour.
    const std::uint32_t colour = i % 2 ? 1u + 256u * (i % 256) + 65536u * 7 + 16777216u * 200 : 0u;
    pts.push_back({x, y, z, record, static_cast<std::uint16_t>(i % 5), colour});
  }
  return pts;
}

// Describes exactly these points: the box touches the outermost ones, so the next larger double is
// already outside, and the record limit is the last record and not the count. The points must not
// be empty and must be in record order, because the limit comes from the last one.
Source source_of(const std::vector<CloudPoint>& pts) {
  Source s{kHash,
           PointUnit::metre,
           {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}},
           pts.size(),
           pts.back().record};
  for (const CloudPoint& p : pts) {
    const double xyz[3] = {p.x, p.y, p.z};
    // The box starts inverted at ±1e300, so the first point replaces both corners on each axis.
    for (int a = 0; a < 3; ++a)
      s.bounds.min[a] = std::min(s.bounds.min[a], xyz[a]),
      s.bounds.max[a] = std::max(s.bounds.max[a], xyz[a]);
  }
  return s;
}

// One whole pass: create, push every point in order, finish. The first refusal ends it and is
// handed on, so a test sees the writer's own error text.
grundlage::Result<void> build(const TempFile& f, const std::vector<CloudPoint>& pts, const Source& s) {
  auto w = create_tile_writer(f.open_write(), s);
  if (!w) return std::unexpected(w.error());
  for (const CloudPoint& p : pts)
    if (auto ok = push_tile_point(*w, p); !ok) return ok;
  // Finishing takes the writer over by move; nothing may be pushed to it afterwards.
  auto file = finish_tile_writer(std::move(*w));
  if (!file) return std::unexpected(file.error());
  return {};
}

TEST(PointTiles, BuildOpenAndReadEveryPageBack) {
  const auto pts = lattice(30'000);
  const Source s = source_of(pts);
  TempFile f;
  ASSERT_TRUE(build(f, pts, s));
  auto tiles = open_point_tiles(f.path, s);
  ASSERT_TRUE(tiles) << tiles.error().text;
  // Keyed by record, so a point stored in two pages fails at the emplace and one that was lost
  // shows in the size below. Together they prove that the pages split the points without overlap
  // or loss.
  std::map<std::uint64_t, CloudPoint> seen;
  for (std::size_t i = 0; i < tiles->index.pages.size(); ++i) {
    auto page = read_indexed_tile_page(*tiles, i);
    ASSERT_TRUE(page) << page.error().text;
    for (const CloudPoint& p : *page) EXPECT_TRUE(seen.emplace(p.record, p).second);
  }
  ASSERT_EQ(seen.size(), pts.size());
  for (const CloudPoint& p : pts) EXPECT_EQ(seen[p.record], p);
  auto overview = read_tile_page(tiles->file, tiles->index.first, s.records);
  ASSERT_TRUE(overview);
  EXPECT_EQ(overview->size(), pts.size());  // fewer points than the sample holds: all of them
  // The number of pages is one past the last valid index, and it is answered with an error instead
  // of a read past the list.
  EXPECT_EQ(read_indexed_tile_page(*tiles, tiles->index.pages.size()).error().text, kRebuildText);

  // Another unit, a cut byte, a flipped index byte or a wrong magic: rebuild.
  Source other = s;
  // The file is untouched here; only the expected source differs, and that alone must make it
  // unusable.
  other.unit = PointUnit::millimetre;
  EXPECT_EQ(open_point_tiles(f.path, other).error().text, kRebuildText);
  const std::string whole = f.bytes();
  TempFile g;
  g.put(whole.substr(0, whole.size() - 1));
  EXPECT_EQ(open_point_tiles(g.path, s).error().text, kRebuildText);
  std::string flipped = whole;
  // Toggling a bit always changes the byte, whatever it held. Each damaged copy starts from the
  // whole file, so it carries one fault at a time.
  flipped[whole.size() - 41] ^= 1;
  g.put(flipped);
  EXPECT_EQ(open_point_tiles(g.path, s).error().text, kRebuildText);
  flipped = whole;
  flipped[0] = 'X';
  g.put(flipped);
  EXPECT_EQ(open_point_tiles(g.path, s).error().text, kRebuildText);
  // A file too short to be read at all gets its own message, the unexpected end, and not the
  // request to rebuild.
  g.put("OPLT");
  EXPECT_EQ(open_point_tiles(g.path, s).error().text, "Punktkacheln · unerwartetes Dateiende");
}

// A named pipe in place of a tile file is refused at once, not waited on.
TEST(PointTiles, APipeIsRefusedAtOnce) {
  const ortval::test_files::TempFolder dir("ortval-kacheln");
  const auto pipe = dir / "rohr.opltile";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer appears. The outer result tells
  // whether the call returned in time, the inner one whether it succeeded, hence the two checks
  // below.
  auto got =
      ortval::test_files::without_waiting(pipe, [&] { return open_point_tiles(pipe.string(), Source{}); });
  ASSERT_TRUE(got) << "waited on the pipe";
  ASSERT_FALSE(*got);
  EXPECT_EQ(got->error().text, "Punktkacheln · Keine reguläre Datei.");
}

TEST(PointTiles, SameStreamSameBytesAlsoUnderMemoryPressure) {
  // More points than may wait in the cells, spread so that no cell fills up first.
  std::vector<CloudPoint> pts;
  const std::size_t n = 1'100'000;
  pts.reserve(n);
  // The divisors 1000, 997 and 11 share no factor, so a position would only repeat after
  // 10,967,000 points; all of these lie at different places.
  for (std::size_t i = 0; i < n; ++i)
    pts.push_back({static_cast<double>((i * 7919) % 1000) * 0.01,
                   static_cast<double>((i * 104729) % 997) * 0.01,
                   static_cast<double>(i % 11) * 0.05,
                   i + 1,
                   0,
                   0});
  const Source s = source_of(pts);
  TempFile a, b;
  ASSERT_TRUE(build(a, pts, s));
  ASSERT_TRUE(build(b, pts, s));
  // The second file comes from the same stream, so anything that varies between runs, such as an
  // order taken from memory addresses, would show as a differing byte.
  EXPECT_EQ(a.bytes(), b.bytes());
  auto tiles = open_point_tiles(a.path, s);
  ASSERT_TRUE(tiles) << tiles.error().text;
  // With more points than the overview holds, its count is capped at the sample size; the smaller
  // scan above kept all of its points there.
  EXPECT_EQ(tiles->index.first.count, kOverviewPoints);
  auto overview = read_tile_page(tiles->file, tiles->index.first, s.records);
  ASSERT_TRUE(overview);
  EXPECT_TRUE(std::is_sorted(overview->begin(),
                             overview->end(),
                             [](const CloudPoint& x, const CloudPoint& y) { return x.record < y.record; }));
}

TEST(TileWriter, RefusesPointsThatDoNotBelong) {
  auto pts = lattice(10);
  const Source s = source_of(pts);
  TempFile f;
  auto w = create_tile_writer(f.open_write(), s);
  ASSERT_TRUE(w);
  const std::string changed = "Messgebiet, Reihenfolge oder Punktzahl hat sich während des Aufbaus geändert.";
  ASSERT_TRUE(push_tile_point(*w, pts[0]));
  // The record must be greater than the last one taken; an equal one is refused.
  EXPECT_EQ(push_tile_point(*w, pts[0]).error().text, changed);  // same record again
  CloudPoint p = pts[1];
  // The source ends at record 13, so 14 cannot belong to it.
  p.record = s.records + 1;
  EXPECT_EQ(push_tile_point(*w, p).error().text, changed);
  p = pts[1];
  // Station 4096 is the highest that a page accepts, as the codec tests show; this is one more.
  p.station = 4097;
  EXPECT_EQ(push_tile_point(*w, p).error().text, changed);
  p = pts[1];
  // The smallest possible step out of the box: its faces are inside, the next double is not.
  p.x = std::nextafter(s.bounds.max[0], 1e9);
  EXPECT_EQ(push_tile_point(*w, p).error().text, changed);
  p.x = NAN;
  EXPECT_EQ(push_tile_point(*w, p).error().text, changed);
  // The five refused points have left no trace, only the first one waits. Finishing then fails
  // because 1 of the 10 announced points has arrived.
  EXPECT_EQ(w->buffered(), 1u);
  EXPECT_EQ(finish_tile_writer(std::move(*w)).error().text, "Nicht alle Punkte wurden gelesen.");

  Source bad = s;
  bad.hash = "xyz";
  EXPECT_EQ(create_tile_writer(f.open_write(), bad).error().text, kRebuildText);
  auto full = create_tile_writer(f.open_write(), s);
  for (const CloudPoint& q : pts) ASSERT_TRUE(push_tile_point(*full, q));
  CloudPoint extra = pts.back();
  extra.record += 0;
  EXPECT_EQ(push_tile_point(*full, extra).error().text, changed);  // one point more than announced
}

// A source read that starts over restarts the writer through its sink: pages already written and the
// points waiting are dropped, and the file comes out as if the first pass had never been.
TEST(TileWriter, RestartGivesTheFileOfOnePass) {
  auto pts = lattice(30'000);
  for (CloudPoint& p : pts) p.x = p.y = p.z = 0;  // one cell: full pages leave early
  const Source s = source_of(pts);
  TempFile once, twice;
  ASSERT_TRUE(build(once, pts, s));
  auto w = create_tile_writer(twice.open_write(), s);
  ASSERT_TRUE(w);
  // The sink works on this writer, so the writer may be moved into finishing only after the sink's
  // last use.
  const auto sink = tile_point_sink(*w);
  // More points than one page of at most 8,192 can hold, so some pages have already been written
  // when the restart comes.
  std::vector<CloudPoint> first(pts.begin(), pts.begin() + 25'000);
  // The records and places equal those of the second pass, so the colour is what gives away a
  // point left over from the first.
  for (CloudPoint& p : first) p.colour = 1;  // what a first pass may have read otherwise
  ASSERT_TRUE(sink.take(first));
  ASSERT_FALSE(w->pages().empty());
  // The restart must also forget the last record, otherwise record 1 would be refused as out of
  // order.
  ASSERT_TRUE(sink.restart());
  EXPECT_TRUE(w->pages().empty());
  EXPECT_EQ(w->buffered(), 0u);
  // The points arrive in blocks of 1,000 here and one by one in the file compared with, so the
  // block size must not influence the bytes either.
  for (std::size_t at = 0; at < pts.size(); at += 1000)
    ASSERT_TRUE(sink.take(std::span(pts).subspan(at, std::min<std::size_t>(1000, pts.size() - at))));
  ASSERT_TRUE(finish_tile_writer(std::move(*w)));
  // Compared inside EXPECT_TRUE, so a failure does not print two whole files.
  EXPECT_TRUE(twice.bytes() == once.bytes());
}

TEST(TileGrid, PlanRules) {
  auto grid = [](std::uint64_t points, std::array<double, 3> extent) {
    return plan_tile_grid(Source{kHash, PointUnit::metre, {{0, 0, 0}, extent}, points, points});
  };
  // Without any extent there is nothing to divide: one cell, although 100,000 points would fill
  // several pages.
  EXPECT_EQ(grid(100'000, {0, 0, 0}).count, (std::array<std::uint32_t, 3>{1, 1, 1}));
  // 767 pages of 8,192 points hold 6,283,264, so this scan has one point too many for them and
  // needs 768 cells. The almost flat z axis must not be split to get there.
  const auto flat = grid(6'283'265, {100, 50, 1e-9});
  EXPECT_EQ(flat.count[2], 1u);
  EXPECT_GE(flat.count[0] * flat.count[1], 768u);  // growth stops at the first plan that reaches W
  EXPECT_LE(flat.count[0] * flat.count[1], 850u);
  EXPECT_EQ(grid(8'192, {10, 10, 10}).count, (std::array<std::uint32_t, 3>{1, 1, 1}));
  // One point more than a page holds asks for two cells.
  auto two = grid(8'193, {10, 10, 10});
  EXPECT_EQ(two.count[0] * two.count[1] * two.count[2], 2u);
  EXPECT_EQ(two.count[2], 2u);  // a tie between cell sizes goes to z
  // A long thin scan: x may not pass 128 cells.
  EXPECT_EQ(grid(100'000'000, {1e6, 1, 1}).count[0], 128u);
  // The 850-cell rule: a cube never reaches 768 cells as 10 × 10 × 8 = 800, 800 + 80 > 850.
  const auto cube = grid(100'000'000, {10, 10, 10});
  // By points alone this scan would want about 12,208 cells, yet the plan stays within its upper
  // limit.
  const auto cells = cube.count[0] * cube.count[1] * cube.count[2];
  EXPECT_LE(cells, 850u);
  // The max corner falls into the last cell.
  const CloudPoint corner{10, 10, 10, 1, 0, 0};
  // Dividing 10 by the cell size gives the number of cells, one past the last index, so the corner
  // must be pulled back on each axis.
  EXPECT_EQ(tile_cell_of(cube, corner), cells - 1);
  EXPECT_EQ(tile_cell_of(cube, CloudPoint{0, 0, 0, 1, 0, 0}), 0u);
}

// Codec ---------------------------------------------------------------------------------------------------

Page page_for(const std::string& blob, std::uint32_t count, Bounds b = {{-10, -10, -10}, {10, 10, 10}}) {
  // The digest and length are taken from the blob as given, damaged or not, so the damaged cases
  // get past them and reach the check they are meant for.
  return Page{b, count, 8, static_cast<std::uint32_t>(blob.size()), grundlage::hashing::sha256_hex(blob)};
}

// A raw page of one point with plane bytes set by hand, compressed.
std::string one_point_blob(std::uint64_t record, std::uint16_t station, std::uint8_t flag, std::uint8_t red) {
  // One point takes 38 bytes: 24 for the coordinates, 8 for the record, 2 for the station and 4
  // for the colour. The coordinates stay 0, inside the default box of page_for.
  std::vector<std::uint8_t> raw(38, 0);
  // Lowest byte first, as for the station below: station 4097 is stored as 1 and then 16.
  for (int k = 0; k < 8; ++k) raw[24 + k] = static_cast<std::uint8_t>(record >> (8 * k));
  raw[32] = static_cast<std::uint8_t>(station), raw[33] = static_cast<std::uint8_t>(station >> 8);
  raw[34] = flag, raw[35] = red;
  // zlib reads n as the space available and writes back the length used, to which the text is then
  // cut.
  uLongf n = compressBound(38);
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, raw.data(), 38, 1);
  out.resize(n);
  return out;
}

TEST(TilePage, BitExactRoundTrip) {
  const std::vector<CloudPoint> pts = {
      {0.0, -0.0, 1e-300, 5, 4096, 1u + 256u * 9 + 65536u * 8 + 16777216u * 7},
      {-0.0, 0.0, 10, 6, 0, 0},
      {-10, 3.3, -1e-310, 1ull << 40, 17, 1}};
  auto blob = encode_tile_page(pts.data(), pts.size());
  ASSERT_TRUE(blob);
  EXPECT_EQ(static_cast<unsigned char>((*blob)[0]), 0x78);  // a zlib stream
  auto back = decode_tile_page(*blob, page_for(*blob, 3), 1ull << 40);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Compared as bits because 0.0 == -0.0 holds; the plain comparison of points would miss a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>((*back)[i].x), std::bit_cast<std::uint64_t>(pts[i].x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>((*back)[i].y), std::bit_cast<std::uint64_t>(pts[i].y));
    EXPECT_EQ((*back)[i], pts[i]);
  }
  // The one-point page stores its own words.
  auto single = encode_tile_page(pts.data() + 1, 1);
  // Unpacked with zlib directly, so the stored layout is checked apart from the decoder, which
  // could otherwise hide a matching mistake in the encoder.
  std::vector<std::uint8_t> raw(38);
  uLongf n = 38;
  ASSERT_EQ(uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(single->data()), single->size()), Z_OK);
  EXPECT_EQ(raw[7], 0x80);  // the sign bit of −0.0, highest byte of x
  EXPECT_EQ(raw[24], 6);    // the record itself
}

TEST(TilePage, Refusals) {
  // An empty error means that the blob must decode. The limit is the highest record allowed.
  struct Case {
    const char* name;
    std::string blob;
    std::uint32_t count;
    std::uint64_t limit;
    std::string error;
  };
  // The encoder takes the repeated record as it is; noticing it is the decoder's task.
  const std::vector<CloudPoint> dup = {{0, 0, 0, 3, 0, 0}, {0, 0, 0, 3, 0, 0}};
  const std::string duplicate = *encode_tile_page(dup.data(), 2);
  // With the flag at 0 the red value 99 means nothing and must not lead to a refusal.
  const std::string good = one_point_blob(7, 4096, 0, 99);
  // A zlib stream ends in a four-byte checksum: cutting two bytes leaves it incomplete, changing
  // the last one makes it wrong although all data was unpacked. For the length cases, one point
  // gives 38 bytes where a count of 2 needs 76, and two points give 76 where a count of 1 allows
  // 38.
  const Case cases[] = {
      {"record_at_limit_station_4096_planes_ignored", good, 1, 7, ""},
      {"record_past_limit", good, 1, 6, kRebuildText},
      {"record_zero", one_point_blob(0, 0, 0, 0), 1, 9, kRebuildText},
      {"record_repeats", duplicate, 2, 9, kRebuildText},
      {"station_4097", one_point_blob(1, 4097, 0, 0), 1, 9, kRebuildText},
      {"colour_flag_2", one_point_blob(1, 0, 2, 0), 1, 9, kRebuildText},
      {"extra_byte_after_stream", good + "x", 1, 9, kRebuildText},
      {"cut_inside_stream",
       good.substr(0, good.size() - 2),
       1,
       9,
       "Punktkacheln · incomplete deflate stream"},
      {"adler_damaged",
       good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1),
       1,
       9,
       "Punktkacheln · corrupt deflate stream"},
      {"stream_shorter_than_page", good, 2, 9, "Punktkacheln · unerwartetes Dateiende"},
      {"stream_longer_than_page", duplicate, 1, 9, kRebuildText},
  };
  for (const Case& c : cases) {
    auto r = decode_tile_page(c.blob, page_for(c.blob, c.count), c.limit);
    EXPECT_EQ(r ? std::string() : r.error().text, c.error) << c.name;
  }
  // A point on the page's max corner is inside; a hair beyond it is not.
  const CloudPoint corner{10, 10, 10, 1, 0, 0};
  const std::string blob = *encode_tile_page(&corner, 1);
  EXPECT_TRUE(decode_tile_page(blob, page_for(blob, 1), 1));
  EXPECT_EQ(decode_tile_page(blob, page_for(blob, 1, {{0, 0, 0}, {10, 10, std::nextafter(10.0, 0.0)}}), 1)
                .error()
                .text,
            kRebuildText);
}

// Index rules -----------------------------------------------------------------------------------------------

struct IndexFixture {
  // A small index that keeps every rule: 8,192 + 3 = 8,195 points, the two page boxes together
  // fill the scan's box, and the blocks follow without gaps from 8 to 108, 4,330 and 4,830. The
  // second page has the largest size allowed for 3 points, 3 · 42 + 4,096 = 4,222 bytes.
  Source source{kHash, PointUnit::metre, {{0, 0, 0}, {2, 2, 2}}, 8'195, 9'000};
  Index index{source,
              {Page{{{0, 0, 0}, {1, 2, 2}}, 8'192, 8, 100, std::string(64, 'b')},
               Page{{{1, 0, 0}, {2, 1, 1}}, 3, 108, 3 * 42 + 4096, std::string(64, 'C')}},
              Page{{{0, 0, 0}, {2, 2, 2}}, 8'195, 108 + 3 * 42 + 4096, 500, std::string(64, 'd')}};
  std::uint64_t end() const { return index.first.start + index.first.bytes; }
};

TEST(TileIndex, Rules) {
  IndexFixture f;
  EXPECT_TRUE(check_tile_index(f.index, f.source, f.end()));
  struct Mutation {
    const char* name;
    void (*change)(IndexFixture&);
  };
  // Each change is applied to a fresh fixture. The page of 8,193 points takes its extra one from
  // the other page, so the total stays right and only the page limit is broken.
  const Mutation mutations[] = {
      {"page_bytes_one_over", [](IndexFixture& x) { x.index.pages[1].bytes += 1; }},
      {"regular_page_8193",
       [](IndexFixture& x) { x.index.pages[0].count = 8'193, x.index.pages[1].count = 2; }},
      {"page_box_beyond_scan",
       [](IndexFixture& x) { x.index.pages[1].bounds.max[0] = std::nextafter(2.0, 3.0); }},
      {"union_short_of_scan", [](IndexFixture& x) { x.index.pages[0].bounds.max[2] = 1.5; }},
      {"first_count", [](IndexFixture& x) { x.index.first.count = 8'194; }},
      {"gap_between_pages", [](IndexFixture& x) { x.index.pages[1].start += 1; }},
      {"source_other_hash", [](IndexFixture& x) { x.index.source.hash[0] = 'A'; }},
      {"sha_not_hex", [](IndexFixture& x) { x.index.pages[0].sha[5] = 'g'; }},
      {"no_pages", [](IndexFixture& x) { x.index.pages.clear(); }},
  };
  for (const Mutation& m : mutations) {
    IndexFixture x;
    m.change(x);
    auto r = check_tile_index(x.index, x.source, x.end());
    EXPECT_EQ(r ? std::string() : r.error().text, kRebuildText) << m.name;
  }
  // The overview must end exactly where the page data does; a single spare byte is refused.
  EXPECT_FALSE(check_tile_index(f.index, f.source, f.end() + 1));
  // Upper-case digits are a valid fingerprint, yet must equal the expected one byte for byte.
  Source upper = f.source;
  upper.hash = std::string(64, 'A');
  EXPECT_TRUE(tile_source_is_valid(upper));
  // The stored form refuses an extra key and a count written as a float.
  auto text = *grundlage::json::write(f.index);
  EXPECT_TRUE(grundlage::json::read<Index>(text));
  EXPECT_FALSE(grundlage::json::read<Index>(text.substr(0, text.size() - 1) + ",\"x\":1}"));
  // The trailing comma is part of the search, and only the second page has the count 3, so exactly
  // that number is turned into a float.
  auto at = text.find("\"count\":3,");
  EXPECT_FALSE(grundlage::json::read<Index>(text.replace(at, 10, "\"count\":3.0,")));
}

TEST(TileIndex, FileNames) {
  Source s{kHash, PointUnit::metre, {{0, 0, 0}, {1, 1, 1}}, 1, 1};
  // The unit is part of the name, so tiles of one scan read in two units never share a file.
  const std::pair<PointUnit, const char*> names[] = {{PointUnit::metre, "4607182418800017408"},
                                                     {PointUnit::centimetre, "4576918229304087675"},
                                                     {PointUnit::millimetre, "4562254508917369340"},
                                                     {PointUnit::foot, "4599162408583596029"}};
  for (const auto& [unit, middle] : names) {
    s.unit = unit;
    EXPECT_EQ(*tile_file_name(s), kHash + "-" + middle + "-01.opc");
  }
  // A source without records is invalid and gets no name at all.
  s.records = 0;
  EXPECT_EQ(tile_file_name(s).error().text, kRebuildText);
}

}  // namespace
