// LAZ files read through the decoder: the real sample gives exactly the points of its LAS twin, the
// translated decoder agrees byte for byte with laz-perf under node, and a file the decoder refuses is
// reported with its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/laz/laz.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"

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

Read read_bytes(std::string bytes, PointFormat format) {
  Read r;
  r.info = read_point_cloud(memory_source(std::move(bytes)),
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
  const std::string out = ::testing::TempDir() + "laz_oracle.bin";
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
  // A decoder is usable again after another one failed.
  EXPECT_TRUE(read_bytes(bytes, PointFormat::laz).info);
}

}  // namespace
