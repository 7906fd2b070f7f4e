#pragma once
// The random generator of the running test. The shared test main reseeds it before every test, from the
// test's name, so a run repeats exactly; ORTVAL_TEST_SEED=N gives every test the seed N instead, and a
// failing test prints its seed.
#include <cstdint>
#include <random>

namespace grundlage::testing {

std::mt19937_64& rng();
// The seed the running test's generator began with.
std::uint64_t seed();

}  // namespace grundlage::testing
