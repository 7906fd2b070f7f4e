#include "ortval-plan/src/greifen_dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/greifen/auftrag.hpp"
#include "ortval-plan/src/greifen/lage.hpp"
#include "ortval-plan/src/greifen_dialog/ansicht.hpp"
#include "ortval-plan/src/greifen_dialog/bearbeiten.hpp"

namespace ortval::greifen {
namespace {

const ImVec4 accent{0 / 255.f, 120 / 255.f, 140 / 255.f, 1};
const ImVec4 muted{80 / 255.f, 101 / 255.f, 123 / 255.f, 1};
const ImVec4 error_colour{174 / 255.f, 54 / 255.f, 34 / 255.f, 1};

bool text_field(const char* label, std::string& text, bool multiline = false) {
  char buf[2049];
  const std::size_t n = std::min(text.size(), sizeof buf - 1);
  std::copy_n(text.data(), n, buf);
  buf[n] = 0;
  const bool changed = multiline ? ImGui::InputTextMultiline(label, buf, sizeof buf, ImVec2(-1, 70))
                                 : ImGui::InputText(label, buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue);
  if (multiline && changed) text = buf;
  if (!multiline) text = buf;
  return changed;
}

void keep(OpeningEdit& e, const grundlage::Result<void>& r) {
  if (!r) e.error = r.error().text;
}

void measure_row(OpeningEdit& e, const char* label, MeasureKind kind) {
  const double before = measure_value(e.context.prior, e.anchor, kind);
  const double now = measure_value(e.values, e.anchor, kind);
  const bool changed = std::abs(now - before) > 1e-8;
  if (ImGui::SmallButton(label) && !e.check && !e.stale && !e.order_mode) start_measure_entry(e, kind, true);
  ImGui::SameLine(170);
  if (changed)
    ImGui::TextColored(accent, "%s → %s", format_mm_text(before).c_str(), format_mm_text(now).c_str());
  else
    ImGui::Text("%s · bleibt", format_mm_text(before).c_str());
}

void grip_view(OpeningEdit& e) {
  const bool interactive = !e.check && !e.stale && !e.order_mode && !e.entry_active;
  const float width = ImGui::GetContentRegionAvail().x;
  const GripViewResult r = draw_grip_view(e.view, e.context, e.values, e.anchor, e.hold,
                                          static_cast<std::uint8_t>(e.active), interactive, width, 360);
  if (r.kind != no_label) e.active = static_cast<MeasureKind>(r.kind);
  if (r.changed) {
    e.values = r.size;
    e.error.clear();
  }
  ImGui::TextColored(muted, "Punkt ziehen oder Zahl anklicken · Mausrad zum Zoomen · Doppelklick zum Einpassen");
}

void draw_values(OpeningEdit& e) {
  static constexpr const char* positions[] = {"Anfang ab A", "Mitte ab A", "Ende ab A"};
  grip_view(e);
  measure_row(e, "Breite", MeasureKind::width);
  measure_row(e, positions[static_cast<int>(e.anchor)], MeasureKind::position);
  measure_row(e, "Unterkante", MeasureKind::sill);
  measure_row(e, "Oberkante", MeasureKind::head);
  static constexpr const char* anchors[] = {"Anfang", "Mitte", "Ende"};
  for (int k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (ImGui::RadioButton(anchors[k], static_cast<int>(e.anchor) == k)) set_anchor(e, static_cast<Anchor>(k));
  }
  if (ImGui::RadioButton("Höhe fest", e.hold == Hold::height)) set_hold(e, Hold::height);
  ImGui::SameLine();
  if (ImGui::RadioButton("Sturz fest", e.hold == Hold::head)) set_hold(e, Hold::head);
  if (e.entry_active) {
    ImGui::SetNextItemWidth(160);
    if (e.entry_focus) {
      ImGui::SetKeyboardFocusHere();
      e.entry_focus = false;
    }
    const bool enter = text_field("##mass", e.entry_text);
    ImGui::SameLine();
    if (ImGui::Button("Einsetzen") || enter) keep(e, apply_measure_entry(e));
    ImGui::SameLine();
    if (ImGui::Button("Abbrechen")) start_measure_entry(e, e.active, false);
  } else if (ImGui::Button("Maß eingeben")) {
    start_measure_entry(e, e.active, true);
  }
  ImGui::SameLine();
  if (ImGui::Button("Ausgangsmaße")) reset_to_starting_measures(e);
}

void draw_order(OpeningEdit& e, const app::EditorState& editor) {
  ImGui::TextUnformatted("Auftrag für die Auswahl");
  text_field("##auftrag", e.order_text, true);
  if (ImGui::Button("Beispieltext")) fill_example_order(e);
  ImGui::SameLine();
  if (ImGui::Button("Auftrag prüfen")) keep(e, check_order_directly(e));
  if (e.pending_local) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                          e.pending_local->started);
    ImGui::TextColored(muted, "Die lokale KI ordnet die Maße zu · %lld s", static_cast<long long>(seconds.count()));
  } else if (ImGui::Button("Lokale KI beauftragen")) {
    keep(e, start_local_opening_order(e, editor));
  }
  if (e.proposal) {
    ImGui::TextUnformatted("Vorgeschlagene Maße");
    for (const std::string& line : opening_order_lines(*e.proposal)) ImGui::TextColored(accent, "%s", line.c_str());
    if (ImGui::Button("In den Entwurf")) keep(e, take_proposal_into_draft(e));
  }
}

void draw_check(const OpeningEdit& e) {
  const OpeningChange& c = e.check->change;
  ImGui::TextUnformatted(e.context.original.kind == gebaeude::Kind::door ? "Tür ändern" : "Fenster ändern");
  if (e.check->label) ImGui::TextColored(muted, "%s", e.check->label->c_str());
  ImGui::Text("Fläche %s m² · Änderung %s m²", format_decimal_comma(c.area).c_str(),
              format_decimal_comma(c.difference).c_str());
  ImGui::Text("Wandvolumen %s m³", format_decimal_comma(c.delta).c_str());
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    const std::string before = i < c.before.size() ? format_decimal_comma(c.before[i].volume) : "–";
    ImGui::TextColored(muted, "%s · %s mm · %s → %s m³", c.after[i].material.c_str(),
                       format_decimal_comma(c.after[i].thickness_mm).c_str(), before.c_str(),
                       format_decimal_comma(c.after[i].volume).c_str());
  }
}

}  // namespace

void start_opening_order(app::EditorState& editor, std::uint32_t opening_id) {
  auto edit = open_opening_edit(editor, opening_id);
  if (!edit) {
    app::show_status_notice(editor, edit.error().text, 2);
    return;
  }
  editor.opening_edit = std::make_shared<OpeningEdit>(std::move(*edit));
  editor.dialogs.opening_open = true;
}

void show_opening_dialog(app::EditorState& editor) {
  if (!editor.opening_edit || !*editor.opening_edit) return;
  OpeningEdit& e = **editor.opening_edit;
  poll_opening_orders(e, editor);
  const char* title = "Am Bauteil ändern";
  if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(std::clamp(screen.x - 60, 551.f, 900.f), 0), ImGuiCond_Appearing);
  if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoCollapse)) {
    const gebaeude::Item& item = e.context.original;
    ImGui::Text("%s #%u · Wand #%u · %s", item.kind == gebaeude::Kind::door ? "Tür" : "Fenster", item.id,
                e.context.wall.id, e.context.label.c_str());
    ImGui::Separator();
    if (e.check)
      draw_check(e);
    else if (e.order_mode)
      draw_order(e, editor);
    else
      draw_values(e);
    ImGui::Separator();
    if (e.stale) ImGui::TextColored(error_colour, "Modell oder Auswahl geändert. Öffnung erneut aufrufen.");
    if (!e.error.empty()) ImGui::TextColored(error_colour, "%s", e.error.c_str());
    if (!e.info.empty()) ImGui::TextColored(accent, "%s", e.info.c_str());
    if (e.mode != EditMode::normal) {
      ImGui::TextUnformatted("Aktuelle Eingaben verwerfen? Das Haus bleibt unverändert.");
      if (ImGui::Button("Weiterarbeiten")) e.mode = EditMode::normal;
      ImGui::SameLine();
      if (ImGui::Button("Verwerfen")) switch_opening_edit(e, editor, e.mode, e.switch_to);
    } else {
      if (ImGui::Button(e.check ? "Korrigieren" : "Schließen")) {
        if (e.check)
          step_back_opening_edit(e, editor);
        else
          request_close_opening_edit(e);
      }
      ImGui::SameLine();
      if (!e.check && ImGui::Button(e.order_mode ? "Zurück" : "Auftrag eingeben")) {
        if (e.order_mode)
          step_back_opening_edit(e, editor);
        else
          enter_order_mode(e);
      }
      ImGui::SameLine();
      if (e.check) {
        if (ImGui::Button(item.kind == gebaeude::Kind::door ? "Tür übernehmen" : "Fenster übernehmen"))
          keep(e, adopt_opening_edit(e, editor));
      } else if (!e.order_mode) {
        const bool fits = !check_opening_fits(e.context, e.values) && !e.stale && !e.entry_active;
        if (!fits) ImGui::BeginDisabled();
        if (ImGui::Button("Maße prüfen")) keep(e, check_opening_edit(e, editor));
        if (!fits) ImGui::EndDisabled();
      }
    }
    if (!ImGui::GetIO().WantTextInput && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      step_back_opening_edit(e, editor);
    if (e.close_requested) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (e.close_requested) {
    drop_local_opening_order(e);
    editor.opening_edit->reset();
    editor.dialogs.opening_open = false;
  }
}

}  // namespace ortval::greifen
