/*
 * Turns the prepared drafts of the marked windows into a single plan change. The drafts are
 * collected and each is checked against the unchanged plan, then they are applied one after
 * another to copies, each step working on the result of the one before. The editor state is handed
 * over for change only at the commit, and the series is altered only after that has succeeded, so
 * a message from an earlier step leaves both as they were.
 */
#include "ortval-plan/src/zustand/werkstatt/uebernahme/group.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/storey_swap.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kontrolle {
namespace {

using grundlage::fail;

// Absorbs rounding in the sum of the layers: for a 365 mm wall, layers adding up to 365.04 pass
// and 365.06 are refused.
constexpr float layer_tolerance_mm = 0.05f;

bool is_wall_only(const detail::Basis& b) {
  return b.id == b.wall;
}

// The storey whose list holds the component, the working list for the active one; else the active storey.
std::size_t storey_of(const projekt::Book& model, const gebaeude::Items& items, std::uint32_t id) {
  // The house must exist here; the caller tests for it first.
  const std::size_t active = model.house->active;
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    if (const gebaeude::Items* list = gebaeude::model_storey_items(model, items, n);
        list && std::any_of(list->begin(), list->end(), [&](const gebaeude::Item& i) { return i.id == id; }))
      return n;
  return active;
}

// The fit to the plan is tested first, so a stale draft is reported as stale and not through a
// layer sum or geometry that no longer applies. The draft's own error comes before the layout,
// whose result decides the rest.
grundlage::Result<void> check_proposal(const detail::DetailDraft& d, const gebaeude::Items& items,
                                       const projekt::Book& model) {
  const std::string label = detail_component_label(d.basis);
  if (!detail_proposal_is_current(d, items, model))
    return fail(label + " hat sich geändert. Vorschlag neu erstellen.");
  if (anschlussserie::shares_wall_or_slab_change(d))
    return fail(label + " ändert auch Wand oder Platte. Bitte einzeln im Detail prüfen.");
  const detail::Spec& c = d.current;
  if (std::abs(c.core + c.insulation + c.inside + c.outside - d.basis.thickness) > layer_tolerance_mm)
    return fail(label + " hat einen unpassenden Wandaufbau. Bitte einzeln prüfen.");
  if (!d.error.empty()) return fail(d.error);
  return detail::layout_detail_geometry(c, d.basis);
}

}  // namespace

anschlussserie::JunctionSeries new_window_sill_order() {
  anschlussserie::JunctionSeries order;
  order.order_text = default_window_sill_order;
  // The 60 and the 6 also stand in the order text, so a change to one needs the same change in the
  // other.
  order.input = {.projection = 60, .slope = 6, .gap = 12, .overlap = 28, .recess = 155};
  order.reveal_and_lintel = false;
  return order;
}

std::string detail_component_label(const detail::Basis& b) {
  char number[16];
  // Pads to two digits, so 5 gives "05" and 123 stays "123". The buffer holds the ten digits of
  // the largest 32-bit id and the terminator.
  std::snprintf(number, sizeof number, "%02u", is_wall_only(b) ? b.wall : b.id);
  return std::string(is_wall_only(b) ? "Wand " : "Fenster ") + number;
}

grundlage::Result<std::vector<detail::DetailDraft>> collect_marked_proposals(
    const std::set<std::uint32_t>& marked, const anschlussserie::JunctionSeries& series) {
  // The set passes its ids on in ascending order and without duplicates.
  return anschlussserie::collect_prepared_drafts(series.prepared, {marked.begin(), marked.end()});
}

grundlage::Result<void> adopt_marked_details(app::EditorState& s, anschlussserie::JunctionSeries& series) {
  auto proposals = collect_marked_proposals(series.marked, series);
  if (!proposals) return std::unexpected(proposals.error());
  if (proposals->empty()) return fail("Fenster zur Übernahme markieren.");
  for (const detail::DetailDraft& d : *proposals)
    if (auto ok = check_proposal(d, s.document.items, s.document.model); !ok) return ok;

  gebaeude::Items items = s.document.items;
  projekt::Book model = gebaeude::clone_model(s.document.model);
  const bool has_house = model.house.has_value();
  // The loop may end with another storey in the working list, so the starting one is remembered
  // for the swap back.
  const std::size_t active = projekt::active_storey(model);
  for (const detail::DetailDraft& d : *proposals) {
    // The working list must hold the component's storey before its detail is looked up and
    // resolved. The storey is searched anew for each draft because the previous round replaced
    // both list and model.
    if (model.house) gebaeude::swap_storey_items(*model.house, items, storey_of(model, items, d.basis.id));
    // An earlier proposal of the group already changed this component's detail.
    if (!(detail::lookup_detail_record(model, d.basis) == d.base))
      return fail("Die Gruppe enthält widersprüchliche Änderungen.");
    auto adopted = detail::resolve_detail(d, items, model);
    if (!adopted) return std::unexpected(adopted.error());
    // List and model are replaced together, so the next draft is compared with the details as this
    // one left them.
    items = std::move(adopted->items);
    model = std::move(adopted->model);
  }
  // The starting storey goes back into the working list before the commit, and the house rules are
  // checked once on the combined result.
  if (has_house) {
    gebaeude::swap_storey_items(*model.house, items, active);
    if (auto ok = gebaeude::validate_house(*model.house, items); !ok) return ok;
  }
  if (auto ok = app::commit_model_change(s, std::move(items), std::move(model), false); !ok) return ok;

  // Drafts are dropped only after the commit, so a refused group can be tried again. The count
  // below comes from the separate proposal list and is unaffected.
  for (std::uint32_t window : series.marked) series.prepared.erase(window);
  series.review_open = false;
  app::show_status_notice(
      s,
      std::to_string(proposals->size()) + " Fensterdetails übernommen. Strg+Z nimmt die Gruppe zurück.",
      0);
  return {};
}

}  // namespace ortval::kontrolle
