/*
 * Takes a storey reorder from the edited order to the changed document. Opening sets a default
 * order, starting hands copies of the document to a worker, polling turns the worker's result into
 * a proposal or an error text, and accepting installs the proposal. The same guard runs at
 * opening, starting and accepting, because the editor state can change between these steps. The
 * remaining functions keep an order's source and target consistent and turn it into texts and
 * preview rows without touching the document.
 */
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::stapel {

using grundlage::fail;

namespace {

// Orders that merely wait in the queue or are pending count as open too, even when none is being
// worked on.
bool detail_orders_open(const app::DetailOrderState& o) {
  return o.in_progress || o.under_review || !o.pending.empty() || !o.queue.empty();
}

std::string label_of(const House& house, std::size_t n) {
  return gebaeude::datum_storey_name(house.datum, n);
}

}  // namespace

grundlage::Result<void> storey_stack_guard(const app::EditorState& s) {
  if (auto ok = ebenen::check_building_change_allowed(s); !ok) return ok;
  // A stair design that was opened but not altered passes; accepting a proposal later discards it.
  if (s.project_view.stair_design && !treppe::stair_design_unchanged(*s.project_view.stair_design))
    return fail("Den Treppenentwurf vor der Umordnung abschließen oder verwerfen.");
  if (s.session.jobs.plan_output_running) return fail("Die laufende Ausgabe vor der Umordnung abschließen.");
  if (detail_orders_open(s.project_view.detail_orders))
    return fail("Offene Detailaufträge zuerst prüfen oder verwerfen.");
  return {};
}

void open_storey_stack_dialog(app::EditorState& s, StoreyStackDialog& d) {
  // The refusal comes before the reset below, so a refused opening leaves the dialog's present
  // content as it is.
  if (auto ok = storey_stack_guard(s); !ok) return app::show_status_notice(s, ok.error().text, 1);
  if (!s.document.model.house) return;
  d = StoreyStackDialog{};
  // Setting the order is what makes the dialog count as open; show_storey_stack_window draws
  // nothing without it.
  d.order = default_storey_order(*s.document.model.house);
}

void close_storey_stack_dialog(StoreyStackDialog& d) {
  d = StoreyStackDialog{};
}

void start_storey_reorder_check(const app::EditorState& s, StoreyStackDialog& d) {
  // Cleared first, so the message of an earlier attempt does not stand beside a new check.
  d.error.clear();
  if (!d.order) return;
  if (auto ok = storey_stack_guard(s); !ok) {
    d.error = ok.error().text;
    return;
  }
  // The worker gets its own items, model and order and holds no reference to the editor or the
  // dialog, so both can change while it runs. The lambda is mutable because captured values would
  // otherwise be const and the moves inside would turn into copies.
  auto check = grundlage::job_runner().start("ORTVAL Geschossprüfung",
                                             [working = s.document.items,
                                              model = gebaeude::clone_model(s.document.model),
                                              order = *d.order]() mutable {
                                               return arrange_storey_stack(
                                                   std::move(working), std::move(model), std::move(order));
                                             });
  if (!check) {
    d.error = check.error().text;
    return;
  }
  d.check = std::move(*check);
}

// Stores a finished result in the dialog and returns false, both then and when no check was
// started. Only a check still at work returns true.
bool poll_storey_stack_check(StoreyStackDialog& d) {
  if (!d.check) return false;
  std::optional<grundlage::Result<StackProposal>> got;
  switch (d.check.poll(got)) {
    case grundlage::JobPoll::running:
      return true;
    case grundlage::JobPoll::interrupted:
      d.error = "Die Prüfung wurde unterbrochen.";
      break;
    case grundlage::JobPoll::done:
      // The optional holds a Result, which itself holds either the proposal or a refusal: one star
      // reaches the Result, two reach the proposal.
      if (*got)
        d.proposal = std::move(**got);
      else
        d.error = got->error().text;
      break;
  }
  return false;
}

// The check worked on copies, so the document may have moved on since. Installing the proposal
// then would overwrite the later edits with a stack computed from the old state.
grundlage::Result<void> preview_still_valid(const StackProposal& proposal, const app::EditorState& s) {
  if (auto ok = storey_stack_guard(s); !ok) return ok;
  if (!gebaeude::same_items(proposal.before.items, s.document.items) ||
      !gebaeude::models_equal(proposal.before.model, s.document.model))
    return fail("Modell seit der Vorschau geändert. Erneut prüfen.");
  return {};
}

grundlage::Result<void> take_storey_stack_proposal(app::EditorState& s, StackProposal proposal,
                                                   const app::WindowCalls& calls) {
  if (auto ok = preview_still_valid(proposal, s); !ok) return ok;
  // Read before the model is replaced and handed to the reset afterwards, once the new storeys are
  // in place.
  const ebenen::KeptInspection kept = ebenen::inspection_to_keep(s.project_view);
  // Only the items and the model are moved out of the proposal; its summary stays intact for the
  // notice below.
  app::install_model_change(s, std::move(proposal.after.items), std::move(proposal.after.model), false, true);
  // The guard let only an untouched stair design through; its storey numbers belong to the old stack.
  s.project_view.stair_design.reset();
  s.view.view3d.camera.zoom = 1.0f;
  ebenen::reset_after_storey_change(s, kept, calls);
  app::show_status_notice(
      s, proposal.summary + " · Übernommen. Strg+Z macht den gesamten Schritt rückgängig.", 0);
  return {};
}

void accept_storey_stack_proposal(app::EditorState& s, StoreyStackDialog& d, const app::WindowCalls& calls) {
  if (!d.proposal) return;
  // The proposal leaves the dialog before the attempt. The window chooses its view by whether a
  // proposal exists, so after a refusal it shows the order again together with the error.
  StackProposal proposal = std::move(*d.proposal);
  d.proposal.reset();
  if (auto ok = take_storey_stack_proposal(s, std::move(proposal), calls); !ok) {
    d.error = ok.error().text;
    return;
  }
  close_storey_stack_dialog(d);
}

void set_order_kind(StoreyOrder& order, const House& house, StoreyOrderKind kind) {
  if (order.kind == kind) return;
  order.kind = kind;
  // At least 1, so the remainder below does not divide by zero in a house without storeys.
  const std::size_t count = std::max<std::size_t>(house.levels.size(), 1);
  // A move starts out one position above the source and wraps to the bottom: of three storeys,
  // source 0 gets target 1 and source 2 gets target 0.
  order.target = kind == StoreyOrderKind::move ? (order.source + 1) % count : 0;
}

void set_order_source(StoreyOrder& order, const House& house, std::size_t source) {
  if (source >= house.levels.size() || source == order.source) return;
  order.source = source;
  order.clear = house.levels[source].clear;
  const std::size_t count = house.levels.size();
  // An insertion among `count` storeys has count + 1 positions, 0 to count, so a target equal to
  // count is still valid and means on top.
  order.target = order.kind == StoreyOrderKind::move ? (source + 1) % count : std::min(order.target, count);
}

std::vector<std::size_t> target_position_storeys(const StoreyOrder& order, const House& house) {
  std::vector<std::size_t> out;
  // With three storeys, moving storey 1 leaves 0 and 2; inserting keeps 0, 1 and 2.
  for (std::size_t n = 0; n < house.levels.size(); ++n)
    if (order.kind != StoreyOrderKind::move || n != order.source) out.push_back(n);
  return out;
}

std::vector<std::string> target_position_texts(const StoreyOrder& order, const House& house) {
  const std::vector<std::size_t> storeys = target_position_storeys(order, house);
  std::vector<std::string> out;
  // Happens when the only storey is to be moved, or when the house has none.
  if (storeys.empty()) return out;
  // The choice list runs from the top position down.
  for (auto& choice : wahl::insert_position_choice_list(storeys, house))
    out.push_back(std::move(choice.text));
  // After the reversal a text's index equals the target value it stands for, counted from the
  // bottom.
  std::reverse(out.begin(), out.end());
  return out;
}

std::string target_position_text(const StoreyOrder& order, const House& house) {
  const std::vector<std::string> texts = target_position_texts(order, house);
  if (texts.empty()) return "Keine andere Position";
  // A target beyond the last position shows as the last one instead of reading past the list.
  return texts[std::min(order.target, texts.size() - 1)];
}

std::vector<OrderPreviewRow> storey_order_preview_rows(const StoreyOrder& order, const House& house) {
  StoreyPlan plan;
  std::size_t marked = order.kind == StoreyOrderKind::remove ? order.source : order.target;
  if (auto planned = plan_storey_stack(order, house)) {
    plan = std::move(*planned);
  } else {
    for (std::size_t n = 0; n < house.levels.size(); ++n) plan.push_back(n);
    marked = house.levels.size();  // nothing planned, nothing marked
  }
  const std::string trimmed(grundlage::text::trim_white_space(order.name));
  std::vector<OrderPreviewRow> rows;
  // Counts down on an unsigned index: the test comes before the decrement, so position 0 is still
  // handled and an empty plan skips the loop.
  for (std::size_t p = plan.size(); p-- > 0;) {
    OrderPreviewRow row;
    char position[24];
    std::snprintf(position, sizeof position, "%02zu", p + 1);
    row.position = position;
    const auto& entry = plan[p];
    // An empty entry stands for the storey to be inserted; the others hold the storey's index in
    // the present house.
    if (!entry) {
      row.name = trimmed.empty() ? "Neues Geschoss" : trimmed;
      row.tag = "Neu";
      row.highlighted = true;
    } else {
      row.name = label_of(house, *entry);
      if (*entry == house.datum.ground) {
        row.tag = "EG-Bezug";
      } else if (order.kind == StoreyOrderKind::move && p == marked && *entry == order.source) {
        row.tag = "Versetzt";
        row.highlighted = true;
      }
      // The ground storey keeps its reference tag even when it is the one being moved, so the
      // highlight has to be set apart from the tag.
      if (order.kind == StoreyOrderKind::move && p == marked && *entry == order.source)
        row.highlighted = true;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string comparison_hover_text(const StackRow& row) {
  return row.before + " → " + row.after + " · " + format_delta_mm(row.delta) + " · " +
         std::to_string(row.objects) + " Zeichnungsobjekte";
}

}  // namespace ortval::stapel
