// Points turned into a binary PLY scan: the exact bytes, and a one-bit change that keeps the summary but
// not the digest.
#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace {
using namespace ortval::laserscan;
using duzurazoruz::wolke::CloudPoint;

const std::string& bytes_of(const ScanWorkspace& ws) {
  return *std::get<MemoryScanBytes>(ws.a->source.descriptor.where).bytes;
}

TEST(BinaryPly, BytesOfColouredAndPlainPoints) {
  const std::vector<CloudPoint> points{{1.5, -2, 3, 1, 0, 1u | (1u << 8) | (2u << 16) | (3u << 24)},
                                       {4, 5, 6.25, 2, 0, 0}};
  auto ws = write_binary_ply("Wohnung.ply", points, nullptr);
  ASSERT_TRUE(ws) << ws.error().text;
  const std::string header =
      "ply\nformat binary_little_endian 1.0\nelement vertex 2\nproperty double x\nproperty double y\n"
      "property double z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
  const std::string& bytes = bytes_of(*ws);
  ASSERT_EQ(bytes.size(), header.size() + 54);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes.substr(header.size() + 24, 3), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x7c\xa0\xa9");
  EXPECT_EQ(ws->a->info.points, 2u);
  EXPECT_EQ(ws->a->source.name, "Wohnung.ply");
  EXPECT_EQ(ws->a->preview->at(1).z, 6.25);

  // The last point lies inside the bounds, so a changed lowest bit of its x leaves the summary alone.
  auto three = write_binary_ply("Wohnung.ply", {points[0], points[1], {2, 0, 4, 3, 0, 0}}, nullptr).value();
  std::string flipped = bytes_of(three);
  flipped[flipped.size() - 27] ^= 1;
  auto other = open_scan_source(
      memory_scan_source("Wohnung.ply", flipped), duzurazoruz::wolke::PointUnit::metre, nullptr);
  ASSERT_TRUE(other);
  EXPECT_TRUE(scan_info_equals(other->info, three.a->info));
  EXPECT_NE(other->hash, three.a->hash);
  EXPECT_NE(other->preview->at(2).x, 2);
  EXPECT_EQ(other->preview->at(2).y, 0);
  EXPECT_EQ(other->preview->at(1), three.a->preview->at(1));

  EXPECT_FALSE(write_binary_ply("Wohnung.ply", {}, nullptr));
}

}  // namespace
