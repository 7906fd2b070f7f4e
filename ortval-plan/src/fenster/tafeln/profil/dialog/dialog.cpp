#include "ortval-plan/src/fenster/tafeln/profil/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/dialog/werte.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/profile_rows.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/kontur.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/malen.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"

namespace ortval::profil::dialog {
namespace {

using bearbeitung::CloseEditor;
using bearbeitung::ExampleProfile;
using bearbeitung::NewProfile;
using bearbeitung::OpenProfile;
using skizze::SketchTool;

constexpr std::uint32_t kRed = look::col32(look::warning_red);
constexpr std::uint32_t kTeal = look::col32(look::teal);
constexpr std::uint32_t kGrey = look::col32(look::muted);
constexpr std::uint32_t kInk = look::col32(look::text_navy);
constexpr std::uint32_t kSeparator = look::col32(look::border_grey);

const char* const kToolNames[] = {"Auswahl", "Linie", "Bogen", "Spline", "Kreis"};

std::uint32_t tone_colour(Tone t) {
  return t == Tone::Red ? kRed : t == Tone::Teal ? kTeal : kGrey;
}

void hint(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

bool button(const std::string& label, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label.c_str());
  ImGui::EndDisabled();
  return clicked && enabled;
}

bool outside_closed(const ProfileEditor& e) {
  return e.draft.outside && !e.draft.outside->edges.empty() &&
         geometriekern::edge_end(e.draft.outside->edges.back()) == e.draft.outside->start;
}

bool removal_prepared(const ProfileEditor& e) {
  return e.pending_change && !e.pending_change->after;
}

// The narrow layout's "Schließen" beside the action button while a drawing tool is active.
bool close_offered(const ProfileEditor& e) {
  return e.narrow_layout && !e.order_mode && e.draft.tool != SketchTool::Select;
}

bool is_ctrl_key(int letter) {
  const ImGuiIO& io = ImGui::GetIO();
  // The window layer hands the GUI the platform's key codes, which are the upper-case letters.
  return (io.KeyCtrl || io.KeySuper) && ImGui::IsKeyPressed(letter, false);
}

bool key_pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

// Requests of the bottom row, run after it is drawn.
struct Requests {
  bool apply{}, review{}, removal{};
};

// The action buttons of the bottom row keep a least width: the shaping apply 182 points, the review 151
// and the apply of a prepared change 174.
float action_width(const char* label, float least) {
  return std::max(least, ImGui::CalcTextSize(label).x + 16);
}

float button_width(const char* label) {
  return ImGui::CalcTextSize(label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// The width of the part of the bottom row that stands at its right end and begins with `label`: the offer's
// two buttons, the action button (with "Schließen" after it where offered) or the apply button; 0 for the
// labels at the left.
float right_part_width(const ProfileEditor& e, const std::string& label) {
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  if (label == "Als Entwurf") return button_width("Als Entwurf") + gap + button_width("Verwerfen##angebot");
  if (label == "Profil entfernen" || label == "Profil übernehmen" || label == "Linien übernehmen")
    return action_width(label.c_str(), 174);
  float width = 0;
  if (label == "Zur Zeichnung")
    width = button_width("Zur Zeichnung");
  else if (label == "Im Entwurf anwenden")
    width = action_width("Im Entwurf anwenden", 182);
  else if (label == "Änderung prüfen")
    width = action_width("Änderung prüfen", 151);
  else
    return 0;
  if (close_offered(e)) width += gap + button_width("Schließen##unten");
  return width;
}

}  // namespace

void show_order_examples(ProfileEditor& e, app::EditorState& state, const app::WindowCalls& calls,
                         bool enabled) {
  if (button("Beispieltext", enabled)) e.order_text = std::string(bearbeitung::kExactExample);
  ImGui::SameLine();
  if (button("Anbau", enabled)) e.order_text = std::string(bearbeitung::kExtensionExample);
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", std::string(bearbeitung::kExtensionExample).c_str());
  ImGui::SameLine();
  if (button(e.dictation_running ? "Hört zu …" : "Diktieren", enabled && !state.session.dictation))
    bearbeitung::start_order_dictation(e, state, calls);
}

void show_running_order(ProfileEditor& e, std::chrono::steady_clock::time_point now) {
  // A turning three-quarter ring, one turn a second.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float r = 6;
  const double turn = std::chrono::duration<double>(now.time_since_epoch()).count();
  const float a0 = float(std::fmod(turn, 1.0) * 2 * 3.14159265358979);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(ImVec2(at.x + r + 1, at.y + r + 2), r, a0, a0 + 4.712389f, 16);
  dl->PathStroke(kTeal, 0, 2.0f);
  ImGui::Dummy(ImVec2(2 * r + 2, 2 * r + 4));
  ImGui::SameLine();
  sized_text(bearbeitung::running_order_text(e, now), 12, kGrey);
  ImGui::SameLine();
  if (button("Auftrag stoppen", true)) bearbeitung::stop_model_order(e);
}

namespace {

void show_status_line(const ProfileEditor& e, float w) {
  const StatusLine line = profile_status_line(e);
  const bool split = w >= 790 && !e.pointer_text.empty() && line.tone != Tone::Red && e.status_text.empty();
  const float start = ImGui::GetCursorPosX();
  ImGui::PushTextWrapPos(start + std::max(45.f, split ? w - 362 : w - 6));
  sized_text(line.text, 13.5f, tone_colour(line.tone));
  ImGui::PopTextWrapPos();
  if (split) {
    ImGui::SameLine(start + w - 334);
    sized_text(e.pointer_text, 13.5f, kGrey);
  }
}

}  // namespace

void show_offer_bar(ProfileEditor& e) {
  if (look::button("Als Entwurf"))
    if (auto adopted = bearbeitung::adopt_offer(e); !adopted) e.status_text = adopted.error().text;
  ImGui::SameLine();
  if (look::button("Verwerfen##angebot")) bearbeitung::discard_offer(e);
}

bool show_profile_action_row(ProfileEditor& e) {
  bool review = false;
  if (e.order_mode) {
    // A model changed meanwhile locks the dialog for good: the preview stays until the user leaves.
    if (button("Zur Zeichnung",
               !e.proposal && !e.running_order && !e.dictation_running && !e.model_changed)) {
      e.order_mode = false;
      e.side_panel_shown = false;
    }
  } else if (e.edge_edit.open) {
    const char* label = "Im Entwurf anwenden";
    const bool ready = !e.model_changed && !bearbeitung::any_coordinate_row_edited(e) &&
                       bearbeitung::prepare_shaping_operation(e).has_value();
    ImGui::BeginDisabled(!ready);
    if (look::button(label, {action_width(label, 182), 0}) && ready)
      (void)bearbeitung::accept_shaping_preview(e);
    ImGui::EndDisabled();
  } else {
    const char* label = "Änderung prüfen";
    ImGui::BeginDisabled(e.model_changed);
    review = look::button(label, {action_width(label, 151), 0}) && !e.model_changed;
    ImGui::EndDisabled();
  }
  if (close_offered(e)) {
    ImGui::SameLine();
    if (look::button("Schließen##unten")) bearbeitung::close_contour_action(e);
    hint("Zurück zum Startpunkt");
  }
  return review;
}

DialogLayout profile_dialog_layout(float content_width, float content_height, bool measure_row_open) {
  DialogLayout l;
  l.w = std::clamp(content_width - 60, 552.f, 1510.f);
  l.height = std::clamp(content_height - (measure_row_open ? 188.f : 224.f), 180.f, 920.f);
  l.narrow = l.w < 893;
  l.spacing = l.w < 800 ? 3 : 6;
  l.side_width = l.narrow ? 0 : std::clamp(0.302f * l.w, 341.f, 411.f);
  l.canvas_width = l.narrow ? l.w : l.w - l.side_width - 25;
  return l;
}

bool editing_allowed(const ProfileEditor& e) {
  return !e.measure_row && !e.pending_change && !e.model_changed;
}

bool header_locked(const ProfileEditor& e) {
  return e.measure_row || e.pending_change || e.running_order || e.dictation_running;
}

bool draft_has_changes(const ProfileEditor& e) {
  if (e.edge_edit.open || e.measure_row || bearbeitung::any_coordinate_row_edited(e) ||
      !e.draft.pending_points.empty())
    return true;
  if (!e.profile_key) return e.draft.outside.has_value();
  if (!e.opened_drawing || !e.draft.outside) return true;
  const Drawing& o = *e.opened_drawing;
  return e.draft.title != o.title || e.draft.floor != o.floor || !(e.draft.z == o.z) ||
         !(geometriekern::Profile{*e.draft.outside, e.draft.holes} == o.shape) || e.draft.origin != o.source;
}

bool poll_profile_editor(ProfileEditor& e, app::EditorState& state) {
  if (!e.model_changed && (!(state.document.stamp == e.model_stamp) ||
                           bearbeitung::model_revision(state.document) != e.model_revision ||
                           projekt::active_storey(state.document.model) != e.storey_index))
    e.model_changed = true;
  return bearbeitung::poll_profile_order(e, state.session);
}

void request_leave(ProfileEditor& e, const app::EditorState& state, const LeaveTarget& target) {
  if (e.dictation_running || e.running_order) {
    e.status_text = "Erst den laufenden Auftrag beenden.";
    return;
  }
  if (!draft_has_changes(e)) {
    leave_draft(e, state, target);
    return;
  }
  e.leave_target = target;
}

void leave_draft(ProfileEditor& e, const app::EditorState& state, const LeaveTarget& target) {
  if (std::holds_alternative<CloseEditor>(target)) {
    e.leave_target.reset();
    e.close_requested = true;
    return;
  }
  std::optional<std::string> key;
  if (const auto* open = std::get_if<OpenProfile>(&target)) key = open->key;
  auto fresh = bearbeitung::open_profile_editor(state, key);
  if (!fresh) {
    e.leave_target.reset();
    e.status_text = fresh.error().text;
    return;
  }
  if (std::holds_alternative<ExampleProfile>(target)) bearbeitung::load_example_into_draft(*fresh);
  fresh->canvas_rect = e.canvas_rect;
  e = std::move(*fresh);
}

void export_draft_curves(ProfileEditor& e, const CurveExport& export_curves) {
  if (bearbeitung::any_coordinate_row_edited(e)) {
    e.status_text = "Zuerst die Koordinaten anwenden.";
    return;
  }
  e.status_text.clear();
  auto drawing = bearbeitung::drawing_of_editing_state(e);
  if (!drawing) {
    e.status_text = drawing.error().text;
    return;
  }
  if (!export_curves) return;
  auto written = export_curves(*drawing);
  if (!written) return;
  if (*written)
    e.notice_text = **written;
  else
    e.status_text = written->error().text;
}

StatusLine profile_status_line(const ProfileEditor& e) {
  if (e.model_changed) return {"Zeichnung geändert. Den Stand erneut öffnen.", Tone::Red};
  if (!e.status_text.empty()) return {e.status_text, Tone::Red};
  if (!e.measure_row) {
    if (!e.notice_text.empty()) return {e.notice_text, Tone::Teal};
    if (e.pending_change)
      return {"Erst die Übernahme ändert den Plan. Strg+Z nimmt den Schritt zurück.", Tone::Grey};
    if (e.order_mode)
      return {"Der Auftrag bleibt lokal. Die Vorschau lässt sich von Hand ändern.", Tone::Grey};
    if (!e.draft.outside)
      return {"Mausrad zum Zoomen, mittlere Maustaste zum Verschieben. Alt zeichnet ohne Fang.", Tone::Grey};
    if (const auto* failed = std::get_if<skizze::FailedSummary>(&e.summary)) {
      if (failed->error.code == geometriekern::ProfileErrorCode::NoEdge || !e.draft.pending_points.empty())
        return {skizze::sketch_prompt(e.draft), Tone::Grey};
      return {skizze::describe_profile_error(failed->error), Tone::Red};
    }
    return {skizze::summarize_check_text(e.summary), Tone::Teal};
  }
  const auto& row = *e.measure_row;
  if (!row.point_entry)
    return {"Bezugshöhe der Zeichnung ändern · vorhandene Körper bleiben unverändert", Tone::Grey};
  auto p = parse_point_fields(PointFrame{row.frame.origin, row.frame.direction},
                              PointMode(row.form),
                              row.first_text,
                              row.second_text);
  if (!p) return {"Längen ohne Einheit werden in Millimetern gelesen.", Tone::Grey};
  return {"Neuer Punkt   ·   X " + skizze::format_trimmed_decimal(p->x * 1000, 3) + " mm   ·   Y " +
              skizze::format_trimmed_decimal(p->y * 1000, 3) + " mm",
          Tone::Teal};
}

ToolBar profile_tool_bar(const ProfileEditor& e, float w) {
  ToolBar bar;
  const bool pending_offer = e.proposal || e.running_order;
  if (e.measure_row) {
    bar.title = "Maße am Punkt";
    bar.hint = "Enter zum Setzen   ·   Esc zum Abbrechen";
  } else if (e.proposal) {
    bar.title = "Vorschlag prüfen";
  } else if (e.running_order) {
    bar.title = "Entwurf wird vorbereitet";
  } else if (editing_allowed(e)) {
    bar.buttons.assign(std::begin(kToolNames), std::end(kToolNames));
    if (!e.order_mode) {
      bar.buttons.push_back("+ Öffnung");
      if (w >= 910) bar.buttons.push_back("Schließen");
      bar.buttons.push_back("Zurück");
      if (w >= 885) bar.buttons.push_back("Vor");
    }
  } else {
    bar.title = removal_prepared(e) ? "Profil entfernen" : e.profile_key ? "Profil ändern" : "Neue Geometrie";
    bar.hint = e.draft.title;
  }
  if (editing_allowed(e) && !pending_offer) bar.buttons.push_back("Auftrag");
  bar.buttons.push_back("Einpassen");
  if (w > 990) bar.buttons.push_back("Plan");
  return bar;
}

std::vector<std::string> profile_bottom_row(const ProfileEditor& e, bool has_export) {
  if (e.measure_row) return {};
  if (e.leave_target) return {"Weiterzeichnen", "Verwerfen"};
  if (e.proposal && e.order_mode) return {"Abbrechen", "Als Entwurf", "Verwerfen"};
  if (e.pending_change)
    return {"Korrigieren",
            removal_prepared(e) ? "Profil entfernen"
            : outside_closed(e) ? "Profil übernehmen"
                                : "Linien übernehmen"};
  std::vector<std::string> row{"Abbrechen"};
  if (!e.order_mode && !e.edge_edit.open) {
    if (e.profile_key) row.push_back("Entfernen …");
    if (!e.narrow_layout && has_export) row.push_back("SVG / DXF …");
  }
  if (e.order_mode)
    row.push_back("Zur Zeichnung");
  else if (e.edge_edit.open)
    row.push_back("Im Entwurf anwenden");
  else
    row.push_back("Änderung prüfen");
  if (close_offered(e)) row.push_back("Schließen");
  return row;
}

std::vector<StoredChoice> stored_profile_choices(const ProfileEditor& e, const app::Document& state) {
  std::vector<StoredChoice> out{{std::nullopt, "Neues Profil"}};
  const std::string token = bearbeitung::storey_token(state.model, e.storey_index);
  for (const auto& [key, d] : state.model.sketches)
    if (d.floor == token) {
      const bool closed =
          !d.shape.outside.edges.empty() && geometriekern::profil::path_is_closed(d.shape.outside);
      out.push_back({key, d.title + " · " + (closed ? "Profil" : "Kurvenzug")});
    }
  return out;
}

void show_profile_dialog_content(ProfileEditor& e, app::EditorState& state, const app::WindowCalls& calls,
                                 const DialogHooks& hooks, float content_width, float content_height,
                                 bool close_asked) {
  ImGuiIO& io = ImGui::GetIO();
  // Keys before the content.
  if (e.measure_row || e.reference_pick.armed) {
    if (key_pressed(ImGuiKey_Escape)) {
      if (e.measure_row) {
        e.measure_row.reset();
        e.status_text.clear();
      } else {
        e.reference_pick = {};
      }
      e.notice_text.clear();
      close_asked = false;
    }
  } else if (!io.WantTextInput && !e.pending_change && !e.order_mode && !e.leave_target &&
             !e.dictation_running && !e.running_order) {
    if (is_ctrl_key('Z'))
      bearbeitung::step_history(e, false);
    else if (is_ctrl_key('Y'))
      bearbeitung::step_history(e, true);
    else if (key_pressed(ImGuiKey_Home))
      e.fit_view_requested = true;
  }
  if (close_asked && !e.close_requested) {
    // While an order or a dictation runs the close changes nothing; the status line says why.
    if (e.dictation_running || e.running_order) {
      request_leave(e, state, CloseEditor{});
    } else if (e.measure_row) {
      e.measure_row.reset();
      e.status_text.clear();
      e.notice_text.clear();
    } else if (e.reference_pick.armed) {
      e.reference_pick = {};
    } else if (e.leave_target) {
      e.leave_target.reset();
    } else if (e.pending_change) {
      e.pending_change.reset();
      e.side_panel_shown = false;
    } else if (!e.drag_origin && !e.dragging) {
      request_leave(e, state, CloseEditor{});
    }
  }

  const DialogLayout l = profile_dialog_layout(content_width, content_height, e.measure_row.has_value());
  e.narrow_layout = l.narrow;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {l.spacing, ImGui::GetStyle().ItemSpacing.y});

  // Header row.
  std::optional<LeaveTarget> leave;
  rahmen::ProfileHeaderState header;
  header.storey_name = gebaeude::storey_label(state.document.model, e.storey_index);
  if (e.profile_key) header.chosen = 0;  // a saved profile: the box shows its title
  header.title = e.draft.title;
  header.preview_shown = e.pending_change.has_value();
  header.compact = l.narrow;
  const auto versions = [&] {
    for (const StoredChoice& c : stored_profile_choices(e, state.document)) {
      ImGui::PushID(c.key ? c.key->c_str() : "neu");
      if (look::selectable(c.label.c_str(), c.key == e.profile_key))
        leave = c.key ? LeaveTarget{OpenProfile{*c.key}} : LeaveTarget{NewProfile{}};
      ImGui::PopID();
    }
  };
  const auto actions = [&] {
    if (l.narrow && !e.measure_row) {
      const char* first = e.pending_change ? "Prüfung" : e.order_mode ? "Details" : "Maße";
      if (look::radio_button(first, e.side_panel_shown)) e.side_panel_shown = true;
      ImGui::SameLine();
      if (look::radio_button("Zeichnung", !e.side_panel_shown)) e.side_panel_shown = false;
    } else {
      sized_text("Stand " + std::to_string(e.model_revision) + "   ·   Maße in mm", 13, kGrey);
    }
    if (!header_locked(e)) {
      ImGui::SameLine();
      if (look::button(l.w < 765 ? "Nische" : "Beispielnische")) leave = ExampleProfile{};
      hint("Nische mit Kreisbogen, Spline und runder Aussparung laden");
      if (l.w > 860) {
        ImGui::SameLine();
        if (look::button("Neu")) leave = NewProfile{};
      }
    }
  };
  rahmen::show_profile_panel_header(header, header_locked(e), versions, actions);

  // Tool bar.
  const ToolBar bar = profile_tool_bar(e, l.w);
  if (!bar.title.empty()) {
    sized_text(bar.title, 15, kInk);
    if (!bar.hint.empty()) {
      ImGui::SameLine();
      sized_text(bar.hint, 13, kGrey);
    }
    ImGui::SameLine();
  }
  for (const std::string& label : bar.buttons) {
    const auto tool = std::find(std::begin(kToolNames), std::end(kToolNames), label);
    if (tool != std::end(kToolNames)) {
      const auto t = SketchTool(tool - std::begin(kToolNames));
      const bool chosen = e.draft.tool == t && !e.order_mode;
      if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
      const bool clicked = look::button(label.c_str());
      if (chosen) ImGui::PopStyleColor();
      if (clicked) {
        e.order_mode = false;
        if (bearbeitung::set_tool_action(e, t)) e.side_panel_shown = false;
      }
    } else if (label == "+ Öffnung") {
      if (look::button(label.c_str()) && bearbeitung::begin_hole_action(e)) e.side_panel_shown = false;
      hint("Eine Innenkontur als Abzug zeichnen");
    } else if (label == "Schließen") {
      if (look::button(label.c_str())) bearbeitung::close_contour_action(e);
      hint("Letzte Kante zum Startpunkt");
    } else if (label == "Zurück") {
      if (button(label, !e.undo_steps.empty())) bearbeitung::step_history(e, false);
      hint("Einen Arbeitsschritt zurück · Strg+Z");
    } else if (label == "Vor") {
      if (button(label, !e.redo_steps.empty())) bearbeitung::step_history(e, true);
      hint("Schritt wiederholen · Strg+Y");
    } else if (label == "Auftrag" || label == "Plan") {
      continue;  // drawn with "Einpassen" by the header row
    } else if (label == "Einpassen") {
      // The bar lists "Auftrag" only while the drawing mode takes an order.
      const bool orders = std::find(bar.buttons.begin(), bar.buttons.end(), "Auftrag") != bar.buttons.end();
      zeilen::show_sketch_header_row({orders, 2, e.measure_row.has_value(), l.w},
                                     e.order_mode,
                                     e.side_panel_shown,
                                     e.fit_view_requested,
                                     e.show_floor_plan);
    }
    ImGui::SameLine();
  }
  ImGui::NewLine();

  // Main area. The values column scrolls on its own, once per tab while no result is pending.
  const auto show_values_column = [&](float width) {
    rahmen::profile_order_column(e.pending_change.has_value(), e.order_mode, width, l.height, [&] {
      show_values_panel_frame(rahmen::profile_values_min_width(width), e, state, calls, hooks);
    });
  };
  if (l.narrow) {
    if (e.side_panel_shown) {
      show_values_column(l.w);
    } else {
      zeichnung::show_profile_canvas_frame(e, state.document, l.w, l.height);
    }
  } else {
    ImGui::BeginChild("##zeichnung", {l.canvas_width, l.height}, false, ImGuiWindowFlags_NoScrollbar);
    zeichnung::show_profile_canvas_frame(e, state.document, l.canvas_width, l.height);
    ImGui::EndChild();
    // The 25 points between canvas and side panel include the two item spacings, so the row stays w wide.
    const float gap = 25 - 2 * l.spacing;
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({p.x + gap / 2, p.y}, {p.x + gap / 2, p.y + l.height}, kSeparator, 1);
    ImGui::Dummy({gap, l.height});
    ImGui::SameLine();
    show_values_column(l.side_width);
  }

  show_status_line(e, l.w);

  // Bottom row.
  Requests req;
  if (!e.measure_row) {
    const float row_start = ImGui::GetCursorPosX();
    const float row_width = std::min(l.w, ImGui::GetContentRegionAvail().x);
    bool first = true;
    for (const std::string& label : profile_bottom_row(e, bool(hooks.export_curves))) {
      // The offer bar and the action row draw these themselves.
      if ((label == "Verwerfen" && !e.leave_target) || label == "Schließen") continue;
      // Each item goes beside the one before; no spacing is left after the last, which would carry the
      // row's width past the window at its right end.
      if (!first) ImGui::SameLine();
      first = false;
      if (const float right = right_part_width(e, label); right > 0)
        ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_start + row_width - right));
      if (label == "Weiterzeichnen") {
        sized_text("Entwurf verwerfen?", 14, kInk);
        ImGui::SameLine();
        if (look::button(label.c_str())) e.leave_target.reset();
      } else if (label == "Verwerfen" && e.leave_target) {
        if (look::button("Verwerfen")) {
          const LeaveTarget target = *e.leave_target;
          e.leave_target.reset();
          leave_draft(e, state, target);
          ImGui::PopStyleVar();
          return;
        }
      } else if (label == "Abbrechen") {
        if (look::button(label.c_str())) leave = CloseEditor{};
      } else if (label == "Als Entwurf") {
        show_offer_bar(e);
      } else if (label == "Entfernen …") {
        if (look::button(label.c_str())) req.removal = true;
      } else if (label == "SVG / DXF …") {
        if (look::button(label.c_str())) export_draft_curves(e, hooks.export_curves);
        hint("Den aktuellen Entwurf als exakte Kurven ausgeben");
      } else if (label == "Zur Zeichnung" || label == "Im Entwurf anwenden" || label == "Änderung prüfen") {
        if (show_profile_action_row(e)) req.review = true;
      } else if (label == "Korrigieren") {
        if (look::button(label.c_str())) {
          e.pending_change.reset();
          e.status_text.clear();
          e.side_panel_shown = false;
          e.fit_view_requested = true;
        }
      } else {  // the apply button
        ImGui::BeginDisabled(e.model_changed);
        if (look::button(label.c_str(), {action_width(label.c_str(), 174), 0}) && !e.model_changed)
          req.apply = true;
        ImGui::EndDisabled();
      }
    }
  }
  ImGui::PopStyleVar();

  // Apply and review.
  if (!e.measure_row) {
    if (req.apply && e.pending_change) {
      const bool removal = removal_prepared(e);
      const std::string text =
          removal ? "Profil entfernt" : skizze::describe_drawing(*e.pending_change->after);
      if (auto applied = bearbeitung::apply_profile_change(*e.pending_change, state); applied) {
        e.close_requested = true;
        app::show_status_notice(state, text + ". Strg+Z nimmt die Änderung zurück.", 0);
      } else {
        e.status_text = applied.error().text;
      }
    } else if (req.review || req.removal) {
      if (auto prepared = bearbeitung::prepare_profile_change(e, state, req.removal); !prepared)
        e.status_text = prepared.error().text;
    }
  }
  if (leave) request_leave(e, state, *leave);
}

void show_profile_sketch_window(ProfileEditor& e, app::EditorState& state, const app::WindowCalls& calls,
                                const DialogHooks& hooks) {
  constexpr const char* kName = "Profile zeichnen###profildialog";
  rahmen::open_modal_in_turn(kName);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos({display.x / 2, display.y / 2}, ImGuiCond_Appearing, {0.5f, 0.5f});
  rahmen::fit_next_window(kName, {1570, 1144});
  bool open = true;
  if (!ImGui::BeginPopupModal(kName, &open, ImGuiWindowFlags_NoSavedSettings)) return;
  // Escape in a dialog over the window is that dialog's.
  const bool esc = !hooks.covered && !ImGui::GetIO().WantTextInput && key_pressed(ImGuiKey_Escape) &&
                   !e.measure_row && !e.reference_pick.armed;
  // The drawing takes what the header, tool bar, status line and button row leave, so that the button row
  // (and the close question in it) stays in view.
  const float width = ImGui::GetContentRegionAvail().x;
  const float around = e.measure_row ? 188.f : 224.f;
  rahmen::fitted_content("profil-inhalt", around, 180, [&](float drawing) {
    show_profile_dialog_content(e, state, calls, hooks, width + 60, drawing + around, !open || esc);
  });
  if (hooks.draw_over) hooks.draw_over();
  if (e.close_requested) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void run_profile_dialog_frame(std::optional<ProfileEditor>& editor, bool& dialog_open,
                              app::EditorState& state, const app::WindowCalls& calls,
                              const DialogHooks& hooks) {
  if (!dialog_open) return;
  if (!editor) {
    dialog_open = false;
    return;
  }
  // The worker wakes the window when it ends; the waiting ring still needs its frames.
  if (poll_profile_editor(*editor, state))
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
  show_profile_sketch_window(*editor, state, calls, hooks);
  if (editor->close_requested) {
    if (editor->running_order) bearbeitung::stop_model_order(*editor);
    // Nobody would take the answer of the editor's dictation, and its slot would stay taken.
    if (editor->dictation_running) state.session.dictation.reset();
    editor.reset();
    dialog_open = false;
  }
}

}  // namespace ortval::profil::dialog
