// LAZ files read through the decoder: the real sample gives exactly the points of its LAS twin, the
// translated decoder agrees byte for byte with laz-perf under node, which also reads the probe writer's
// files, and a file the decoder refuses is reported with its text; the chunk table read and written, and
// files of several chunks, also beyond the decoder's 2 GiB, fed to it one chunk at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/laz/laz.hpp"
#include "Duzurazoruz/src/wolke/laz_feed.hpp"
#include "Duzurazoruz/src/wolke/laz_table.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Duzurazoruz/src/wolke/probe/probe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
using namespace duzurazoruz::wolke;
namespace fs = std::filesystem;

const std::string data = std::string(ORTVAL_SOURCE_DIR) + "/Duzurazoruz/tests/data/pointclouds/";

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Read {
  grundlage::Result<Info> info;
  std::vector<CloudPoint> points;
};

Read read_source(std::unique_ptr<ByteSource> source, PointFormat format) {
  Read r;
  r.info = read_point_cloud(std::move(source),
                            format,
                            PointUnit::metre,
                            nullptr,
                            {[&r](std::span<const CloudPoint> run) -> grundlage::Result<void> {
                               r.points.insert(r.points.end(), run.begin(), run.end());
                               return {};
                             },
                             [&r]() -> grundlage::Result<void> {
                               r.points.clear();
                               return {};
                             }});
  return r;
}

Read read_bytes(std::string bytes, PointFormat format) {
  return read_source(memory_source(std::move(bytes)), format);
}

template <class T>
T le(const std::string& b, std::size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <class T>
void put(std::string& b, std::size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// The sample made a file of `copies` chunks, each its one chunk of 1065 points (the compression record's
// chunk size set to that, or to "variable"), then `gap` bytes, then the chunk table.
struct Chunked {
  std::string front;  // header, records, table position and the chunks
  std::string table;
  std::uint64_t gap{};
};
Chunked chunked_sample(std::uint32_t copies, bool variable, std::uint64_t gap = 0) {
  const std::string b = file_bytes(data + "simple.laz");
  const auto po = le<std::uint32_t>(b, 96);
  const auto table_at = le<std::uint64_t>(b, po);
  const std::string chunk = b.substr(po + 8, table_at - po - 8);
  Chunked c;
  c.front = b.substr(0, po);
  put(c.front, 107, 1065 * copies);
  const std::size_t vlr = c.front.find("laszip encoded") - 2 + 54;
  put(c.front, vlr + 12, variable ? 0xFFFFFFFFu : 1065u);
  c.gap = gap;
  const std::uint64_t table = po + 8 + copies * chunk.size() + gap;
  c.front.append(reinterpret_cast<const char*>(&table), 8);
  for (std::uint32_t i = 0; i < copies; ++i) c.front += chunk;
  const std::uint32_t head[2] = {0, copies};
  c.table.assign(reinterpret_cast<const char*>(head), sizeof head);
  const auto coded = encode_laz_chunk_table(
      std::vector<LazChunkEntry>(copies, {chunk.size(), variable ? 1065u : 0u}), variable);
  c.table.append(coded.begin(), coded.end());
  return c;
}
std::string in_memory(const Chunked& c) {
  return c.front + std::string(c.gap, '\0') + c.table;
}

TEST(LazReading, SampleGivesThePointsOfItsLasTwin) {
  ASSERT_TRUE(laz_decoder_available()) << "scripts/install-deps installs the LAZ decoder";
  Read las = read_bytes(file_bytes(data + "simple.las"), PointFormat::las);
  Read laz = read_bytes(file_bytes(data + "simple.laz"), PointFormat::laz);
  ASSERT_TRUE(las.info) << las.info.error().text;
  ASSERT_TRUE(laz.info) << laz.info.error().text;
  EXPECT_EQ(laz.info->points, 1065u);
  EXPECT_EQ(laz.points, las.points);  // coordinates, record numbers, stations and colours
  Info expected = *las.info;
  expected.format = PointFormat::laz;
  expected.bytes = fs::file_size(data + "simple.laz");
  EXPECT_EQ(*laz.info, expected);
}

TEST(LazReading, TranslationAgreesWithTheDecoderUnderNode) {
  ASSERT_TRUE(laz_decoder_available());
  const ortval::test_files::TempFolder out_temp("laz_oracle");
  const std::string out = (out_temp / "laz_oracle.bin").string();
  const std::string command = "node " + std::string(ORTVAL_SOURCE_DIR) +
                              "/Duzurazoruz/tests/wolke/support/laz_oracle.js " ORTVAL_LAZ_PERF_DIR " " +
                              data + "simple.laz " + out;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string expected = file_bytes(out);
  fs::remove(out);

  auto decoder = LazDecoder::open(file_bytes(data + "simple.laz"));
  ASSERT_TRUE(decoder) << decoder.error().text;
  const LazHeader h = decoder->header();
  EXPECT_EQ(h.count, 1065u);
  EXPECT_EQ(h.format & 0x3F, 3u);
  std::string got(std::size_t{h.count} * h.length, '\0');
  // In uneven blocks, as the reader asks for them.
  for (std::uint32_t done = 0, step = 1; done < h.count; done += step, step = step * 3 + 1) {
    step = std::min(step, h.count - done);
    ASSERT_TRUE(
        decoder->read(reinterpret_cast<std::uint8_t*>(got.data()) + std::size_t{done} * h.length, step));
  }
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST(LazReading, ProbeFilesDecodeUnderNode) {
  // Two chunks of the probe writer: laz-perf gives back the LAS file's records byte for byte.
  std::vector<ProbePoint> both = make_room_probe_cloud(false);
  const std::vector<ProbePoint> b = make_room_probe_cloud(true);
  both.insert(both.end(), b.begin(), b.end());
  const ortval::test_files::TempFolder temp("laz_probe");
  const std::string laz = (temp / "Raum.laz").string(), out = (temp / "Raum.bin").string();
  ASSERT_TRUE(write_probe_cloud_file(laz, 4, both));
  const std::string command = "node " + std::string(ORTVAL_SOURCE_DIR) +
                              "/Duzurazoruz/tests/wolke/support/laz_oracle.js " ORTVAL_LAZ_PERF_DIR " " +
                              laz + " " + out;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(file_bytes(out) == probe_cloud_bytes(3, both)->substr(227));
}

TEST(LazReading, RefusalsCarryTheirText) {
  ASSERT_TRUE(laz_decoder_available());
  std::string bytes = file_bytes(data + "simple.laz");
  // The decoder's own refusal, raised inside the translated module.
  std::string renamed = bytes;
  const std::size_t at = renamed.find("laszip encoded");
  ASSERT_NE(at, std::string::npos);
  renamed[at + 13] = 'X';
  Read r = read_bytes(renamed, PointFormat::laz);
  ASSERT_FALSE(r.info);
  EXPECT_EQ(r.info.error().text, "Punktdatei · Couldn't find LASZIP VLR");
  // Damaged compressed data never crashes: the read ends with a message or with points.
  std::string damaged = bytes;
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i)
    damaged[i] = char(damaged[i] ^ 0x5A);
  Read d = read_bytes(damaged, PointFormat::laz);
  if (!d.info) {
    EXPECT_TRUE(d.info.error().text.starts_with("Punktdatei")) << d.info.error().text;
  }
  // The same bytes named las.
  EXPECT_EQ(read_bytes(bytes, PointFormat::las).info.error().text,
            "LAS- oder LAZ-Kennung weicht von der Dateiendung ab.");
  // A decoder is usable again after another one failed, and its points are those of its LAS twin: a
  // decoder kept from a trapped read would hand on what the trap left half-done.
  Read again = read_bytes(bytes, PointFormat::laz);
  ASSERT_TRUE(again.info) << again.info.error().text;
  EXPECT_EQ(again.points, read_bytes(file_bytes(data + "simple.las"), PointFormat::las).points);
}

TEST(LazChunkTable, SampleEntryAndRoundTrips) {
  const std::string b = file_bytes(data + "simple.laz");
  const auto po = le<std::uint32_t>(b, 96);
  const auto table_at = le<std::uint64_t>(b, po);
  ASSERT_EQ(le<std::uint32_t>(b, table_at + 4), 1u);
  const std::span coded(reinterpret_cast<const std::uint8_t*>(b.data()) + table_at + 8,
                        b.size() - table_at - 8);
  EXPECT_EQ(decode_laz_chunk_table(coded, 1, false).value(),
            (std::vector<LazChunkEntry>{{table_at - po - 8, 0}}));
  // Sizes and counts of every magnitude, growing and shrinking, as a writer codes them.
  const std::vector<LazChunkEntry> entries{
      {1, 1}, {2, 50'000}, {7'000'000, 3}, {6'999'999, 3}, {300, 2'147'483'647}, {1u << 20, 17}, {5, 1}};
  for (bool variable : {false, true}) {
    std::vector<LazChunkEntry> expected = entries;
    if (!variable)
      for (auto& e : expected) e.points = 0;
    const auto written = encode_laz_chunk_table(expected, variable);
    EXPECT_EQ(decode_laz_chunk_table(written, std::uint32_t(expected.size()), variable).value(), expected)
        << variable;
  }
  const auto empty_chunk = encode_laz_chunk_table({{0, 0}}, false);
  EXPECT_EQ(decode_laz_chunk_table(empty_chunk, 1, false).error().text, "LAZ-Blocktabelle ist beschädigt.");
}

// Three chunks, of fixed or variable size: every chunk gives the sample's points again, numbered on; the
// feed started over after the second chunk began gives the same records from the first.
TEST(LazReading, ChunksAreFedOneAtATime) {
  ASSERT_TRUE(laz_decoder_available());
  const Read las = read_bytes(file_bytes(data + "simple.las"), PointFormat::las);
  ASSERT_TRUE(las.info);
  for (bool variable : {false, true}) {
    const std::string file = in_memory(chunked_sample(3, variable));
    Read r = read_bytes(file, PointFormat::laz);
    ASSERT_TRUE(r.info) << r.info.error().text;
    EXPECT_EQ(r.info->points, 3u * 1065);
    ASSERT_EQ(r.points.size(), 3u * 1065);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      CloudPoint expected = las.points[i % 1065];
      expected.record = i + 1;
      ASSERT_EQ(r.points[i], expected) << variable << " " << i;
    }

    BufferedSource source(memory_source(file));
    LazFeed feed(source,
                 {227, le<std::uint32_t>(file, 96), le<std::uint32_t>(file, 100), 3 * 1065, false},
                 file.size());
    ASSERT_TRUE(feed.use_chunk_table(le<std::uint64_t>(file, le<std::uint32_t>(file, 96)), 3 * 1065));
    ASSERT_TRUE(feed.chunked());
    const LazHeader head = feed.start().value();
    const std::size_t length = head.length;
    std::string first(1500 * length, '\0'), all(3 * 1065 * length, '\0');
    ASSERT_TRUE(feed.read(reinterpret_cast<std::uint8_t*>(first.data()), 1500, length));
    ASSERT_TRUE(feed.rewind());
    ASSERT_TRUE(feed.read(reinterpret_cast<std::uint8_t*>(all.data()), 3 * 1065, length));
    EXPECT_TRUE(all.compare(0, first.size(), first) == 0);
    EXPECT_TRUE(all.compare(2 * 1065 * length, 1065 * length, all, 0, 1065 * length) == 0);
    std::string past(length, '\0');
    EXPECT_EQ(feed.read(reinterpret_cast<std::uint8_t*>(past.data()), 1, length).error().text,
              "Unvollständige LAS-Punktdaten.");
  }
}

// A file beyond the decoder's 2 GiB (a sparse hole between the chunks and their table) is read, since the
// decoder never holds more than a chunk.
TEST(LazReading, FilesBeyondTwoGibibytesAreRead) {
  ASSERT_TRUE(laz_decoder_available());
  const Chunked c = chunked_sample(2, false, kLazLimit + (std::uint64_t{128} << 20));
  const ortval::test_files::TempFolder path_temp("gross");
  const std::string path = (path_temp / "gross.laz").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(c.front.data(), std::streamsize(c.front.size()));
    out.seekp(std::streamoff(c.front.size() + c.gap));
    out.write(c.table.data(), std::streamsize(c.table.size()));
  }
  ASSERT_GT(fs::file_size(path), std::uint64_t{1} << 31);
  Read r = read_source(open_file_source(path).value(), PointFormat::laz);
  fs::remove(path);
  ASSERT_TRUE(r.info) << r.info.error().text;
  EXPECT_EQ(r.info->points, 2u * 1065);
  EXPECT_EQ(r.points.size(), 2u * 1065);
}

}  // namespace
