/*
 * Builds the comparison table of a chosen scope in two passes. The first turns the records
 * gathered by the schichten layer into rows and reduces their change masks to yes/no marks. The
 * second goes through the confirmed results in the model and adds walls that no record covers, so
 * a deleted wall still shows up. Both passes write to one list, which is ordered once at the end.
 * A failed collection ends the call with its error and yields no rows.
 */
#include "ortval-plan/src/modell/folgen/berechnung/berechnung.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <set>
#include <string_view>

namespace ortval::folgen {

std::string_view scope_name(ScopeKind kind) {
  switch (kind) {
    case ScopeKind::Wall:
      return "Einzelne Wand";
    case ScopeKind::Wing:
      return "Gebäudeteil";
    case ScopeKind::Level:
      return "Geschoss";
    case ScopeKind::Project:
      return "Projekt";
  }
  return "Projekt";
}

grundlage::Result<std::vector<WallConsequence>> compute_wall_consequences(const gebaeude::Items& working,
                                                                          const projekt::Book& model,
                                                                          const ConsequenceScope& scope) {
  using Kind = schichten::ConsequenceScope::Kind;
  // Indexed by the numeric value of ScopeKind, so the entries must stay in the order Wall, Wing,
  // Level, Project. Level has the value 2 and picks Kind::storey.
  static constexpr Kind kinds[] = {Kind::wall, Kind::part, Kind::storey, Kind::all};
  auto records = schichten::collect_wall_consequences(
      model, working, {kinds[static_cast<std::size_t>(scope.kind)], scope.token});
  if (!records) return std::unexpected(records.error());
  std::vector<WallConsequence> rows;
  rows.reserve(records->size());
  for (auto& r : *records) {
    WallConsequence row{r.key, r.baseline, std::move(r.state), r.fresh, r.repriced, {}};
    // The marks hold only where both states are present; the records leave them clear otherwise.
    row.change.shape = r.geometry != 0;
    row.change.joints = r.openings != 0;  // end limits or the slab-edge band
    row.change.net = r.area != 0;
    row.change.material = r.quantity != 0;
    row.change.price = r.price != 0;
    row.change.cost = r.cost != 0;
    row.change.documents = r.plan != 0;
    row.change.association = r.context != 0;
    row.change.openings = std::move(r.changed_openings);
    rows.push_back(std::move(row));
  }
  // Confirmed walls of the scope that no longer exist.
  std::set<std::string_view> present;
  for (const WallConsequence& row : rows) present.insert(row.key);
  for (const auto& [key, signed_state] : model.results) {
    if (!signed_state || present.contains(key)) continue;
    const auto& at = signed_state->data.at;
    // A wall that is gone has no current position, so its place is read from the confirmed state.
    // A wall confirmed without a group never matches a Wing scope.
    const bool in_scope = scope.kind == ScopeKind::Project ||
                          (scope.kind == ScopeKind::Wall && key == scope.token) ||
                          (scope.kind == ScopeKind::Wing && at.group && at.group->first == scope.token) ||
                          (scope.kind == ScopeKind::Level && at.storey == scope.token);
    if (in_scope) rows.push_back(WallConsequence{key, signed_state, std::nullopt, false, false, {}});
  }
  // Ordering waits for both passes, so that removed walls are sorted in with the others.
  order_wall_consequences(rows);
  return rows;
}

}  // namespace ortval::folgen
