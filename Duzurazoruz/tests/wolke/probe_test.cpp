// The probe room: its fixed point counts and extent, station B as A moved and disturbed, and the probe files
// read back by the program's own readers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "Duzurazoruz/src/wolke/probe/probe.hpp"
#include "Duzurazoruz/tests/wolke/cloud_support.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
using namespace duzurazoruz::wolke;
using duzurazoruz::testing::read_cloud;

// Counts are fixed numbers: any change to the room's spacing or shapes has to be carried over
// here. Station A has 31,416 points and station B 28,378.
TEST(ProbeRoom, CountsExtentAndStationB) {
  const auto a = make_room_probe_cloud(false);
  ASSERT_EQ(a.size(), 31'416u);
  // 9,801 is 121 × 81, the points of a 5 cm grid over 6 m by 4 m with both edges included. The
  // comparison with 0 is exact, so a disturbed floor would not be counted.
  EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const ProbePoint& p) { return p[2] == 0; }), 9'801);
  for (const ProbePoint& p : a) {
    EXPECT_TRUE(p[0] >= 0 && p[0] <= 6 && p[1] <= 4 && p[2] <= 3.0) << p[0] << " " << p[1] << " " << p[2];
    // The check above gives y no lower bound. Points with negative y may lie only on the planes x
    // = 1.2 and x = 2.4, again compared exactly.
    if (p[1] < 0) {
      EXPECT_TRUE(p[0] == 1.2 || p[0] == 2.4);
    }
  }
  const auto b = make_room_probe_cloud(true);
  ASSERT_EQ(b.size(), 28'378u);
  // The disturbance has to come out the same on each call, otherwise no fixed expectation about B
  // could hold.
  EXPECT_EQ(make_room_probe_cloud(true), b);
  // The first floor points (0, 0, 0) and (0, 0.05, 0) are in both: B is A moved, plus at most 1.2 mm.
  for (std::size_t i = 0; i < 2; ++i) {
    const ProbePoint& p = a[i];
    // A turn with cosine 0.8 and sine 0.6 (0.64 + 0.36 = 1, so lengths are kept), then a shift.
    // Point (0, 0.05, 0) becomes (0.03 - 0.84, 0.04 + 2.88, -0.65) = (-0.81, 2.92, -0.65).
    const ProbePoint moved{0.8 * p[0] + 0.6 * p[1] - 0.84, -0.6 * p[0] + 0.8 * p[1] + 2.88, p[2] - 0.65};
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(b[i][k] - moved[k]), 0.0012 + 1e-12);
  }
  // The clutter is last and carries no disturbance.
  const double x = 3.0, y = 2.5, z = 1.0;  // k = 0
  // Entry 330 from the end is the first clutter point. Its x must be 2.4 + 1.5 - 0.84 = 3.06 up to
  // rounding, which a disturbance of even a micrometre would miss.
  EXPECT_DOUBLE_EQ(b[b.size() - 330][0], 0.8 * x + 0.6 * y - 0.84);
  EXPECT_DOUBLE_EQ(b[b.size() - 330][2], z - 0.65);
}

TEST(ProbeFiles, ReadBackAndRefusals) {
  const auto points = make_room_probe_cloud(true);  // off the millimetre grid, as measured points are
  struct Case {
    unsigned index;
    PointFormat format;
    // Largest deviation allowed on one axis, in metres: half the last written digit for xyz, half
    // a millimetre for LAS and LAZ, and none for PLY and E57, which must give the coordinates back
    // unrounded.
    double limit;
  };
  for (const Case& c : {Case{0, PointFormat::xyz, 5e-10},
                        Case{1, PointFormat::ply, 0},
                        Case{2, PointFormat::e57, 0},
                        Case{3, PointFormat::las, 5e-4},
                        Case{4, PointFormat::laz, 5e-4}}) {
    auto bytes = probe_cloud_bytes(c.index, points);
    ASSERT_TRUE(bytes) << c.index;
    auto read = read_cloud(*bytes, c.format);
    ASSERT_TRUE(read.info) << c.index << ": " << read.error();
    ASSERT_EQ(read.points.size(), points.size()) << c.index;
    double largest = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
      for (int k = 0; k < 3; ++k)
        largest = std::max(largest,
                           std::abs((k == 0   ? read.points[i].x
                                     : k == 1 ? read.points[i].y
                                              : read.points[i].z) -
                                    points[i][k]));
    EXPECT_LE(largest, c.limit + 1e-12) << c.index;
  }
  // Nine fixed decimals are what the 5e-10 limit of the xyz case rests on.
  std::ostringstream text;
  ASSERT_TRUE(write_probe_xyz(text, {{1.5, -0.65, 0}}));
  EXPECT_EQ(text.str(), "1.500000000 -0.650000000 0.000000000\n");

  const ortval::test_files::TempFolder folder("ortval-probe");
  const std::filesystem::path& dir = folder.path();
  const std::string ply = (dir / "Raum.ply").string();
  EXPECT_TRUE(write_probe_cloud_file(ply, 1, points));
  EXPECT_EQ(std::filesystem::file_size(ply), probe_cloud_bytes(1, points)->size());
  // The ending must match the index exactly: capitals, another format's ending, no ending and an
  // index without a format are all refused, and before a file is created.
  for (const auto& [name, index] : {std::pair{"Raum.PLY", 1u},
                                    std::pair{"Raum.xyz", 1u},
                                    std::pair{"Raum", 0u},
                                    std::pair{"Zweit.ply", 7u}}) {
    EXPECT_EQ(write_probe_cloud_file((dir / name).string(), index, points).error().text,
              "Prüfdatei und Zielformat weichen voneinander ab.");
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  }
  // Past 50,000 points the compressed file holds a second chunk, which starts from a raw record again.
  std::vector<ProbePoint> both = make_room_probe_cloud(false);
  both.insert(both.end(), points.begin(), points.end());
  const std::string laz = (dir / "Raum.laz").string();
  ASSERT_TRUE(write_probe_cloud_file(laz, 4, both));
  auto twice = read_cloud(*probe_cloud_bytes(4, both), PointFormat::laz);
  ASSERT_TRUE(twice.info) << twice.error();
  // The LAS file of the same points serves as the reference. Both formats round alike, so the
  // points can be compared for equality instead of within a limit.
  auto plain = read_cloud(*probe_cloud_bytes(3, both), PointFormat::las);
  ASSERT_TRUE(plain.info) << plain.error();
  EXPECT_EQ(twice.points, plain.points);
  EXPECT_EQ(std::filesystem::file_size(laz), probe_cloud_bytes(4, both)->size());
  // The folder does not exist. Only the start of the message is compared, here by asking that the
  // prefix is found at position 0.
  EXPECT_EQ(write_probe_cloud_file((dir / "fehlt" / "Raum.xyz").string(), 0, points)
                .error()
                .text.rfind("Punktdatei · ", 0),
            0u);
}

}  // namespace
