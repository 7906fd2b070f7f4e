/*
 * Routes the text of the order field through a fixed chain of checks and stops at the first target
 * that takes it. Pending work is turned away first, then the opening, body link and transform
 * routes are tried, then the feature windows and the direct command, and last the outside account
 * or the local model. A selected group takes a shorter way: it skips the feature windows, the
 * direct command and the building of a plan order, and goes to the model as a group offset. The
 * order of the checks matters, because a text can match several of them.
 */
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/tafeln/direkt/direct.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/versatz.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/messung/ki/classifiers.hpp"
#include "ortval-plan/src/zustand/messung/ki/plan_order.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

// Answers false without an opener, so the caller's condition fails and the text moves on to the
// next check. The test is needed because calling an empty std::function throws.
bool open_order_window(const OrderEntryOptions& options, app::EditorState& s, std::string_view window,
                       std::string_view order) {
  return options.open_window && options.open_window(s, window, order);
}

// A body link is tried only when the text names one of its bodies or cuts.
bool names_link_body(std::string_view text) {
  // The text is lowered once and the words are searched as substrings, so "Aufzugsschacht" matches
  // through "schacht". A word added to the list must be in lower case, or it would not be found.
  const std::string lower = grundlage::text::full_lower(text);
  for (std::string_view w :
       {"schacht", "profilkörper", "cavedio", "solidi", "durchbruch", "aussparung", "werkzeugkörper"})
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// True while a plan window, an offset or a group move is still in progress. Each of these depends
// on the current selection, which a submitted order would replace through the tool switch.
bool gesture_or_preview(const app::ProjectView& s) {
  return s.plan_interaction.window || s.plan_interaction.offset.active() || s.group_move.preview_pending ||
         s.group_move.pending;
}

// Combines the session's job flag with the two flags of the detail orders; one of them is enough
// to hold back a new order.
bool detail_job_running(const app::EditorState& s) {
  return s.session.jobs.detail_order_running || s.project_view.detail_orders.busy ||
         s.project_view.detail_orders.in_progress;
}

// False without a selection and also when the selected id is no longer in the document's list, so
// a stale id does not count as an opening.
bool selected_opening(const app::EditorState& s) {
  if (!s.project_view.selection.item) return false;
  auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == *s.project_view.selection.item;
  });
  return it != s.document.items.end() &&
         (it->kind == gebaeude::Kind::door || it->kind == gebaeude::Kind::window);
}

// Turns the built plan order into the context that is stored with the running assistant order. The
// selection fields are filled only for a single-item order and otherwise keep their defaults; a
// missing active storey becomes 0.
app::ContextSnapshot snapshot_of(const kontrolle::PlanOrder& order) {
  app::ContextSnapshot c;
  c.project_uid = order.project_uid;
  c.items = order.context_items;
  c.label = order.summary;
  if (order.single) {
    c.selection_kind = 1;
    c.selection_id = order.selected_id;
  }
  c.storey = order.active_storey.value_or(0);
  return c;
}

}  // namespace

// Each early return is a final answer: either a target has taken the text or a status line says
// why not. The one silent refusal is an assistant order or proposal that is already open.
void submit_selection_order(app::EditorState& s, const app::WindowCalls& calls,
                            std::optional<std::shared_ptr<greifen::OpeningEdit>>& opening_edit,
                            std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window,
                            const OrderEntryOptions& options) {
  if (gesture_or_preview(s.project_view))
    return app::show_status_notice(s, "Bitte zuerst die aktuelle Auswahl oder Vorschau abschließen.", 0);
  if (detail_job_running(s))
    return app::show_status_notice(s, "Die Detail-KI rechnet noch. Von Hand kannst du weiterzeichnen.", 0);
  if (s.project_view.assistant_order || s.project_view.open_proposal) return;
  const std::string text(grundlage::text::trim_white_space(s.project_view.assistant_fields.floor_plan_order));
  if (text.empty()) return app::show_status_notice(s, "Beschreibe, was am Plan geändert werden soll.", 1);

  // The group (scope) and the single item are kept apart because later steps choose by them.
  // Without a selected item the id is 0, so it means something only together with `single`.
  const bool scope = !s.project_view.plan_interaction.selected.empty();
  const bool single = s.project_view.selection.item.has_value();
  const std::uint32_t id = s.project_view.selection.item.value_or(0);

  // Needs a single selected door or window and no group. The text is handed to the dialog only if
  // the start filled the slot; the order ends here in both cases.
  if (kontrolle::is_opening_measure_order(text) && selected_opening(s) && !scope) {
    greifen::start_opening_order(s, opening_edit, id);
    if (opening_edit && *opening_edit) {
      (*opening_edit)->order_text = text;
      (*opening_edit)->order_mode = true;
    }
    return;
  }
  // A link order its parser refuses is not the link window's: its message is dropped and the text goes on.
  if (names_link_body(text) && profilbau::parse_body_link_order(text) &&
      open_order_window(options, s, "body_link", text))
    return;
  // Taken with a group or a single item; without either, the text goes on to the checks below.
  if (kontrolle::is_transform_order(text) && (scope || single))
    return umformen::start_transform_order(s, transform_window, text, options.transform_pick);

  // Stays empty for a group order, which therefore keeps the context that its own start routine
  // gives it.
  std::optional<kontrolle::PlanOrder> plan_order;
  if (!scope) {
    // In each of these pairs the text test runs first, so the opener is asked only for a matching
    // order. When it answers false, the next test gets the same text.
    if (kontrolle::is_grading_order(text) && open_order_window(options, s, "earthworks", text)) return;
    if (kontrolle::is_profile_body_order(text) && open_order_window(options, s, "profile_body", text)) return;
    if (kontrolle::is_profile_sketch_order(text) && open_order_window(options, s, "profile_sketch", text))
      return;
    if (kontrolle::is_opening_move_order_checked(text) &&
        open_order_window(options, s, "opening_shift", text))
      return;
    // Tried before the plan order is built, so a command carried out directly needs neither the
    // account nor the model.
    if (direkt::run_direct_command(s, calls, text)) return;
    // A refusal ends the order here with its own text, before the account or the model is asked.
    auto built = kontrolle::build_plan_order(s.document, single, id, options.surroundings, text);
    if (!built) return app::show_status_notice(s, built.error().text, 1);
    plan_order = std::move(*built);
  }
  // With the account set, the local model is not used, even when the account refuses; a refusal is
  // only shown.
  if (options.account_order) {
    if (auto refused = options.account_order(text)) app::show_status_notice(s, std::move(*refused), 1);
    return;
  }
  // Checked after the account branch, so an order for the outside account does not need a local
  // model.
  if (!lokal::read_local_model_port())
    return app::show_status_notice(s, "Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.", 1);

  // A group goes to the offset order and everything else to the floor plan order; the surroundings
  // option counts only for the latter.
  auto started = scope ? app::start_group_offset_order(s, text)
                       : app::start_floor_plan_order(s, text, options.surroundings);
  if (!started) return app::show_status_notice(s, started.error().text, 1);
  // Replaces the context of the order just started with the one the plan order was built from. The
  // second test guards against a start that left no assistant order behind.
  if (plan_order && s.project_view.assistant_order)
    s.project_view.assistant_order->context = snapshot_of(*plan_order);
  // Clears an older message, such as a refusal of the previous attempt, once the order has
  // started.
  s.project_view.status_notice.reset();
  // A group order keeps its group selected through the tool reset: the answer is taken only while the
  // same group is selected, and it becomes the copy or move of that group.
  std::set<std::uint32_t> group =
      scope ? s.project_view.plan_interaction.selected : std::set<std::uint32_t>{};
  // The group was copied out above because this reset clears it; writing it back must come after
  // the switch.
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.project_view.plan_interaction.selected = std::move(group);
}

}  // namespace ortval::studio
