#include "ortval-plan/src/fenster/tafeln/buero/hilfe/hilfe.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"

namespace ortval::buero {

namespace {

using stuecke::kAccent;
using stuecke::kSecondary;

std::string_view pick(bool italian, std::string_view german, std::string_view it) {
  return italian ? it : german;
}

void replace_word(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

const KeyTable& drawing_keys() {
  static const KeyTable rows{{
      {"V  /  H", "Auswahl / Hand", "Selezione / Panoramica"},
      {"W  /  R", "Wand / Raum", "Parete / Stanza"},
      {"T  /  F", "Tür / Fenster", "Porta / Finestra"},
      {"L  /  K  /  M", "Linie / Kreis / Maß", "Linea / Cerchio / Quota"},
      {"E  /  A", "Leuchte / Luftauslass", "Luce / Bocchetta"},
      {"Z  /  O", "Verbinden / Parallelversatz", "Raccordo / Parallela"},
      {"B  /  J", "Öffnungsserie / Detailserie", "Serie aperture / Dettagli"},
      {"S  /  D  /  G", "Schnitt / Detail / Treppe", "Sezione / Dettaglio / Scala"},
      {"P", "Ausgabe und Listen", "Tavole ed elenchi"},
      {"Pos1", "Zeichnung einpassen", "Inquadra tutto"},
      {"F8", "Orthogonal ein / aus", "Modalità ortogonale"},
  }};
  return rows;
}

const KeyTable& project_keys() {
  static const KeyTable rows{{
      {"Ctrl + K", "Befehl suchen", "Cerca un comando"},
      {"↑  ↓  Enter", "Treffer wählen und starten", "Scegli ed esegui il comando"},
      {"Ctrl + N / O", "Neu / Öffnen", "Nuovo / Apri"},
      {"Ctrl + S", "Projekt speichern", "Salva progetto"},
      {"Ctrl + Shift + S", "Speichern unter …", "Salva con nome …"},
      {"Ctrl + Z / Y", "Rückgängig / Wiederholen", "Annulla / Ripeti"},
      {"Ctrl + A", "Aktive Ebene wählen", "Seleziona il piano attivo"},
      {"Ctrl + D / M", "Kopieren / Verschieben", "Copia / Sposta"},
      {"Shift + Klick", "Auswahl ändern", "Aggiungi o togli dalla selezione"},
      {"Entf", "Auswahl löschen", "Elimina selezione"},
      {"Esc", "Abbrechen / Vorschlag verwerfen", "Annulla o scarta la proposta"},
  }};
  return rows;
}

std::string key_text(std::string_view keys, bool italian) {
  std::string text(keys);
  if (!italian) return text;
  replace_word(text, "Klick", "clic");
  replace_word(text, "Pos1", "Home");
  replace_word(text, "Entf", "Canc");
  return text;
}

namespace {

constexpr float kKeySize = 12.5f, kDescriptionSize = 13.5f, kKeyBoxWidth = 119, kKeyBoxHeight = 21,
                kKeyInset = 6;

ImFont* semi_font() {
  ImFont* semi = plattform::gui::fonts().semi;
  return semi ? semi : ImGui::GetFont();
}

float key_box_width(std::string_view keys) {
  const float text =
      semi_font()->CalcTextSizeA(kKeySize, FLT_MAX, 0, keys.data(), keys.data() + keys.size()).x;
  return std::max(kKeyBoxWidth, text + 2 * kKeyInset);
}

}  // namespace

void shortcut_rows(std::span<const Shortcut> entries, bool italian) {
  const ImU32 ink = look::col32(look::text_navy);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (const Shortcut& e : entries) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const std::string keys = key_text(e.keys, italian);
    const float box = key_box_width(keys);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    dl->AddRectFilled(p, ImVec2(p.x + box, p.y + kKeyBoxHeight), look::col32(look::pale_grey_blue), 3.0f);
    dl->AddText(semi_font(),
                kKeySize,
                ImVec2(p.x + kKeyInset, p.y + (kKeyBoxHeight - kKeySize) / 2),
                ink,
                keys.c_str());
    ImGui::Dummy(ImVec2(box, kKeyBoxHeight));
    ImGui::TableSetColumnIndex(1);
    const std::string_view text = pick(italian, e.german, e.italian);
    // Wrapped to the cell, so a long description grows the row instead of running past the grid.
    const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size =
        font->CalcTextSizeA(kDescriptionSize, FLT_MAX, wrap, text.data(), text.data() + text.size());
    const ImVec2 q = ImGui::GetCursorScreenPos();
    dl->AddText(
        font, kDescriptionSize, ImVec2(q.x, q.y + 2), ink, text.data(), text.data() + text.size(), wrap);
    ImGui::Dummy(ImVec2(size.x, std::max(kKeyBoxHeight, size.y + 2)));
  }
}

void shortcut_help_section(bool italian, const char* grid_id, std::string_view title,
                           std::span<const Shortcut> entries) {
  stuecke::heading(title, 15, kAccent);
  ImGui::Dummy(ImVec2(0, 5));
  const float cell_max = std::max(156.0f, ImGui::GetContentRegionAvail().x - 133.0f);
  float keys = kKeyBoxWidth, descriptions = 56;
  for (const Shortcut& e : entries) {
    keys = std::max(keys, key_box_width(key_text(e.keys, italian)));
    const std::string_view text = pick(italian, e.german, e.italian);
    descriptions =
        std::max(descriptions,
                 ImGui::GetFont()
                     ->CalcTextSizeA(kDescriptionSize, FLT_MAX, 0, text.data(), text.data() + text.size())
                     .x);
  }
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 2));  // 10 × 4 between cells
  if (ImGui::BeginTable(grid_id, 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings)) {
    ImGui::TableSetupColumn("keys", ImGuiTableColumnFlags_WidthFixed, keys);
    ImGui::TableSetupColumn(
        "description", ImGuiTableColumnFlags_WidthFixed, std::min(descriptions, cell_max));
    show_key_rows(entries, italian);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void show_key_help(bool italian, std::string_view left_title, std::string_view right_title) {
  if (!ImGui::BeginTable("tastaturhilfe", 2, ImGuiTableFlags_NoSavedSettings)) return;
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  show_key_table(italian, "zeichnen", left_title, drawing_keys());
  ImGui::TableSetColumnIndex(1);
  show_key_table(italian, "ändern", right_title, project_keys());
  ImGui::EndTable();
}

void show_keyboard_example(bool italian) {
  stuecke::heading(pick(italian, "Ein Beispiel ohne Maus", "Un esempio senza mouse"), 14);
  stuecke::coloured_text(
      "W     =0;0     Enter     4m<0°     Enter     Esc     Pos1 / Home", 14, stuecke::kAccent);
  stuecke::coloured_text(
      pick(italian,
           "Eine 4 m lange Wand nach rechts. Für ein Fenster F drücken, 90 cm eingeben, mit Enter bestätigen "
           "und "
           "auf die Wand klicken. 900 mm und 0,9 m sind gleichwertig.",
           "Parete di 4 m verso destra. Per una finestra premi F, digita 90 cm, premi Invio e fai clic sulla "
           "parete. Anche 900 mm e 0,9 m vanno bene."),
      12,
      stuecke::kSecondary);
}

void show_shortcut_help(bool italian, float width) {
  const std::string_view left = pick(italian, "Im Grundriss zeichnen", "Disegnare in pianta");
  const std::string_view right = pick(italian, "Projekt bearbeiten", "Lavorare nel progetto");
  if (width >= 720) {
    show_key_help(italian, left, right);
  } else {
    show_key_table(italian, "zeichnen", left, drawing_keys());
    ImGui::Dummy(ImVec2(0, 10));
    show_key_table(italian, "ändern", right, project_keys());
  }
  ImGui::Dummy(ImVec2(0, 8));
  rahmen::show_framed_box([italian] { show_keyboard_example(italian); });
  ImGui::Dummy(ImVec2(0, 4));
  stuecke::add_hint_text(
      pick(
          italian,
          "Kürzel gelten im Grundriss außerhalb von Eingabefeldern. Für Spracheingabe nach „Sprachbefehle“ "
          "suchen.",
          "I tasti valgono in pianta, fuori dai campi di testo. Cerca «Sprachbefehle» per i comandi vocali."),
      12);
}

void show_key_help_title(bool& italian) {
  stuecke::keyboard_help_heading(italian);
}

KeyHelpRequests show_help_overlay(bool& open, bool italian, bool* shown_language) {
  KeyHelpRequests r;
  if (!open) return r;
  const ImGuiViewport* view = ImGui::GetMainViewport();
  const auto [width, list_height] = rahmen::keyboard_help_size(view->WorkSize.x, view->WorkSize.y);
  ImGui::SetNextWindowPos(
      ImVec2(view->WorkPos.x + view->WorkSize.x / 2, view->WorkPos.y + view->WorkSize.y / 2),
      ImGuiCond_Appearing,
      ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("###tastaturhilfe-fenster", nullptr, flags)) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID language_key = ImGui::GetID("sprache");
    // -1: no choice yet in this opening of the window, so the editor's language holds.
    const int chosen = ImGui::IsWindowAppearing() ? -1 : storage->GetInt(language_key, -1);
    bool language = chosen < 0 ? italian : chosen == 1;
    // Drawn before the switch, the tables and the footer follow a change from the next frame.
    const bool shown = language;
    rahmen::show_keyboard_help_window(
        width,
        shown,
        list_height,
        r.close,
        r.search,
        [&language] { show_key_help_title(language); },
        [shown, width] { show_shortcut_help(shown, width); });
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      r.close = true;
    // A click beside the window closes it too; not the click that opened it, nor one in a pop-up of its own.
    if (!ImGui::IsWindowAppearing() && rahmen::clicked_beside_window() &&
        !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
      r.close = true;
    storage->SetInt(language_key, r.close || r.search ? -1 : int(language));
    if (shown_language) *shown_language = language;
  }
  ImGui::End();
  if (r.close || r.search) open = false;
  return r;
}

}  // namespace ortval::buero
