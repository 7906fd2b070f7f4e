#include "ortval-study/src/engine/thermal/build_up.hpp"

#include <gtest/gtest.h>

#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::engine {
namespace {

using testing::layer;

records::Fabric fabric(std::vector<records::Layer> layers) {
  records::Fabric f;
  f.layers = std::move(layers);
  f.rsi = 0.13;
  f.rse = 0.04;
  return f;
}

// Hand calculations in the manner of the U-value standard's examples: R = Rsi + Σ d/λ + Rse, U = 1/R.
TEST(ReferenceU, HandExamples) {
  const auto insulation = layer("Dämmung", 200, 0.04, 30, 1400, 1, std::nullopt);
  const auto brick = layer("Ziegel", 240, 0.8, 1800, 900, 10, std::nullopt);
  const auto plaster = layer("Putz", 15, 0.7, 1400, 1000, 10, std::nullopt);
  // One layer of 200 mm at λ 0.04: R = 0.13 + 5 + 0.04.
  EXPECT_NEAR(reference_u_value(fabric({insulation})), 0.1934, 5e-5);
  EXPECT_DOUBLE_EQ(reference_u_value(fabric({insulation})), 1 / 5.17);
  // Plaster, brick, insulation: R = 0.17 + 0.021429 + 0.3 + 5.
  EXPECT_NEAR(
      reference_u_value(fabric({plaster, brick, insulation})), 1 / (0.17 + 15 / 700.0 + 0.3 + 5), 1e-12);
  // 50 mm of additional insulation take the λ of the innermost layer (0.04): R + 1.25.
  EXPECT_NEAR(reference_u_value(fabric({plaster, brick, insulation}), 50),
              1 / (0.17 + 15 / 700.0 + 0.3 + 5 + 1.25),
              1e-12);
}

TEST(ReferenceU, ParallelPathByArea) {
  // 100 mm insulation λ 0.04 with 10 % studs λ 0.13, then 12.5 mm board λ 0.25.
  auto f = fabric({layer("Dämmung", 100, 0.04, 30, 1400, 1, std::nullopt),
                   layer("Platte", 12.5, 0.25, 900, 1000, 8, std::nullopt)});
  f.strip = records::Strip{0, 0.1, 0.13, 500, 1600};
  const double plain = 1 / (0.17 + 2.5 + 0.05);
  const double stud = 1 / (0.17 + 100 / 130.0 + 0.05);
  EXPECT_NEAR(reference_u_value(f), 0.9 * plain + 0.1 * stud, 1e-12);
  EXPECT_NEAR(reference_u_value(f), 0.43197, 1e-5);
}

}  // namespace
}  // namespace studie::engine
