#pragma once
// The built-in pair of synthetic IFC4 rooms: one in metres, one in millimetres under a turned and shifted
// building placement with a few walls changed. Both are read by the reference reader, aligned by point
// pairs and compared, so what the import does with units, placements, openings, slabs, spaces and property
// sets can be seen.
#include <array>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"

namespace ortval::referenzen {

// "01-Raum-m.ifc" as built in, and "03-Raum-mm-gedreht.ifc" with its seven edits applied.
const std::string& geometry_fixture_a();
std::string geometry_fixture_b();

struct GeometrySelfCheck {
  std::array<ReferenceModel, 2> models;
  std::array<std::string, 2> names;  // "Raum A.ifc", "Raum B.ifc"
  References references;             // default comparison settings with both sources aligned
  std::vector<ComparisonRow> rows;
  std::string selected_key;  // the Nordwand
};

grundlage::Result<GeometrySelfCheck> run_ifc_geometry_self_check();

}  // namespace ortval::referenzen
