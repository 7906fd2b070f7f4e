#include "ortval-plan/src/fenster/tafeln/treppen/ui/inspector.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"
#include "ortval-plan/src/modell/treppe/inspect.hpp"
#include "ortval-plan/src/modell/treppe/texts.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::treppen {
namespace {

const ImU32 kGrey = look::col32(look::muted), kTeal = look::col32(look::teal),
            kAlarm = look::col32(look::warning_red);

// `size` in points; 0 keeps the font's own size.
void line(ImU32 colour, const std::string& s, ImFont* font = nullptr, bool wrap = false, float size = 0) {
  if (!font) font = plattform::gui::fonts().small;
  if (font) ImGui::PushFont(font);
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  if (wrap) ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(s.c_str());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (size > 0) ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

// Label left, small text right-aligned on the same line.
void heading(const char* left, const std::string& right) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  ImGui::TextUnformatted(left);
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  ImFont* small = plattform::gui::fonts().small;
  if (small) ImGui::PushFont(small);
  const float w = ImGui::CalcTextSize(right.c_str()).x;
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - w, 0.0f));
  ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
  ImGui::TextUnformatted(right.c_str());
  ImGui::PopStyleColor();
  if (small) ImGui::PopFont();
}

bool count_field(const char* label, std::uint64_t& value, std::uint64_t lo, std::uint64_t hi) {
  ImGui::PushID(label);
  line(kGrey, label);
  int v = int(std::min<std::uint64_t>(value, 1000));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  const bool changed =
      look::drag_int("##zahl", &v, 0.1f, int(lo), int(hi), "%d", ImGuiSliderFlags_AlwaysClamp);
  if (changed) value = std::uint64_t(std::clamp(v, int(lo), int(hi)));
  ImGui::PopID();
  return changed;
}

}  // namespace

void show_stair_inspector(treppe::StairDesign& d, const gebaeude::House& house, std::size_t storey) {
  stufen::Stair& s = d.current;
  ImGui::PushID("treppe");
  ImGui::BeginDisabled(d.remove);
  if (ImGui::BeginTable("lauf", 2, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    std::uint64_t rises = s.rises;
    if (count_field("Steigungen", rises, 3, 48)) treppe::set_stair_rises(s, rises);
    treppe::clamp_covered(s);
    ImGui::TableSetColumnIndex(1);
    feld::inspector_number_field("Laufbreite", s.width, 0.4, 4.0);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    double length = bezug::stair_run_length(s);
    if (feld::inspector_number_field("Lauflänge", length, 0.5, 24.0)) treppe::set_run_length(s, length);
    ImGui::TableSetColumnIndex(1);
    feld::inspector_number_field("Zugabe je Seite", s.margin, 0, 0.4);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    if (look::button(d.redraw ? "Abbrechen" : "Neu zeichnen", {-1, 0})) {
      d.redraw = !d.redraw;
      d.redraw_step.reset();
    }
    ImGui::TableSetColumnIndex(1);
    if (look::button("Umkehren", {-1, 0})) treppe::reverse_run(s);
    ImGui::EndTable();
  }
  line(kGrey, "Position und Richtung");
  if (ImGui::BeginTable("lage", 2, ImGuiTableFlags_SizingStretchSame)) {
    ImGui::TableNextRow();
    gebaeude::Pt start = s.start;
    ImGui::TableSetColumnIndex(0);
    bool moved = feld::inspector_number_field("Antritt X", start.x, -100000, 100000);
    ImGui::TableSetColumnIndex(1);
    moved |= feld::inspector_number_field("Antritt Y", start.y, -100000, 100000);
    if (moved) treppe::move_run_start(s, start);
    ImGui::EndTable();
  }
  wahl::axis_buttons(s.start, s.end, bezug::stair_run_length(s));
  ImGui::Dummy({0, 6});
  heading("Deckenöffnung",
          storey + 1 < house.levels.size() ? gebaeude::datum_storey_name(house.datum, storey + 1) : "");
  line(kTeal, treppe::opening_size_text(s));
  std::uint64_t covered = s.covered;
  const std::uint64_t rises = s.rises;
  if (count_field("Überdeckte Auftritte", covered, 0, rises >= 2 ? rises - 2 : 0)) s.covered = covered;
  line(kGrey, "Frei ab");
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Senkrecht vom letzten überdeckten Auftritt bis zur Unterkante der Rohdecke. Eigenes Entwurfsziel.");
  plattform::gui::decimal_drag_field("##frei",
                                     d.clear_target,
                                     1.0,
                                     4.5,
                                     0.01,
                                     treppe::format_comma_decimal(d.clear_target, 3) + " m",
                                     ImGui::GetContentRegionAvail().x - 96,
                                     29);
  ImGui::SameLine();
  if (look::button("Einpassen", {90, 29})) {
    stufen::Stair fitted = s;
    if (storey + 1 < house.levels.size() && treppe::fit_covered_steps(fitted, house, d.clear_target))
      s = fitted;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Kleinste Öffnung im Stufenraster für dein freies Maß");
  if (auto warning = treppe::inspector_warning(house, d)) line(kAlarm, *warning, nullptr, true);
  ImGui::EndDisabled();
  ImGui::PopID();
}

void show_stair_log_card(const stufen::Log& entry) {
  const auto lines = treppe::stair_log_card_lines(entry);
  for (std::size_t i = 0; i < lines.size(); ++i)
    line(i == 0 ? look::col32(look::text_navy) : kGrey,
         lines[i],
         i == 0 ? plattform::gui::fonts().semi : nullptr,
         true);
}

void check_stair_proposal(const gebaeude::House& house, treppe::StairDesign& d) {
  const std::size_t lower = d.current.lower;
  if (lower + 1 >= house.levels.size()) return;
  ImGui::PushID("treppenpruefung");
  heading("Treppenlauf", treppe::stair_storeys_text(house, lower));
  line(kGrey, treppe::stair_levels_text(house, lower), nullptr, false, 12);
  show_stair_inspector(d, house, lower);
  if (!treppe::stair_design_unchanged(d)) {
    ImGui::Dummy({0, 6});
    const treppe::StairReview review = treppe::review_stair_design(house, d);
    heading(review.heading.c_str(), gebaeude::datum_storey_name(house.datum, lower + 1));
    for (const std::string& change : review.changes) line(kGrey, change, nullptr, true, 12);
    line(kTeal, review.opening, plattform::gui::fonts().semi, false, 13);
    line(kGrey, review.concrete, nullptr, false, 12);
    if (d.proposed) {
      if (review.hand_note) line(kTeal, *review.hand_note, plattform::gui::fonts().semi, true, 12);
      line(kGrey, "Offener Anschluss   ·   KI", plattform::gui::fonts().semi, false, 12);
      line(kGrey, d.question, nullptr, true, 12);
    }
  }
  if (d.reference.stair) look::checkbox("Treppe entfernen und Öffnung schließen", &d.remove);
  if (const stufen::Log* entry = treppe::last_stair_log_entry(house, lower))
    if (look::collapsing_header("Letzte Übernahme")) show_stair_log_card(*entry);
  ImGui::PopID();
}

bool section_on_run_button(const treppe::StairDesign& d) {
  ImGui::BeginDisabled(!treppe::stair_design_unchanged(d));
  const auto response = look::semi_choice_button(144, "Schnitt am Lauf", false);
  ImGui::EndDisabled();
  if (response.hovered) ImGui::SetTooltip("Schnittlinie A–A auf die Laufachse setzen");
  return response.clicked && treppe::stair_design_unchanged(d);
}

namespace {

// The stored stair of the design's storey, none without one.
std::optional<stufen::Stair> stored_run(const app::EditorState& s) {
  if (!s.project_view.stair_design || !s.document.model.house) return std::nullopt;
  const std::size_t storey = s.project_view.stair_design->reference.storey;
  const auto& stairs = s.document.model.house->stairs;
  const auto it =
      std::find_if(stairs.begin(), stairs.end(), [&](const stufen::Stair& st) { return st.lower == storey; });
  if (it == stairs.end()) return std::nullopt;
  return *it;
}

// A proposal or a floor-plan order belongs to the active storey: neither the storey nor the section moves.
bool plan_order_open(app::EditorState& s) {
  if (!s.project_view.open_proposal && !s.project_view.assistant_order) return false;
  app::show_status_notice(s, "Zuerst den Grundrissauftrag abschließen.", 0);
  return true;
}

}  // namespace

void place_section_on_run(app::EditorState& s, const app::WindowCalls& calls) {
  const auto stair = stored_run(s);
  if (!stair || plan_order_open(s)) return;
  app::set_active_storey(s, calls, stair->lower);
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.views.section_view = true;
  // The section line is part of the saved model: placing it is one undoable step.
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.section = treppe::section_along_run(*stair);
  app::install_model_change(s, s.document.items, std::move(model), false, true);
}

void place_section_on_run(app::EditorState& s, const app::WindowCalls& calls,
                          schnitt_ui::SectionViewState& view) {
  const auto stair = stored_run(s);
  if (!stair || plan_order_open(s)) return;
  app::set_active_storey(s, calls, stair->lower);
  if (!schnitt_ui::open_section_view(s, calls, view)) return;
  (void)schnitt_ui::place_section_line(s, view, treppe::section_along_run(*stair));
}

}  // namespace ortval::treppen