/*
 * Checks the ray paths and band results of a room against hand-computed numbers. All tests start
 * from shoebox(), whose simple shape and equal coefficients let each expected value be worked out
 * on paper. The first test goes through room_geometry() to the image paths and single rays, the
 * second compares the sums of compute_acoustics(), and the last changes one input at a time and
 * compares the error text.
 */
#include "ortval-study/src/engine/acoustics/acoustics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::engine {
namespace {

// A 5 × 4 × 2.5 m shoebox with a neighbour behind its wall at y = 4 and a room above; every surface
// absorbs 0.1; source at (1, 1, 1), receiver at (3.5, 2.8, 1.5).
records::Case shoebox() {
  records::Case c = studie::testing::box_case("A");
  records::Model& m = c.model;
  m.zones[0].contour = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
  records::Zone next = m.zones[0];
  next.id = "zone/1";
  next.contour = {{0, 4}, {5, 4}, {5, 8}, {0, 8}};
  m.zones.push_back(next);
  // Gross and opaque area are the same product, wall length × 2.5 m, because no face has an
  // opening. The last argument is the neighbour's index in m.zones; an empty one makes the wall an
  // outside wall.
  auto face =
      [](std::uint32_t wall, records::Pt a, records::Pt b, records::Pt out, std::optional<std::uint64_t> to) {
        const double gross = std::hypot(b.x - a.x, b.y - a.y) * 2.5;
        return records::Face{
            wall, "wall/" + std::to_string(wall), 0, to, a, b, out, 0, 0.3, gross, gross, {}, {}};
      };
  m.faces = {face(1, {0, 0}, {5, 0}, {0, -1}, {}),
             face(2, {5, 0}, {5, 4}, {1, 0}, {}),
             face(3, {5, 4}, {0, 4}, {0, 1}, 1),
             face(4, {0, 4}, {0, 0}, {-1, 0}, {})};
  m.horizontal = {{0, 1, true, false, 20}, {0, std::nullopt, false, false, 20}};
  records::Acoustics& a = c.sound;
  a.absorption.fill(0.1);
  a.ceiling.fill(0.1);
  a.floor.fill(0.1);
  a.partition.fill(50);
  a.impact.fill(68);
  a.power.fill(67);
  a.structure.fill(34);
  a.outside.fill(64);
  a.glazing.fill(30);
  a.flank_db = 55;
  a.present.fill(true);
  a.provenance = "Prüfstand";
  a.target_s = 0.6;
  a.rays = 4000;
  // Positions are fractions of the room's extent: 0.2 · 5, 0.25 · 4 and 0.4 · 2.5 give (1, 1, 1).
  // A change to the contour therefore moves both points and invalidates the expected lengths.
  a.source = {0.2, 0.25, 0.4};
  a.receiver = {0.7, 0.7, 0.6};
  return c;
}

TEST(RayPaths, ShoeboxDirectPathAndSixImages) {
  const records::Case c = shoebox();
  auto room = room_geometry(c, 0);
  ASSERT_TRUE(room) << room.error().text;
  const Paths p = direct_and_first_reflections(*room, {1, 1, 1}, {3.5, 2.8, 1.5}, c.sound, 3);
  // Each length is the distance from a mirrored source to the receiver, in ascending order.
  // Direct: √(2.5² + 1.8² + 0.5²) = 3.121. The floor puts the image at z = −1 and the ceiling at z
  // = 4, both 2.5 m from the receiver's height, hence the equal pair √15.74 = 3.967.
  const double lengths[] = {3.120897306865447,
                            3.9673668849754744,
                            3.9673668849754744,
                            4.57602447545902,
                            4.872371086031933,
                            4.913247398615299,
                            5.808614292583043};
  ASSERT_EQ(p.paths.size(), 7u);
  EXPECT_FALSE(p.paths[0].via);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(p.paths[i].length, lengths[i], 1e-12) << i;
  EXPECT_NEAR(p.paths[1].via.value()[2], 0.0, 1e-9);  // the floor reflection comes before the ceiling's
  EXPECT_NEAR(p.paths[2].via.value()[2], 2.5, 1e-9);
  EXPECT_NEAR(p.paths[0].arrival_ms, 3.120897306865447 / 343 * 1000, 1e-12);
  EXPECT_NEAR(p.paths[0].strength_db,
              10 * std::log10(1 / (4 * std::numbers::pi * 3.120897306865447 * 3.120897306865447)),
              1e-12);
  // Receiver 0.05 m from the source: the direct energy of 0.1 m.
  EXPECT_NEAR(direct_and_first_reflections(*room, {1, 1, 1}, {1.05, 1, 1}, c.sound, 3).paths[0].strength_db,
              10 * std::log10(1 / (4 * std::numbers::pi * 0.01)),
              1e-12);
  // Parallel to the floor only walls are hit; through a gap nothing.
  auto wall = cast_room_ray(*room, {1, 1, 1}, {1, 0, 0});
  ASSERT_TRUE(wall);
  EXPECT_NEAR(wall->distance, 4, 1e-12);
  EXPECT_EQ(wall->surface, HitSurface::wall);
  records::Case open = c;
  // Removes the wall x = 5, which the same ray hit after 4 m; a ray that leaves the room must give
  // an empty result.
  open.model.faces.erase(open.model.faces.begin() + 1);
  auto gap = room_geometry(open, 0);
  ASSERT_TRUE(gap);
  EXPECT_FALSE(cast_room_ray(*gap, {1, 1, 1}, {1, 0, 0}));
}

TEST(Acoustics, SumsAgainstAHandTable) {
  const records::Case c = shoebox();
  auto s = compute_acoustics(c, 0, {});
  ASSERT_TRUE(s) << s.error().text;
  ASSERT_EQ(s->bands.size(), 7u);
  const records::Band& b = s->bands[3];
  EXPECT_EQ(b.hz, 500);
  // The surfaces add up to 2 · 20 + 18 · 2.5 = 85 m², and a tenth of that absorbs. The diffuse
  // time is then 0.161 · 50 / 8.5.
  EXPECT_NEAR(b.area, 8.5, 1e-12);
  EXPECT_NEAR(b.diffuse_s, 0.9470588235294118, 1e-12);
  // Partition (50 dB) and flanking path (55 dB) add as energies: −10 · lg(10⁻⁵ + 10⁻⁵·⁵) = 48.81
  // dB, the composite value below. The level difference adds 10 · lg(8.5 / 12.5) = −1.67 dB for
  // the 12.5 m² partition.
  EXPECT_NEAR(*b.air, 47.131778646401415, 1e-9);
  // 68 dB plus 10 · lg(10 / 8.5), the correction to 10 m² of reference absorption.
  EXPECT_NEAR(*b.impact, 68.70581074285707, 1e-9);
  EXPECT_NEAR(*b.plant_solid, 29.726410656136693, 1e-9);
  EXPECT_NEAR(*b.composite, 48.80668951933905, 1e-9);
  // The three outside walls have 12.5 + 10 + 10 = 32.5 m²: 64 − 48.81 + 10 · lg(32.5 / 8.5) =
  // 21.02 dB.
  EXPECT_NEAR(*b.outdoor, 21.017954833306764, 1e-9);
  EXPECT_FALSE(b.glass);  // no window
  ASSERT_TRUE(b.path_share);
  // Share of the transmitted energy that passes through the partition itself, about 0.76; the rest
  // takes the flanking path.
  EXPECT_NEAR((*b.path_share)[0], 1e-5 / (1e-5 + std::pow(10, -5.5)), 1e-12);
  EXPECT_EQ(s->adjacent, 1u);
  EXPECT_EQ(s->above, 1u);
  EXPECT_EQ(s->paths.size(), 7u);
  EXPECT_EQ(s->map.cols, 18u);
  EXPECT_EQ(s->map.rows, 14u);  // 4 × 18 / 5 = 14.4
  // The uniformly absorbing box decays like Eyring's room within 10 %.
  const double eyring = 0.161 * 50 / (-85 * std::log(0.9));
  ASSERT_TRUE(b.rt);
  EXPECT_NEAR(*b.rt, eyring, 0.1 * eyring);
  // Bit for bit again.
  EXPECT_EQ(*s, *compute_acoustics(c, 0, {}));
}

TEST(Acoustics, Refusals) {
  auto message = [](const records::Case& c, std::uint64_t zone = 0) {
    auto s = compute_acoustics(c, zone, {});
    return s ? std::string("ok") : s.error().text;
  };
  // The case is rebuilt before each new fault, since an earlier fault left in place could decide
  // the message.
  records::Case c = shoebox();
  EXPECT_EQ(message(c, 2), "Raum / Ambiente");
  c.sound.rays = 63;
  EXPECT_EQ(message(c), "Akustik / Acustica");
  c.sound.rays = 64;
  EXPECT_EQ(message(c), "ok");
  c = shoebox();
  c.sound.floor[2] = 1.5;
  EXPECT_EQ(message(c), "α · 0 … 1");
  c = shoebox();
  c.sound.provenance = "  ";
  EXPECT_EQ(message(c), "Akustikdaten und Quelle ergänzen / Inserire dati acustici e fonte");
  c.sound.provenance = "\u00A0\u3000";  // pasted no-break and ideographic spaces name no source either
  EXPECT_EQ(message(c), "Akustikdaten und Quelle ergänzen / Inserire dati acustici e fonte");
  c = shoebox();
  c.sound.receiver = {0.219, 0.25, 0.4};  // 0.095 m from the source
  EXPECT_EQ(message(c), "Abstand > 0,1 m / Distanza > 0,1 m");
  c = shoebox();
  // The fraction 1.0 puts the source exactly on the ceiling, which already counts as outside.
  c.sound.source = {0.5, 0.5, 1.0};
  EXPECT_EQ(message(c), "Messpunkt außerhalb / Punto esterno");
  c = shoebox();
  // Missing data is no refusal here: the calculation succeeds and leaves the dependent values
  // empty.
  c.sound.present[5] = false;  // no flanking data: no level difference, no façade
  auto s = compute_acoustics(c, 0, {});
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->bands[3].air);
  EXPECT_FALSE(s->bands[3].composite);
  // The flag is set before the call, so even a valid case must end with the cancellation text
  // instead of a result.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancelled = true;
  EXPECT_EQ(compute_acoustics(shoebox(), 0, cancel).error().text, "Abgebrochen / Interrotto");
}

}  // namespace
}  // namespace studie::engine
