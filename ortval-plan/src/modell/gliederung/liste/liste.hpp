#pragma once
// The CSV list "Projektstruktur.csv" of the output package: one row per assignment of each area, sorted by
// path label; an area without assignments gives one row with empty object cells.
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gliederung/structure.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gliederung {

// UTF-8 with byte-order mark, ";" between cells, CR LF line ends; none for a structure without areas and
// assignments.
std::optional<std::string> write_structure_csv(const Structure& structure, const gebaeude::Items& working,
                                               const projekt::Book& model);

}  // namespace ortval::gliederung
