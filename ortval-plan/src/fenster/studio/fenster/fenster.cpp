#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"

#include "ortval-plan/src/fenster/studio/fenster/scanfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/zustand/app/plan_copy.hpp"

#include "ortval-plan/src/fenster/bausatz/zeilen/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"

#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"
#include "ortval-plan/src/fenster/studio/fenster/gelaendefenster.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/seite.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/baustelle/uebergabe/site.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/dienste/referenzen/dialog/jobs.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/background_build.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/fenster_ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/prioritaet.hpp"
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/commands.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/vorschlag/opening.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/fensterdetails/tafel/fensterdetails.hpp"
#include "ortval-plan/src/fenster/tafeln/folgen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/gelaende/erdarbeit/ansicht/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/seiten.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/window.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/order.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/dialog.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

// What the survey windows' "Projekt speichern …" does.
std::function<bool(app::EditorState&)> save_as_plan_file(Shell& shell) {
  return [&shell](app::EditorState& s) { return studio::save_project_in_format(s, shell.parts(), "oplan"); };
}

// The change history and the opening move beside it wait for the edit under way; a storey removal awaiting
// its confirmation is one too.
bool history_waits(app::EditorState& s) {
  if (!editing_in_progress(s) && !s.project_view.dialogs.storey_removal) return false;
  app::show_status_notice(s, "Bitte zuerst die aktuelle Bearbeitung abschließen.", 0);
  return true;
}

// Unicode white space too: a no-break space alone is no typed order.
bool blank(const std::string& text) {
  return grundlage::text::trim_white_space(text).empty();
}

bool open_named(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& held,
                std::string_view window) {
  if (window == "earthworks") return start_earthworks_order(s, held), true;
  if (window == "terrain") return open_terrain_variants(s, held), true;
  if (window == "consequences") return open_consequences(s, held), true;
  if (window == "scan") return open_scan_dialog(held), true;
  if (window == "series") return open_series_window(s, held), true;
  if (window == "references") return open_reference_overlay(s, held), true;
  if (window == "bodies") return open_building_body_dialog_plain(s, held), true;
  if (window == "turn") return open_turn_window(s, held), true;
  if (window == "plan_book") return open_plan_book_dialog(s, held), true;
  if (window == "transform_pick") return open_transform_pick(held), true;
  if (window == "detail_review") {
    if (!held.detail) held.detail.emplace();
    return open_detail_review(s, calls, *held.detail), true;
  }
  if (window == "analysis") {
    if (!held.analysis) held.analysis = analyse::open_analysis_window(s.document.items, s.document.model);
    return true;
  }
  if (window == "networks") return open_network_dialog(s, held), true;
  if (window == "history") return open_change_history(s, held), true;
  if (window == "offset") return begin_offset_command(s, held), true;
  if (window == "opening_series") return open_opening_series(s, held), true;
  if (window == "profile_sketch") return open_profile_sketch_order(s, held), true;
  if (window == "opening_shift") {
    if (history_waits(s)) return true;
    journal::opening_move_command(s, held.opening_move, held.opening_move_view, "");
    return true;
  }
  if (window == "body_link") return start_body_link_order(s, held), true;
  if (window == "profile_body") return start_profile_body_order(s, held), true;
  if (window == "transitions") return uebergaenge::open_transitions_window(s, held.transitions), true;
  if (window == "capture") return open_capture_window(s, held.survey), true;
  if (window == "survey") return open_measurement_dialog(s, held.survey), true;
  if (window == "calibration") return open_calibration_window(s, held.survey), true;
  if (window == "survey_reference") return open_survey_system_dialog(s, held.survey), true;
  if (window == "property_sources") return open_sources_window_for_selection(s, calls, held.survey), true;
  if (window == "measure_control") return open_measurement_control_window(s, held.survey), true;
  if (window == "window_details") return open_window_workshop(s, held), true;
  if (window == "section_svg")
    return querschnitt::save_building_section(s, choose_section_sheet_file(s)), true;
  if (window == "detail_series_svg") return save_detail_series_svg(s, choose_detail_series_file(s)), true;
  if (window == "section") {
    if (!held.section) held.section = std::make_unique<SectionWorkspace>();
    schnitt_ui::open_section_view(s, calls, held.section->view);
    return true;
  }
  if (window == "voice") return open_spoken_commands(s, held), true;
  if (window == "office_templates") return open_office_templates(s, held), true;
  return false;
}

// The windows the order field hands its order to, prepared with the order text.
bool open_with_order(app::EditorState& s, HeldWindows& held, std::string_view window,
                     std::string_view order) {
  if (window == "earthworks") return start_earthworks_order(s, held, order), true;
  if (window == "profile_body") return start_profile_body_order(s, held, order), true;
  if (window == "profile_sketch") return open_profile_sketch_order(s, held, std::string(order)), true;
  if (window == "body_link") return start_body_link_order(s, held, order), true;
  if (window == "opening_shift") {
    if (history_waits(s)) return true;
    journal::opening_move_command(s, held.opening_move, held.opening_move_view, std::string(order));
    return true;
  }
  return false;
}

std::string_view workspace_of(const HeldWindows& w) {
  // The release window that holds an output back for its evidence belongs to the survey too.
  if (w.series || w.scan || w.survey.parked_output) return "aufmass";
  if (w.earthworks || w.terrain) return "standort";
  if (w.references) return "koordination";
  if (w.analysis) return "analyse";
  if (w.networks) return "ausbau";
  if (w.plan_book) return "ausgabe";
  if (w.bodies) return "architektur";
  return {};
}

}  // namespace

bool editing_in_progress(const app::EditorState& s) {
  if (s.project_view.open_proposal || s.project_view.placement ||
      s.project_view.plan_interaction.selected.size() > 1)
    return true;
  if (!s.project_view.selection.item) return false;
  const auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == *s.project_view.selection.item;
  });
  return it == s.document.items.end() ||
         (s.project_view.selection.copy && !(*s.project_view.selection.copy == *it));
}

void open_change_history(app::EditorState& s, HeldWindows& held) {
  if (history_waits(s)) return;
  held.journal.emplace();
}

OutputWorkspace& output_workspace(HeldWindows& w) {
  if (!w.output) w.output = std::make_unique<OutputWorkspace>();
  return *w.output;
}

void start_earthworks_order(app::EditorState& s, HeldWindows& held, std::string_view order) {
  gelaende::open_earthworks_command(held.earthworks, s, order);
}

void open_consequences(app::EditorState& s, HeldWindows& held) {
  folgen::open_consequences_dialog(held.consequences, s);
}

void open_scan_dialog(HeldWindows& w) {
  if (!w.scan) w.scan = std::make_unique<laserscan::ScanDialogState>();
}

void open_series_window(app::EditorState& s, HeldWindows& w) {
  if (w.series) return;
  w.series = std::make_unique<bildserie::SeriesWindow>(bildserie::open_series_window(s.document));
  // The pages show the working images and the depth overlay as textures of the window's GPU context.
  w.series->image_textures.upload =
      [](int width, int height, const std::vector<std::uint8_t>& rgba, const std::string& name, bool cells) {
        return std::optional(cells ? plattform::gui::upload_rgba_cells_texture(width, height, rgba, name)
                                   : plattform::gui::upload_rgba_texture(width, height, rgba, name));
      };
  // A project on disk opens on its last stored series, compared with its originals in the background.
  const auto& saved = w.series->saved_series;
  if (app::project_file_path(s.document) && !saved.empty() && saved.back())
    bildserie::request_series_job(*w.series, bildserie::verify_evidence_job(s, saved.back()));
}

void open_reference_window(app::EditorState& s, HeldWindows& w) {
  if (w.references) return;
  w.references = std::make_unique<referenzen::ReferenceDialogState>(
      referenzen::open_reference_window(s.document.model, s.document.items));
  w.references->snapshot = app::take_plan_copy(s.document);
}

void open_spoken_commands(app::EditorState& s, HeldWindows& w) {
  if (w.voice) return;
  if (s.project_view.assistant_order || s.project_view.open_proposal || s.session.jobs.detail_order_running ||
      s.session.jobs.stair_job_running || s.session.jobs.plan_output_running)
    return app::show_status_notice(s, "Bitte zuerst den laufenden Auftrag abschließen.", 0);
  w.voice = buero::open_voice_commands(s);
  w.voice_italian = s.document.model.meta.lang.value == 1;
  w.voice->dictation_language = w.voice_italian ? 1 : 0;
}

void open_office_templates(app::EditorState& s, HeldWindows& w) {
  if (w.office && w.office->open) return;
  w.office = buero::open_office_dialog(s.document, s.document.model.meta.lang.value == 1);
}

void open_reference_overlay(app::EditorState& s, HeldWindows& held) {
  if (bindungen::edit_open(s))
    return app::show_status_notice(s, "Zuerst die laufende Bearbeitung abschließen.", 1);
  open_reference_window(s, held);
}

void open_network_dialog(app::EditorState& s, HeldWindows& w) {
  // The network is drawn on copies of the plan: a proposal still open, one a running plan order is about
  // to bring, or changes waiting in the services preview would be left out of them.
  if (s.project_view.open_proposal || s.project_view.assistant_order || s.project_view.services_preview_open)
    return app::show_status_notice(s, "Zuerst die Planvorschau abschließen.", 1);
  // A draft already open keeps its points: opening again must not drop work that was not adopted.
  if (w.networks) return;
  w.networks = netze::open_network_draft_panel(s.document.model.network);
  w.networks->snapshot = app::take_plan_copy(s.document);
  // A new point starts on the storey being drawn, at the usual ceiling run.
  w.networks->editor.current_storey = projekt::active_storey(s.document.model);
  w.networks->editor.current_height = 2.4;
}

void open_building_body_dialog_plain(app::EditorState& s, HeldWindows& w) {
  if (!w.bodies) w.bodies = baukoerper::new_building_body_state(s.document.items, s.document);
}

void open_turn_window(app::EditorState& s, HeldWindows& w) {
  // An open landing stair with changes is refused like any body draft; one without is opened afresh.
  baukoerper::open_building_body_dialog(w.bodies, s, false);  // a refusal is its own notice
}

void open_opening_series(app::EditorState& s, HeldWindows& w) {
  if (!s.project_view.selection.item)
    return app::show_status_notice(s, "Eine Tür oder ein Fenster auswählen.", 1);
  auto series = serie::series_command(s, *s.project_view.selection.item);
  if (!series) return app::show_status_notice(s, series.error().text, 1);
  w.opening_series = std::move(*series);
  w.pending_opening_series.reset();
}

void open_profile_sketch_order(app::EditorState& s, HeldWindows& w, const std::string& order_text) {
  if (w.profile && w.profile_open) return;
  auto editor = profil::bearbeitung::open_profile_dialog(s, order_text);
  if (!editor) return;
  w.profile = std::move(*editor);
  w.profile_open = true;
}

std::string transform_item_label(const app::Item& item) {
  return std::string(gebaeude::kind_word(item.kind)) + " #" + std::to_string(item.id);
}

app::Items transform_picker_candidates(const app::Items& items, std::string_view search) {
  const std::string key = grundlage::text::trimmed_lower(search);
  app::Items found;
  for (const app::Item& item : items)
    if (key.empty() || grundlage::text::full_lower(transform_item_label(item)).find(key) != std::string::npos)
      found.push_back(item);
  return found;
}

void show_transform_picker(HeldWindows::TransformPick& pick, const app::Items& items, bool& close,
                           bool& confirm) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(std::clamp(display.x - 60, 355.f, 590.f), 0), ImGuiCond_Always);
  bool open = true;
  if (rahmen::begin_window("Umformen · Auswahl", &open, ImGuiWindowFlags_NoCollapse)) {
    look::show_rich_text(look::semibold_ink_text("Was möchtest du umformen?", 19));
    stuecke::add_hint_text("Eine Wand nimmt ihre Fenster und Türen mit.");
    ImGui::SetNextItemWidth(std::max(1.f, ImGui::GetContentRegionAvail().x - 10));
    plattform::gui::text_field("##umformen_auftrag", pick.order_text, "Nummer oder Bauteil");
    umformen::picker_action_row(items, pick.chosen, pick.message);
    const app::Items candidates = transform_picker_candidates(items, pick.order_text);
    ImGui::Separator();
    const float height = std::clamp(ImGui::GetContentRegionAvail().y - 272, 125.f, 459.f);
    if (ImGui::BeginChild("Umformen · verfügbare Bauteile", ImVec2(0, height), true)) {
      ImGuiListClipper clipper;
      clipper.Begin(int(candidates.size()));
      // The rows run from the first shown to the end of the shown range.
      while (clipper.Step())
        umformen::picker_item_rows(clipper.DisplayStart, clipper.DisplayEnd, candidates, pick.chosen);
    }
    ImGui::EndChild();
    ImGui::Separator();
    if (!pick.message.empty()) ImGui::TextColored(look::vec4(look::warning_red), "%s", pick.message.c_str());
    umformen::transform_close_row(pick.chosen.size(), close, confirm);
  }
  ImGui::End();
  if (!open) close = true;
}

void open_transform_pick(HeldWindows& w) {
  if (!w.transform_pick) w.transform_pick.emplace();
}

void confirm_transform_pick(app::EditorState& s, Shell& shell) {
  HeldWindows& w = shell.project->held;
  if (!w.transform_pick) return;
  HeldWindows::TransformPick& pick = *w.transform_pick;
  if (pick.chosen.empty()) {
    pick.message = "Mindestens ein Bauteil wählen.";
    return;
  }
  if (pick.chosen.size() == 1) {
    studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
    auswahl::select_plan_element(s, *pick.chosen.begin());
  } else {
    auswahl::select_plan_elements(s, shell.calls, {pick.chosen.begin(), pick.chosen.end()});
  }
  const std::string order = pick.order_text;
  w.transform_pick.reset();
  umformen::start_transform_order(
      s, shell.project->shell.transform_window, order, shell.hooks.transform_pick());
}

std::optional<std::string> adopt_analysis_settings(analyse::AnalysisWindow& w, app::EditorState& s) {
  if (!w.project) return "Kein Modell geladen.";
  if (baustelle::plan_state_digest(w.items, *w.project) !=
      baustelle::plan_state_digest(s.document.items, s.document.model))
    return "Modell wurde geändert. Analyse neu öffnen.";
  if (auto refused = analyse::validate_analysis_inputs(w.draft)) return refused;
  projekt::Book model = gebaeude::clone_model(s.document.model);
  model.analysis = w.draft;
  if (auto done = app::commit_model_change(s, s.document.items, std::move(model), false); !done)
    return done.error().text;
  return std::nullopt;
}

void answer_analysis_request(app::EditorState& s, HeldWindows& w, analyse::AnalysisRequest request) {
  if (!w.analysis) return;
  analyse::AnalysisWindow& a = *w.analysis;
  switch (request) {
    case analyse::AnalysisRequest::close:
      // The refusals go to the editor's status line; the window keeps its own lines for runs and files.
      if (analyse::analysis_draft_unconfirmed(a))
        app::show_status_notice(s, "Bitte die Vorschau übernehmen oder verwerfen.", 0);
      else
        w.analysis.reset();
      break;
    case analyse::AnalysisRequest::discard:
      w.analysis.reset();
      break;
    case analyse::AnalysisRequest::adopt:
      if (auto refused = adopt_analysis_settings(a, s))
        app::show_status_notice(s, std::move(*refused), 1);
      else
        w.analysis.reset();
      break;
    case analyse::AnalysisRequest::prioritise:
      analyse::start_local_prioritisation(a, s);
      break;
    case analyse::AnalysisRequest::none:
      break;
  }
}

std::optional<std::string> hand_voice_proposal(app::EditorState& s, Shell& shell,
                                               const buero::SelectionPreview& proposal,
                                               std::string_view order) {
  if (const auto* select = std::get_if<buero::Select>(&proposal.command)) {
    studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
    auswahl::select_plan_element(s, select->object);
    return std::nullopt;
  }
  if (std::holds_alternative<buero::SetMeasure>(proposal.command)) {
    if (s.project_view.open_proposal) return "Bitte zuerst den Zeichenvorschlag abschließen.";
    if (!proposal.changed || proposal.items.empty()) return std::string(buero::command_unclear_text);
    // The list was checked against the plan the order was read on; the plan may have moved on since.
    auto checked = app::validate_object_list(s, proposal.items);
    if (!checked) return checked.error().text;
    const std::uint32_t id = proposal.changed->id;
    app::PlanProposal p;
    p.order_text = std::string(order);
    p.items = std::move(*checked);
    p.title = proposal.title;
    p.focus = id;
    p.had_selection = true;
    p.selected_id = id;
    s.project_view.open_proposal = std::move(p);
    s.project_view.show_before = false;
    studio::return_to_default_tool(s, shell.calls);
    auswahl::select_plan_element(s, id);
    return std::nullopt;
  }
  if (const auto* output = std::get_if<buero::Output>(&proposal.command)) {
    HeldWindows& w = shell.project->held;
    if (w.output && ausgabe::ui::plan_output_proposal_open(w.output->order))
      return "Zuerst den offenen Ausgabevorschlag abschließen.";
    studio::open_output_panel(s, shell.calls, shell.project->shell, 0);
    if (!s.view.views.plan_output_view) return std::nullopt;  // refused with its own notice
    ausgabe::ui::OutputOrder& o = output_workspace(w).order;
    o.draft = output->meta;
    o.suggestion = output->meta;
    o.order_text = std::string(order);
    o.base_snapshot.emplace(gebaeude::clone_model(s.document.model), s.document.items);
    return std::nullopt;
  }
  // A detail group opens "Fensterdetails" with its windows marked; the order is set and started there.
  const auto& group = std::get<buero::DetailGroup>(proposal.command);
  HeldWindows& w = shell.project->held;
  studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
  if (!w.window_details) w.window_details = std::make_unique<WindowDetailsWindow>();
  w.window_details->shown = true;
  w.window_details->series.marked = group.windows;
  w.window_details->series.review_open = false;
  w.window_details->state.message.clear();
  return std::nullopt;
}

namespace {

// The profile windows work on the stored plan: nothing proposed or ordered, no group selected, no drag,
// no height edit of the 3D view and no inspector input left unapplied; the link window also waits for a
// drawing step under way.
bool profile_window_blocked(const app::EditorState& s, bool drawing_step_counts) {
  return editing_in_progress(s) || s.project_view.assistant_order ||
         !s.project_view.plan_interaction.selected.empty() || s.project_view.pending_storey_inputs ||
         (drawing_step_counts && s.project_view.step_start);
}

}  // namespace

void start_body_link_order(app::EditorState& s, HeldWindows& w, std::string_view order_text) {
  if (profile_window_blocked(s, true))
    return app::show_status_notice(s, "Die aktuelle Änderung zuerst beenden.", 1);
  if (!w.link) {
    std::optional<std::string> newest;
    if (!s.document.model.cuts.empty()) newest = s.document.model.cuts.rbegin()->first;
    auto opened = profilbau::open_link_editor(s, newest, false);
    if (!opened) return app::show_status_notice(s, opened.error().text, 1);
    w.link = std::make_unique<profilbau::LinkEditorState>(std::move(*opened));
  }
  if (order_text.empty()) return;
  profilbau::LinkEditorState& e = *w.link;
  e.task = std::string(order_text);
  e.order_stage = true;
  e.status.clear();
  e.hint.clear();
  if (!e.model.cuts.contains(e.key)) {
    e.hint = "Ziele und Werkzeug auswählen und dann den Auftrag prüfen.";
    return;
  }
  if (auto evaluated = profilbau::run_typed_order(e); !evaluated) e.status = evaluated.error().text;
}

void start_profile_body_order(app::EditorState& s, HeldWindows& w, std::string_view order_text) {
  if (profile_window_blocked(s, false))
    return app::show_status_notice(s, "Die laufende Änderung zuerst abschließen.", 1);
  auto opened = profilbau::open_body_dialog(s, profilbau::choose_body_for_order(s.document, order_text));
  if (!opened) return app::show_status_notice(s, opened.error().text, 1);
  if (!order_text.empty()) {
    if (const auto kind = profilbau::body_kind_from_order(order_text))
      profilbau::set_profile_body_kind(*opened, *kind);
    opened->order_text = std::string(order_text);
    opened->order_mode = true;
    opened->page_shown = true;
    if (auto ok = profilbau::read_typed_body_order(*opened); !ok) opened->error = ok.error().text;
  }
  w.profile_body = std::make_unique<profilbau::ProfileBodyEditor>(std::move(*opened));
}

void begin_offset_command(app::EditorState& s, HeldWindows& held) {
  if (studio::floor_plan_order_open(s.project_view))
    return app::show_status_notice(s, "Zuerst den offenen Zeichenauftrag abschließen.", 0);
  const bool one = s.project_view.selection.item && s.project_view.plan_interaction.selected.size() <= 1;
  const auto it =
      one ? std::find_if(s.document.items.begin(),
                         s.document.items.end(),
                         [&](const app::Item& i) { return i.id == *s.project_view.selection.item; })
          : s.document.items.end();
  if (it == s.document.items.end() || (it->kind != gebaeude::Kind::wall && it->kind != gebaeude::Kind::line))
    return app::show_status_notice(s, "Für den Versatz eine Wand oder Linie auswählen.", 0);
  versatz::OffsetRequest r;
  r.source = it->id;
  r.distance = 1200;
  r.count = 1;
  const double mm = std::round(it->thick * 1000);
  r.thickness = std::uint32_t(std::clamp(std::isfinite(mm) ? mm : 240.0, 10.0, 2000.0));
  r.right = true;
  r.clear = false;
  r.as_lines = it->kind == gebaeude::Kind::line;
  held.offset = r;
}

void apply_offset_copies(app::EditorState& s, app::Items items, std::uint32_t count) {
  const std::optional<std::uint32_t> last = items.empty() ? std::nullopt : std::optional(items.back().id);
  if (auto done = app::apply_checked_change(s, std::move(items)); !done)
    return app::show_status_notice(s, done.error().text, 1);
  s.project_view.plan_interaction = {};
  if (last) auswahl::select_plan_element(s, *last);
  s.view.fit_pending = true;
  app::show_status_notice(
      s, std::to_string(count) + " Kopien angelegt. Strg+Z nimmt die ganze Reihe zurück.", 0);
}

namespace {
baustelle::SiteDialogState& site_state(HeldWindows& w) {
  if (!w.site) w.site = std::make_unique<baustelle::SiteDialogState>();
  return *w.site;
}
constexpr const char* site_issue_tag = "baustelle-ausgabe";
constexpr const char* site_reply_tag = "baustelle-rueckmeldung";
constexpr const char* site_package_tag = "baustelle-paket";
constexpr const char* plan_book_release_tag = "planbuch-freigabe";
constexpr const char* plan_book_check_tag = "planbuch-paketpruefung";
}  // namespace

namespace {
// Each handover command starts with empty message lines; its failure or its success then fills one.
baustelle::SiteDialogState& fresh_site_lines(HeldWindows& w) {
  auto& d = site_state(w);
  d.error.clear();
  d.status.clear();
  return d;
}
}  // namespace

void prepare_site_handover_from(app::EditorState& s, HeldWindows& w, const std::string& folder) {
  auto& d = fresh_site_lines(w);
  d.package.reset();  // a new choice replaces the package prepared before, also when it fails
  if (auto refused = dateiwahl::check_local_path(folder)) {
    d.error = *refused;
    return;
  }
  if (auto done = baustelle::prepare_site_handover(d, folder, s.document.items, s.document.model); !done)
    d.error = done.error().text;
}

void write_site_package(app::EditorState& s, HeldWindows& w, const std::string& folder) {
  auto& d = fresh_site_lines(w);
  if (!d.package) {
    d.error = "Zuerst die Planbuchausgabe prüfen.";
    return;
  }
  if (auto refused = dateiwahl::check_local_path(folder)) {
    d.error = *refused;
    return;
  }
  if (auto written = baustelle::save_site_package(s, d, folder); !written)
    d.error = written.error().text;
  else
    d.status = "Paket geprüft. Projekt mit Register speichern. Einstieg über " +
               (std::filesystem::path(*written) / "Start.html").string();
}

void take_site_reply(app::EditorState& s, HeldWindows& w, const std::string& path) {
  auto& d = fresh_site_lines(w);
  if (auto refused = dateiwahl::check_local_regular_file(path)) {
    d.error = *refused;
    return;
  }
  if (auto done = baustelle::read_site_reply(d, path, s.document.model); !done) d.error = done.error().text;
}

void record_waiting_site_reply(app::EditorState& s, HeldWindows& w) {
  auto& d = fresh_site_lines(w);
  const bool earlier = std::exchange(d.assign_earlier_requested, false);
  if (auto done = baustelle::record_site_reply(s, d, earlier); !done) d.error = done.error().text;
}

void save_network_draft(
    netze::NetworkDialogState& panel, app::Document& s,
    const std::function<std::optional<std::string>(std::string_view title)>& choose_folder) {
  const auto files = netze::network_draft_files(panel, s.items, s.model);
  if (!files) return;  // the check's refusal is in the panel's message line
  const auto folder = choose_folder ? choose_folder("Zielordner für das Netzschema") : std::nullopt;
  if (!folder) return;
  std::vector<studio::paket::PackageFile> package;
  for (const auto& [name, bytes] : *files) package.push_back({name, bytes});
  netze::note_network_draft_saved(panel,
                                  studio::paket::publish_file_package(*folder, "Netzentwurf", package));
}

void open_plan_book_dialog(app::EditorState& s, HeldWindows& w) {
  if (w.plan_book) return;
  w.plan_book = std::make_unique<ausgabe::PlanBookWorkspace>();
  w.plan_book->sheets = s.document.model.sheets.pages.empty() ? blatt::new_plan_book(s.document.model)
                                                              : s.document.model.sheets;
  w.plan_book->original = w.plan_book->sheets;
  w.plan_book_base = s.document.model.sheets;
}

void handle_plan_book_requests(app::EditorState& s, HeldWindows& w,
                               const ausgabe::WorkspaceRequests& requests) {
  if (!w.plan_book) return;
  ausgabe::PlanBookWorkspace& ws = *w.plan_book;
  // A prepared issue waits on its page until "Freigeben und Ordner wählen …" names the folder.
  // Released through the check of the capture originals; the outcome lands in the plan book's status.
  if (ws.held && requests.release_folder)
    request_release_output(s, w, studio::IssuePrepared{*requests.release_folder});
  if (requests.apply) {
    // Adopting over a plan book changed elsewhere (an undo, another window) would silently drop that change.
    // A release re-bases the working copy on the project's book, so that book is no change of its own.
    if (!(s.document.model.sheets == w.plan_book_base) && !(s.document.model.sheets == ws.original)) {
      ws.status = "Das Planbuch hat sich zwischenzeitlich geändert.";
    } else if (auto valid = planbuch::check_plan_book(ws.sheets); !valid) {
      ws.status = valid.error().text;
    } else if (ws.sheets == ws.original) {
      w.plan_book.reset();  // nothing to adopt: no journal step
      return;
    } else {
      projekt::Book model = gebaeude::clone_model(s.document.model);
      model.sheets = ws.sheets;
      if (auto done = app::commit_model_change(s, s.document.items, std::move(model), false); !done) {
        ws.status = done.error().text;
      } else {
        w.plan_book.reset();
        return;
      }
    }
  }
  if (!requests.keep_open) {
    w.plan_book.reset();
    return;
  }
  if (requests.close) {
    // The issue page is the editor's inner step: closing it keeps the editor and withdraws the question.
    if (ws.mode != 2) {
      ausgabe::leave_issue_page(ws);
      ws.close_question = false;
    } else if (ws.sheets == ws.original)
      w.plan_book.reset();
    else
      ws.close_question = true;
  }
}

bool earthworks_holds_work(const gelaende::EarthworksWindow& w) {
  if (!(w.form == w.form_at_open) || w.proposal || w.checked_site || w.held_point.set || w.listening)
    return true;
  return !blank(w.order_text);
}

void show_earthworks_window(gelaende::EarthworksWindow& w, app::EditorState& s,
                            const app::WindowCalls& calls) {
  // Another modal opened over the frame (the file chooser of "Ausgabe …") takes the place of this one;
  // reopening it now would close that one again. The window comes back once the other has closed.
  rahmen::open_modal_in_turn(earthworks_window_title);
  if (!ImGui::IsPopupOpen(earthworks_window_title)) return;
  ImGui::SetNextWindowSize(ImVec2(1100, 700), ImGuiCond_FirstUseEver);
  bool open = true, close_request = false;
  if (ImGui::BeginPopupModal(earthworks_window_title, &open, ImGuiWindowFlags_NoCollapse)) {
    gelaende::show_earthworks_frame(w, s, calls);
    // A click on the backdrop or Escape asks to close, unless a pop-up of the window's own is open.
    if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
      const ImGuiIO& io = ImGui::GetIO();
      const bool outside = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                           !ImGui::GetCurrentWindow()->Rect().Contains(io.MousePos);
      close_request = outside || rahmen::escape_steps_back();
    }
    ImGui::EndPopup();
  }
  // The title bar's close asks first when work would be lost, as the window's own closing button does; a
  // close request withdraws a pending question instead.
  if (!open)
    gelaende::step_back_earthworks_view(w);
  else if (close_request && !w.close_requested) {
    if (w.leave_notice)
      w.leave_notice = false;
    else
      gelaende::step_back_earthworks_view(w);
  }
}

bool reference_window_unsaved(const referenzen::ReferenceDialogState& w) {
  // A file load dropped with the window would be lost unseen, and so would a topic or reply being written.
  // The own project's load that the window starts on opening is no work of the user's.
  return referenzen::reference_placement_changed(w) || w.pending_adoption ||
         (w.reference_job && w.reference_job->path) || !w.title_input.empty() ||
         !w.description_input.empty() || !w.comment_input.empty();
}

bool holds_work(const HeldWindows& w) {
  if (w.offset) return true;  // the parallel offset's copy row is open
  if (w.earthworks && earthworks_holds_work(*w.earthworks)) return true;
  if (w.terrain && terrain_study_changed(*w.terrain)) return true;
  if (w.scan && (w.scan->changed || w.scan->job || w.scan->pending)) return true;
  if (w.series && (w.series->draft_changed || w.series->pending_job || w.series->work ||
                   bildserie::image_selection_changed(*w.series)))
    return true;
  if (w.bodies && (baukoerper::building_body_draft_pending(*w.bodies) ||
                   (w.bodies->turn && baukoerper::turn_pending(*w.bodies->turn))))
    return true;
  if (w.detail && !w.detail->orders.empty()) return true;
  if (w.stair_orders && w.stair_orders->orders.job) return true;
  if (w.analysis && analyse::analysis_draft_unconfirmed(*w.analysis)) return true;
  if (w.networks && netze::network_draft_changed(*w.networks)) return true;
  // A typed order or a dictation still to come is work as much as a prepared proposal.
  if (w.voice && (w.voice->proposal || w.voice->dictation || !blank(w.voice->order))) return true;
  if (w.profile && w.profile_open && profil::dialog::draft_has_changes(*w.profile)) return true;
  if (w.site && w.site->incoming) return true;  // a read reply not yet recorded
  if (w.services && technik::services_work_changed(w.services->work)) return true;
  if (w.office && buero::office_settings_changed(*w.office)) return true;
  if (w.plan_book && (!(w.plan_book->sheets == w.plan_book->original) || w.plan_book->held)) return true;
  if (w.output && ausgabe::ui::plan_output_proposal_open(w.output->order)) return true;
  if (w.window_details && !w.window_details->series.prepared.empty()) return true;
  if (w.link && !profilbau::link_editor_untouched(*w.link)) return true;
  if (w.profile_body && !profilbau::page_is_clean(*w.profile_body)) return true;
  if (survey_windows_hold_work(w.survey)) return true;
  if (w.transitions && uebergaenge::transition_dialog_has_changes(*w.transitions)) return true;
  // Rows typed or a prepared move, as the window itself asks before it closes.
  if (w.opening_move && (w.opening_move->rows != w.opening_move->opened_rows || w.opening_move->preview))
    return true;
  return w.references && reference_window_unsaved(*w.references);
}

namespace {

constexpr const char* link_export_tag = "verschneidung-ausgabe";

// Where a chooser opens: beside the project file, in the working folder while the project has none.
std::string chooser_start_folder(const app::Document& s) {
  const auto folder = project_folder(s);
  return folder ? folder->string() : std::string();
}

// Asks for a folder under `tag` unless another question is on show; the answer comes a frame later.
void ask_for_target_folder(app::EditorState& s, const char* tag, std::string title) {
  if (!s.session.file_chooser.open)
    dateiwahl::ask_for_folder(
        s.session.file_chooser, tag, std::move(title), chooser_start_folder(s.document));
}

// "Körper verschneiden": its jobs polled, then the window; "Ausgeben …" writes where the chooser says, the
// export running again with its answer.
void show_body_link(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& w,
                    konto::AccountState* account) {
  if (!w.link) return;
  if (profilbau::poll_link_dialog(*w.link, s, account))
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
  if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, link_export_tag))
    profilbau::export_current_link(*w.link, s, [&](auto, auto, auto) { return path; });
  const profilbau::LinkSaveDialog save =
      [&s](
          std::string_view title, std::span<const profilbau::ExportFilter> filters, std::string_view proposed)
      -> std::optional<std::string> {
    if (s.session.file_chooser.open) return std::nullopt;
    std::vector<app::ChooserFilter> offered;
    for (const profilbau::ExportFilter& f : filters)
      offered.push_back({std::string(f.name), {std::string(f.extension)}});
    dateiwahl::ask_for_new_file(s.session.file_chooser,
                                link_export_tag,
                                std::string(title),
                                std::move(offered),
                                chooser_start_folder(s.document),
                                std::string(proposed));
    return std::nullopt;
  };
  if (profilbau::show_body_link_frame(*w.link, s, calls, save, account)) return;
  const bool bodies = w.link->open_bodies_window;
  w.link.reset();
  if (bodies) start_profile_body_order(s, w);
}

constexpr const char* transitions_csv_tag = "uebergaenge-csv";
constexpr const char* transitions_report_tag = "uebergaenge-bericht";

// "Aufmaß · Übergänge": a point list and the report's folder come through the editor's file chooser a frame
// later. Closing returns to the survey workspace.
void show_transitions(app::EditorState& s, HeldWindows& w) {
  if (!w.transitions) return;
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, transitions_report_tag))
    uebergaenge::start_transition_job(*w.transitions, s, uebergaenge::ReportRequest{*folder});
  if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, transitions_csv_tag)) {
    auto read = uebergaenge::read_transition_point_list_file(*path);
    if (read) {
      uebergaenge::load_transition_draft(*w.transitions, std::move(*read));
    } else {
      w.transitions->status = read.error().text;
      w.transitions->status_error = true;
    }
  }
  uebergaenge::TransitionHost host;
  host.choose_point_list = [&s]() -> std::optional<std::string> {
    dateiwahl::ask_for_file(
        s.session.file_chooser, transitions_csv_tag, "Punktliste", {{"Punktliste", {"csv"}}});
    return std::nullopt;
  };
  host.choose_folder = [&s]() -> std::optional<std::string> {
    ask_for_target_folder(s, transitions_report_tag, "Zielordner für den Abgleich");
    return std::nullopt;
  };
  if (uebergaenge::show_transitions_window(s, w.transitions, host)) open_measurement_dialog(s, w.survey);
}

constexpr const char* body_export_tag = "profilkoerper-ausgabe";
constexpr const char* profile_curves_tag = "profil-kurven";

// The exports that create a new file ask the editor's chooser and get nothing for now (unless another
// question is on show); the host takes the answer and runs the export again with it, so that a refusal then
// is shown once. They never replace a file: the chooser refuses an existing name at once.
void ask_for_export_file(app::EditorState& s, const char* tag, std::string_view title,
                         std::vector<app::ChooserFilter> filters, std::string_view proposed) {
  if (s.session.file_chooser.open) return;
  const auto start = project_folder(s.document);
  dateiwahl::ask_for_new_file(s.session.file_chooser,
                              tag,
                              std::string(title),
                              std::move(filters),
                              start ? start->string() : "",
                              std::string(proposed));
}

// "Körper aus Profil": its order polled, then the window; on leaving, the profile editor or the link window
// it asked for opens. "Ausgabe …" writes where the chooser says.
void show_profile_body(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& w) {
  if (!w.profile_body) return;
  if (profilbau::poll_body_dialog(*w.profile_body, s))
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
  if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, body_export_tag))
    profilbau::show_body_outputs_dialog(*w.profile_body, s, [&](std::string_view) { return path; });
  const profilbau::BodySaveDialog save = [&s](std::string_view proposed) -> std::optional<std::string> {
    ask_for_export_file(
        s,
        body_export_tag,
        "Profilkörper und Schnitt ausgeben",
        {{"3D in Metern", {"obj"}}, {"Schnitt", {"svg"}}, {"Mengen", {"csv"}}, {"Rechenweg", {"json"}}},
        proposed);
    return std::nullopt;
  };
  if (profilbau::show_profile_body_window(*w.profile_body, s, calls, !s.project_view.open_proposal, save))
    return;
  const profilbau::BodyLeave leave = *w.profile_body->leave;
  w.profile_body.reset();
  if (leave.kind == profilbau::BodyLeave::Kind::link_window) return start_body_link_order(s, w);
  if (leave.kind != profilbau::BodyLeave::Kind::profile_editor) return;
  if (!leave.drawing) return open_profile_sketch_order(s, w);
  auto editor = profil::bearbeitung::open_profile_editor(s, leave.drawing);
  if (!editor) return app::show_status_notice(s, editor.error().text, 1);
  w.profile = std::move(*editor);
  w.profile_open = true;
}

constexpr const char* asbuilt_report_tag = "bestand-bericht";

// "Bestand aus Laserscan", started by the point-cloud window's "Raum ableiten". Its report goes into the
// folder the chooser names; the window's close steps back one level first. Leaving it frees the plane panel.
void show_asbuilt(app::EditorState& s, Shell& shell) {
  namespace modell = laserscan::modell;
  HeldWindows& w = shell.project->held;
  modell::AsBuiltHost host;
  host.save_project = [&s, &shell] { return studio::save_project_in_format(s, shell.parts(), "oplan"); };
  host.choose_folder = [&s](const std::string& title) -> std::optional<std::string> {
    if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, asbuilt_report_tag)) return folder;
    ask_for_target_folder(s, asbuilt_report_tag, title);
    return std::nullopt;
  };
  host.folder_chosen = [&s] {
    return dateiwahl::chooser_answered(s.session.file_chooser, asbuilt_report_tag);
  };
  host.repaint = [](int ms) { plattform::fenster::request_repaint_after(std::chrono::milliseconds(ms)); };
  host.account = shell.window->held.account.get();
  // The recording job reads the scans the point-cloud window holds open, verified when they were opened.
  if (w.scan) host.originals = laserscan::open_scan_originals(*w.scan);
  ImGui::SetNextWindowSize(ImVec2(1100, 720), ImGuiCond_FirstUseEver);
  bool open = true;
  modell::AsBuiltAction action;
  if (rahmen::begin_window("Bestand aus Laserscan##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    action = modell::show_asbuilt_window(*w.asbuilt, avail.x, avail.y, s, host);
  }
  ImGui::End();
  if (!open) action = modell::step_back_asbuilt_window(*w.asbuilt);
  if (!carry_out_asbuilt_action(s, shell.calls, w, action)) return;
  w.asbuilt.reset();
  if (w.scan) laserscan::end_scan_room_request(*w.scan);
}

bool stair_orders_busy(const app::EditorState& s, const HeldWindows& w) {
  static const treppen::StairOrders none;
  return treppen::local_model_busy(s, w.stair_orders ? w.stair_orders->orders : none);
}

constexpr const char* office_template_tag = "buero-vorlage";
constexpr const char* office_save_tag = "buero-vorlage-speichern";
constexpr const char* network_folder_tag = "netzentwurf";
constexpr const char* consequences_folder_tag = "aenderungsfolgen";
constexpr const char* analysis_json_tag = "analyse-json";

// "Gebäudeanalyse", "Leitungsnetze", "Änderungsverlauf", "Bürovorlagen" and "KI und Konto".
void show_tool_windows(app::EditorState& s, Shell& shell) {
  HeldWindows& w = shell.project->held;
  SessionWindows& a = shell.window->held;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  if (w.analysis) {
    analyse::AnalysisWindow& a = *w.analysis;
    const float width = std::clamp(screen.x - 72, 800.0f, 1180.0f),
                height = std::clamp(screen.y - 246, 308.0f, 626.0f);
    ImGui::SetNextWindowSize(ImVec2(width + 16, height + 150), ImGuiCond_FirstUseEver);
    bool open = true;
    analyse::AnalysisRequest request = analyse::AnalysisRequest::none;
    // "JSON exportieren" asks the chooser for a new file; the file is written once it answered.
    if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, analysis_json_tag))
      analyse::save_analysis_model_file(a, path);
    // The columns take what the window leaves above the footer.
    if (rahmen::begin_window("Gebäudeanalyse##fenster", &open, ImGuiWindowFlags_NoCollapse))
      rahmen::fitted_content("analyse-inhalt", 150, 160, [&](float columns) {
        request = analyse::show_analysis_window(
            a,
            width,
            std::min(columns, height),
            dateiwahl::chooser_new_file_dialog(s.session.file_chooser,
                                               analysis_json_tag,
                                               "Analyse als JSON exportieren",
                                               chooser_start_folder(s.document)));
      });
    ImGui::End();
    if (!open) request = analyse::AnalysisRequest::close;
    answer_analysis_request(s, w, request);
  }
  if (w.networks) {
    netze::NetworkDialogState& n = *w.networks;
    rahmen::screen_fitted_window({96, 800, 1240}, {244, 265, 620});
    bool open = true;
    if (rahmen::begin_window("Leitungsnetze##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
      const float width = ImGui::GetContentRegionAvail().x;
      rahmen::fitted_content("leitungsnetze-inhalt", 230, 160, [&](float plan_height) {
        netze::show_network_draft_panel(n, width, s.document.model, s.document.items, plan_height);
      });
    }
    ImGui::End();
    // The title bar's close and Escape ask before a changed draft is dropped, and withdraw that question.
    if (!open && !netze::network_draft_changed(n))
      n.close_requested = true;
    else if (!open)
      n.discard_asked = !n.discard_asked;
    bool adopted = false;
    if (n.adopt_requested) {
      n.adopt_requested = false;
      // The plan moved on since the draft was taken from it (an undo, moved items carrying their points):
      // adopting would overwrite that change. A refusal of the check or the commit stays in the message line.
      if (!n.snapshot || !app::plan_unchanged_since(*n.snapshot, s.document))
        n.editor.status = "Modell inzwischen geändert. Netz erneut öffnen.";
      else
        adopted = bool(netze::adopt_network_draft(n, s));
    }
    if (adopted) {
      app::show_status_notice(s, "Leitungsnetz im Projekt übernommen.", 0);
      w.networks.reset();
    }
  }
  if (w.networks) {
    netze::NetworkDialogState& n = *w.networks;
    if (std::exchange(n.save_requested, false)) {
      const auto start = project_folder(s.document);
      save_network_draft(n,
                         s.document,
                         dateiwahl::chooser_folder_dialog(
                             s.session.file_chooser, network_folder_tag, start ? start->string() : ""));
    }
    if (const auto folder = dateiwahl::take_picked_file(s.session.file_chooser, network_folder_tag))
      save_network_draft(n, s.document, [&](std::string_view) { return folder; });
    if (n.close_requested) w.networks.reset();
  }
  if (w.journal) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const rahmen::FrameSize frame = rahmen::journal_window_frame(screen.x, screen.y);
    // The panes and the head, status and bottom rows around them, with the title bar.
    ImGui::SetNextWindowSize(ImVec2(frame.width + 16, frame.height + 200), ImGuiCond_FirstUseEver);
    bool open = true, to_plan = false, opening_offset = false, step = false;
    if (rahmen::begin_window("Änderungsverlauf##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
      rahmen::show_journal_window(*w.journal,
                                  s.document.history,
                                  s.document.stamp.state,
                                  screen.x,
                                  screen.y,
                                  to_plan,
                                  opening_offset,
                                  step);
    }
    ImGui::End();
    if (step) {
      // The step taken back lies at the head of the redo list now, and the other way round: the button
      // offers the same step again.
      const std::size_t applied = s.document.history.undo.size();
      journal::undo_redo_command(s, shell.calls, w.journal->from_redo);
      if (s.document.history.undo.size() != applied) w.journal->from_redo = !w.journal->from_redo;
    }
    if (opening_offset) journal::opening_move_command(s, w.opening_move, w.opening_move_view, "");
    if (!open || to_plan) w.journal.reset();
  }
  if (w.office) {
    buero::OfficeDialogState& d = *w.office;
    if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, office_template_tag))
      buero::open_office_template(d, *path);
    if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, office_save_tag))
      buero::save_office_template(d, *path);
    buero::OfficeFileDialogs dialogs;
    // The editor's chooser answers in a later frame; the template is read when it does.
    dialogs.open = [&s](std::string_view filter, std::string_view extension) -> std::optional<std::string> {
      dateiwahl::ask_for_file(s.session.file_chooser,
                              office_template_tag,
                              "Vorlage öffnen",
                              {{std::string(filter), {std::string(extension)}}});
      return std::nullopt;
    };
    const auto start = project_folder(s.document);
    dialogs.save = dateiwahl::chooser_save_dialog(
        s.session.file_chooser, office_save_tag, "Bürovorlage speichern", start ? start->string() : "");
    ImGui::SetNextWindowSize(ImVec2(1000, 680), ImGuiCond_FirstUseEver);
    bool open = true;
    buero::OfficeWindowRequests requests;
    if (rahmen::begin_window("Bürovorlagen##fenster", &open, ImGuiWindowFlags_NoCollapse))
      requests = buero::show_office_templates_window(d, dialogs, &s);
    ImGui::End();
    if (!open) requests.close = true;
    if (requests.apply) {
      if (auto done = buero::apply_office_settings(d, s); !done)
        d.status = done.error().text;
      else
        w.office.reset();
    } else if (requests.close) {
      if (d.confirming)
        d.confirming = false;
      else if (buero::office_settings_changed(d))
        d.discard_question = true;
      else
        w.office.reset();
    }
    if (w.office && !w.office->open) w.office.reset();  // "Verwerfen"
  }
  if (w.offset) {
    versatz::OffsetRequest r = *w.offset;
    w.offset.reset();
    const auto source = std::find_if(s.document.items.begin(),
                                     s.document.items.end(),
                                     [&](const app::Item& i) { return i.id == r.source; });
    // A row whose source was deleted meanwhile stays closed.
    if (source != s.document.items.end()) {
      const ImVec2 screen = ImGui::GetIO().DisplaySize;
      bool open = true, close = false;
      std::optional<app::Items> copies;
      if (rahmen::begin_window("Parallelversatz##fenster",
                               &open,
                               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
        grundlage::Result<app::Items> check = grundlage::fail("Bitte Wand oder Linie auswählen.");
        fensterdetails::ParallelOffsetBodies bodies;
        bodies.preview = [&](float, float) { check = versatz::offset_dialog(r, s).check; };
        bodies.footer = [&] {
          const std::function<std::optional<app::Items>()> computed = [&]() -> std::optional<app::Items> {
            if (!check) return std::nullopt;
            return std::move(*check);
          };
          stuecke::offset_note_and_actions(
              [&] { stuecke::offset_apply_discard_row(computed, copies, close); });
        };
        fensterdetails::show_parallel_offset_window(
            screen.x, screen.y, std::uint8_t(source->kind), std::int32_t(source->id), bodies);
      }
      ImGui::End();
      if (copies)
        apply_offset_copies(s, std::move(*copies), r.count);
      else if (open && !close)
        w.offset = r;
    }
  }
  if (shell.project->shell.site_dialog.open) {
    baustelle::SiteDialogState& d = site_state(w);
    if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, site_issue_tag))
      prepare_site_handover_from(s, w, *folder);
    if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, site_package_tag))
      write_site_package(s, w, *folder);
    if (auto file = dateiwahl::take_picked_file(s.session.file_chooser, site_reply_tag))
      take_site_reply(s, w, *file);
    // The window follows the screen every frame.
    rahmen::screen_fitted_window({90, 785, 1140}, {224, 260, 588});
    bool open = true;
    if (rahmen::begin_window("Baustelle##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
      stuecke::SiteHandover row;
      baustelle::show_site_panel(d, s.document.items, s.document.model, s.document.project_title, [&] {
        row.open = true;
        row.page = d.tab;
        // A reply is verified when it is read, and a package only prepared from an issue that passed the
        // check.
        row.feedback_pending = row.feedback_checked = row.feedback_issue_clean = d.incoming.has_value();
        row.issue_prepared_and_clean = d.package.has_value();
        row.confirm_discard = d.confirm_discard;
        row.info = d.status;
        row.error = d.error;
        stuecke::site_feedback_actions(row, [&] { d.incoming.reset(); });
        d.confirm_discard = row.confirm_discard;
        d.status = row.info;
        d.error = row.error;
      });
      const auto ask_for_issue = [&] {
        if (!s.document.model.sheets.last) {
          fresh_site_lines(w).error = "Im Planbuch zuerst eine Ausgabe erstellen.";
          return;
        }
        const auto start = project_folder(s.document);
        dateiwahl::ask_for_folder(s.session.file_chooser,
                                  site_issue_tag,
                                  "Letzte Planbuchausgabe wählen",
                                  start ? start->string() : "");
      };
      // Every command starts on empty message lines, also one whose chooser is then cancelled.
      if (row.request != 0) fresh_site_lines(w);
      switch (row.request) {
        case 1:
          // The plan book takes over; the handover window closes as with "Schließen".
          open_plan_book_dialog(s, w);
          d.incoming.reset();
          d.confirm_discard = false;
          open = false;
          break;
        case 2:
          ask_for_issue();
          break;
        case 3: {
          const auto start = project_folder(s.document);
          dateiwahl::ask_for_folder(s.session.file_chooser,
                                    site_package_tag,
                                    "Lokaler Zielordner für das Baustellenpaket",
                                    start ? start->string() : "");
          break;
        }
        case 4:
          dateiwahl::ask_for_file(
              s.session.file_chooser, site_reply_tag, "Rückmeldung wählen", {{"Rückmeldung", {"json"}}});
          break;
        case 5:
          record_waiting_site_reply(s, w);
          break;
        case 6:
          d.incoming.reset();
          d.confirm_discard = false;
          open = false;
          break;
        case 7:
          // A reply waiting on the shown intake tab would be lost: ask first.
          if (d.incoming && d.tab == baustelle::tab_incoming)
            d.confirm_discard = true;
          else
            open = false;
          break;
        default:
          break;
      }
      if (d.assign_earlier_requested && d.incoming) record_waiting_site_reply(s, w);
    }
    ImGui::End();
    // A closed handover window drops its state: the next one starts without package, reply or messages.
    if (!open) {
      shell.project->shell.site_dialog.open = false;
      w.site.reset();
    }
  }
  if (w.voice) {
    buero::VoiceCommandState& v = *w.voice;
    buero::poll_voice_dictation(
        v, [](std::chrono::milliseconds wait) { plattform::fenster::request_repaint_after(wait); });
    ImGui::SetNextWindowSize(ImVec2(920, 560), ImGuiCond_FirstUseEver);
    bool open = true;
    buero::VoiceRequest request = buero::VoiceRequest::none;
    // An output command waits while the plan output's proposal is still open for review.
    v.output_proposal_open = w.output && ausgabe::ui::plan_output_proposal_open(w.output->order);
    if (rahmen::begin_window("Sprachsteuerung##fenster", &open, ImGuiWindowFlags_NoCollapse))
      request = buero::show_voice_control_frame(v, s, w.voice_italian);
    ImGui::End();
    // The title bar's close acts as "Schließen": not while a dictation runs, and asking first when a
    // checked proposal would be lost.
    if (!open && !v.dictation) {
      if (v.proposal)
        v.discard_question = true;
      else
        v.close_requested = true;
    }
    if (request == buero::VoiceRequest::act && v.proposal) {
      if (auto refused = hand_voice_proposal(s, shell, *v.proposal, v.order))
        v.message = std::move(*refused);
      else
        v.close_requested = true;
    } else if (request == buero::VoiceRequest::close && v.proposal && !v.discard_question) {
      v.close_requested = false;
      v.discard_question = true;
    }
    if (v.close_requested) w.voice.reset();
  }
  // A second request while the window is up, from its button in the order bar or the header, closes it.
  if (s.session.account_window_open) {
    s.session.account_window_open = false;
    if (!a.account) a.account = std::make_unique<konto::AccountState>();
    if (a.account_shown && a.account->window_open)
      a.account->window_open = false;
    else
      konto::open_account_window(*a.account);
  }
  a.account_shown = false;
  if (!a.account) return;
  konto::poll_account_tasks(
      *a.account, a.account_read, std::chrono::steady_clock::now(), konto::account_read_limit, [](auto wait) {
        plattform::fenster::request_repaint_after(wait);
      });
  a.account_shown = a.account->window_open;
  konto::show_account_window(*a.account);
}

// "Öffnungsserie": drawn on the snapshot it was opened with; a commit is applied after the frame as one step.
void show_opening_series_window(app::EditorState& s, HeldWindows& w) {
  if (!w.opening_series) return;
  serie::SeriesState& d = *w.opening_series;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const serie::SeriesWindowSize size = serie::series_window_size(screen.x, screen.y);
  ImGui::SetNextWindowSize(ImVec2(size.width, size.height), ImGuiCond_Always);
  bool open = true, close = false, again = false;
  const std::string title = std::string(serie::series_title(d)) + "###oeffnungsserie";
  if (rahmen::begin_window(title.c_str(), &open, ImGuiWindowFlags_NoCollapse))
    again = serie::show_series_window(ImGui::GetContentRegionAvail().x,
                                      d,
                                      close,
                                      s,
                                      s.document.items,
                                      s.project_view.open_proposal.has_value(),
                                      w.pending_opening_series);
  ImGui::End();
  if (again) plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  // The window closes after any commit request: a committed series leaves it stale, a refused one says why.
  if (auto done = serie::commit_pending_series(s, w.pending_opening_series)) {
    app::show_status_notice(s, *done ? **done : done->error().text, *done ? 0 : 1);
    close = true;
  }
  if (!open || close) w.opening_series.reset();
}

// A listening opening-move window takes its dictation before the assistant panel can.
void take_window_results(app::EditorState& s, Shell& shell) {
  // The windows of a project left in the last frame start over before anything is drawn.
  start_project_part_over(shell, s.project_view);
  take_detail_series_file(s);
  take_section_sheet_file(s);
  // Changes waiting in the services workspace hold the editor's guards whether the workspace is shown or
  // not; they go with the held windows when another project opens.
  const HeldWindows& held = shell.project->held;
  s.project_view.services_preview_open = held.services && technik::services_work_changed(held.services->work);
  HeldWindows& w = shell.project->held;
  // The first phase's order: the stair order's answer, the detail editor's check, the detail order's answer
  // and the detail queue (which runs whether the editor is shown or not).
  if (w.stair_orders && w.stair_orders->orders.job) treppen::poll_stair_order(s, w.stair_orders->orders);
  if (!w.detail) w.detail.emplace();
  take_detail_results(s, *w.detail, w.detail_run);
  take_detail_dictation(s, w.detail_workspace);
  gelaende::take_earthworks_dictation(w.earthworks, s.session);
  if (w.opening_move) journal::take_move_window_dictation(*w.opening_move, s.session);
  if (w.profile_body) profilbau::take_body_dictation(*w.profile_body, s.session);
  if (w.link) profilbau::take_link_dictation(*w.link, s.session);
  if (w.profile && w.profile_open) profil::bearbeitung::take_profile_dictation(*w.profile, s.session);
  if (w.output) take_plan_output_order(s, *w.output);
}

// The stair workspace in the plan's area, with the held stair orders (an adoption abandons a running one)
// and the section view "Schnitt am Lauf" opens.
bool show_stair_area(app::EditorState& s, Shell& shell, float x, float y, float width, float height) {
  HeldWindows& w = shell.project->held;
  if (!w.stair_orders) w.stair_orders.emplace();
  if (!w.section) w.section = std::make_unique<SectionWorkspace>();
  return treppen::show_stair_workspace(s,
                                       shell.calls,
                                       shell.window->shell.scene_window,
                                       w.stair_orders->orders,
                                       w.section->view,
                                       ImVec2(x, y),
                                       ImVec2(width, height),
                                       [&s, &w] { open_turn_window(s, w); });
}

void show_stair_order_strip(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& w) {
  if (!w.stair_orders) {
    if (!s.view.views.stair_design_view) return;
    w.stair_orders.emplace();
  }
  HeldWindows::StairOrderPanel& p = *w.stair_orders;
  // The panel belongs to the stair workspace: it opens with it and closes when the planner leaves it. An
  // order keeps running from the plan, and its answer then comes as the notice to open the design with G.
  if (s.view.views.stair_design_view != p.workspace_seen)
    p.orders.panel_open = s.view.views.stair_design_view;
  p.workspace_seen = s.view.views.stair_design_view;
  const bool storeys = s.document.model.house && s.document.model.house->levels.size() >= 2;
  if (storeys && !s.project_view.stair_design) p.orders.panel_open = false;
  if (!p.orders.panel_open || !storeys) return;
  constexpr float strip = 65, status_bar = 34;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, std::max(0.0f, size.y - status_bar - strip)));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x), strip));
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  // The order's message stands in red under the stair side panel, not in the strip.
  if (ImGui::Begin("##treppenauftrag", nullptr, flags))
    treppen::show_stair_order_panel(s, calls, p.orders, p.bar);
  ImGui::End();
}

}  // namespace

namespace {

constexpr const char* reference_ifc_tag = "referenz-ifc";
constexpr const char* reference_bcf_tag = "referenz-bcf";
constexpr const char* reference_ids_tag = "referenz-ids";
constexpr const char* reference_bcf_save_tag = "referenz-bcf-sichern";
constexpr const char* reference_ids_save_tag = "referenz-ids-sichern";

// The file buttons of the reference window: files to read and to write come from the editor's chooser, a
// save proposing the window's name and asking before it replaces a file.
void ask_for_reference_file(app::EditorState& s, referenzen::ReferenceDialogState& r) {
  using Request = referenzen::ReferenceDialogState::FileRequest;
  const Request request = std::exchange(r.file_request, Request::none);
  const auto save_as =
      [&](const char* tag, const char* title, const char* filter, const char* ending, const char* name) {
        dateiwahl::ask_for_save_file(
            s.session.file_chooser, tag, title, {{filter, {ending}}}, chooser_start_folder(s.document), name);
      };
  switch (request) {
    case Request::none:
      return;
    case Request::open_ifc:
      return dateiwahl::ask_for_file(
          s.session.file_chooser, reference_ifc_tag, "IFC wählen", {{"IFC", {"ifc"}}});
    case Request::import_bcf:
      return dateiwahl::ask_for_file(
          s.session.file_chooser, reference_bcf_tag, "Rückmeldung", {{"BCF", {"bcfzip", "bcf"}}});
    case Request::load_ids:
      return dateiwahl::ask_for_file(
          s.session.file_chooser, reference_ids_tag, "IDS laden", {{"IDS", {"ids"}}});
    case Request::save_bcf:
      return save_as(reference_bcf_save_tag, "BCF sichern", "BCF", "bcfzip", "Pruefpunkte.bcfzip");
    case Request::save_ids:
      return save_as(reference_ids_save_tag, "IDS sichern", "IDS", "ids", "Anforderungen.ids");
  }
}

void take_reference_files(app::Session& s, referenzen::ReferenceDialogState& r) {
  if (auto path = dateiwahl::take_picked_file(s.file_chooser, reference_ifc_tag))
    referenzen::start_reference_load(grundlage::job_runner(), r.reference_job, r.texts, r.side, *path);
  if (auto path = dateiwahl::take_picked_file(s.file_chooser, reference_bcf_tag))
    referenzen::import_bcf_file(r, *path);
  if (auto path = dateiwahl::take_picked_file(s.file_chooser, reference_ids_tag))
    referenzen::load_ids_rules(r, *path);
  if (auto path = dateiwahl::take_picked_file(s.file_chooser, reference_bcf_save_tag))
    referenzen::save_bcf_topics(r, *path);
  if (auto path = dateiwahl::take_picked_file(s.file_chooser, reference_ids_save_tag))
    referenzen::save_ids_rules_to(r, *path);
}

}  // namespace

void show_held_windows(app::EditorState& s, Shell& shell) {
  HeldWindows& w = shell.project->held;
  if (std::exchange(s.project_view.dialogs.storey_arrangement_open, false))
    stapel::open_storey_stack_dialog(s, w.storey_stack);
  if (w.storey_stack.order) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    stapel::show_storey_stack_window(s, w.storey_stack, size.x, size.y, shell.calls);
  }
  show_renovation_window(s, shell.project->shell, w.renovation);
  if (w.window_details && !show_window_details(s, shell.calls, w, *w.window_details))
    w.window_details.reset();
  show_body_link(s, shell.calls, w, shell.window->held.account.get());
  show_profile_body(s, shell.calls, w);
  show_transitions(s, w);
  show_survey_windows(s, w, shell.parts());
  if (w.detail) finish_detail_requests(s, shell.calls, *w.detail);
  show_stair_order_strip(s, shell.calls, w);
  if (w.earthworks) show_earthworks_window(*w.earthworks, s, shell.calls);
  if (w.earthworks && w.earthworks->close_requested) w.earthworks.reset();
  show_terrain_window(s, w);
  show_opening_series_window(s, w);
  if (w.opening_move &&
      !journal::show_opening_move_window(*w.opening_move, s, shell.calls, w.opening_move_view))
    w.opening_move.reset();
  if (w.profile) {
    profil::dialog::DialogHooks hooks;
    hooks.open_body_page = [&w](profilbau::ProfileBodyEditor page) {
      w.profile_body = std::make_unique<profilbau::ProfileBodyEditor>(std::move(page));
    };
    // The curve file is chosen in the editor's chooser; the export runs again with its answer.
    if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, profile_curves_tag))
      profil::dialog::export_draft_curves(*w.profile, [&](const profil::Drawing& d) {
        return profil::bearbeitung::export_profile_curves(
            d, [&](auto, auto, auto) { return std::optional<std::filesystem::path>(*path); });
      });
    hooks.export_curves = [&s](const profil::Drawing& d) {
      return profil::bearbeitung::export_profile_curves(
          d,
          [&s](std::string_view title,
               std::string_view filter,
               std::string_view name) -> std::optional<std::filesystem::path> {
            ask_for_export_file(s, profile_curves_tag, title, {{std::string(filter), {"svg", "dxf"}}}, name);
            return std::nullopt;
          });
    };
    hooks.draw_over = [&s, &shell] { studio::draw_file_chooser_in_modal(s, shell.parts()); };
    hooks.covered = s.session.file_chooser.open;
    profil::dialog::run_profile_dialog_frame(w.profile, w.profile_open, s, shell.calls, hooks);
  }
  if (w.consequences) {
    // "Bericht …" asks the chooser for its folder; the report is written once the chooser answered.
    if (const auto folder = dateiwahl::take_picked_file(s.session.file_chooser, consequences_folder_tag))
      folgen::export_consequence_report(*w.consequences, [&](const std::string&) { return folder; });
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float width = std::clamp(screen.x - 72, 520.0f, 1130.0f),
                height = std::clamp(screen.y - 219, 136.0f, 565.0f);
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(FLT_MAX, FLT_MAX));
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    bool open = true, close = false;
    const auto start = project_folder(s.document);
    if (rahmen::begin_window("Änderungsfolgen##fenster", &open, ImGuiWindowFlags_NoCollapse))
      folgen::show_consequences_window(
          *w.consequences,
          s,
          close,
          dateiwahl::chooser_folder_dialog(
              s.session.file_chooser, consequences_folder_tag, start ? start->string() : ""));
    ImGui::End();
    // A clicked plan content closes the window and moves the plan book to that sheet and view.
    if (auto target = folgen::end_consequences_frame(w.consequences, !open, close)) {
      if (!w.plan_book) open_plan_book_dialog(s, w);
      if (w.plan_book)
        if (auto refused = folgen::select_plan_content(
                w.plan_book->sheets, w.plan_book->original, w.plan_book->sheet, w.plan_book->view, *target))
          app::show_status_notice(s, *refused, 1);
    }
  }
  if (w.scan && laserscan::poll_scan_job(*w.scan, s)) end_scan_dialog_after_adoption(s, w);
  if (w.scan) {
    bool open = true;
    w.scan->save_project = save_as_plan_file(shell);
    laserscan::show_scan_dialog(*w.scan, s, shell.calls, open);
    if (auto req = laserscan::take_scan_room_request(*w.scan)) {
      if (w.asbuilt) {
        laserscan::end_scan_room_request(*w.scan);
        app::show_status_notice(s, "„Bestand aus Laserscan“ ist bereits geöffnet.", 1);
      } else {
        w.asbuilt = laserscan::modell::start_derivation_job(
            {std::move(req->finding),
             std::move(req->excluded),
             std::move(req->source),
             std::move(req->record)},
            [](int ms) { plattform::fenster::request_repaint_after(std::chrono::milliseconds(ms)); });
      }
    }
    // A running job keeps the dialog: its worker hands its result to the dialog's channel.
    if (!open && !w.scan->job) w.scan.reset();
  }
  if (w.asbuilt) show_asbuilt(s, shell);
  if (w.series) {
    w.series->save_project = save_as_plan_file(shell);
    // An adoption ends the window at once: the survey panel comes back without drawing it again.
    const bool adopted = bildserie::take_series_outcome(*w.series, s);
    if (!adopted) bildserie::show_series_window(*w.series, s);
    if (adopted || !w.series->open) {
      w.series.reset();
      open_measurement_dialog(s, w.survey);
    }
  }
  if (w.references) {
    referenzen::ReferenceDialogState& r = *w.references;
    if (referenzen::finish_reference_load(r))
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(100));
    take_reference_files(s.session, r);
    rahmen::screen_fitted_window({110, 745, 1260}, {110, 370, 740});
    bool open = true;
    if (rahmen::begin_window("Referenzmodelle##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
      const ImVec2 avail = ImGui::GetContentRegionAvail();
      referenzen::show_reference_window(r, s.document.model, s.document.items, avail.x, avail.y);
    }
    ImGui::End();
    bool adopted = false;
    if (r.apply_requested) {
      r.apply_requested = false;
      // The plan changed since the window took it (an undo, another window): its copy is not written over
      // that.
      if (!r.snapshot || !app::plan_unchanged_since(*r.snapshot, s.document))
        r.texts.notice = "Das Modell wurde geändert. Die Referenzen neu öffnen.";
      else {
        const auto wall = r.pending_adoption;
        std::uint32_t wall_id{};
        adopted = referenzen::apply_reference_window(r, s, &wall_id);
        if (adopted && wall) {
          // The adopted group is shown selected, in a view fitted around the changed plan.
          studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
          auswahl::select_plan_element(s, wall_id);
          s.view.fit_pending = true;
        }
        if (adopted)
          app::show_status_notice(
              s,
              !wall              ? "Referenzlagen im Projekt übernommen."
              : wall->keep_local ? "Lokale Ausnahme im Projekt vermerkt."
                                 : "IFC-Wand mit ihren Öffnungen übernommen. Strg+Z nimmt die Gruppe zurück.",
              0);
      }
    }
    if (!adopted) ask_for_reference_file(s, r);
    // The title bar's close leaves unsaved work open and asks whether to drop it; "Verwerfen" does.
    if (adopted || (!open && !reference_window_unsaved(r)) || r.close_requested)
      w.references.reset();
    else if (!open)
      r.discard_pending = true;
  }
  show_tool_windows(s, shell);
  if (w.transform_pick) {
    bool close = false, confirm = false;
    show_transform_picker(*w.transform_pick, s.document.items, close, confirm);
    if (close)
      w.transform_pick.reset();
    else if (confirm)
      confirm_transform_pick(s, shell);
  }
  if (w.plan_book && plan_book_pdf_file_chosen(s.session))
    ausgabeknoepfe::save_plan_book_pdf(w.plan_book->sheets,
                                       w.plan_book->status,
                                       s.document.model,
                                       s.document.items,
                                       choose_plan_book_pdf_file(s));
  // "Freigeben und Ordner wählen …" asks the chooser; the held issue is released once it answered.
  if (w.plan_book)
    if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, plan_book_release_tag)) {
      ausgabe::WorkspaceRequests release;
      release.release_folder = std::move(folder);
      handle_plan_book_requests(s, w, release);
    }
  // "Paket prüfen …" checks the issue folder the chooser names against its log entry.
  if (w.plan_book)
    if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, plan_book_check_tag)) {
      ausgabe::PlanBookWorkspace& ws = *w.plan_book;
      if (ws.checked_entry < ws.sheets.log.size())
        ws.status = ausgabe::check_issue_entry(ws.sheets.log[ws.checked_entry], *folder);
    }
  if (w.plan_book) {
    rahmen::screen_fitted_window({66, 775, 1690}, {67, 470, 1110});
    bool open = true;
    ausgabe::WorkspaceRequests requests;
    if (rahmen::begin_window("Planbuch##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
      const ImVec2 avail = ImGui::GetContentRegionAvail();
      ausgabe::show_plan_book_tile(
          *w.plan_book,
          s.document.model.meta,
          s.document.model,
          s.document.items,
          avail.x,
          avail.y,
          requests,
          choose_plan_book_pdf_file(s),
          [&s, &w]() -> std::optional<std::string> {
            if (w.plan_book->mode != 2) {  // the issue page: the release
              ask_for_target_folder(s, plan_book_release_tag, "Zielordner für die Planbuchausgabe");
              return std::nullopt;
            }
            ask_for_target_folder(s, plan_book_check_tag, "Ausgabeordner zum Prüfen wählen");
            return std::nullopt;
          });
    }
    ImGui::End();
    // The close control asks as "Schließen" does.
    if (!open) requests.close = true;
    handle_plan_book_requests(s, w, requests);
  }
  if (w.bodies && !w.bodies->turn) {
    rahmen::screen_fitted_window({76, 780, 1200}, {246, 318, 650});
    bool open = true;
    baukoerper::BodyWindowFlags flags;
    if (rahmen::begin_window("Platten und Dächer###freier_baukoerper", &open, ImGuiWindowFlags_NoCollapse))
      flags = baukoerper::show_body_window(*w.bodies, s);
    ImGui::End();
    // The close control asks as the window's own closing button does: a draft is kept until adopted or
    // discarded.
    if (!open) flags.close = true;
    baukoerper::handle_body_window_flags(w.bodies, s, flags);
  } else if (w.bodies) {
    baukoerper::TurnWindow& t = *w.bodies->turn;
    const baukoerper::Turn before = t.edited;
    baukoerper::poll_turn_variant_order(t);
    // Modal over a backdrop and without a title bar: the window's header carries its close button.
    constexpr const char* title = "L- und U-Treppe##fenster";
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = baukoerper::turn_window_width(display.x) + 2 * ImGui::GetStyle().WindowPadding.x;
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(FLT_MAX, FLT_MAX));
    rahmen::open_modal_in_turn(title);
    if (ImGui::BeginPopupModal(title,
                               nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize)) {
      baukoerper::TurnWindowRequests requests = baukoerper::show_turn_window(
          t, w.bodies->working, s.document.model, s.session.local_model, stair_orders_busy(s, w));
      // A click on the backdrop asks to close, as the header's button does.
      if (!ImGui::IsWindowAppearing() && rahmen::clicked_beside_window() &&
          !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
        requests.close = true;
      if (!baukoerper::handle_turn_window_requests(w.bodies, s, requests, before)) ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
  }
}

bool show_work_area(app::EditorState& s, Shell& shell, float left, float top, float bottom) {
  HeldWindows& held = shell.project->held;
  if (s.view.views.services_view) {
    if (!held.services) held.services = std::make_unique<ServicesWorkspace>();
    show_services_workspace(s, shell, *held.services, left, top, bottom);
    return true;
  }
  // A junction opened from the section shows its detail; closing it returns to the section.
  if (s.project_view.detail_focus.open) {
    if (!held.detail) held.detail.emplace();
    if (show_detail_workspace(
            s, shell, *held.detail, held.detail_run, held.detail_workspace, left, top, bottom))
      return true;
  }
  if (s.view.views.section_view) {
    if (!held.section) held.section = std::make_unique<SectionWorkspace>();
    show_section_workspace(s, shell, *held.section, left, top, bottom);
    return true;
  }
  if (!s.view.views.plan_output_view) return false;
  show_output_workspace(s, shell, output_workspace(held), left, top, bottom);
  return true;
}

namespace {
// A reading of the local accounts and the account's plan orders belong to the project they were made in.
void leave_project(Shell& shell) {
  konto::AccountState* account = shell.window->held.account.get();
  if (account) konto::cancel_account_loading(*account);
  studio::drop_account_orders(shell.project->shell, account);
}
}  // namespace

namespace {
ebenen::stempel::DetailStripReadings held_detail_strip_readings(const app::EditorState& s,
                                                                const HeldWindows& w) {
  if (!w.detail) return {};  // an order runs only once the detail work is held
  return detail_strip_readings(s.document, *w.detail, w.detail_run);
}

// The plan's side panel: in the building model the palette scrolls per storey, so each storey keeps its
// place.
void show_plan_detail_orders(app::EditorState& s, Shell& shell, bool own_scroll,
                             const std::function<void()>& body) {
  const std::string scroll_id =
      own_scroll && s.view.three_d_mode
          ? detail::auftrag::storey_scroll_id(s.document.model.house
                                                  ? std::optional<std::size_t>(s.document.model.house->active)
                                                  : std::nullopt)
          : std::string();
  show_detail_orders_or_body(
      s, shell.project->held, shell.parts(), scroll_id, body, !shell.window->shell.orders_button_in_header);
}
}  // namespace

ShellWindowHooks::ShellWindowHooks(Shell& shell)
    : shell_(shell),
      // The pick window as the transform window's starts reach it.
      transform_pick_{[&shell] { return shell.project->held.transform_pick.has_value(); },
                      [&shell](const std::string& order_text) {
                        shell.project->held.transform_pick.emplace().order_text = order_text;
                      },
                      [&shell] { shell.project->held.transform_pick.reset(); }},
      // The inspector's element is the selection: the sources window opens for it.
      inspector_starters_{[&shell](app::EditorState& s, std::uint32_t) {
                            open_sources_window_for_selection(s, shell.calls, shell.project->held.survey);
                          },
                          [&shell](app::EditorState& s) { open_consequences(s, shell.project->held); }} {}

bool ShellWindowHooks::open(app::EditorState& s, std::string_view window) const {
  return open_named(s, shell_.calls, shell_.project->held, window);
}
void ShellWindowHooks::show(app::EditorState& s) const {
  show_held_windows(s, shell_);
}
bool ShellWindowHooks::holds_work(const app::EditorState&) const {
  return studio::holds_work(shell_.project->held);
}
std::string_view ShellWindowHooks::workspace(const app::EditorState&) const {
  return workspace_of(shell_.project->held);
}
bool ShellWindowHooks::work_area(app::EditorState& s, float left, float top, float bottom) const {
  return show_work_area(s, shell_, left, top, bottom);
}
std::optional<bool> ShellWindowHooks::stair_workspace(app::EditorState& s, float x, float y, float width,
                                                      float height) const {
  return show_stair_area(s, shell_, x, y, width, height);
}
void ShellWindowHooks::take_results(app::EditorState& s) const {
  take_window_results(s, shell_);
}
konto::AccountState* ShellWindowHooks::account(app::EditorState&) const {
  return shell_.window->held.account.get();
}
void ShellWindowHooks::project_left(app::EditorState&) const {
  leave_project(shell_);
}
bool ShellWindowHooks::raster_choice(double& raster) const {
  return zeilen::raster_choice_list(raster);
}
const umformen::TransformPickCalls* ShellWindowHooks::transform_pick() const {
  return &transform_pick_;
}
const studio::InspectorStarters* ShellWindowHooks::inspector_starters() const {
  return &inspector_starters_;
}
bool ShellWindowHooks::open_with_order(app::EditorState& s, std::string_view window,
                                       std::string_view order) const {
  return studio::open_with_order(s, shell_.project->held, window, order);
}
std::function<grundlage::Result<void>(app::EditorState&, typen::entwurf::TypeApplication)>
ShellWindowHooks::wall_type_order_save() const {
  return [&shell = shell_](app::EditorState& s, typen::entwurf::TypeApplication applied) {
    return save_detail_wall_type_order(s, shell.calls, shell.project->held, std::move(applied));
  };
}
ebenen::stempel::DetailStripReadings ShellWindowHooks::detail_strip(const app::EditorState& s) const {
  return held_detail_strip_readings(s, shell_.project->held);
}
bool ShellWindowHooks::detail_edit(const app::EditorState&) const {
  const HeldWindows& w = shell_.project->held;
  return w.detail && detail_ui::detail_edit_in_progress(*w.detail);
}
void ShellWindowHooks::detail_orders_panel(app::EditorState& s, bool own_scroll,
                                           const std::function<void()>& body) const {
  show_plan_detail_orders(s, shell_, own_scroll, body);
}
bool ShellWindowHooks::detail_orders_busy(const app::EditorState& s) const {
  const auto r = held_detail_strip_readings(s, shell_.project->held);
  return r.running.has_value() || r.waiting > 0;
}
bool ShellWindowHooks::detail_orders_button(app::EditorState& s) const {
  show_detail_orders_header_button(s, shell_.project->held);
  return true;
}
bool ShellWindowHooks::run_closing() const {
  return shell_.run_closing && shell_.run_closing();
}

}  // namespace ortval::studio
