// A small stand-in for libFuzzer under g++: mutates the seed files (flips, cuts, inserts, copies of runs)
// for the given number of seconds and runs each input through the target; sanitizers report faults.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s seconds seed...\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  std::vector<std::string> seeds;
  // A seed that cannot be opened goes in as an empty string. The argument check above guarantees
  // at least one entry, so the modulo by the list's size is defined.
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The fixed seed gives the same sequence of edits for the same seed files in the same order;
  // only the number of inputs varies with the time limit.
  std::mt19937_64 rng(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::uint64_t runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string s = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    // Emptiness is tested before each edit because a cut at position 0 leaves nothing, and the
    // next modulo by the size would divide by zero.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      const std::size_t at = rng() % s.size();
      switch (rng() % 6) {
        case 0:
          s[at] = static_cast<char>(rng());
          break;
        case 1:
          s[at] ^= static_cast<char>(1 << (rng() % 8));
          break;
        case 2:
          s.resize(at);
          break;
        case 3:
          s.insert(at, 1 + rng() % 8, static_cast<char>(rng()));
          break;
        case 4:
          s.erase(at, 1 + rng() % 16);
          break;
        default: {
          // The copied run is cut at the end of the string when n overshoots; substr returns a
          // copy, so the run stays intact while the string grows.
          const std::size_t from = rng() % s.size(), n = 1 + rng() % 32;
          s.insert(at, s.substr(from, n));
        }
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    ++runs;
  }
  std::printf("%llu inputs run\n", static_cast<unsigned long long>(runs));
  return 0;
}
