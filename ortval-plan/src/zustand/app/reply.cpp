/*
 * Polls the dictation and the running floor-plan order without blocking and turns what has
 * finished into editor state. Dictated text lands in one of the assistant's text fields. A
 * finished order is first taken out of the project view, then tested against the plan as it is
 * now, because the user may have edited while the worker ran. Operations that pass are applied to
 * a copy of the current list and stored as an open proposal rather than written to the document; a
 * group move becomes the pending step of the held group. A reply that fails a test ends in a
 * status notice.
 */
#include "ortval-plan/src/zustand/app/reply.hpp"

#include <cmath>
#include <map>

#include "Grundlage/json/json.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::app {
namespace {

using namespace std::chrono_literals;
using gebaeude::Kind;

constexpr std::uint8_t info = 0, warning = 1;
constexpr const char* stale_text =
    "Zeichnung inzwischen geändert. Bitte den Auftrag auf dem neuen Stand wiederholen.";

void append_text(std::string& field, const std::string& text) {
  if (!field.empty()) field += ' ';
  field += text;
}

// The repaint request keeps frames coming while a dictation runs, so the result is picked up even
// without user input. The outer optional tells whether the dictation has finished, the inner
// result whether it gave text or an error.
void take_dictation(EditorState& s) {
  if (!s.session.dictation) return;
  plattform::fenster::request_repaint_after(250ms);
  std::optional<DictationMessage> message = take_finished_dictation(s.session);
  if (!message) return;
  // The tool windows that offer dictation (terrain, openings, body links, transforms, profile bodies and
  // sketches, moving openings) keep their target flags with their own dialogs; the assistant panel
  // takes what none of them asked for.
  AssistantFields& f = s.project_view.assistant_fields;
  if (message->has_value()) {
    std::string* field = &f.floor_plan_order;
    if (f.to_plan_output) {
      field = &f.plan_output_order;
      f.to_plan_output = false;
    } else if (f.to_stair) {
      field = &f.stair_order;
      f.to_stair = false;
    } else if (f.to_section_detail) {
      // The section order has its own setter, so this branch moves the text there and returns
      // before the shared append below.
      f.to_section_detail = false;
      set_section_order_text(f, std::move(**message));
      return show_status_notice(s, "Diktat eingefügt. Prüfe den Text vor dem Absenden.", info);
    } else if (f.to_window_detail) {
      field = &f.window_detail_order;
    }
    append_text(*field, **message);
    show_status_notice(s, "Diktat eingefügt. Prüfe den Text vor dem Absenden.", info);
  } else {
    // A failed dictation also drops these targets, otherwise the next one would still be sent to
    // the old field.
    f.to_plan_output = f.to_stair = f.to_section_detail = false;
    show_status_notice(s, message->error().text, warning);
  }
}

// Null for a failure, a group move, or a list with more or fewer than one operation. The pointer
// reaches into the reply and is valid only as long as the reply lives.
const agent::Set* only_set(const OrderReply& reply) {
  auto* ops = std::get_if<std::vector<agent::Op>>(&reply);
  if (!ops || ops->size() != 1) return nullptr;
  return std::get_if<agent::Set>(&ops->front());
}

// A reply on a changed plan is taken only for a cut-out order on one selected door or window whose
// reply sets just that opening.
bool parallel_edit_accepted(const FloorPlanOrder& order, const OrderReply& reply) {
  if (!order.context || !order.context->group_mode) return false;
  const agent::Set* set = only_set(reply);
  if (!set) return false;
  const Item& item = set->item;
  const ContextSnapshot& c = *order.context;
  // Number, kind and host must all match the cut-out. With window 12 on wall 3 selected, a reply
  // that sets window 12 on wall 3 passes; the same window on wall 5, or a door numbered 12, is
  // refused.
  if (c.selection_kind != 1 || c.selection_id != item.id ||
      (item.kind != Kind::door && item.kind != Kind::window))
    return false;
  return std::any_of(c.cut_out.begin(), c.cut_out.end(), [&](const Item& i) {
    return i.id == item.id && i.host == item.host && i.kind == item.kind;
  });
}

// Only the selected object may differ between the current and the validated list, and it keeps its kind
// and its host: a reply on an opening the user moved to another wall meanwhile is not taken.
bool changes_only_selected(const Items& before, const Items& after, std::uint32_t kind, std::uint32_t id) {
  // The lists are compared position by position, so an added, removed or reordered item is refused
  // as well. This also catches changes that the dependent geometry update made to neighbours of
  // the selected object.
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Item& o = before[i];
    const Item& n = after[i];
    if (o.id != n.id) return false;
    if (o == n) continue;
    if (kind != 1 || n.id != id || o.kind != n.kind || o.host != n.host) return false;
  }
  return true;
}

void select_plan_element(ProjectView& s, const std::optional<Item>& focus) {
  s.selection = {};
  if (!focus) {
    s.inspected = {};
    return;
  }
  s.selection.item = focus->id;
  s.inspected = Inspector{focus->id, *focus};
}

void take_operations(EditorState& s, const WindowCalls& calls, const FloorPlanOrder& order,
                     const std::vector<agent::Op>& ops, bool plan_changed) {
  // Walls joined to a moved wall follow it when the order was sent with that choice.
  const std::vector<kern::Op> edit = agent::edit_ops(ops);
  // The operations run on the items as they are now, not on those the order was sent with, so
  // edits made meanwhile stay in the result.
  auto applied = umformen::update_dependent_geometry(
      s.document.items,
      edit,
      order.carry_wall_junctions,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!applied) return show_status_notice(s, applied.error().text, warning);
  auto checked = validate_object_list(s, std::move(*applied));
  if (!checked) return show_status_notice(s, checked.error().text, warning);
  if (gebaeude::same_items(*checked, s.document.items))
    return show_status_notice(s, "Der Vorschlag enthält keine Änderung.", info);
  if (plan_changed &&
      !changes_only_selected(s.document.items, *checked, order.selection_kind, order.selection_id))
    return show_status_notice(
        s, "Der Vorschlag würde weitere Objekte im geänderten Plan betreffen. Bitte erneut prüfen.", warning);
  // Must come before the checked list is moved into the proposal below; the result is a copy and
  // survives that move. It is empty when the operations only remove items, and then the selection
  // is cleared and the whole view is fitted.
  std::optional<Item> focus = first_changed_item(*checked, s.document.items);
  PlanProposal p;
  p.order_text = order.text;
  p.original_commands = format_ops_json(ops);
  p.items = std::move(*checked);
  if (order.context) {
    p.note = order.context->label;
    if (plan_changed)
      *p.note +=
          "\nParallel bearbeitet. Wand und Öffnungen erneut geprüft. Deine anderen Änderungen bleiben "
          "erhalten.";
  }
  p.had_selection = order.selection_kind == 1;
  p.selected_id = order.selection_id;
  if (focus) p.focus = focus->id;
  s.project_view.open_proposal = std::move(p);
  s.project_view.show_before = false;
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  select_plan_element(s.project_view, focus);
  const Item* inspected = s.project_view.inspected.item ? &*s.project_view.inspected.item : nullptr;
  if (inspected && order.selection_kind == 1 && order.selection_id == inspected->id &&
      (inspected->kind == Kind::door || inspected->kind == Kind::window)) {
    // For the opening the order was about, zoom and position stay as they are unless its midpoint
    // lies near or beyond the field's edge. The edge is at 0.5 of the width from the centre, so
    // 0.43 leaves a small margin: with a field 1000 wide and zoom 50, the view recentres when the
    // midpoint is more than 430 / 50 = 8.6 plan units away.
    double cx = (inspected->a.x + inspected->b.x) / 2, cy = (inspected->a.y + inspected->b.y) / 2;
    if (std::abs(cx - s.view.view_centre.x) * s.view.zoom > 0.43 * s.view.last_field_rect.rect.width() ||
        std::abs(cy - s.view.view_centre.y) * s.view.zoom > 0.43 * s.view.last_field_rect.rect.height())
      s.view.view_centre = {cx, cy};
  } else {
    s.view.fit_pending = true;
  }
}

}  // namespace

// The selected numbers are compared with the reply's as vectors, so their order counts too; a lone
// selected item stands in when the group selection is empty. Only the models are compared here:
// for replies from the order intake, a changed working list has already been refused, because
// parallel_edit_accepted turns down group moves.
void take_group_move(EditorState& s, std::string_view order_text, const GroupMoveReply& reply) {
  GroupMoveOrder& g = s.project_view.group_move;
  std::vector<std::uint32_t> selected(s.project_view.plan_interaction.selected.begin(),
                                      s.project_view.plan_interaction.selected.end());
  if (selected.empty() && s.project_view.selection.item) selected = {*s.project_view.selection.item};
  bool fits = g.group_held && !g.pending && !g.preview_pending && !s.project_view.open_proposal &&
              selected == reply.ids && gebaeude::models_equal(s.document.model, reply.model);
  if (!fits)
    return show_status_notice(
        s, "Auswahl, Vorschau oder Projekt geändert. Der Auftrag wurde verworfen.", warning);
  g.pending = GroupMoveOrder::Pending{reply.dx, reply.dy, reply.copy};
  g.last = GroupMoveOrder::Last{reply.dx, reply.dy, reply.copy, std::string(order_text)};
  s.view.fit_pending = true;
}

namespace {

// A service the worker started stays with the editor for the next orders.
void take_started_service(Session& s, FloorPlanOrder& order) {
  // While the channel is waiting it is kept for the next frame. Any other outcome closes it, and
  // only a received service replaces the session's.
  if (!order.started_service) return;
  using Poll = grundlage::OneShot<lokal::SharedLocalModelService>::Poll;
  std::optional<lokal::SharedLocalModelService> service;
  const Poll poll = order.started_service->poll(service);
  if (poll == Poll::received) s.local_model = std::move(*service);
  if (poll != Poll::waiting) order.started_service.reset();
}

void take_floor_plan_order(EditorState& s, const WindowCalls& calls) {
  if (!s.project_view.assistant_order) return;
  take_started_service(s.session, *s.project_view.assistant_order);
  plattform::fenster::request_repaint_after(150ms);
  // A reference into the order held by the project view; it must not be used once that order is
  // reset below.
  const auto& job = s.project_view.assistant_order->reply;
  if (!job) return;
  std::optional<OrderReply> reply;
  const grundlage::JobPoll poll = job->poll(reply);
  if (poll == grundlage::JobPoll::running) return;
  // An interrupted job is given a failure text and then takes the same path as an ordinary reply.
  if (poll == grundlage::JobPoll::interrupted)
    reply = OrderReply{grundlage::Message{"Auftrag wurde unterbrochen."}};
  // The slot is emptied before any check, so every return below leaves the editor ready for a new
  // order.
  FloorPlanOrder order = std::move(*s.project_view.assistant_order);
  s.project_view.assistant_order.reset();
  // Polled a second time because the worker may have delivered the service after the first poll
  // but before its reply. The order is destroyed at the end of this function, and an uncollected
  // service would go with it.
  take_started_service(s.session, order);
  // The outside account's approval request and stream belong to the account services; nothing of them
  // is held here yet.
  bool plan_changed = !gebaeude::same_items(s.document.items, order.items_at_start);
  // Both checks are needed. If the order concerned window 12 on wall 3 and the user moved wall 8
  // meanwhile, the context still holds and the next check decides whether the reply stays within
  // window 12. If window 12 itself was changed, this check already refuses.
  if (order.context && !context_still_valid(*order.context, s.document))
    return show_status_notice(s, stale_text, warning);
  // Comes before the failure branch, so on a changed plan even a failure is reported as a stale
  // order.
  if (plan_changed && !parallel_edit_accepted(order, *reply))
    return show_status_notice(s, stale_text, warning);
  if (auto* failure = std::get_if<grundlage::Message>(&*reply))
    return show_status_notice(s, failure->text, warning);
  if (auto* ops = std::get_if<std::vector<agent::Op>>(&*reply))
    return take_operations(s, calls, order, *ops, plan_changed);
  // Only the group move is left here. A further kind of reply would need its own branch above,
  // since std::get throws on any other alternative.
  take_group_move(s, order.text, std::get<GroupMoveReply>(*reply));
}

}  // namespace

// Removed items are not reported: from items 1, 2, 3 to 1, 3 the result is empty, while a changed
// item 3 would be returned. The map holds pointers into the old list, which must stay unmodified
// during the call.
std::optional<Item> first_changed_item(const Items& new_items, const Items& old_items) {
  std::map<std::uint32_t, const Item*> old_by_id;
  for (const Item& i : old_items) old_by_id.emplace(i.id, &i);
  for (const Item& i : new_items) {
    auto o = old_by_id.find(i.id);
    if (o == old_by_id.end() || !(*o->second == i)) return i;
  }
  return std::nullopt;
}

// If the writer fails, the text is an empty JSON list, so callers get valid JSON either way.
std::string format_ops_json(const std::vector<agent::Op>& ops) {
  auto text = grundlage::json::write_pretty(ops);
  return text ? std::move(*text) : std::string("[]");
}

// The two intakes are independent; an early return in the first does not skip the second.
void receive_assistant_reply(EditorState& s, const WindowCalls& calls) {
  take_dictation(s);
  take_floor_plan_order(s, calls);
}

}  // namespace ortval::app
