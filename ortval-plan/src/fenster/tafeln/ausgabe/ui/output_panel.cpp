/*
 * Draws the output settings panel anew each frame and turns edits into a draft that has to be
 * adopted explicitly. The fields work on a copy of the draft or, without one, of the project's
 * data. A copy that differs from the project, or a waiting suggestion, is kept in OutputOrder as
 * the draft and shown with its change lines; otherwise the package summary appears. A click on
 * "Übernehmen" is only returned to the host, and adopt_output_proposal then repeats the checks,
 * records the change, commits a cloned model and drops the proposal.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_order.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {
namespace {

using rahmen::kRed;
using rahmen::kTeal;

// The panel's small texts: captions and red notices at 12 points, teal lines semibold, all wrapped.
void caption(std::string_view text) {
  rahmen::text(text, 12, rahmen::kSlate);
}
void red_text(std::string_view text) {
  rahmen::text(text, 12, kRed);
}
void teal_text(std::string_view text, float size) {
  rahmen::text(text, size, kTeal, true);
}
void heading(std::string text, float size) {
  look::show_rich_text(look::semibold_ink_text(std::move(text), size));
}
void separator() {
  stuecke::spaced_separator(6);
}

void plan_state_heading(bool suggestion, bool changed) {
  heading("Planstand", 19);
  ImGui::SameLine();
  stuecke::output_state_chip(suggestion, changed);
}

// Two captioned fields side by side sharing the width w.
void paired_fields(const char* first, std::string& a, float share, std::size_t a_limit, const char* second,
                   std::string& b, std::size_t b_limit, float w) {
  // Each caption and field form one group, so SameLine sets the second pair beside the whole first
  // pair and not just beside its field. The gap comes on top of w, which the caller must already
  // have reduced by it.
  ImGui::BeginGroup();
  labelled_text_field(first, a, share * w, a_limit);
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  labelled_text_field(second, b, (1 - share) * w, b_limit);
  ImGui::EndGroup();
}
void code_index_row(ausgabe::Meta& copy, float w) {
  paired_fields("Plannummer", copy.code, 0.68f, 18, "Index", copy.revision, 7, w);
}
void author_date_row(ausgabe::Meta& copy, float w) {
  paired_fields("Bearbeitung", copy.author, 0.54f, 24, "Datum", copy.date, 10, w);
}

void output_target_length_field(const char* label, std::uint64_t unit, std::uint32_t& mm) {
  caption(label);
  stuecke::plan_length_field(label, unit, mm);
}

// An index past the end falls back to the first name, so format 3 of three reads "A3"; the list
// must therefore not be empty.
std::string two_letter(std::size_t i, std::initializer_list<const char*> names) {
  return i < names.size() ? names.begin()[i] : names.begin()[0];
}

// Newest first: plan number and index, the assistant's request and proposal where it made one, then the
// change lines.
void adopted_change_entries(const std::vector<ausgabe::Change>& releases) {
  for (auto it = releases.rbegin(); it != releases.rend(); ++it) {
    heading(it->result.code + "   ·   Index " + it->result.revision, 13);
    if (it->suggested) {
      caption(it->request);
      // This line holds what the assistant proposed, while the change lines below compare the data
      // before and after adoption. The two can differ when the proposal was corrected by hand.
      caption("KI   ·   " + it->suggested->revision + "   " +
              two_letter(it->suggested->lang, {"DE", "IT", "EN", "FR"}) + "   " +
              two_letter(it->suggested->format, {"A3", "A2", "A1"}) +
              "   1:" + std::to_string(it->suggested->scale));
    }
    for (const std::string& l : ausgabe::describe_meta_changes(it->prior, it->result)) caption(l);
    separator();
  }
}

// Its identity stays the same while the count in the title changes, so it keeps its open state.
void adopted_changes_section(const std::string& title, const std::vector<ausgabe::Change>& releases) {
  if (look::collapsing_header((title + "###uebernommen").c_str())) adopted_change_entries(releases);
}

}  // namespace

void labelled_text_field(const char* label, std::string& text, float width, std::size_t limit) {
  // 4 points between caption and field, whatever spacing the panel uses.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 4));
  caption(label);
  ImGui::PopStyleVar();
  // Every field uses the same "##feld" identity, so the label on the ID stack is what tells them
  // apart; two fields with one label in the same scope would collide.
  ImGui::PushID(label);
  // The font goes on before the padding is worked out, because GetFontSize reads the current font.
  // At 13 points the vertical margin is (27 - 13) / 2 = 7; above 17 points the minimum of 5
  // applies and the field grows taller than 27.
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::text_navy));
  // Margins of 7 and 5 around the 13-point face give the field its 27 points.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(7, std::max(5.0f, (27 - ImGui::GetFontSize()) / 2)));
  ImGui::SetNextItemWidth(width);
  plattform::gui::text_field("##feld", text, "", 0, 0, limit);
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  if (semi) ImGui::PopFont();
  ImGui::PopID();
}

namespace {

// A segment 30 points high, rounded by 5: the chosen one teal on the pale teal fill with a teal line, the
// others ink on the light fill with the light line.
bool segment_button(float width, const char* label, bool selected) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(selected ? look::teal : look::text_navy));
  ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(selected ? look::pale_teal : look::pale_grey_blue));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                        look::vec4(selected ? look::pale_teal : look::row_hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, look::vec4(look::pale_teal));
  ImGui::PushStyleColor(ImGuiCol_Border, look::vec4(selected ? look::teal : look::border_grey));
  const bool clicked = look::button(label, ImVec2(width, 30));
  // Both counts must match the five colours and two style variables pushed above, or the style
  // leaks into whatever is drawn next.
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar(2);
  if (semi) ImGui::PopFont();
  return clicked;
}

}  // namespace

void segmented_choice_row(const char* label, std::initializer_list<const char*> options,
                          std::size_t& selected) {
  caption(label);
  const float n = static_cast<float>(options.size());
  // n buttons have n - 1 gaps of 4, so one gap is added before dividing and taken off each button:
  // 300 points and four options give 304 / 4 - 4 = 72, and 4 × 72 + 3 × 4 = 300.
  const float w = (ImGui::GetContentRegionAvail().x + 4) / n - 4;
  std::size_t k = 0;
  ImGui::PushID(label);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 6));
  for (const char* option : options) {
    if (k) ImGui::SameLine();
    ImGui::PushID(static_cast<int>(k));
    if (segment_button(w, option, k == selected)) selected = k;
    ImGui::PopID();
    ++k;
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

std::string package_summary_caption(std::size_t storeys) {
  return std::to_string(storeys) + " PDF-Blatt" + (storeys == 1 ? "" : "er") + "   ·   IFC4-Modell";
}

// Inverse of scale_of_option for the four offered scales. Any other value does not survive the
// round trip: 75 gives option 1, which reads back as 50.
std::size_t scale_option(std::uint32_t scale) {
  switch (scale) {
    case 20:
      return 0;
    case 100:
      return 2;
    case 200:
      return 3;
    default:
      return 1;
  }
}

std::uint32_t scale_of_option(std::size_t option) {
  static constexpr std::uint32_t scales[] = {20, 50, 100, 200};
  return scales[std::min<std::size_t>(option, 3)];
}

std::string new_project_identity() {
  return messung::new_project_identity();
}

// Nothing is written until every check has passed. The staleness test applies only to an order
// with a snapshot, so a draft made purely by hand skips it.
grundlage::Result<void> adopt_output_proposal(app::EditorState& state, OutputOrder& order,
                                              const EvidenceGate& evidence) {
  if (order.base_snapshot && !app::same_drawing(state.document.model,
                                                state.document.items,
                                                order.base_snapshot->first,
                                                order.base_snapshot->second))
    return grundlage::fail("Der Modellstand hat sich geändert. Bitte erneut beauftragen.");
  // Has to come before the lines below, which dereference the draft.
  if (!order.draft) return grundlage::fail("Kein neuer Stand.");
  if (auto ok = buero::validate_project_meta(*order.draft); !ok) return ok;
  // The gate must hold a callable; calling an empty std::function throws.
  if (auto ok = evidence(); !ok) return ok;
  if (*order.draft == state.document.model.meta) return grundlage::fail("Keine Änderung.");
  projekt::Book model = gebaeude::clone_model(state.document.model);
  // The order text is stored for every adoption, but the history shows it only for entries with a
  // suggestion.
  model.releases.push_back(
      ausgabe::Change{state.document.model.meta, order.suggestion, *order.draft, order.order_text});
  // One entry is added per adoption, so removing one is enough: 100 become 101, and the oldest at
  // the front goes.
  if (model.releases.size() > 100) model.releases.erase(model.releases.begin());
  model.meta = *order.draft;
  // A refused commit returns before the proposal is dropped, so the draft stays available for
  // another try.
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok)
    return ok;
  discard_output_proposal(order);
  order.panel_message.clear();
  return {};
}

int draft_decision_row(float width, bool adopt_enabled) {
  int clicked = 0;
  if (look::semi_choice_button(0.42f * width, "Verwerfen", false).clicked) clicked = 1;
  ImGui::SameLine();
  ImGui::BeginDisabled(!adopt_enabled);
  // The flag is tested again with the click, so 2 is returned only when adoption is allowed,
  // whatever the button reports.
  if (look::semi_choice_button(0.58f * width, "Übernehmen", true).clicked && adopt_enabled) clicked = 2;
  ImGui::EndDisabled();
  return clicked;
}

bool plan_output_proposal_open(const OutputOrder& order) {
  return order.running_order || order.draft || order.suggestion;
}

// The reference points into the order's draft or at the project's data, so it must not be used
// after the draft is reset. A suggestion without a draft is not consulted; the project's settings
// are returned then.
const ausgabe::Meta& review_output_settings(const OutputOrder& order, const ausgabe::Meta& project) {
  return order.draft ? *order.draft : project;
}

bool show_output_panel(app::Document& state, OutputOrder& order, int output_view,
                       bool& identifier_window_open) {
  bool adopt = false;
  const ausgabe::Meta& project = state.model.meta;
  // Two baselines are needed: start is what the panel showed when the frame began, project is what
  // has been adopted. The fields below change only copy.
  const ausgabe::Meta start = review_output_settings(order, project);
  ausgabe::Meta copy = start;
  const float available = ImGui::GetContentRegionAvail().x;
  ImGui::PushItemWidth(available - 6);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(9, 6));
  // Takes off the right margin of 6 and the item spacing of 9 between two paired items. With 306
  // available, w is 291, and both shares plus the gap fill 300, the width of the single fields.
  const float w = available - 6 - 9;

  // No field has been drawn yet, so copy still equals start and the chip follows an edit one frame
  // later.
  plan_state_heading(order.suggestion.has_value(), copy != project);
  ImGui::Dummy(ImVec2(0, 3));
  labelled_text_field("Projekt", copy.project, available - 6, 54);
  code_index_row(copy, w);
  author_date_row(copy, w);
  ImGui::Dummy(ImVec2(0, 2));
  std::size_t lang = copy.lang.value, format = copy.format.value, scale = scale_option(copy.scale);
  segmented_choice_row("Sprache für Plan und Listen", {"DE", "IT", "EN", "FR"}, lang);
  segmented_choice_row("Blattformat   ·   Querformat", {"A3", "A2", "A1"}, format);
  segmented_choice_row("Maßstab", {"1:20", "1:50", "1:100", "1:200"}, scale);
  copy.lang = lang;
  copy.format = format;
  copy.scale = scale_of_option(scale);
  // The targets are edited in copy as well, so they pass through the same review and adoption as
  // the other settings.
  if (output_view == 4) {
    ImGui::Dummy(ImVec2(0, 6));
    separator();
    heading("Projektziele", 15);
    output_target_length_field("Türrohöffnung", state.model.office.unit, copy.door_mm);
    output_target_length_field("Brüstung", state.model.office.unit, copy.sill_mm);
    caption("Eigene Mindestwerte. Mit 0 wird das jeweilige Ziel ausgeschaltet.");
  }
  if (output_view == 5) {
    separator();
    heading("Projektkennung", 14);
    caption(copy.uid);
    if (look::semi_choice_button(available - 6, "Objektkennungen · Format 1", false).clicked)
      identifier_window_open = true;
    // The new identity enters only the copy; the project keeps its old one until the draft is
    // adopted.
    if (look::semi_choice_button(available - 6, "Eigene IFC-Kennungen erzeugen", false).clicked)
      copy.uid = new_project_identity();
    // Asks about the last item submitted, so nothing may be drawn between the button and this
    // test.
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Für ein unabhängiges Projekt. Dadurch ändern sich sämtliche IFC-Kennungen.");
    caption("Nur für ein neues Projekt ändern. Bei Folgeausgaben dieselbe Kennung behalten.");
  }
  ImGui::Dummy(ImVec2(0, 5));
  separator();
  ImGui::Dummy(ImVec2(0, 2));

  const bool changed = copy != project;
  // An edit in this frame makes the last refusal outdated, since that message spoke of the earlier
  // values.
  if (copy != start) order.panel_message.clear();
  // Setting a field back by hand ends the review: 1:50 changed to 1:100 and back leaves changed
  // false and the draft is dropped. A suggestion keeps the review open even when nothing differs
  // from the project.
  if (changed || order.suggestion) {
    order.draft = copy;
    heading(order.suggestion ? "Vorschlag prüfen" : "Änderungen prüfen", 15);
    if (order.suggestion) {
      caption(order.order_text);
      // Lists only the manual corrections: if 1:100 was suggested and 1:200 chosen, these lines
      // cover that step, while the ones further down start from the project's own scale.
      if (copy != *order.suggestion) {
        teal_text("Von Hand korrigiert", 12);
        for (const std::string& l : ausgabe::describe_meta_changes(*order.suggestion, copy)) caption(l);
      }
    }
    for (const std::string& l : ausgabe::describe_meta_changes(project, copy)) teal_text(l, 13);
    if (!changed) caption("Der aktuelle Planstand bleibt unverändert.");
    const auto valid = buero::validate_project_meta(copy);
    if (!valid) red_text(valid.error().text);
    const bool stale =
        order.base_snapshot &&
        !app::same_drawing(state.model, state.items, order.base_snapshot->first, order.base_snapshot->second);
    if (stale) red_text("Der Modellstand hat sich geändert. Bitte verwerfen und neu vorbereiten.");
    // adopt_output_proposal tests the difference, the drawing and the validity itself, but not the
    // running order, which is held back only by this button.
    switch (draft_decision_row(w, changed && !stale && valid && !order.running_order)) {
      case 1:
        discard_output_proposal(order);
        order.panel_message.clear();
        break;
      case 2:
        // Only noted here, so the rest of the panel is still drawn and the style and width stacks
        // are popped before the host acts.
        adopt = true;
        break;
      default:
        break;
    }
  } else {
    // copy equals project here, so no edit is lost, and a draft exists only while a review is
    // shown.
    order.draft.reset();
    heading("Ausgabepaket", 15);
    // Without a house the package is counted as one sheet.
    caption(package_summary_caption(state.model.house ? state.model.house->levels.size() : 1));
    caption("3 CSV-Listen   ·   Prüfprotokoll   ·   Manifest");
    if (!order.last_package_folder.empty())
      rahmen::text("Zuletzt gespeichert in " + order.last_package_folder, 12, kTeal);
  }
  // Stands outside both branches, so a message shows whether or not a review is open.
  if (!order.panel_message.empty()) red_text(order.panel_message);
  const auto& releases = state.model.releases;
  if (!releases.empty()) {
    separator();
    adopted_changes_section("Übernommene Änderungen (" + std::to_string(releases.size()) + ")", releases);
  }
  ImGui::PopStyleVar();
  ImGui::PopItemWidth();
  return adopt;
}

}  // namespace ortval::ausgabe::ui
