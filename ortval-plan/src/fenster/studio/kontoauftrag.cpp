/*
 * Takes one plan order from preparation through the release and the send to its answer, using one
 * slot for the waiting order and one for the sent order in ProjectWindows. Preparing copies the
 * plan into the order, and both the send and the taking over of a drawing or settings answer
 * compare that copy with the live plan and refuse on a difference. The job runs on the runner and
 * is polled from the frame, so account.order_running must be set and cleared together with the
 * sent slot. A drawing answer is computed on the copy first and again on the live plan, and opens
 * a proposal only when both results agree.
 */
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"

#include <memory>
#include <utility>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

constexpr const char* context_changed_text =
    "Kontext geändert. Neu prüfen. / Contesto cambiato. Verificare di nuovo.";

// A waiting order counts as busy too, so a second preparation is refused until the first is taken
// or dropped. A sent order shows up here through order_running, which the send sets.
bool account_busy(const ProjectWindows& w, const konto::AccountState& a) {
  return a.task || a.order_running || a.release_pending || prepared_account_order(w);
}

// Defaulted item equality compares every field and never finds a NaN equal.
template <class Snapshot>
bool plan_unchanged(const Snapshot& a, const app::EditorState& s, std::string_view shown_text) {
  // Serves AccountOrder and AccountAnswer alike, which carry these snapshot fields under the same
  // names; renaming one in either struct breaks the template.
  if (a.order_text != shown_text) return false;
  if (s.project_view.selection.item.has_value() != a.had_selection) return false;
  if (a.had_selection && *s.project_view.selection.item != a.selected_id) return false;
  // The sizes are compared first because this form of std::equal takes no end for the second list
  // and would read past a shorter one.
  if (s.document.items.size() != a.storey_items.size() ||
      !std::equal(s.document.items.begin(), s.document.items.end(), a.storey_items.begin()))
    return false;
  // An open proposal counts as a change as well: take_drawing assigns open_proposal without
  // looking, so this test is what keeps an open one from being replaced.
  return gebaeude::models_equal(s.document.model, a.model) && !s.project_view.assistant_order &&
         !s.project_view.open_proposal;
}

constexpr const char* release_changed_text =
    "Plan, Auftrag oder Konto geändert. Nichts gesendet. Bitte erneut prüfen.";

// The order text the assistant panel shows now.
std::string shown_order_text(const app::ProjectView& s) {
  // Trimmed here, while prepare_account_order stores its text as given. A caller has to pass
  // trimmed text, or the comparison at the send fails although nobody edited the field.
  return std::string(grundlage::text::trim_white_space(s.assistant_fields.floor_plan_order));
}

// The order's job on the runner, through the account service.
grundlage::Result<grundlage::Job<konto::AccountOrderResult>> start_on_runner(konto::AccountDrawingJob job) {
  // The lambda is mutable so that its single run can move the captured job out instead of copying
  // the item list.
  return grundlage::job_runner().start("Kontoauftrag",
                                       [job = std::move(job)](const grundlage::CancelFlag& cancel) mutable {
                                         return konto::run_account_drawing_order(std::move(job), cancel);
                                       });
}

// Does not use account_busy: the order being released still sits in its slot and would itself
// count as busy.
bool release_still_valid(const AccountOrder& o, const app::EditorState& s, const ProjectWindows& w,
                         const konto::AccountState& a) {
  if (a.task || a.order_running || a.release_pending || account_order_sent(w)) return false;
  // The send dereferences the result of this same check without testing it again, so the check has
  // to stay part of the validity test.
  if (!konto::check_account_order_ready(a)) return false;
  // Ready is not enough: another account or model tested since would receive what the release did not name.
  if (build_account_context(a) != o.account_context) return false;
  if (!plan_unchanged(o, s, shown_order_text(s.project_view))) return false;
  // The joint setting decides whether neighbouring walls follow a changed one, so the same answer
  // would give another result after a switch.
  if (o.storey != projekt::active_storey(s.document.model) || o.keep_joints != s.view.keep_wall_joints)
    return false;
  if (!o.fixed_selection) return true;
  const std::set<std::uint32_t> ids = auswahl::selected_objects(s);
  // Both sides come from a std::set and are in ascending order, so picking 7 then 3 equals picking
  // 3 then 7.
  return std::equal(ids.begin(), ids.end(), o.selected_ids.begin(), o.selected_ids.end());
}

void warn(app::EditorState& s, std::string text) {
  app::show_status_notice(s, std::move(text), 1);
}

void select_and_fit(app::EditorState& s, const app::WindowCalls& calls, std::optional<std::uint32_t> id) {
  switch_editor_tool(s, calls, app::EditorTool::Select);
  auswahl::select_plan_element(s, id);
  s.view.fit_pending = true;
}

// Repeats the calculation of drawing_answer on the live plan and requires the same list. Every
// refusal comes before the first write to the editor state.
grundlage::Result<void> take_drawing(const AccountAnswer& a, app::EditorState& s,
                                     const app::WindowCalls& calls) {
  if (!a.expected_items || !a.changed_item) return fail("Entwurf fehlt.");
  // Uses the live items and the live joint setting, where drawing_answer used those of the order.
  // If the setting was switched while the order was out and that changes which walls follow, the
  // lists differ and the answer is refused.
  auto applied = umformen::update_dependent_geometry(
      s.document.items,
      {kern::SetOp{*a.changed_item}},
      s.view.keep_wall_joints,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!applied) return std::unexpected(applied.error());
  auto checked = app::validate_object_list(s, std::move(*applied));
  if (!checked) return std::unexpected(checked.error());
  if (checked->size() != a.expected_items->size() ||
      !std::equal(checked->begin(), checked->end(), a.expected_items->begin()))
    return fail("Das Prüfergebnis hat sich geändert.");
  app::PlanProposal p;
  p.order_text = a.order_text;
  // The result goes into the proposal alone; the document's items stay as they are.
  p.items = *a.expected_items;
  // Holds the one setting the account answered, without the dependent walls that moved along with
  // it.
  p.original_commands = app::format_ops_json({agent::Set{*a.changed_item}});
  p.had_selection = a.had_selection;
  p.selected_id = a.selected_id;
  p.focus = a.focus_id;
  s.project_view.open_proposal = std::move(p);
  s.project_view.show_before = false;
  select_and_fit(s, calls, a.focus_id);
  return {};
}

}  // namespace

// The user text carries the number of objects and the order's wording, but no ids and no geometry.
// Going through the JSON writer keeps quotes in the wording from breaking the object.
agent::ProposalRequest move_copy_order_request(std::size_t count, std::string_view order_text) {
  json::Value user = json::Object{{"anzahl", static_cast<std::uint64_t>(count)}, {"auftrag", order_text}};
  return {std::string(move_copy_order_system), json::write(user)};
}

AccountContext build_account_context(const konto::AccountState& account) {
  const auto choice = konto::verified_account_model(account);
  // The index test guards the access to the accounts list below.
  if (!choice || account.selected_account >= account.accounts.size()) return {};
  return {choice->key.client,
          choice->key.generation,
          account.accounts[account.selected_account].label,
          choice->model.slug};
}

// The slot is written in the last step, after every check and after the request was built, so an
// early return leaves it untouched.
grundlage::Result<void> prepare_account_order(app::EditorState& s, ProjectWindows& w,
                                              const konto::AccountState& account,
                                              std::optional<std::vector<std::uint32_t>> fixed_selection,
                                              std::optional<std::string> panel_record,
                                              std::string_view order_text, bool context_flag) {
  if (account_busy(w, account) || s.project_view.assistant_order || s.project_view.open_proposal)
    return fail("Bitte zuerst den laufenden Auftrag beenden.");
  if (!konto::verified_account_model(account))
    return fail("Bitte zuerst das Modell in „KI und Konto“ prüfen.");
  if (!account.chatgpt_chosen) return fail("Für die Planauswahl ist lokale KI aktiv.");
  // Validity is tested before counting, and the limit counts code points, not bytes: 4000 times
  // "ü" is 8000 bytes and passes, 4001 characters are refused.
  if (!grundlage::text::valid_utf8(order_text) || grundlage::text::is_blank(order_text) ||
      grundlage::text::code_points(order_text) > account_order_max_chars)
    return fail("Auftrag bitte auf 1 bis 4000 Zeichen begrenzen.");

  AccountOrder order;
  order.order_text = std::string(order_text);
  order.storey_items = s.document.items;
  order.had_selection = s.project_view.selection.item.has_value();
  // The 0 is a filler when nothing is selected; had_selection tells whether the id means anything.
  order.selected_id = s.project_view.selection.item.value_or(0);
  order.storey = projekt::active_storey(s.document.model);
  order.context_flag = context_flag;
  order.keep_joints = s.view.keep_wall_joints;
  // A copy of its own, so later edits of the plan cannot reach the snapshot they are compared
  // with.
  order.model = gebaeude::clone_model(s.document.model);
  order.panel_record = std::move(panel_record);
  order.account_context = build_account_context(account);
  if (!fixed_selection) {
    // Points at the live items or at the cut-out inside `order`; it is used up before `order` is
    // moved into the slot. With context_flag set but nothing selected, the whole storey is sent.
    const app::Items* sent = &s.document.items;
    if (context_flag && s.project_view.selection.item) {
      order.context = app::wall_group(s.document.items, *s.project_view.selection.item);
      sent = &*order.context;
    }
    auto request = agent::build_change_proposal_request(*sent, s.project_view.selection.item, order_text);
    if (!request) return std::unexpected(request.error());
    order.request = std::move(*request);
  } else {
    order.request = move_copy_order_request(fixed_selection->size(), order_text);
    // Two lists with different uses: selected_ids records the selection of this moment for the
    // comparison at the send, while fixed_selection is the caller's list and goes into the job.
    const std::set<std::uint32_t> ids = auswahl::selected_objects(s);
    order.selected_ids.assign(ids.begin(), ids.end());
    order.fixed_selection = std::move(fixed_selection);
  }
  w.prepared_account_order = std::make_shared<AccountOrder>(std::move(order));
  return {};
}

// Borrowed from the slot: the pointer must not be kept across a take or a drop.
const AccountOrder* prepared_account_order(const ProjectWindows& w) {
  return w.prepared_account_order.get();
}

std::optional<AccountOrder> take_prepared_account_order(ProjectWindows& w) {
  if (!w.prepared_account_order) return std::nullopt;
  std::shared_ptr<AccountOrder> order = std::move(w.prepared_account_order);
  return std::move(*order);
}

// Payload and instruction are the same strings the send copies into the job, so a change to the
// request has to happen before this is shown.
konto::Transmission account_order_transmission(const AccountOrder& o, const konto::AccountState& a) {
  konto::Transmission t;
  if (auto choice = konto::verified_account_model(a)) t.model = choice->model.display_name;
  t.account_text = o.order_text;
  t.payload = o.request.user;
  t.tool_instruction = o.request.system;
  if (o.fixed_selection) {
    t.count_only = o.request.user;
    t.object_count = static_cast<std::uint32_t>(o.fixed_selection->size());
  }
  t.cut_out = o.context.has_value();
  return t;
}

bool account_order_sent(const ProjectWindows& w) {
  return w.sent_account_order != nullptr;
}

const SentAccountOrder* sent_account_order(const ProjectWindows& w) {
  return w.sent_account_order.get();
}

// A null account leaves order_running as it was, so a caller that has the account must pass it to
// free it.
void drop_account_orders(ProjectWindows& w, konto::AccountState* account) {
  w.prepared_account_order.reset();
  if (const std::shared_ptr<SentAccountOrder> sent = std::exchange(w.sent_account_order, nullptr)) {
    sent->job.reset();  // the worker stops; its late result is dropped
    if (account) account->order_running = false;
  }
}

grundlage::Result<void> send_prepared_account_order(app::EditorState& s, ProjectWindows& w,
                                                    konto::AccountState& account,
                                                    const AccountOrderSender& sender) {
  // Judged before the take, because the check reads the order in its slot. The take follows
  // whatever the outcome, so a refused release needs a new preparation.
  const bool valid =
      prepared_account_order(w) && release_still_valid(*prepared_account_order(w), s, w, account);
  std::optional<AccountOrder> order = take_prepared_account_order(w);
  if (!order) return fail("Keine Freigabe offen.");
  if (!valid) return fail(release_changed_text);
  const konto::AccountChoice choice = *konto::check_account_order_ready(account);
  konto::AccountDrawingJob job;
  job.key = choice.key;
  job.model = choice.model.slug;
  // The fields are copied rather than moved: the order stays whole, since its answer is later
  // compared with it.
  job.instructions = order->request.system;
  job.request = order->request.user;
  job.order = order->order_text;
  job.items = order->storey_items;
  // Left empty without a selection, so the filler 0 never goes out as an id.
  if (order->had_selection) job.selection = order->selected_id;
  job.wall_scope = order->context.has_value();
  job.group_selection = order->fixed_selection;
  auto started = sender ? sender(std::move(job)) : start_on_runner(std::move(job));
  if (!started) return std::unexpected(started.error());
  // The sent slot and order_running are set only once the job has started; a failed start leaves
  // the account free for the next order.
  auto sent = std::make_shared<SentAccountOrder>();
  sent->order = std::move(*order);
  sent->job = std::move(*started);
  sent->sent_at = std::chrono::steady_clock::now();
  w.sent_account_order = std::move(sent);
  account.order_running = true;
  return {};
}

void take_account_order_result(app::EditorState& s, const app::WindowCalls& calls, ProjectWindows& w,
                               konto::AccountState& account) {
  if (!account_order_sent(w)) return;
  // A second owner keeps order and job alive after the slot is cleared below.
  std::shared_ptr<SentAccountOrder> sent = w.sent_account_order;
  std::optional<konto::AccountOrderResult> result;
  if (sent->job.poll(result) == grundlage::JobPoll::running) return;
  // Slot and flag are cleared before the result is looked at, so every way out, warnings included,
  // leaves the account free.
  w.sent_account_order.reset();
  account.order_running = false;
  // Ended without an answer: the worker broke off.
  if (!result) return warn(s, "Kontoverbindung wurde unterbrochen.");
  if (const auto* failure = std::get_if<grundlage::Message>(&*result)) return warn(s, failure->text);
  if (const auto* offset = std::get_if<gruppenauftrag::GroupOffset>(&*result))
    return app::take_group_move(s,
                                sent->order.order_text,
                                app::GroupMoveReply{offset->selection,
                                                    gebaeude::clone_model(sent->order.model),
                                                    offset->x_m,
                                                    offset->y_m,
                                                    offset->copy});
  // The alternative left after message and group offset; a new one in the result type needs its
  // own branch above, or std::get throws.
  const auto& ops = std::get<std::vector<agent::Op>>(*result);
  if (auto taken = take_over_account_answer(
          drawing_answer(sent->order, s, ops), s, calls, w, shown_order_text(s.project_view));
      !taken)
    warn(s, taken.error().text);
}

// Not a plain getter: it may empty the slot, so a pointer from an earlier call can dangle after
// the next one.
const AccountOutputOrder* account_output_order(const app::EditorState& s, ProjectWindows& w) {
  std::shared_ptr<AccountOutputOrder>& held = w.account_output_order;
  // Settings made for another state of the plan are stale: a model change drops them.
  if (held && !app::same_drawing(held->model, held->storey_items, s.document.model, s.document.items))
    held.reset();
  return held.get();
}

// expected_items, changed_item and focus_id stay empty here; drawing_answer fills them.
AccountAnswer account_answer(const AccountOrder& order, AccountAnswerKind kind) {
  AccountAnswer a;
  a.order_text = order.order_text;
  a.had_selection = order.had_selection;
  a.selected_id = order.selected_id;
  a.storey_items = order.storey_items;
  a.model = gebaeude::clone_model(order.model);
  a.answer = std::move(kind);
  return a;
}

AccountAnswer drawing_answer(const AccountOrder& order, const app::EditorState& s,
                             const std::vector<agent::Op>& ops) {
  AccountAnswer a = account_answer(order, DrawingAnswer{});
  // Two settings, or one operation of another kind, leave the answer without an item, and
  // take_drawing then refuses it with "Entwurf fehlt."
  const agent::Set* set = ops.size() == 1 ? std::get_if<agent::Set>(&ops.front()) : nullptr;
  if (!set) return a;
  a.changed_item = set->item;
  a.focus_id = set->item.id;
  auto applied = umformen::update_dependent_geometry(
      order.storey_items,
      {kern::SetOp{set->item}},
      order.keep_joints,
      gebaeude::highest_item_id(s.document.model.house, order.storey_items));
  if (!applied) return a;
  // The reason of a failed validation is not kept; the missing list alone leads to the refusal
  // later.
  if (auto checked = app::validate_object_list(s, std::move(*applied)))
    a.expected_items = std::move(*checked);
  return a;
}

grundlage::Result<void> take_over_account_answer(const AccountAnswer& a, app::EditorState& s,
                                                 const app::WindowCalls& calls, ProjectWindows& w,
                                                 std::string_view shown_text) {
  // Stands before every kind of answer, so none of the branches below has to compare the plan
  // again.
  if (!plan_unchanged(a, s, shown_text)) return fail(context_changed_text);
  if (const auto* select = std::get_if<SelectElementAnswer>(&a.answer)) {
    select_and_fit(s, calls, select->id);
    return {};
  }
  if (std::holds_alternative<DrawingAnswer>(a.answer)) return take_drawing(a, s, calls);
  if (std::holds_alternative<JunctionAnswer>(a.answer))
    // The detail panel's junction selection lives with the detail window, which the shell does not hold.
    return fail(missing_window_text("Detailplanung"));
  const auto& settings = std::get<OutputSettingsAnswer>(a.answer);
  // The call first drops settings made for another plan state, so only settings that still fit the
  // plan block a new answer.
  if (account_output_order(s, w) || s.session.jobs.plan_output_running)
    return fail("Ausgabe noch offen. / Anteprima già aperta.");
  open_output_panel(s, calls, w, 0);  // never refused here: no proposal and no floor-plan order are open
  // Both settings texts start out equal. Items and model come from the live plan, which the
  // comparison at the top found equal to the order's.
  w.account_output_order =
      std::make_shared<AccountOutputOrder>(AccountOutputOrder{settings.record,
                                                              settings.record,
                                                              a.order_text,
                                                              s.document.items,
                                                              gebaeude::clone_model(s.document.model)});
  return {};
}

}  // namespace ortval::studio
