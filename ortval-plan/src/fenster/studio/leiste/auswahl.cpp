#include "ortval-plan/src/fenster/studio/leiste/auswahl.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;

const ImVec4 muted = look::vec4(look::muted);
const ImVec4 teal_text = look::vec4(look::teal);
const ImVec4 red_text = look::vec4(look::warning_red);

// The plural name of each kind in the summary.
constexpr std::array<std::pair<Kind, const char*>, 8> kind_plurals{{{Kind::window, "Fenster"},
                                                                    {Kind::circle, "Kreise"},
                                                                    {Kind::light, "Leuchten"},
                                                                    {Kind::line, "Linien"},
                                                                    {Kind::air, "Luftauslässe"},
                                                                    {Kind::dim, "Maße"},
                                                                    {Kind::door, "Türen"},
                                                                    {Kind::wall, "Wände"}}};

std::string signed_metres(double v) {
  return grundlage::text::decimal_comma(v, 3, grundlage::text::Zeros::keep, true);
}

void sized_text(float size, const std::string& text, const ImVec4& colour, ImFont* font = nullptr) {
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

bool half_button(const char* label, const char* hover, float width, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label, ImVec2(width, 30));
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover);
  return clicked && enabled;
}

void close_selection(app::ProjectView& s) {
  app::PlanInteraction& p = s.plan_interaction;
  p.press_pending = false;
  p.window.reset();
  p.offset = app::OffsetInput{};
  p.selected.clear();
}

}  // namespace

SelectionSummary selection_summary(const app::EditorState& s) {
  SelectionSummary out;
  out.ids = gruppe::expand_group_selection(s.document.items, s.project_view.plan_interaction.selected);
  std::map<Kind, std::size_t> counts;
  for (const app::Item& it : s.document.items)
    if (out.ids.contains(it.id)) ++counts[it.kind];
  out.walls = counts[Kind::wall] > 0;
  out.openings = counts[Kind::door] + counts[Kind::window] > 0;
  out.services = counts[Kind::light] + counts[Kind::air] > 0;
  std::map<std::string, std::size_t> by_name;
  for (const auto& [kind, plural] : kind_plurals)
    if (const std::size_t n = counts[kind]) by_name[plural] = n;
  for (const std::string& part : gruppe::kind_count_texts(by_name)) {
    if (!out.parts.empty()) out.parts += "   ·   ";
    out.parts += part;
  }
  return out;
}

std::optional<AssistantBlock> assistant_block(const app::OffsetInput& o) {
  if (!o.assistant) return std::nullopt;
  const auto& a = *o.assistant;
  AssistantBlock b;
  b.heading =
      o.dx == a.dx && o.dy == a.dy && o.copy == a.copy ? "KI-Vorschlag prüfen" : "KI-Vorschlag · korrigiert";
  b.line = std::string(a.copy ? "Kopie" : "Versatz") + " · X " + signed_metres(a.dx) + " m · Y " +
           signed_metres(a.dy) + " m";
  return b;
}

std::vector<std::string> selection_notes(const app::OffsetInput& o, const SelectionSummary& sum) {
  std::vector<std::string> notes;
  if (o.active()) {
    if (o.copy && sum.services) notes.emplace_back("Neue Technikpunkte sind noch keinem System zugeordnet.");
    if (!o.copy && sum.walls) notes.emplace_back("Benachbarte Wände außerhalb der Auswahl bleiben stehen.");
  }
  if (sum.walls && sum.openings) notes.emplace_back("Öffnungen folgen ihrer Wand automatisch.");
  return notes;
}

bool selection_panel_shown(const app::EditorState& s) {
  return !s.project_view.plan_interaction.selected.empty() && !s.project_view.open_proposal &&
         !s.view.three_d_mode;
}

void show_multi_selection_header(const SelectionSummary& sum, float full) {
  const auto& fonts = plattform::gui::fonts();
  const float row = ImGui::GetCursorPosX();
  sized_text(17, "Mehrfachauswahl", look::vec4(look::text_navy), fonts.semi);
  ImGui::SameLine();
  // Measured in the semibold face it is drawn in, so that the count fits before the right edge and never
  // wraps.
  const float count_w = rahmen::text_width(std::to_string(sum.ids.size()), 16, true);
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row + full - count_w));
  rahmen::selection_count_label(sum.ids.size());
}

// Each button shows as chosen while its operation is prepared.
void show_copy_move_buttons(app::EditorState& s, float half) {
  const app::OffsetInput& o = s.project_view.plan_interaction.offset;
  const bool copying = o.active() && o.copy, moving = o.active() && !o.copy;
  const auto copy = look::semi_choice_button(half, "Kopieren", copying);
  if (copy.hovered) ImGui::SetTooltip("Strg+D");
  ImGui::SameLine();
  const auto move = look::semi_choice_button(half, "Verschieben", moving);
  if (move.hovered) ImGui::SetTooltip("Strg+M");
  if (copy.clicked) auswahl::start_offset_input(s.project_view, true);
  if (move.clicked) auswahl::start_offset_input(s.project_view, false);
}

void show_offset_actions(app::EditorState& s, const app::WindowCalls& calls, float half, bool acceptable) {
  if (half_button("Abbrechen", "Esc", half)) s.project_view.plan_interaction.offset = app::OffsetInput{};
  ImGui::SameLine();
  // The adoption is the group's highlighted choice button, greyed while the preview is not acceptable.
  const bool adopt = knoepfe::enabled_choice_button(acceptable, "Übernehmen", half, true).clicked;
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", "Enter");
  if (adopt && acceptable) auswahl::copy_or_move_selection(s, calls);
}

bool show_offset_field(const char* label, double& value, app::OffsetInput& o) {
  // The field shows " m" behind the value, so a typed unit is read as well.
  if (!feld::inspector_number_field(label, value, -200000, 200000, false, technik::parse_metre_text))
    return false;
  o.pick_in_plan = false;
  o.start = {};
  if (o.state == app::OffsetInput::State::following) o.state = app::OffsetInput::State::open;
  return true;
}

void show_plan_selection_panel(
    app::EditorState& s, const app::WindowCalls& calls,
    std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window,
    const umformen::TransformPickCalls* pick) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 7));
  const auto& fonts = plattform::gui::fonts();
  const SelectionSummary sum = selection_summary(s);
  const float full = ImGui::GetContentRegionAvail().x, half = (full - 6) / 2;

  show_multi_selection_header(sum, full);
  sized_text(12, sum.parts, muted);

  app::OffsetInput& o = s.project_view.plan_interaction.offset;
  const bool was_open = o.active();
  show_copy_move_buttons(s, half);

  if (!was_open) {
    if (look::semi_choice_button(full, "Umformen", false).clicked) {
      ImGui::PopStyleVar();
      return umformen::start_transform_order(s, transform_window, "", pick);
    }
    sized_text(12, "Ziehen zum Verschieben. Mit Umschalt und Klick die Auswahl ändern.", muted);
    if (look::semi_choice_button(full, "Auswahl aufheben", false).clicked) {
      close_selection(s.project_view);
      ImGui::PopStyleVar();
      return;
    }
  } else {
    if (auto block = assistant_block(o)) {
      sized_text(14, block->heading, teal_text, fonts.semi);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", o.assistant->text.c_str());
      sized_text(12, block->line, muted);
    }
    if (ImGui::BeginTable("##versatz", 2)) {
      ImGui::TableNextColumn();
      ImGui::PushItemWidth(-1);
      show_offset_field("X nach rechts", o.dx, o);
      ImGui::TableNextColumn();
      show_offset_field("Y nach unten", o.dy, o);
      ImGui::PopItemWidth();
      ImGui::EndTable();
    }
    const bool base_known = o.pick_in_plan && o.state == app::OffsetInput::State::following;
    if (look::selectable(base_known ? "Zielpunkt im Plan anklicken" : "Zwei Punkte im Plan wählen",
                         o.pick_in_plan)) {
      o.pick_in_plan = !o.pick_in_plan;
      o.state = app::OffsetInput::State::open;
    }
    const auto check = gruppe::offset_group(s);
    show_offset_actions(s, calls, half, check.has_value());
    if (check)
      sized_text(13, "Vorschau geprüft", teal_text, fonts.semi);
    else
      sized_text(12, check.error().text, std::hypot(o.dx, o.dy) < 1e-8 ? muted : red_text);
  }
  for (const std::string& note : selection_notes(s.project_view.plan_interaction.offset, sum))
    sized_text(12, note, muted);
  stuecke::spaced_separator(6);
  if (look::collapsing_header("Bauteile der Auswahl")) show_selection_item_list(s.document, sum);
  ImGui::PopStyleVar();
}

void show_selection_item_list(const app::Document& s, const SelectionSummary& summary) {
  for (const app::Item& it : s.items)
    if (summary.ids.contains(it.id))
      ImGui::BulletText(
          "%s  %s", gebaeude::component_label(it).c_str(), std::string(gebaeude::kind_word(it.kind)).c_str());
}

}  // namespace ortval::studio
