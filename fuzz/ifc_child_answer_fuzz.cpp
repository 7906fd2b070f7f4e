// The geometry child's answer as the reader takes it: the first byte picks how many products were asked
// for (numbers 1, 2, …) and how many triangles the whole text still allows; the rest is the answer. What
// the check lets through must hold what it promises.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "fuzz/support.hpp"

using namespace plattform::ifc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<ChildProduct> products(1 + data[0] % 8);
  for (std::size_t k = 0; k < products.size(); ++k) products[k].number = k + 1;
  const std::uint64_t triangles = data[0] & 0x80 ? 350000 : 4;
  wire::Budget budget{3 * triangles, 3 * triangles};
  const auto answer = wire::parse_answer(fuzzing::text_of(data + 1, size - 1), products, budget);
  if (!answer || answer->over_triangles) {
    fuzzing::require(!answer || answer->bodies.empty());
    return 0;
  }
  fuzzing::require(answer->bodies.size() == products.size() && answer->length_factor > 0);
  std::uint64_t positions = 0, indices = 0;
  for (std::size_t k = 0; k < products.size(); ++k) {
    const ChildBody& b = answer->bodies[k];
    fuzzing::require(b.number == products[k].number && !(b.mesh && b.too_many));
    for (const auto* text : {&b.refusal, &b.decode_error})
      fuzzing::require(!*text || grundlage::text::valid_utf8(**text));
    if (!b.mesh) continue;
    fuzzing::require(b.mesh->indices.size() % 3 == 0);
    for (std::uint32_t i : b.mesh->indices) fuzzing::require(i < b.mesh->positions.size());
    positions += b.mesh->positions.size();
    indices += b.mesh->indices.size();
  }
  fuzzing::require(positions <= 3 * triangles && indices <= 3 * triangles);
  return 0;
}
