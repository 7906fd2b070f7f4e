/*
 * Guards an atlas's bindings and turns the survey core's network result into the records the
 * report writes. The binding check walks nodes and bindings by shared index, so it compares the
 * list sizes before it reads any pair, and stops at the first area that fails. The conversion is a
 * plain copy without checks: locations keep the order of the network's transforms, so an index in
 * a link or in the open list still points to the same area.
 */
#include "ortval-plan/src/daten/uebergaenge/check.hpp"

#include <set>

#include "Grundlage/hashing/sha256.hpp"

namespace ortval::uebergaenge {

grundlage::Result<void> check_atlas_bindings(const Atlas& atlas) {
  const auto& nodes = atlas.nodes;
  const auto& bindings = atlas.bindings;
  bool matching = nodes.empty()
                      ? bindings.empty()
                      : bindings.size() == nodes.size() && std::holds_alternative<Project>(bindings[0]);
  if (!matching) return grundlage::fail("Bereiche und Belege stimmen nicht überein.");
  using grundlage::hashing::is_hex_fingerprint;
  std::set<std::string> photos, scans;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Binding& b = bindings[i];
    // True only if position 0 holds the project and a later position does not; a second project
    // binding fails here.
    bool sound = std::holds_alternative<Project>(b) == (i == 0);
    bool numbered = false;
    if (const auto* note = std::get_if<std::string>(&b)) {
      sound = sound && duzurazoruz::uebergang::valid_cell_text(*note) && *note != "Projekt" &&
              *note != "Beispiel";
    } else if (const auto* photo = std::get_if<Photo>(&b)) {
      // insert(...).second is false for an id already seen, so one series bound to two areas fails
      // even if the states differ.
      sound = sound && is_hex_fingerprint(photo->id) && is_hex_fingerprint(photo->state) &&
              photos.insert(photo->id).second;
      numbered = true;
    } else if (const auto* scan = std::get_if<Scan>(&b)) {
      sound =
          sound && is_hex_fingerprint(scan->hash) && !nodes[i].relative && scans.insert(scan->hash).second;
      numbered = true;
    }
    // numbered is true for photos and scans alone, so one tie with a point number under a note
    // fails the whole area, as does one without a number under a scan.
    for (const Tie& t : nodes[i].ties) sound = sound && t.at.has_value() == numbered;
    if (!sound) return grundlage::fail(nodes[i].label + " · Die Herkunft der Punkte ist nicht eindeutig.");
  }
  return {};
}

NetworkReport network_report(const duzurazoruz::uebergang::TransitionNetwork& network) {
  using duzurazoruz::uebergang::AreaState;
  NetworkReport out;
  for (const auto& t : network.transforms) {
    if (t.state == AreaState::open) {
      // An open area still takes a slot, left empty, so later locations keep their index.
      out.locations.emplace_back();
      continue;
    }
    out.locations.push_back(Location{t.scale, {t.rotation, t.offset}, t.via, t.level, t.max_mm});
  }
  for (const auto& link : network.links) {
    Transition tr{link.from, link.to, link.anchors, link.checks, link.tree, {}, link.message};
    for (const auto& d : link.deviations)
      tr.deltas.push_back(MarkDelta{d.code, d.role, {d.dx_mm, d.dy_mm, d.dz_mm}, d.distance_mm});
    out.links.push_back(std::move(tr));
  }
  out.open = network.open;
  out.located = network.placed;
  out.controls = network.checks;
  out.within = network.checks_ok;
  return out;
}

}  // namespace ortval::uebergaenge
