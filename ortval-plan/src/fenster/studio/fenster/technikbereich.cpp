#include "ortval-plan/src/fenster/studio/fenster/technikbereich.hpp"

#include <imgui.h>

#include <algorithm>
#include <set>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/technik/upkeep.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/gebaeude/technikkarte/summary.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/toolbar.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::studio {

namespace {

constexpr const char* services_list_tag = "technikliste";

// The properties column is narrower than the output workspace's and steps at its own window width.
float services_side_width(float window_width) {
  return window_width > 1150 ? 314.0f : 288.0f;
}

void discard_services_work(ServicesWorkspace& w, const app::Document& s) {
  w.work.items = w.work.adopted_items;
  w.work.nodes = w.work.adopted_nodes;
  sync_services_work(w, s);
}

std::vector<std::string> item_refs_of(const app::Document& s) {
  std::vector<std::string> refs;
  refs.reserve(s.items.size());
  for (const gebaeude::Item& item : s.items)
    refs.push_back(identitaet::item_element_ref(s.model.identities, item.id));
  return refs;
}

}  // namespace

// Two storeys may hold equal lists, and two projects equal storeys; the work belongs to the one it was
// taken from.
bool services_preview_matches(const ServicesWorkspace& w, const app::Document& s) {
  return w.project_uid == s.model.meta.uid && w.storey == projekt::active_storey(s.model) &&
         w.item_refs == item_refs_of(s) && gebaeude::same_items(w.work.adopted_items, s.items) &&
         w.work.adopted_nodes == s.model.tech.nodes;
}

std::optional<PreviewNotice> services_preview_notice(const ServicesWorkspace& w, const app::Document& s) {
  if (!technik::services_work_changed(w.work) || services_preview_matches(w, s)) return std::nullopt;
  PreviewNotice n;
  n.heading = "Offene Technikvorschau · " + gebaeude::storey_label(s.model, w.storey);
  n.elsewhere = w.storey != projekt::active_storey(s.model);
  n.text = n.elsewhere
               ? "Die Vorschau liegt auf einer anderen Ebene. Wechsle zurück, um dort weiterzuarbeiten."
               : "Der Plan hat sich seit der Vorschau geändert. Stelle den früheren Planstand wieder her "
                 "oder verwirf die Vorschau.";
  return n;
}

void sync_services_work(ServicesWorkspace& w, const app::Document& s) {
  if (technik::services_work_changed(w.work)) return;
  w.storey = projekt::active_storey(s.model);
  if (services_preview_matches(w, s)) return;
  w.project_uid = s.model.meta.uid;
  w.item_refs = item_refs_of(s);
  w.work.adopted_items = w.work.items = s.items;
  w.work.adopted_nodes = w.work.nodes = s.model.tech.nodes;
  if (w.view.selected_item && !technik::selected_service_item(w.view, w.work)) w.view.selected_item.reset();
}

grundlage::Result<projekt::Book> apply_services_preview(const ServicesWorkspace& w, const app::Document& s) {
  if (!services_preview_matches(w, s))
    return grundlage::fail("Der Plan hat sich geändert. Technik bitte neu öffnen.");
  if (auto ok = kern::check_storey_items(w.work.items); !ok) return std::unexpected(ok.error());
  if (s.model.house)
    if (auto ok = app::check_house_as_numbered(*s.model.house, w.work.items); !ok)
      return std::unexpected(ok.error());
  if (auto ok = technik::validate_technical_nodes(w.work.nodes); !ok) return std::unexpected(ok.error());
  projekt::Book model = gebaeude::clone_model(s.model);
  model.tech.nodes = w.work.nodes;
  // A light or outlet removed in the work must not leave its services point behind.
  std::set<std::uint32_t> ids;
  for (const gebaeude::Item& item : w.work.items) ids.insert(item.id);
  for (const technik::Node& node : w.work.nodes)
    if (!ids.contains(node.id)) return grundlage::fail("Zu einem Technikpunkt fehlt das passende Objekt.");
  return model;
}

std::optional<std::string> adopt_services_work(ServicesWorkspace& w, app::EditorState& s) {
  if (!technik::services_work_changed(w.work)) return std::nullopt;
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return "Bitte zuerst den Grundrissauftrag abschließen.";
  auto model = apply_services_preview(w, s.document);
  if (!model) return model.error().text;
  if (auto done =
          app::commit_changed_list(s, w.work.items, std::move(*model), true, app::commit_model_change);
      !done)
    return done.error().text;
  // The work goes on from what was installed: renumbered ids with their nodes.
  w.item_refs = item_refs_of(s.document);
  w.work.adopted_items = w.work.items = s.document.items;
  w.work.adopted_nodes = w.work.nodes = s.document.model.tech.nodes;
  app::show_status_notice(s, "Technik in den Plan übernommen.", 0);
  return std::nullopt;
}

void save_services_list(app::EditorState& s) {
  const auto folder = project_folder(s.document);
  dateiwahl::ask_for_save_file(s.session.file_chooser,
                               services_list_tag,
                               "Technikliste speichern",
                               {{"CSV", {"csv"}}},
                               folder ? folder->string() : "",
                               ausgabe::plan_base_name(s.document.model.meta) + "-Technik.csv");
}

void take_services_list_file(app::EditorState& s) {
  const auto path = dateiwahl::take_picked_file(s.session.file_chooser, services_list_tag);
  if (!path) return;
  if (auto done = dateien::write_file_atomically(
          *path, ausgabe_export::services_table_csv(s.document.items, s.document.model));
      !done)
    return app::show_status_notice(s, done.error().text, 1);
  app::show_status_notice(s, "Gespeichert   " + *path, 0);
}

void show_services_workspace(app::EditorState& s, Shell& shell, ServicesWorkspace& w, float left, float top,
                             float bottom) {
  sync_services_work(w, s.document);
  take_services_list_file(s);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float side = services_side_width(size.x), height = std::max(1.0f, bottom - top);
  constexpr ImGuiWindowFlags fixed =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x - side - left), height));
  technik::NetworkToolBarRequests bar;
  if (ImGui::Begin("##technik", nullptr, fixed | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
    const technik::NetworkToolBarFlags flags{
        .active_storey = projekt::active_storey(s.document.model),
        .preview_open = technik::services_work_changed(w.work),
        .wide = ImGui::GetContentRegionAvail().x > 1150,
        .can_undo = !s.document.history.undo.empty(),
        .can_redo = !s.document.history.redo.empty(),
    };
    technik::show_network_tool_bar(w.view, w.work, s.document.model, flags, bar);
    if (auto refused = technik::show_services_view(w.view, w.work, s.document.model))
      app::show_status_notice(s, *refused, 1);
  }
  ImGui::End();
  if (bar.storey) app::set_active_storey(s, shell.calls, *bar.storey);
  if (bar.history != technik::NetworkToolBarRequests::History::none)
    journal::undo_redo_command(s, shell.calls, bar.history == technik::NetworkToolBarRequests::History::redo);
  if (bar.open_networks) open_network_dialog(s, shell.project->held);
  if (bar.discard) discard_services_work(w, s.document);
  if (bar.adopt)
    if (auto refused = adopt_services_work(w, s)) app::show_status_notice(s, *refused, 1);

  ImGui::SetNextWindowPos(ImVec2(size.x - side, top));
  ImGui::SetNextWindowSize(ImVec2(side, height));
  if (ImGui::Begin("##technik_eigenschaften", nullptr, fixed)) {
    const float width = ImGui::GetContentRegionAvail().x;
    if (const auto notice = services_preview_notice(w, s.document)) {
      look::show_rich_text(look::semibold_ink_text(notice->heading, 19));
      ImGui::PushTextWrapPos(0);
      ImGui::TextUnformatted(notice->text.c_str());
      ImGui::PopTextWrapPos();
      bool back = false, drop = false;
      rahmen::preview_notice_actions(notice->elsewhere, back, drop);
      // The storey switch returns to the default tool, which leaves this workspace; the way back stays in it.
      if (back && app::set_active_storey(s, shell.calls, w.storey)) s.view.views.services_view = true;
      if (drop) discard_services_work(w, s.document);
      ImGui::Separator();
    }
    const bool changed = technik::services_work_changed(w.work);
    bool export_clicked = false;
    gebaeude::show_services_summary(
        s.document.model.tech.nodes, s.document.model, s.document.items, changed, export_clicked);
    if (export_clicked) save_services_list(s);
    ImGui::Separator();
    const float half = (width - 8) / 2;
    if (technik::compact_button(half, "Leuchten setzen", true, w.view.placing && !w.view.air)) {
      w.view.air = false;
      w.view.placing = true;
    }
    ImGui::SameLine(0, 8);
    if (technik::compact_button(half, "Luftauslässe setzen", true, w.view.placing && w.view.air)) {
      w.view.air = true;
      w.view.placing = true;
    }
    const float rows = changed ? 84 : 44;
    // One scroll position per network: the scroll area is keyed by the view shown.
    rahmen::services_panel_body(w.view.air ? 1 : 0,
                                std::max(60.0f, ImGui::GetContentRegionAvail().y - rows),
                                [&] { technik::show_services_panel(w.view, w.work); });
    if (changed) {
      switch (ausgabe::ui::draft_decision_row(width, true)) {
        case 1:
          discard_services_work(w, s.document);
          break;
        case 2:
          if (auto refused = adopt_services_work(w, s)) app::show_status_notice(s, *refused, 1);
          break;
        default:
          break;
      }
    }
  }
  ImGui::End();
  s.project_view.services_preview_open = technik::services_work_changed(w.work);
}

}  // namespace ortval::studio
