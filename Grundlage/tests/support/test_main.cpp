#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace grundlage::testing {
namespace {

std::mt19937_64 generator;
std::uint64_t current_seed = 0;

// FNV-1a: the same seed for a test's name on every machine and in every order of tests.
std::uint64_t seed_of(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

class Reseed : public ::testing::EmptyTestEventListener {
 public:
  explicit Reseed(const char* program) : program_(program) {}
  void OnTestStart(const ::testing::TestInfo& test) override {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const char* fixed = std::getenv("ORTVAL_TEST_SEED");
    current_seed = fixed && *fixed ? std::strtoull(fixed, nullptr, 10) : seed_of(name);
    generator.seed(current_seed);
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (!test.result()->Failed()) return;
    std::printf("seed: %llu (rerun: ORTVAL_TEST_SEED=%llu %s --gtest_filter=%s.%s)\n",
                static_cast<unsigned long long>(current_seed),
                static_cast<unsigned long long>(current_seed),
                program_,
                test.test_suite_name(),
                test.name());
    std::fflush(stdout);
  }

 private:
  const char* program_;
};

}  // namespace

std::mt19937_64& rng() {
  return generator;
}
std::uint64_t seed() {
  return current_seed;
}

}  // namespace grundlage::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new grundlage::testing::Reseed(argv[0]));
  const int failed = RUN_ALL_TESTS();
  // As at the program's end: the jobs the tests left (a 3D scene build still running) are joined while the
  // statics they use still exist.
  if (!grundlage::job_runner().stop(std::chrono::seconds(30))) std::printf("jobs still running at the end\n");
  return failed;
}
