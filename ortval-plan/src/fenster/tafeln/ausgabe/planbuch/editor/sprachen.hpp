#pragma once
// The plan book's language settings as the side column shows them: the operating language, the languages
// of terms, dates and numbers on the sheets and the second language of bilingual titles.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"

namespace ortval::ausgabe {

// References into the plan book; `labels` is a copy of the project's Meta in the operating language,
// `project` the project's own (whose language the unset rows follow).
struct LanguageSettings {
  std::uint64_t& ui;
  std::optional<std::uint64_t>& terms;
  std::optional<std::uint64_t>& dates;
  std::optional<std::uint64_t>& numbers;
  std::optional<std::uint64_t>& secondary;
  ausgabe::Meta labels;
  const ausgabe::Meta& project;
};

LanguageSettings language_settings_of(planbuch::Sheets& sheets, const ausgabe::Meta& project);

// Rows 0 "Bedienung", 1 "Begriffe", 2 "Datum", 3 "Zahlen", 4 "Zweitsprache".
inline constexpr std::size_t language_rows = 5;
std::string language_row_label(std::size_t row, std::size_t ui);
// The code the row's box shows: the set language's, else the project's (rows 1–3) or "–" (row 4).
std::string language_row_code(const LanguageSettings& settings, std::size_t row);
// Row 0 offers "DE" … "FR"; the others the unset value first ("Projekt" or "–"), then the four codes.
std::vector<std::string> language_row_choices(std::size_t row, std::size_t ui);
void choose_language(LanguageSettings& settings, std::size_t row, std::size_t choice);

// The five rows as a grid of labels and choice boxes 97 wide.
void show_language_settings(LanguageSettings& settings);

}  // namespace ortval::ausgabe