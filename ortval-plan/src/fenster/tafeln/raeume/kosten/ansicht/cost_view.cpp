/*
 * Opens, draws and closes the cost view, which works on its own copy of the rates. open_cost_view
 * fills that copy together with a snapshot of the plan. Drawing changes only the view and raises
 * request flags; take_cost_requests then carries them out and is where the project's rates get
 * replaced, through the journal. show_cost_window runs both in this order each frame and looks at
 * the window's own close button last.
 */
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/position_panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/kosten/liste/cost_list.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::raeume::kosten {
namespace {

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 grey = look::vec4(look::muted);
const ImVec4 warning = look::vec4(look::warning_red);

std::string fixed(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// The result is an index into the whole list, not a count within the group, and empty when the
// group has no position.
std::optional<std::size_t> first_of_group(const std::vector<Quantity>& quantities, QuantityGroup group) {
  for (std::size_t i = 0; i < quantities.size(); ++i)
    if (quantities[i].group == group) return i;
  return std::nullopt;
}

}  // namespace

// The view is filled completely before it goes into the slot. A view already there is replaced,
// along with its unadopted prices.
void open_cost_view(app::Document& s, std::optional<std::shared_ptr<CostView>>& slot) {
  auto v = std::make_shared<CostView>();
  v->quantities = mengen::cost_quantity_items(s.items, s.model);
  v->working = s.model.costs;
  v->row = first_of_group(v->quantities, v->group);
  v->items = s.items;
  v->model = gebaeude::clone_model(s.model);
  slot = std::move(v);
}

void show_cost_table(const std::vector<Quantity>& quantities, const Costs& costs, QuantityGroup group,
                     std::optional<std::size_t>& row, const projekt::Book& model) {
  if (!ImGui::BeginTable("##kostentabelle", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp))
    return;
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  // The headings are ordinary cells of the first row, so they scroll away with the list.
  for (const char* heading : {"Objekt", "Position", "Geometrie", "Abrechnung", "Betrag"}) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(heading);
  }
  ImGui::TableNextRow();
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  for (std::size_t r = 0; r < quantities.size(); ++r) {
    const Quantity& q = quantities[r];
    // Skipped positions still count in r, so the index stored in row fits quantities directly:
    // after three positions of another group the first row drawn has r = 3.
    if (q.group != group) continue;
    // Keeps the ImGui ids of rows with equal labels apart.
    ImGui::PushID(int(r));
    const Rate rate = rate_for_position(q, costs);
    ImGui::PushStyleColor(ImGuiCol_Text, grey);
    ImGui::TableNextColumn();
    if (look::selectable((gebaeude::storey_label(model, q.storey) + " · " + std::to_string(q.nr)).c_str(),
                         row == r))
      row = r;
    ImGui::TableNextColumn();
    if (look::selectable(q.label.c_str(), row == r)) row = r;
    ImGui::TableNextColumn();
    ImGui::Text("%s %s", fixed(q.quantity, 3).c_str(), q.unit.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(fixed(billed_quantity(q, rate), 3).c_str());
    ImGui::PopStyleColor();
    ImGui::TableNextColumn();
    // Without a charge the cell says that the price is open instead of showing an amount of 0.
    if (auto amount = position_charge(q, rate))
      ImGui::TextColored(accent, "%s %s", fixed(*amount, 2).c_str(), rate.currency.c_str());
    else
      ImGui::TextColored(warning, "offen");
    ImGui::TableNextRow();
    ImGui::PopID();
  }
  ImGui::SetWindowFontScale(1.0f);
  ImGui::EndTable();
}

void show_cost_view(CostView& v, const projekt::Book& model, float width) {
  ImGui::PushItemWidth(width);
  teile::show_cost_view_tabs(v.group, v.row, v.quantities);
  stuecke::spaced_separator(6);
  // Reckoned before the columns are drawn, so a price edited in the panel reaches this row in the
  // next frame.
  const CostTotals totals = cost_totals(v.quantities, v.working, v.group);
  show_cost_summary_row(totals.open, totals.sums.empty() ? std::string() : format_cost_sums(totals));
  // Keeps 120 free below the columns for the note and the buttons: 500 available gives 380, while
  // 200 would give 80 and is raised to 120.
  const float body = std::max(ImGui::GetContentRegionAvail().y - 120, 120.0f);
  show_cost_columns(v, model, width, body);
  stuecke::spaced_separator(6);
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  // The note line reads alike for a saved list, a refusal and the fixed hint.
  ImGui::PushStyleColor(ImGuiCol_Text, grey);
  ImGui::TextWrapped("%s",
                     v.note.empty() ? "Wandschichten zeigen den gesamten aktuellen Stand. Alle Preise und "
                                      "Öffnungsgrenzen sind eigene Projektannahmen."
                                    : v.note.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  // Compared after the columns, so an edit made in this frame already counts.
  const bool changed = !(v.working == model.costs);
  // The view keeps the plan it was opened on from its first frame, so the snapshot is always there.
  bool csv = false, adopt = false, close = false;
  // The question stands only while there is something to lose. Once the prices equal the project's
  // again, the other branch withdraws it.
  if (v.confirm_close && changed) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(warning, "Kostenansätze verwerfen?");
    ImGui::SameLine();
    if (look::button("Weiter bearbeiten")) v.confirm_close = false;
    ImGui::SameLine();
    close = look::button("Verwerfen");
  } else {
    v.confirm_close = false;
    stuecke::cost_actions_row(true, changed, csv, adopt, close);
  }
  // Or-ed in, since a plain assignment would wipe a request raised between two frames, such as
  // that of a folder chooser answering late.
  v.export_request |= csv;
  v.adopt_request |= adopt;
  v.close_request |= close;
  ImGui::PopItemWidth();
}

void take_cost_requests(app::EditorState& s, std::optional<std::shared_ptr<CostView>>& slot,
                        const PublishPackage& publish, const ChooseFolder& choose_folder) {
  if (!slot || !*slot) return;
  CostView& v = **slot;
  // The flag is cleared before the work starts: a failed export is not repeated every frame, and a
  // chooser may raise it anew.
  if (std::exchange(v.export_request, false)) {
    // The files are made before the folder is asked for, so a refusal shows its message without a
    // folder question. With no chooser or no folder, nothing is published and the note stays as it
    // was.
    auto files = export_cost_list(v.quantities, v.working, s.document.model);
    if (!files) {
      v.note = files.error().text;
    } else if (const auto folder = choose_folder ? choose_folder(cost_folder_title) : std::nullopt) {
      auto published = publish(*folder, cost_list_folder, *files);
      v.note = published ? "Gesichert in " + *published : published.error().text;
    }
  }
  if (std::exchange(v.adopt_request, false)) {
    // Three gates in turn: the rates must pass their check, the plan must equal the snapshot the
    // quantities came from, and the journal must accept the change. Each one that fails leaves its
    // message in the note and the working prices untouched.
    if (auto ok = check_costs(v.working); !ok) {
      v.note = ok.error().text;
    } else if (!gebaeude::same_items(v.items, s.document.items) ||
               !gebaeude::models_equal(v.model, s.document.model)) {
      v.note = "Modell geändert. Mengen neu öffnen.";
    } else {
      // The rates go into a clone, and the journal gets the whole model as one change.
      projekt::Book next = gebaeude::clone_model(s.document.model);
      next.costs = v.working;
      if (auto done = journal::apply_model_change(s, s.document.items, std::move(next), false); !done) {
        v.note = done.error().text;
      } else {
        // The snapshot moves on to the plan as it is after adopting, so the next adoption is
        // measured against that. The quantities stay, since only the costs were replaced in the
        // clone.
        v.items = s.document.items;
        v.model = gebaeude::clone_model(s.document.model);
        app::show_status_notice(s, "Kostenansätze übernommen.", 0);
      }
    }
  }
  // Comes last because v refers into the view that the reset may free.
  if (std::exchange(v.close_request, false)) slot.reset();
}

void show_cost_window(app::EditorState& s, std::optional<std::shared_ptr<CostView>>& slot,
                      const PublishPackage& publish, const ChooseFolder& choose_folder) {
  if (!slot || !*slot) return;
  // A screen of 1280 by 720 gives 1190 by 474, and the clamp makes it 1170 by 474.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The window follows the screen every frame.
  ImGui::SetNextWindowSize(
      ImVec2(std::clamp(display.x - 90, 790.0f, 1170.0f), std::clamp(display.y - 246, 284.0f, 580.0f)));
  // Centred only when the window appears, so the user can move it afterwards.
  ImGui::SetNextWindowPos(
      ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  bool open = true;
  if (rahmen::begin_window("Mengen und Kosten###kosten",
                           &open,
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse))
    show_cost_view(**slot, s.document.model, ImGui::GetContentRegionAvail().x);
  // ImGui wants End after every Begin, whatever Begin returned.
  ImGui::End();
  take_cost_requests(s, slot, publish, choose_folder);
  // The window's own close (and Escape) asks before unadopted prices are dropped; a second one while the
  // question is open steps back to the prices.
  if (!open && slot && *slot) {
    // The slot was tested again because a close request just carried out may have emptied it.
    // Prices adopted in this same frame already equal the project's, so the window then closes
    // without asking.
    CostView& v = **slot;
    if (v.working == s.document.model.costs)
      slot.reset();
    else
      v.confirm_close = !v.confirm_close;
  }
}

}  // namespace ortval::raeume::kosten
