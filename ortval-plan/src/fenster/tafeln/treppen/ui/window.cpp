/*
 * Lays out one frame of the stair step as a bar, a central panel and a side panel, and carries out
 * what the user asked for in them. Both public entry points lead to the same function, one without
 * stair orders and section view, the other with pointers to them. The panes draw first and only
 * set local flags; the storey change, reset, adoption, 3D view, section and closing then follow in
 * a fixed order. The design lives in the editor state, and a false result tells the caller that it
 * was dropped here.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/window.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/central_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/header.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/inspector.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/review_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::treppen {
namespace {

// Both the bar and stair_central_rect use this height, so the central panel starts where the bar
// ends.
constexpr float bar_height = 54;

// The position is in screen coordinates. ImGui wants EndChild after BeginChild even when this
// returns false, so callers close the child outside their if.
bool child(const char* id, ImVec2 pos, ImVec2 size,
           ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse) {
  ImGui::SetCursorScreenPos(pos);
  return ImGui::BeginChild(id, size, false, flags);
}

}  // namespace

// The limits take effect below about 1207 and above about 1498 points: 1000 gives 298, 1400 gives
// 345.8, 1600 gives 370.
float stair_side_panel_width(float w) {
  return std::clamp(0.247f * w, 298.0f, 370.0f);
}

void close_stair_design(app::EditorState& s, const app::WindowCalls& calls) {
  s.project_view.stair_design.reset();
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
}

void show_stair_in_3d(app::EditorState& s, const app::WindowCalls& calls,
                      std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane) {
  // Unlike close_stair_design, nothing here resets the design.
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.three_d_mode = true;
  app::PlanOrbitView& camera = s.view.view3d.camera;
  camera.focus_target.reset();
  camera.zoom = 0.98f;
  camera.zoom_set = true;
  // The pane may be unset or hold a null pointer, so both are tested before the scene is reset.
  if (pane && *pane) raumansicht::reset_3d_scene(**pane);
}

namespace {

// The row of stair actions under the panel's heading.
struct StairToolRequests {
  bool model_3d = false, section = false, multi_flight = false;
};

// Needs an open design, which stair_workspace has checked before it draws. Without orders the row
// counts as not busy.
StairToolRequests show_stair_tool_row(const app::EditorState& s, const StairOrders* orders) {
  const treppe::StairDesign& d = *s.project_view.stair_design;
  stuecke::StairPanelState row;
  row.row_width = ImGui::GetContentRegionAvail().x;
  row.stair_exists = d.reference.stair.has_value();
  row.busy = orders && orders->job;
  row.draft_is_adopted = treppe::stair_design_unchanged(d);
  // local_model_busy takes a reference, so an empty set of orders stands in when the caller has
  // none.
  static const StairOrders no_orders;
  row.order_running = local_model_busy(s, orders ? *orders : no_orders);
  StairToolRequests out;
  ImGui::PushID("treppenwerkzeuge");
  stuecke::stair_panel_tool_row(row, out.model_3d, out.section, out.multi_flight);
  ImGui::PopID();
  return out;
}

bool stair_workspace(app::EditorState& s, const app::WindowCalls& calls,
                     std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, StairOrders* orders,
                     schnitt_ui::SectionViewState* view, ImVec2 pos, ImVec2 size,
                     const std::function<void()>& open_multi_flight) {
  // The design's storey needs one above it: with three levels, storeys 0 and 1 pass and 2 closes
  // the step. This also catches a house that lost levels while the design was open.
  if (!s.project_view.stair_design || !s.document.model.house || s.document.model.house->levels.size() < 2 ||
      !(s.project_view.stair_design->reference.storey + 1 < s.document.model.house->levels.size())) {
    close_stair_design(s, calls);
    return false;
  }
  const gebaeude::House& house = *s.document.model.house;
  const float side = stair_side_panel_width(size.x);
  // In a window narrower than the side panel this stays at 1, so the panel still begins inside the
  // window and runs out to the right.
  const float centre_w = std::max(size.x - side, 1.0f);

  std::optional<std::size_t> other_storey;
  bool reset = false, adopt = false, section = false, close = false;

  ImGui::PushID("treppenfenster");
  if (child("##leiste", pos, {size.x, bar_height})) {
    treppe::StairDesign& d = *s.project_view.stair_design;
    ImGui::SetCursorPos({12, 12});
    ImGui::SetNextItemWidth(190);
    const std::size_t storey = d.reference.storey;
    const std::string shown = gebaeude::datum_storey_name(house.datum, storey) + " → " +
                              gebaeude::datum_storey_name(house.datum, storey + 1);
    if (look::begin_combo("##geschoss", shown.c_str())) {
      // The top storey is left out, since no stair can start there.
      for (std::size_t n = 0; n + 1 < house.levels.size(); ++n) {
        const std::string name = gebaeude::datum_storey_name(house.datum, n) + " → " +
                                 gebaeude::datum_storey_name(house.datum, n + 1);
        // Picking the storey already shown raises no request, so an open design is not started
        // again by it.
        if (look::selectable(name.c_str(), n == storey) && n != storey) other_storey = n;
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    section = section_on_run_button(d);
    ImGui::SameLine();
    reset = look::button("Zurücksetzen");
    ImGui::SameLine();
    const bool unchanged = treppe::stair_design_unchanged(d);
    ImGui::BeginDisabled(unchanged);
    adopt = look::button("Übernehmen");
    ImGui::EndDisabled();
    // ImGui reports no hover on a disabled item without this flag, and the tooltip is needed just
    // when the button is grey.
    if (unchanged && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", "Keine Änderung gegenüber der Treppe im Modell.");
    ImGui::SameLine();
    close = look::button("Schließen");
  }
  ImGui::EndChild();

  const ImVec2 top{pos.x, pos.y + bar_height};
  show_stair_central_panel(s, stair_central_rect(pos, size));

  // The panel's own padding keeps right-aligned texts and stretched fields inside it; it scrolls when long.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {12, 10});
  // A child without a border ignores the window padding unless AlwaysUseWindowPadding is set.
  // Passing flags also replaces the default ones, which would forbid scrolling. The padding is
  // read when the child begins, so it can be popped right after.
  const bool panel = child("##seite",
                           {pos.x + centre_w, top.y},
                           {side, size.y - bar_height},
                           ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar();
  StairReviewRequests review;
  StairToolRequests tools;
  bool show_3d = false;
  if (panel) {
    show_3d = show_stair_panel_header(s, calls);
    tools = show_stair_tool_row(s, orders);
    show_3d = show_3d || tools.model_3d;
    section = section || tools.section;
    ImGui::Separator();
    ImGui::PushItemWidth(-1);
    // Held is passed as false, so a running order does not grey the adopt button here.
    if (s.project_view.stair_design)
      treppen::show_stair_review_panel(house,
                                       s.document.items,
                                       *s.project_view.stair_design,
                                       false,
                                       review,
                                       orders ? orders->message : std::string());
    ImGui::PopItemWidth();
  }
  ImGui::EndChild();
  ImGui::PopID();

  // Requests act after the panes have drawn, so no pane sees a design replaced in the middle of a frame.
  if (other_storey) {
    // A storey change wins over a reset in the same frame. start_stair_design may refuse it and
    // keep an edited design, with a notice.
    start_stair_design(s, calls, *other_storey);
  } else if (reset || review.discard_requested) {
    // "Zurücksetzen" and "Verwerfen" do the same: a new design for the same storey replaces the
    // open one.
    const std::size_t storey = s.project_view.stair_design->reference.storey;
    s.project_view.stair_design = treppe::new_stair_design(house, s.document.items, storey);
  }
  if ((adopt || review.adopt_requested) && s.project_view.stair_design) {
    // The design is tested again around the adoption, because the steps before it and the adoption
    // itself can change the state.
    auto message = orders ? adopt_stair_and_opening(s, calls, *orders) : adopt_stair_and_opening(s, calls);
    if (message && s.project_view.stair_design) s.project_view.stair_design->message = *message;
    // The designer's own line may lie scrolled out of view: the notice line tells it where the user looks.
    if (message) app::show_status_notice(s, *message, 1);
  }
  if (tools.multi_flight && open_multi_flight) open_multi_flight();
  if (show_3d) {
    // This returns before the section and close requests, so those are dropped if they fall in the
    // same frame.
    show_stair_in_3d(s, calls, pane);
    return true;
  }
  if (section) {
    if (view)
      place_section_on_run(s, calls, *view);
    else
      place_section_on_run(s, calls);
  }
  // Closing comes last, because the steps above still read the design.
  if (close) {
    close_stair_design(s, calls);
    return false;
  }
  return true;
}

}  // namespace

// Repeats the split made in stair_workspace, so the two must change together. With the window at
// 0,0 and 1400 by 900 points, the rectangle runs from 8,62 to 1046.2,892, which leaves a gap of 8
// on each side.
PaneRect stair_central_rect(ImVec2 pos, ImVec2 size) {
  const float side = stair_side_panel_width(size.x);
  return {{pos.x + 8, pos.y + bar_height + 8},
          {pos.x + std::max(size.x - side, 1.0f) - 8, pos.y + std::max(size.y, bar_height + 1.0f) - 8}};
}

bool show_stair_workspace(app::EditorState& s, const app::WindowCalls& calls,
                          std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, ImVec2 pos,
                          ImVec2 size, const std::function<void()>& open_multi_flight) {
  return stair_workspace(s, calls, pane, nullptr, nullptr, pos, size, open_multi_flight);
}

bool show_stair_workspace(app::EditorState& s, const app::WindowCalls& calls,
                          std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, StairOrders& orders,
                          schnitt_ui::SectionViewState& section, ImVec2 pos, ImVec2 size,
                          const std::function<void()>& open_multi_flight) {
  // The pointers are used only during this call; the caller keeps ownership of both objects.
  return stair_workspace(s, calls, pane, &orders, &section, pos, size, open_multi_flight);
}

}  // namespace ortval::treppen
