/*
 * Shows the plan book's language settings as a two-column table with one combo per row.
 * language_settings_of ties the rows to the book's fields, small functions turn a row number into
 * its label, shown code and choices, and choose_language writes a pick back. Row 0 is a plain
 * language number; rows 1 to 4 are optional and begin with a choice for "not set", so their choice
 * numbers run one ahead of the language numbers.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/sprachen.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"

namespace ortval::ausgabe {
namespace {

using Words = std::array<const char*, 4>;
// The position is the stored language number, from 0 for DE to 3 for FR.
constexpr Words codes = {"DE", "IT", "EN", "FR"};

const char* pick(const Words& w, std::size_t lang) {
  return w[std::min<std::size_t>(lang, 3)];
}

// The settings hold references, so a const record still names the plan book's fields.
std::optional<std::uint64_t>& optional_row(const LanguageSettings& s, std::size_t row) {
  // Row 0 has no optional field and would land in the default, so callers handle it first.
  switch (row) {
    case 1:
      return s.terms;
    case 2:
      return s.dates;
    case 3:
      return s.numbers;
    default:
      return s.secondary;
  }
}

}  // namespace

// The labels copy carries the interface language, while project keeps the plan language that unset
// rows fall back to.
LanguageSettings language_settings_of(planbuch::Sheets& sheets, const ausgabe::Meta& project) {
  ausgabe::Meta labels = project;
  labels.lang = sheets.ui;
  return LanguageSettings{
      sheets.ui, sheets.terms, sheets.dates, sheets.numbers, sheets.secondary, labels, project};
}

std::string language_row_label(std::size_t row, std::size_t ui) {
  static constexpr std::array<Words, language_rows> labels = {
      Words{"Bedienung", "Comandi", "Interface", "Interface"},
      Words{"Begriffe", "Termini", "Terms", "Termes"},
      Words{"Datum", "Data", "Date", "Date"},
      Words{"Zahlen", "Numeri", "Numbers", "Nombres"},
      Words{"Zweitsprache", "Bilingue", "Bilingual", "Bilingue"}};
  return pick(labels[std::min(row, language_rows - 1)], ui);
}

// With an Italian project an unset date row shows IT, whereas an unset row 4 shows a dash because
// it has no fallback.
std::string language_row_code(const LanguageSettings& s, std::size_t row) {
  if (row == 0) return pick(codes, s.ui);
  const std::optional<std::uint64_t>& value = optional_row(s, row);
  if (value) return pick(codes, *value);
  return row == 4 ? "–" : pick(codes, s.project.lang);
}

std::vector<std::string> language_row_choices(std::size_t row, std::size_t ui) {
  std::vector<std::string> out;
  if (row != 0) out.emplace_back(row == 4 ? "–" : pick({"Projekt", "Progetto", "Project", "Projet"}, ui));
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

void choose_language(LanguageSettings& s, std::size_t row, std::size_t choice) {
  if (row == 0) {
    if (choice < codes.size()) s.ui = choice;
    return;
  }
  if (row >= language_rows || choice > codes.size()) return;
  std::optional<std::uint64_t>& value = optional_row(s, row);
  // Choice 0 clears the field and choice 3 stores 2, which is EN. Choice 4 is still valid here,
  // unlike in row 0; anything beyond is ignored.
  if (choice == 0)
    value.reset();
  else
    value = choice - 1;
}

void show_language_settings(LanguageSettings& s) {
  // Read once before the rows, so a new interface language picked in row 0 does not mix two
  // languages within one table.
  const std::size_t ui = s.labels.lang;
  // EndTable may only follow a BeginTable that returned true.
  if (!ImGui::BeginTable("sprachen", 2, ImGuiTableFlags_SizingFixedFit)) return;
  for (std::size_t row = 0; row < language_rows; ++row) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    const std::string label = language_row_label(row, ui);
    ImGui::AlignTextToFramePadding();
    look::show_rich_text(look::RichText{label, "", 12, look::muted});
    ImGui::TableNextColumn();
    // Rows 1–4 are known to the window tests as "language" 0 … 3.
    if (row == 0)
      ImGui::PushID("ui");
    else {
      ImGui::PushID("language");
      ImGui::PushID(static_cast<int>(row - 1));
    }
    ImGui::SetNextItemWidth(97);
    const std::string shown = language_row_code(s, row);
    if (look::begin_combo("##choice", shown.c_str())) {
      if (row == 0) {
        teile::show_interface_language_choices(s.ui);
      } else {
        const std::vector<std::string> choices = language_row_choices(row, ui);
        const std::optional<std::uint64_t>& value = optional_row(s, row);
        for (std::size_t c = 0; c < choices.size(); ++c) {
          // Choice 0 is tested apart because c - 1 would wrap.
          const bool selected = c == 0 ? !value.has_value() : value == std::optional<std::uint64_t>(c - 1);
          if (look::selectable(choices[c].c_str(), selected)) choose_language(s, row, c);
        }
      }
      ImGui::EndCombo();
    }
    ImGui::PopID();
    // Rows 1 to 4 pushed two IDs, row 0 only one.
    if (row != 0) ImGui::PopID();
  }
  ImGui::EndTable();
}

}  // namespace ortval::ausgabe
