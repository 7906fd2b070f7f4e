/*
 * Checks a project's profile sketches against the limits on their number and total edges, then
 * checks their keys. The limits come first, so input that breaks both rules is reported as too
 * large.
 */
#include "ortval-plan/src/raeume/aenderung/sketch_check.hpp"

#include "ortval-plan/src/agent/verknuepfung/links.hpp"

namespace ortval::raeume {

grundlage::Result<void> check_profile_sketches(const std::map<std::string, profil::Drawing>& sketches,
                                               const gebaeude::Model& model) {
  (void)model;  // for the storey references and each sketch's own check, which the sketch tools hold
  constexpr const char* limit = "Grenze für Konstruktionen in dieser Projektversion erreicht.";
  if (sketches.size() > max_profile_sketches) return grundlage::fail(limit);
  std::size_t edges = 0;
  for (const auto& [key, sketch] : sketches) {
    edges += sketch.shape.outside.edges.size();
    for (const auto& hole : sketch.shape.holes) edges += hole.edges.size();
  }
  // The limit applies to the sum over all sketches, outlines and holes together; exactly the
  // maximum still passes.
  if (edges > max_profile_sketch_edges) return grundlage::fail(limit);
  for (const auto& [key, sketch] : sketches)
    if (!agent::is_record_key(key)) return grundlage::fail("Ungültige Kennung der Konstruktionskurve.");
  return {};
}

}  // namespace ortval::raeume
