/*
 * Builds the context of an AI order from the plan's items, taken either from the whole plan or
 * from one item's surroundings. build_plan_order picks the candidates, lets measure_order_context
 * build and measure the context, and derives the summary and the item list from the result.
 */
#include "ortval-plan/src/zustand/messung/ki/plan_order.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <algorithm>

namespace ortval::kontrolle {
namespace {

using gebaeude::Kind;

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

}  // namespace

grundlage::Result<OrderContextMeasure> measure_order_context(const app::Items& items,
                                                             std::optional<std::uint32_t> selected,
                                                             std::string_view order_text,
                                                             agent::AgentContext* built) {
  auto context = agent::build_agent_context(items, selected, order_text);
  if (!context) return std::unexpected(context.error());
  // The figures are read before the context is moved out below. `built` may be null when only the
  // figures are wanted.
  const OrderContextMeasure measure{
      context->shown_count, context->text.size(), context->mode != agent::ContextMode::whole};
  if (built) *built = std::move(*context);
  return measure;
}

// A door or window leads to its host, anything else stands for itself. With door 7 and window 8 in
// wall 3, the ids 3, 7 and 8 all give the same three items.
app::Items order_surroundings(const app::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const app::Item& i) { return i.id == id; });
  if (it == items.end()) return {};
  const std::uint32_t anchor = is_opening(it->kind) ? it->host : id;
  // Host 0 counts as no host; without this exit, openings that also carry 0 would be collected as
  // neighbours.
  if (anchor == 0) return {};
  app::Items out;
  for (const app::Item& i : items)
    if (i.id == anchor || (is_opening(i.kind) && i.host == anchor)) out.push_back(i);
  return out;
}

grundlage::Result<PlanOrder> build_plan_order(const app::Document& s, bool single, std::uint32_t id,
                                              bool surroundings, std::string_view order_text) {
  const bool held =
      single && std::any_of(s.items.begin(), s.items.end(), [&](const app::Item& i) { return i.id == id; });
  const app::Items around = held ? order_surroundings(s.items, id) : app::Items{};
  // Surroundings count only for a single selection. If its id is not in the plan, the candidates
  // are empty and do not fall back to the whole plan.
  const bool local = surroundings && single;
  const app::Items& candidates = local ? around : s.items;
  const std::optional<std::uint32_t> selection = single ? std::optional<std::uint32_t>(id) : std::nullopt;
  PlanOrder order;
  auto measure = measure_order_context(candidates, selection, order_text, &order.context);
  if (!measure) return std::unexpected(measure.error());
  const std::size_t n = measure->count;
  const bool narrowed = measure->narrowed;
  std::string label;
  // When narrowed, one shown item reads "Einzelöffnung" in either scope; three read "Auswahl"
  // locally and "Umgebung" otherwise.
  if (narrowed)
    label = local && n != 1 ? "Auswahl" : n == 1 ? "Einzelöffnung" : "Umgebung";
  else
    label = local ? "Auswahl" : "Gesamter Grundriss";
  // The total is that of the whole plan even in local scope, as in "Auswahl · 3 von 40 Objekten im
  // KI-Kontext".
  order.summary = label + " · " + std::to_string(n) + " von " + std::to_string(s.items.size()) +
                  " Objekten im KI-Kontext";
  for (const app::Item& i : candidates)
    if (!narrowed || order.context.shown_ids.contains(i.id)) order.context_items.push_back(i);
  order.project_uid = s.model.meta.uid;
  if (s.model.house) order.active_storey = s.model.house->active;
  order.single = single;
  order.selected_id = id;
  order.local_scope = local;
  return order;
}

}  // namespace ortval::kontrolle
