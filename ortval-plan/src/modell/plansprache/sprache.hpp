#pragma once
// Sheets and lists in German, Italian, English or French while the interface stays German: the glossary
// of sheet terms with the decimal separator, the date form and the labels of plan-book views.
#include <cstddef>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::plansprache {

// The glossary applied row by row for terms language 1 to 3; then every "." or "," between two ASCII
// digits becomes "." for numbers language 2 and "," otherwise.
std::string localize_sheet_text(std::string_view text, std::size_t terms, std::size_t numbers);

// YYYY-MM-DD as DD.MM.YYYY (0), DD/MM/YYYY (1, 3); English and texts without exactly two "-" unchanged.
std::string localize_date(std::string_view text, std::size_t dates);

// "Grundriss  ·  EG", "Schnitt A–A  ·  …", "Ansicht  ·  Süd", "D01  Sohlbank  ·  F-03" in the project
// language.
std::string localized_view_label(const planbuch::Source& source, const ausgabe::Meta& meta,
                                 const projekt::Book& model);

}  // namespace ortval::plansprache
