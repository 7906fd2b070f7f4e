// Section line clipping against outlines with and without a cut-out, and the label slot searches.
#include "ortval-plan/src/modell/schnittbild/linie.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval;
using namespace ortval::schnittbild;

const std::vector<Pt> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};

void expect_intervals(const std::vector<Interval>& got, const std::vector<Interval>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].from, want[k].from, 1e-12) << name;
    EXPECT_NEAR(got[k].to, want[k].to, 1e-12) << name;
  }
}

TEST(SectionLine, ClipsToOutlines) {
  // An L-shaped outline whose notch the line passes twice.
  const std::vector<Pt> ell{{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 4}, {0, 4}};
  const std::vector<Pt> bow{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  struct Row {
    const char* name;
    std::vector<Pt> outline;
    Pt start, end;
    std::vector<Interval> want;
  };
  const Row rows[] = {
      {"crosses the middle", square, {-3, 2}, {7, 2}, {{3, 7}}},
      {"runs the other way", square, {7, 2}, {-3, 2}, {{3, 7}}},
      {"along an edge", square, {-1, 0}, {5, 0}, {{1, 5}}},
      {"touches a corner from outside", square, {2, 6}, {6, 2}, {}},
      {"diagonal", square, {-1, 5}, {5, -1}, {{std::sqrt(2.0), 5 * std::sqrt(2.0)}}},
      {"misses", square, {-1, 6}, {5, 6}, {}},
      {"starts inside", square, {2, 2}, {2, 9}, {{0, 2}}},
      {"zero length", square, {2, 2}, {2, 2}, {}},
      {"through the notch", ell, {1, -1}, {1, 5}, {{1, 5}}},
      {"beside the notch", ell, {4, -1}, {4, 5}, {{1, 3}}},
      {"self-crossing outline", bow, {-1, 1}, {5, 1}, {}},
  };
  for (const Row& r : rows) expect_intervals(clip_line_to_outline(r.outline, r.start, r.end), r.want, r.name);
}

TEST(SectionLine, ClipsOutsideACutOut) {
  expect_intervals(clip_line_outside_rectangle(square, {1.5, 1}, {2.5, 3}, {-3, 2}, {7, 2}),
                   {{3, 4.5}, {5.5, 7}},
                   "hole in the middle");
  expect_intervals(clip_line_outside_rectangle(square, {1.5, 1}, {2.5, 3}, {-3, 3.5}, {7, 3.5}),
                   {{3, 7}},
                   "line beside the hole");
  expect_intervals(
      clip_line_outside_rectangle(square, {1.5, 1}, {1.5, 3}, {-3, 2}, {7, 2}), {}, "hole without width");
  expect_intervals(clip_line_outside_rectangle(square, {3, 1}, {5, 3}, {-3, 2}, {7, 2}),
                   {{3, 6}},
                   "hole reaching past the outline");
  expect_intervals(clip_line_outside_rectangle(square, {-1, 1}, {0, 3}, {-3, 2}, {7, 2}),
                   {{3, 7}},
                   "hole touching the outline");
  const std::vector<Pt> bow{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  expect_intervals(
      clip_line_outside_rectangle(bow, {1.5, 1}, {2.5, 3}, {-3, 2}, {7, 2}), {}, "invalid outline");
  const double nan = std::nan("");
  EXPECT_EQ(check_outline_cut_out(square, 1, 1, nan, 2).error().text,
            "Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten.");
  EXPECT_EQ(check_outline_cut_out(square, 1, 2, 3, 2).error().text,
            "Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten.");
  EXPECT_TRUE(check_outline_cut_out(square, 3, 1, 5, 3));
}

TEST(SectionLine, LabelSlots) {
  EXPECT_EQ(find_label_slot(0, 10, 12, {}), std::nullopt);
  EXPECT_DOUBLE_EQ(*find_label_slot(0, 100, 20, {}), 50);
  // The middle is taken: the nearer free candidate is the one on the right.
  const auto beside = find_label_slot(0, 100, 20, {{40, 55}});
  ASSERT_TRUE(beside);
  EXPECT_DOUBLE_EQ(*beside, 10 + 17 * 80.0 / 24);
  EXPECT_EQ(find_label_slot(0, 100, 20, {{-1, 101}}), std::nullopt);

  // Wide: candidates 4 units in from each end, 33 of them (every 2.5 units for this span).
  EXPECT_DOUBLE_EQ(*find_wide_label_slot(0, 108, 20, 10, 0, 54, {}, {}, {}), 54);
  // A soft range ranks a candidate behind every free one, however near it lies; of two as near, the
  // earlier wins.
  EXPECT_DOUBLE_EQ(*find_wide_label_slot(0, 108, 20, 10, 0, 54, {}, {{50, 58}}, {}), 36.5);
  EXPECT_DOUBLE_EQ(*find_wide_label_slot(0, 108, 20, 10, 0, 54, {{0, 40}}, {{-10, 120}}, {}), 54);
  // A label placed close by blocks its neighbourhood; far below it does not.
  const std::vector<PlacedLabel> near{{54, 0, 20, 10}};
  EXPECT_DOUBLE_EQ(*find_wide_label_slot(0, 108, 20, 10, 0, 54, {}, {}, near), 24);
  EXPECT_DOUBLE_EQ(*find_wide_label_slot(0, 108, 20, 10, 40, 54, {}, {}, near), 54);
}

}  // namespace

namespace {

TEST(SectionLine, StairPieces) {
  using namespace ortval::baukoerper;
  projekt::Book m;
  Body slab;
  slab.id = "K-up";
  slab.label = "Platte";
  slab.kind = BodyKind::slab;
  slab.z = 3.06;
  slab.depth = 0.2;
  slab.ring = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  slab.clear = 2.6;
  slab.wall = 0.24;
  m.volumes.bodies.push_back(slab);
  Turn t;
  t.id = "T-1";
  t.form = TurnForm::U;
  t.host = "K-up";
  t.cut = "C-open";
  t.right = true;
  t.width = 1.0;
  t.count = 18;
  t.first = 9;
  t.going = 0.265;
  t.landing = 1.15;
  t.gap = 0.18;
  t.head = 2.1;
  t.guard = {"G-1", 1.0, true};
  m.volumes.turns.push_back(t);
  const auto stair = build_turn_body(t, m.volumes.bodies, m);
  ASSERT_TRUE(stair) << stair.error().text;
  const Tread& first = stair->treads.front();
  const Pt mid{(first.lo.x + first.hi.x) / 2, (first.lo.y + first.hi.y) / 2};
  // A line through the first tread along x and one along y both meet it; one far off meets nothing.
  for (const auto& [a, b] : {std::pair<Pt, Pt>{{mid.x - 30, mid.y}, {mid.x + 30, mid.y}},
                             std::pair<Pt, Pt>{{mid.x, mid.y - 30}, {mid.x, mid.y + 30}}}) {
    const auto pieces = stair_pieces_along_line(m, a, b);
    const auto hit = std::ranges::find_if(pieces, [&](const SlopedBand& p) {
      return std::abs(p.z0 - first.z) < 1e-12 && p.from <= 30 && p.to >= 30;
    });
    ASSERT_NE(hit, pieces.end());
    EXPECT_DOUBLE_EQ(hit->thickness, stair->rise + 0.035);
    EXPECT_EQ(hit->z1, hit->z0);
  }
  EXPECT_TRUE(stair_pieces_along_line(m, {100, 100}, {120, 100}).empty());
  m.volumes.bodies.clear();  // the stair's slab is gone: its geometry fails and it is passed over
  EXPECT_TRUE(stair_pieces_along_line(m, {mid.x - 30, mid.y}, {mid.x + 30, mid.y}).empty());
}

}  // namespace
