#include "ortval-plan/src/greifen_dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/greifen/auftrag.hpp"
#include "ortval-plan/src/greifen/lage.hpp"
#include "ortval-plan/src/greifen_dialog/ansicht.hpp"
#include "ortval-plan/src/greifen_dialog/bearbeiten.hpp"
#include "ortval-plan/src/greifen_dialog/seite.hpp"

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

void grip_view(OpeningEdit& e, float width, float height) {
  const bool interactive = !e.check && !e.stale && !e.order_mode && !e.entry_active;
  const GripViewResult r = draw_grip_view(e.view, e.context, e.check ? e.check->change.size : e.values, e.anchor,
                                          e.hold, static_cast<std::uint8_t>(e.active), interactive, width, height);
  if (r.kind != no_label) e.active = static_cast<MeasureKind>(r.kind);
  if (r.changed) {
    e.values = r.size;
    e.error.clear();
  }
  ImGui::TextColored(muted, "Punkt ziehen oder Zahl anklicken · Mausrad zum Zoomen · Doppelklick zum Einpassen");
}

// The typed entry of the measure chosen in the panel or the view.
void entry_row(OpeningEdit& e) {
  if (!e.entry_active) return;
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
    const float room = ImGui::GetContentRegionAvail().x, left = std::max(room * 0.6f, 300.f);
    ImGui::BeginChild("##griffe", ImVec2(left, 430));
    grip_view(e, left, 380);
    entry_row(e);
    ImGui::EndChild();
    ImGui::SameLine();
    show_opening_side_panel(e, editor, std::max(room - left - 8, 122.f), 430);
    ImGui::Separator();
    if (e.stale) ImGui::TextColored(error_colour, "Modell oder Auswahl geändert. Öffnung erneut aufrufen.");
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
      } else if (e.order_mode) {
        const bool enabled = !e.show_before && !e.stale && !e.pending_local;
        if (!enabled) ImGui::BeginDisabled();
        if (ImGui::Button(e.proposal ? "In den Entwurf" : "Auftrag prüfen", ImVec2(186, 0)))
          keep(e, e.proposal ? take_proposal_into_draft(e) : check_order_directly(e));
        if (!enabled) ImGui::EndDisabled();
      } else {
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
