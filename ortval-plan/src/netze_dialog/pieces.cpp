#include "ortval-plan/src/netze_dialog/pieces.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/dialog_pieces/forms.hpp"
#include "ortval-plan/src/netze_dialog/paint.hpp"
#include "ortval-plan/src/studio_look/look.hpp"
#include "ortval-plan/src/studio_look/tool_button.hpp"

namespace ortval::netze {

namespace {

bool enabled_button(const char* label, bool enabled, float width) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(label, ImVec2(width, 0));
  ImGui::EndDisabled();
  return clicked && enabled;
}

}  // namespace

void show_start_actions(StartAction& pending) {
  const float w = (ImGui::GetContentRegionAvail().x - 8) / 2;
  if (studio::tool_button(w, 35, "open", "Datei öffnen …", false, false).clicked)
    pending = StartAction::open_file;
  ImGui::SameLine(0, 8);
  if (studio::tool_button(w, 35, "", "Befehl suchen    Strg+K", false, false).clicked)
    pending = StartAction::command_search;
}

bool show_insert_route_button(bool route_complete) {
  return enabled_button("Weg einfügen", route_complete, 144);
}

void show_apply_remove_button(bool enabled, bool remove, bool& clicked) {
  clicked = enabled_button(remove ? "Entfernen###apply_remove" : "Übernehmen###apply_remove",
                           enabled,
                           ImGui::GetContentRegionAvail().x);
}

void show_apply_discard_bar(bool pending, bool& apply, bool& discard) {
  apply = dialog_pieces::highlighted_apply_button("Übernehmen", pending, 118);
  ImGui::SameLine();
  ImGui::BeginDisabled(!pending);
  discard = studio::semi_choice_button(102, "Verwerfen", false).clicked && pending;
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::GetContentRegionAvail().x > 109)
    sized_text(pending ? "Vorschau" : "Modellstand", 12, pending ? 0xAF5B18 : secondary_colour);
  else
    ImGui::NewLine();
}

bool show_open_plan_content_button() {
  return ImGui::Button("Planinhalt öffnen");
}

void show_status_caption(const std::string& caption, bool problem) {
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
  sized_text(caption, 13, problem ? 0x9D4D10 : selection_colour);
  ImGui::PopItemWidth();
}

void show_full_width_content(const std::function<void()>& content) {
  ImGui::BeginGroup();
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
  if (content) content();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

ListDetailPlan plan_list_detail(bool narrow, bool detail_open, float list_width, float available) {
  if (narrow && detail_open) return {false, 0, true, available};
  if (narrow) return {true, list_width, false, 0};
  return {true, list_width, true, std::max(available - list_width, 0.0f)};
}

float scan_evidence_list_width(bool narrow, float total, float detail) {
  return narrow ? total : total - detail - 15;
}

float photo_list_width(bool narrow, float total, float detail) {
  return narrow ? total : total - detail - 14;
}

float scan_review_list_width(bool narrow, float total, float available) {
  return narrow ? total : available - std::clamp(0.36f * available, 345.0f, 409.0f);
}

void show_list_detail(const ListDetailPlan& plan, float row_height, const std::function<void()>& list,
                      const std::function<void()>& detail) {
  if (plan.list) {
    if (ImGui::BeginChild("list_detail.list", ImVec2(std::max(plan.list_width, 1.0f), row_height), false) &&
        list)
      list();
    ImGui::EndChild();
    if (plan.detail) ImGui::SameLine();
  }
  if (plan.detail) {
    if (ImGui::BeginChild(
            "list_detail.detail", ImVec2(std::max(plan.detail_width, 1.0f), row_height), false) &&
        detail)
      detail();
    ImGui::EndChild();
  }
}

}  // namespace ortval::netze
