#include "ortval-study/src/catalog/wall_types.hpp"

#include "ortval-study/src/store/canonical/canonical.hpp"

namespace studie::catalog {

bool has_different_exterior_walls(const records::Project& p) {
  if (p.catalog.empty() || p.cases.empty()) return false;
  const records::Entry& reference = p.catalog.begin()->second;
  for (const records::Face& f : p.cases.front().model.faces) {
    if (f.to) continue;
    const auto it = p.catalog.find(f.wall);
    if (it == p.catalog.end() || !(it->second == reference)) return true;
  }
  return false;
}

std::array<records::Layer, 4> wall_type_layers(const records::Entry& e) {
  std::array<records::Layer, 4> layers;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& m = e.materials[i];
    records::Layer& l = layers[i];
    l.name = m.name;
    l.origin = e.wall.layers[i] + " · " + m.source;
    l.mm = e.wall.mm[i];
    l.conductivity = m.lambda;
    l.density = m.rho;
    l.capacity = m.cp;
    l.mu = m.mu;
  }
  return layers;
}

const records::Entry* representative_build_up(const records::Case& c) {
  if (!c.catalogue || c.fabric.strip) return nullptr;
  const auto built = wall_type_layers(*c.catalogue);
  const std::vector<records::Layer> expected(built.begin(), built.end());
  return store::hash_canonical_json(c.fabric.layers) == store::hash_canonical_json(expected) ? &*c.catalogue
                                                                                             : nullptr;
}

grundlage::Result<void> representative_wall_warning(const records::Project& p, const records::Case& c) {
  if (has_different_exterior_walls(p) && !representative_build_up(c))
    return grundlage::fail(text_mixed_walls);
  return {};
}

}  // namespace studie::catalog
