/*
 * Carries out what the user decides about a detail draft: adopt it into the model, renew it,
 * forget it or turn it into a wall type. Drafts live in work.orders under their component's
 * number. Adopting resolves the draft into new items and a new model, commits both and then
 * removes the order's traces. Renewing either puts the order at the head of the queue, where the
 * queue runner picks it up, or rebuilds the draft on the present plan around the user's own
 * values. A refusal leaves the draft as it was.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::detail {
namespace {

using grundlage::fail;

bool queued(const app::ProjectView& s, std::uint32_t id) {
  return std::find(s.detail_orders.queue.begin(), s.detail_orders.queue.end(), id) !=
         s.detail_orders.queue.end();
}

}  // namespace

// Returns new items and a new model and writes nothing to the document. A missing draft and one
// that cannot be resolved both come back as an error text.
grundlage::Result<detail::Adopted> resolve_detail_order(const detail_ui::DetailWork& work,
                                                        const app::Document& s, std::uint32_t component) {
  const auto found = work.orders.find(component);
  if (found == work.orders.end()) return fail("Das Wanddetail fehlt.");
  return detail::resolve_detail(detail_ui::order_draft(found->second, s.model), s.items, s.model);
}

std::vector<std::string> detail_consequence_lines(const detail_ui::DetailOrder& order,
                                                  const projekt::Book& book) {
  return detail::list_detail_consequences(detail_ui::order_draft(order, book));
}

void forget_detail_orders(detail_ui::DetailWork& work, app::ProjectView& s, std::uint32_t component) {
  // A focus left on a forgotten element would later start its new order past a paused queue.
  if (s.detail_orders.selected == component) s.detail_orders.selected.reset();
  work.orders.erase(component);
  work.prepared_drafts.erase(component);
  // Without its count, a later order of the same component starts again at attempt one.
  work.attempts.erase(component);
  std::erase(s.detail_orders.queue, component);
  if (s.detail_orders.queue.empty()) s.detail_orders.paused = false;
}

// Brings the selection in line with the present walls: junctions that no longer exist drop out,
// and only an empty selection is filled anew, so a choice that still holds is kept.
void refresh_junction_selection(detail_ui::DetailWork& work, const app::EditorState& s) {
  detail_ui::JunctionSelection& j = work.junctions;
  if (j.focused && !s.document.model.walls.contains(*j.focused) &&
      !s.document.model.windows.contains(*j.focused))
    j.focused.reset();
  j.valid = true;
  j.stale = false;
  const std::vector<gebaeude::WallJunction> all = gebaeude::list_wall_junctions(s.document.items);
  std::erase_if(j.selected, [&](std::uint32_t id) {
    return std::none_of(all.begin(), all.end(), [&](const gebaeude::WallJunction& w) { return w.id == id; });
  });
  // The anchor is the junction of the item selected in the plan, or else the first in the list.
  if (j.selected.empty() && !all.empty()) {
    auto anchor = all.begin();
    if (s.project_view.selection.item)
      if (auto own = std::find_if(
              all.begin(),
              all.end(),
              [&](const gebaeude::WallJunction& w) { return w.id == *s.project_view.selection.item; });
          own != all.end())
        anchor = own;
    // Every junction at the anchor's point joins the selection, within 1e-6 on each axis, because
    // walls that meet there have separate entries with separate ids.
    for (const gebaeude::WallJunction& w : all)
      if (std::abs(w.at.x - anchor->at.x) <= 1e-6 && std::abs(w.at.y - anchor->at.y) <= 1e-6)
        j.selected.insert(w.id);
  }
  j.has_order = std::any_of(j.selected.begin(), j.selected.end(), [&](std::uint32_t id) {
    return work.orders.contains(id) || queued(s.project_view, id) || work.running == id;
  });
}

// The order matters: resolve, commit, then forget. If either of the first two steps fails, the
// draft is still there and the user sees the reason.
bool adopt_construction_state(detail_ui::DetailWork& work, app::EditorState& s, std::uint32_t component) {
  if (s.project_view.open_proposal || !work.orders.contains(component)) return false;
  auto adopted = resolve_detail_order(work, s.document, component);
  if (!adopted) {
    app::show_status_notice(s, adopted.error().text, 1);
    return false;
  }
  if (auto done = app::commit_model_change(s, std::move(adopted->items), std::move(adopted->model), false);
      !done) {
    app::show_status_notice(s, done.error().text, 1);
    return false;
  }
  forget_detail_orders(work, s.project_view, component);
  work.review = work.read_only = false;
  s.project_view.detail_focus.correction_pending = false;
  s.project_view.detail_focus.order_panel = 0;
  s.project_view.plan_interaction = {};
  work.focus_request = component;  // the frame selects it, on its storey
  app::show_status_notice(s, "Konstruktionsstand übernommen. Strg+Z nimmt die Änderung zurück.", 0);
  return true;
}

// Returns nullopt when the draft was renewed, else the reason why not. The old draft is
// overwritten only after the last test has passed.
std::optional<std::string> renew_detail_order(detail_ui::DetailWork& work, app::EditorState& s,
                                              std::uint32_t component) {
  const auto found = work.orders.find(component);
  if (found == work.orders.end()) return "Der Auftrag ist nicht mehr offen.";
  detail_ui::DetailOrder& order = found->second;
  const auto figures = gebaeude::wall_figures(
      detail::component_items(s.document.model, s.document.items, component), component);
  // The check note of an answer is no message: only a failure or question, or a plan moved on, renews.
  if (figures && order.error.empty() && detail_ui::order_basis_current(order, *figures))
    return "Dieser Entwurf ist bereits zur Prüfung bereit.";
  if (!figures) return "Das Bauteil wurde entfernt.";
  detail_ui::DetailOrder fresh = detail_ui::make_detail_order(s.document.model, *figures);
  // The number must still name the element the order was made for, and of the same sort.
  const detail::Basis& made_for = order.source.basis;
  const bool window_then = made_for.id != made_for.wall, window_now = figures->id != figures->wall;
  std::optional<std::string> token_then;
  // The ids run parallel to the members, and the loop stops at the shorter list. If component 12
  // was deleted and its number now belongs to another wall, the stored token differs from the
  // present one and the renewal is refused. Without a stored token only the sort, window or wall,
  // is compared.
  for (std::size_t k = 0; k < made_for.members.size() && k < order.source.ids.size(); ++k)
    if (made_for.members[k].id == component) token_then = order.source.ids[k];
  if (window_then != window_now ||
      (token_then &&
       *token_then != identitaet::identity_token_u32(s.document.model.identities, "item", component)))
    return "Diese Nummer gehört jetzt zu einem anderen Bauteil. Bitte einen eigenen Auftrag anlegen.";

  // The queue runner sends the request and slab values of a waiting draft again, so both have to
  // come along. The basis and build-up in the new record are those of the present plan.
  fresh.request = order.request;
  fresh.reason = order.reason;
  fresh.plate_order = order.plate_order;
  fresh.group = order.group;
  fresh.attempts = order.attempts;
  fresh.automatic = order.automatic;
  // An order of the assistant the user has not touched is not patched: it is ordered again at once.
  const bool untouched_order = (order.ai || !order.request.empty()) && !order.edited;
  if (untouched_order) {
    // Only a waiting draft is started from the queue; in any other state the queue runner would
    // take it off and leave it lying.
    fresh.status = detail::OrderStatus::waiting;
    order = std::move(fresh);
    auto& q = s.project_view.detail_orders.queue;
    // Removing the number first keeps it from standing in the queue twice.
    q.erase(std::remove(q.begin(), q.end(), component), q.end());
    q.push_front(component);
    s.project_view.detail_orders.paused = false;
    s.project_view.detail_orders.selected = component;
    // Together with the lifted pause this lets the order skip the two-second spacing. A start time
    // set for the queue still holds it back.
    work.start_without_spacing = component;
  } else {
    // Own work stays where the user made it; every other value follows the plan of now.
    const detail::Spec& base = order.source.was;
    const detail::Spec& working = order.spec;
    // A value is the user's own if it differs from the build-up the order began with or from the
    // suggestion. With 60 at the beginning, 80 suggested and 60 now, the first test sees no
    // change, but the second shows that the user did not take the 80, so the 60 is kept.
    const auto own = [&](auto detail::Spec::*member) {
      return !(working.*member == base.*member) ||
             (order.suggested && !(*order.suggested.*member == working.*member));
    };
    detail::Spec rebuilt = fresh.spec;
    for (const detail::DetailParameter& p : detail::detail_parameters)
      if (own(p.member)) rebuilt.*p.member = working.*p.member;
    // System and concrete go together: if either one is the user's own, both are carried over, so
    // no mixed pair of old and new arises.
    if (own(&detail::Spec::system) || own(&detail::Spec::concrete)) {
      rebuilt.system = working.system;
      rebuilt.concrete = working.concrete;
    }
    if (own(&detail::Spec::wood)) rebuilt.wood = working.wood;
    if (own(&detail::Spec::catalogue)) rebuilt.catalogue = working.catalogue;
    const auto opening =
        window_now ? std::optional(std::pair{figures->width, figures->height}) : std::nullopt;
    // The user's values and the present plan's values meet here for the first time, so the mixture
    // is tested before it replaces the draft. An opening size is given only for a window.
    if (auto fits = detail::check_detail_geometry(rebuilt, figures->wall_height, opening); !fits)
      return fits.error().text;
    fresh.spec = std::move(rebuilt);
    fresh.suggested = order.suggested;
    fresh.ai = order.ai;
    fresh.edited = order.edited;
    fresh.check = order.check;
    fresh.status = order.edited ? detail::OrderStatus::edited : detail::OrderStatus::ready;
    order = std::move(fresh);
    auto& q = s.project_view.detail_orders.queue;
    q.erase(std::remove(q.begin(), q.end(), component), q.end());
  }
  work.read_only = false;
  s.project_view.detail_orders.last_change = std::chrono::system_clock::now();
  return std::nullopt;
}

std::optional<std::string> open_wall_type_review(detail_ui::DetailWork& work, app::EditorState& s,
                                                 std::uint32_t component) {
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return "Den Grundrissauftrag zuerst abschließen.";
  const app::DetailOrderState& jobs = s.project_view.detail_orders;
  // The detail may be in work in any of four places: running here, queued, in progress, or among
  // the jobs handed to the assistant.
  if (work.running == component || queued(s.project_view, component) || jobs.in_progress == component ||
      jobs.in_work.contains(component))
    return "Die Detailbearbeitung läuft noch.";
  const auto found = work.orders.find(component);
  if (found == work.orders.end()) return "Das Wanddetail fehlt.";
  detail::DetailDraft draft = detail_ui::order_draft(found->second, s.document.model);
  auto type_draft = typen::entwurf::type_draft_from_detail(draft, s.document.items, s.document.model);
  if (!type_draft) return type_draft.error().text;
  s.project_view.type_draft = std::make_shared<typen::entwurf::TypeDraft>(std::move(*type_draft));
  // Filed under the wall's number, also when the draft belongs to a window. The draft in
  // work.orders stays, as this one was built separately from it.
  work.prepared_drafts.insert_or_assign(draft.basis.wall, std::move(draft));
  s.project_view.detail_focus.open = false;
  return std::nullopt;
}

// Compares rooms before and after a change and gives a line for each room bounded by the wall
// whose set of walls stays the same. A room that gains or loses a wall has no counterpart and is
// left out.
std::vector<std::string> room_effect_lines(const gebaeude::Items& now, const gebaeude::Items& after,
                                           const projekt::Book& model, std::uint32_t wall) {
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  const std::uint64_t storey = projekt::active_storey(model);
  const std::vector<raeume::RoomEntry> before =
      raeume::room_entries_of_storey(raeume::storey_rooms(now, house, storey), model, storey);
  const std::vector<raeume::DetectedRoom> later = raeume::storey_rooms(after, house, storey);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const raeume::DetectedRoom& room = before[i].room;
    // The binary search needs the room's wall numbers in ascending order.
    if (!std::binary_search(room.walls.begin(), room.walls.end(), wall)) continue;
    const auto match = std::find_if(
        later.begin(), later.end(), [&](const raeume::DetectedRoom& r) { return r.walls == room.walls; });
    if (match == later.end()) continue;
    const raeume::Info& info = before[i].info;
    // The fallback number counts all rooms of the storey, including those skipped, so the third
    // room is "Raum 3" even if it is the first one listed.
    const std::string name =
        before[i].linked && !info.name.empty() ? info.name : "Raum " + std::to_string(i + 1);
    out.push_back(name + "    " + grundlage::text::decimal_comma(room.area, 2) + " → " +
                  grundlage::text::decimal_comma(match->area, 2) + " m² innen");
  }
  return out;
}

}  // namespace ortval::detail
