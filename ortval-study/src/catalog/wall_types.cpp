/*
 * Turns catalog wall types into the four layers a case is calculated with, and brings a snapshot's
 * wall types into the project. A wall type describes a case only while the case's layers hash the
 * same as those the type yields, so a later edit of the layers shows without any flag to maintain.
 * Import filters and checks first and writes to the project last.
 */
#include "ortval-study/src/catalog/wall_types.hpp"

#include <algorithm>
#include <cmath>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-study/src/canonical/canonical.hpp"

namespace studie::catalog {

bool has_different_exterior_walls(const records::Project& p) {
  if (p.catalog.empty() || p.cases.empty()) return false;
  const records::Entry& reference = p.catalog.begin()->second;
  for (const records::Face& f : p.cases.front().model.faces) {
    if (f.to) continue;
    const auto it = p.catalog.find(f.wall);
    // A face naming a number the catalog lacks counts as different, like one whose entry has other
    // content; two numbers with equal content count as the same wall.
    if (it == p.catalog.end() || !(it->second == reference)) return true;
  }
  return false;
}

std::string wall_type_thickness_text(const records::Entry& e) {
  // The thicknesses are 32-bit numbers and so is their sum: 10.2 mm shows as 10,2, not with the digits that
  // widening it to 64 bits would bring.
  float mm = 0;
  for (float t : e.wall.mm) mm += t;
  return grundlage::text::shortest_comma(mm);
}

std::string wall_type_label(const records::Entry& e) {
  return e.wall.id + " · v" + std::to_string(e.wall.revision) + " · " + wall_type_thickness_text(e) + " mm";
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
  // The result points into the case itself, so it lasts no longer than c.catalogue keeps its
  // value.
  if (!c.catalogue || c.fabric.strip) return nullptr;
  const auto built = wall_type_layers(*c.catalogue);
  const std::vector<records::Layer> expected(built.begin(), built.end());
  return store::hash_canonical_json(c.fabric.layers) == store::hash_canonical_json(expected) ? &*c.catalogue
                                                                                             : nullptr;
}

grundlage::Result<void> apply_wall_type_to_case(records::Case& c, const records::Entry& e) {
  // Checked before the first write, so a refused type leaves the case as it was.
  if (auto ok = bibliothek::check_library_wall(e); !ok) return ok;
  const auto layers = wall_type_layers(e);
  c.fabric.layers.assign(layers.begin(), layers.end());
  c.fabric.strip.reset();
  c.catalogue = e;
  return {};
}

grundlage::Result<void> import_snapshot_catalog(records::Project& p, std::string_view text) {
  auto read = records::read_snapshot_catalog(text);
  if (!read) return std::unexpected(read.error());
  if (read->empty() || p.cases.empty()) return {};
  const auto& faces = p.cases.front().model.faces;
  // Unused numbers go first, so the checks below see only types that an exterior wall names. If
  // none is left, the project's catalog is still replaced, by an empty one.
  std::erase_if(*read, [&](const auto& kv) {
    return std::none_of(
        faces.begin(), faces.end(), [&](const records::Face& f) { return !f.to && f.wall == kv.first; });
  });
  for (const auto& [number, entry] : *read) {
    double mm = 0;
    for (float t : entry.wall.mm) mm += t;
    // Faces are in metres: 0.365 becomes 365 and must lie within 0.1 of the layer sum; the negated
    // test refuses NaN as well.
    for (const auto& f : faces)
      if (!f.to && f.wall == number && !(std::abs(f.thickness * 1000.0 - mm) < 0.1))
        return grundlage::fail("W-" + std::to_string(number) + " · Schichtdicke / Spessore");
    // One id and revision must stand for one content; the same content under two numbers passes.
    for (const auto& [other, e] : *read)
      if (other != number && e.wall.id == entry.wall.id && e.wall.revision == entry.wall.revision &&
          !(e == entry))
        return grundlage::fail(wall_type_label(entry) + " · Versionskonflikt / Conflitto versione");
    if (auto ok = bibliothek::check_library_wall(entry); !ok) return ok;
  }
  // The layers are set on a copy, because a refusal halfway through the cases must not leave some
  // of them changed.
  std::vector<records::Case> cases = p.cases;
  if (!read->empty()) {
    const records::Entry& reference = read->begin()->second;
    bool uniform = std::all_of(faces.begin(), faces.end(), [&](const records::Face& f) {
      if (f.to) return true;
      auto at = read->find(f.wall);
      return at != read->end() && at->second == reference;
    });
    if (uniform)
      for (auto& c : cases)
        if (auto ok = apply_wall_type_to_case(c, reference); !ok) return ok;
  }
  p.cases = std::move(cases);
  p.catalog = std::move(*read);
  return {};
}

grundlage::Result<void> representative_wall_warning(const records::Project& p, const records::Case& c) {
  if (has_different_exterior_walls(p) && !representative_build_up(c))
    return grundlage::fail(text_mixed_walls);
  return {};
}

}  // namespace studie::catalog
