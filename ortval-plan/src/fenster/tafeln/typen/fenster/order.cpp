/*
 * Carries a wall's detail draft into the type editor and later back into the model as one change.
 * Starting turns the prepared draft into a type draft that holds it as its order; committing finds
 * the prepared draft again through the wall number in that order and goes on only if the two still
 * match. Both functions finish their checks before they touch the editor state, so a refusal
 * leaves it as it was.
 */
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"

#include <algorithm>

#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::typen::fenster {
namespace {

using grundlage::fail;

// The fields the order carries over from its prepared draft; the snapshot is compared through the basis
// and the base detail it gave.
bool same_detail_basis(const detail::DetailDraft& a, const detail::DetailDraft& b) {
  // A change to one of these fields after the order was started makes the two drafts differ, and
  // the commit then refuses.
  return a.basis == b.basis && a.base == b.base && a.current == b.current && a.suggested == b.suggested &&
         a.request == b.request && a.reason == b.reason && a.check == b.check && a.error == b.error &&
         a.plate == b.plate && a.ai == b.ai && a.edited == b.edited && a.floor_target == b.floor_target;
}

// A wall in focus does not count as busy by itself; it does once a correction of it is pending.
bool detail_worked_on(const app::ProjectView& s, std::uint32_t wall) {
  const app::DetailOrderState& orders = s.detail_orders;
  if (orders.in_progress == wall || orders.in_work.contains(wall)) return true;
  return s.detail_focus.id == wall && s.detail_focus.correction_pending;
}

}  // namespace

grundlage::Result<void> start_wall_type_order(app::EditorState& s, const PreparedDrafts& prepared,
                                              std::uint32_t wall) {
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return fail("Den Grundrissauftrag zuerst abschließen.");
  if (detail_worked_on(s.project_view, wall)) return fail("Die Detailbearbeitung läuft noch.");
  const auto found = prepared.find(wall);
  if (found == prepared.end()) return fail("Das Wanddetail fehlt.");
  // Built before anything is stored, so a failure here keeps the type draft that was open until
  // now.
  auto draft = entwurf::type_draft_from_detail(found->second, s.document.items, s.document.model);
  if (!draft) return std::unexpected(draft.error());
  s.project_view.type_draft = std::make_shared<entwurf::TypeDraft>(std::move(*draft));
  return {};
}

grundlage::Result<void> commit_type_editor_change(app::EditorState& s, PreparedDrafts& prepared,
                                                  entwurf::TypeApplication applied, bool order_running) {
  static constexpr const char* changed =
      "Der Auftrag oder der Bezug zur Ausgangswand hat sich geändert. Zum Detail zurückkehren.";
  if (!s.project_view.type_draft || !*s.project_view.type_draft || !(*s.project_view.type_draft)->order)
    return fail(changed);
  const detail::DetailDraft& order = *(*s.project_view.type_draft)->order;
  const auto& queue = s.project_view.detail_orders.queue;
  if (s.project_view.assistant_order || order_running ||
      std::find(queue.begin(), queue.end(), order.basis.wall) != queue.end())
    return fail(changed);
  const auto source = prepared.find(order.basis.wall);
  if (source == prepared.end() || !same_detail_basis(source->second, order) ||
      !detail::draft_still_valid(source->second, s.document.items, s.document.model))
    return fail(changed);
  // `order` points into the type draft that is reset below, so the wall number is copied out
  // first. The prepared draft is erased only after the model change has succeeded.
  const std::uint32_t wall = order.basis.wall;
  if (auto ok = app::commit_model_change(s, std::move(applied.items), std::move(applied.model), true); !ok)
    return ok;
  prepared.erase(wall);
  s.project_view.type_draft.reset();
  return {};
}

}  // namespace ortval::typen::fenster
