// Layer solids of random rectangular and L-shaped wall layouts with doors and windows against shapely: the
// summed layer volumes equal the mitred wall ring times the height less the openings, and no two pieces
// of one wall share volume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>

#include "Geometriekern/tests/support/oracle.hpp"
#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"

namespace ortval::schichten {
namespace {

// Builds random closed wall layouts, computes their layer pieces and has a Python script check the
// volumes independently. make_case turns one index into a Case holding the axis ring, the walls
// and openings made from it, and the model with the wall records. The test writes every case as
// one text line, runs the script once on the whole text and reads three numbers back per layout.
// Input lines, own sums and replies share the same order, so index k means the same layout in all
// three.
struct Case {
  projekt::Book model;
  Items items;
  std::vector<Pt> axis;
  double thick{}, height{};
};

// An even k gives a rectangle, an odd k an L shape, so both forms get half of the layouts. All
// other choices are drawn from rng, so adding or reordering a draw changes every layout after it.
Case make_case(std::mt19937_64& rng, int k) {
  std::uniform_real_distribution<double> u(0, 1);
  auto in = [&](double lo, double hi) { return lo + (hi - lo) * u(rng); };
  Case c;
  const double w = in(3, 10), d = in(3, 10);
  std::vector<Pt> p;
  if (k % 2 == 0) {
    p = {{0, 0}, {w, 0}, {w, d}, {0, d}};
  } else {
    // Both sides are at least 3, so the range from 1.5 to w - 1.5 never inverts, and each edge of
    // the L keeps about 1.5 m or more.
    const double w1 = in(1.5, w - 1.5), d1 = in(1.5, d - 1.5);
    p = {{0, 0}, {w, 0}, {w, d1}, {w1, d1}, {w1, d}, {0, d}};
  }
  // Covers both ring directions and every start corner. This has to happen before the walls are
  // made, because they take their ends from p in order.
  if (rng() % 2) std::reverse(p.begin(), p.end());
  std::rotate(p.begin(), p.begin() + static_cast<long>(rng() % p.size()), p.end());
  const double th = in(0, 2 * std::numbers::pi), ox = in(-50, 50), oy = in(-50, 50);
  // The braces read the old q.x and q.y for both coordinates before the assignment overwrites
  // them.
  for (Pt& q : p)
    q = {ox + q.x * std::cos(th) - q.y * std::sin(th), oy + q.x * std::sin(th) + q.y * std::cos(th)};
  c.axis = p;
  // The index, not the thickness, decides about the record: 0.30 occurs without one at index 2 and
  // with one at index 5.
  static const double thicknesses[] = {0.175, 0.24, 0.30, 0.365, 0.36, 0.30};
  const int tk = static_cast<int>(rng() % 6);
  c.thick = thicknesses[tk];
  c.height = in(2.2, 3.2);
  std::uint32_t id = 1;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Pt a = p[i], b = p[(i + 1) % p.size()];
    // Walls and openings share one counter, so ids are unique within a layout. A wall 1 with two
    // openings uses 1 to 3, and the next wall gets 4.
    const std::uint32_t wall_id = id++;
    c.items.push_back(
        {.a = a, .b = b, .thick = c.thick, .height = c.height, .id = wall_id, .kind = gebaeude::Kind::wall});
    if (tk == 4) c.model.walls[wall_id] = detail::Spec{};
    if (tk == 5) c.model.walls[wall_id].core = 1;  // never fits: unlayered
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Pt dir{(b.x - a.x) / len, (b.y - a.y) / len};
    // Openings in the straight part of the wall, clear of the corner joints and of each other.
    double s = c.thick + 0.05;
    const double end = len - c.thick - 0.05;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
      const double gap = in(0, 0.8), width = in(0.2, 1.6);
      // With a 4 m wall of 0.24, openings must lie between 0.29 and 3.71. One from 0.79 to 2.39
      // moves s to 2.40; a next one with gap 0.4 and width 1.0 would end at 3.80, so the wall
      // stops there with fewer than n openings.
      if (s + gap + width > end) break;
      const double s0 = s + gap, s1 = s0 + width;
      s = s1 + 0.01;
      const bool is_door = rng() % 3 == 0;
      // Height and sill are drawn independently of the wall height, so some openings reach above
      // the top of their wall.
      gebaeude::Item o{.a = {a.x + s0 * dir.x, a.y + s0 * dir.y},
                       .b = {a.x + s1 * dir.x, a.y + s1 * dir.y},
                       .thick = c.thick,
                       .height = is_door ? in(1.8, 3.4) : in(0.5, 2.2),
                       .sill = is_door ? 0.0 : in(0, 1.4),
                       .id = id++,
                       .host = wall_id,
                       .kind = is_door ? gebaeude::Kind::door : gebaeude::Kind::window};
      // Half of the openings run against their wall, since the result must not depend on the order
      // of their ends.
      if (rng() % 2) std::swap(o.a, o.b);
      c.items.push_back(o);
    }
  }
  return c;
}

TEST(LayerSolidsOracle, RandomLayoutsAgainstShapely) {
  auto& rng = grundlage::testing::rng();
  std::vector<Case> cases;
  for (int k = 0; k < 300; ++k) cases.push_back(make_case(rng, k));
  std::ostringstream os;
  char buf[64];
  auto num = [&](double v) {
    // Seventeen significant digits reproduce a double exactly, so the text adds no error to the
    // narrow tolerances below.
    std::snprintf(buf, sizeof buf, " %.17g", v);
    os << buf;
  };
  std::vector<double> ours;
  std::size_t reveals = 0;
  for (const Case& c : cases) {
    os << "L";
    num(c.thick);
    num(c.height);
    os << " " << c.axis.size();
    for (Pt q : c.axis) num(q.x), num(q.y);
    std::size_t openings = 0;
    // Counts go ahead of their values, which lets the reader split the line without further marks.
    for (const Item& it : c.items) openings += it.kind != gebaeude::Kind::wall;
    os << " O " << openings;
    for (const Item& it : c.items)
      if (it.kind != gebaeude::Kind::wall)
        num(std::hypot(it.b.x - it.a.x, it.b.y - it.a.y)), num(it.sill), num(it.height);
    double sum = 0;
    for (const auto& [id, s] : layer_solids_all(c.items, c.model)) {
      os << " W " << s.pieces.size();
      for (const LayerPiece& p : s.pieces) {
        for (Pt q : p.corners) num(q.x), num(q.y);
        num(p.bottom), num(p.top);
        // Reveal pieces are sent with flag 1 but left out of the sum; they are counted so that the
        // test can demand at least one.
        os << (p.reveal ? " 1" : " 0");
        if (!p.reveal) sum += piece_volume(p);
        reveals += p.reveal;
      }
    }
    ours.push_back(sum);
    os << "\n";
  }
  const auto run = geometriekern::testing_support::run_python_oracle(
      "ortval-plan/tests/modell/ebenen/schichten/folgen/oracle_layers.py", os.str());
  // Has to precede the assertion, so that a machine unable to run the script skips the test while
  // any other failure still fails it.
  if (run.status == geometriekern::testing_support::OracleRun::Status::Unavailable)
    GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, geometriekern::testing_support::OracleRun::Status::Ok) << run.detail;
  EXPECT_GT(reveals, 0u);
  std::istringstream in(run.output);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    double expected = 0, total = 0, overlap = 0;
    // Stops at the first short reply, as the numbers of later layouts could no longer be matched.
    ASSERT_TRUE(in >> expected >> total >> overlap) << k;
    // The tolerance is absolute up to 1 m³ and relative above: an expected 12.5 allows 1.25e-8.
    EXPECT_NEAR(ours[k], expected, 1e-9 * std::max(1.0, expected)) << "layout " << k;
    EXPECT_NEAR(total, ours[k], 1e-9 * std::max(1.0, expected)) << "layout " << k;
    EXPECT_LT(overlap, 1e-12) << "layout " << k;
  }
}

}  // namespace
}  // namespace ortval::schichten
