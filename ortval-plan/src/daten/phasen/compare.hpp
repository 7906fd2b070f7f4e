#pragma once
// Two states of the building compared object by object for renovation: what exists ("Bestand"), what is
// demolished ("Rückbau") and what is built ("Neubau"), with wall-work rows for openings broken into or
// closed in walls that stay. A changed object counts as demolished and built anew.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/snapshot.hpp"
#include "ortval-plan/src/daten/phasen/phase_floor.hpp"

namespace ortval::phasen {

using State = std::vector<gebaeude::StoreySnapshot>;

// The recorded storeys of the document: the comparison looks every drawn item up by its id in its storey's
// token map, which the reader takes as it comes.
grundlage::Result<void> check_phase_section(const std::vector<Floor>& phases);

struct PhaseRow {
  std::string token;
  gebaeude::Item item;
  std::string action;  // "bleibt", "geändert", "entfällt", "entfernt", "neu", "Schließung", "Durchbruch"
  std::size_t storey{};
  double volume{};  // m³, walls only; for wall work the volume of the wall difference
  std::uint32_t wall{};
  bool wall_work = false;
  std::uint8_t phase{};  // 0 "Bestand", 1 "Rückbau", 2 "Neubau"
  friend bool operator==(const PhaseRow&, const PhaseRow&) = default;
};

struct PhaseComparison {
  std::vector<PhaseRow> rows;
  std::size_t storeys{};
};

// Rows sorted stably by storey, phase, item id and wall-work flag.
PhaseComparison compare_phases(const State& existing, const State& planned);

// The text of a phase number: "Bestand", "Rückbau", "Neubau".
const char* phase_name(std::uint8_t phase);

// "Wand 7 · entfernt", for wall work "Durchbruch · W3 / Nr. 12".
std::string phase_row_title(const PhaseRow& row);

}  // namespace ortval::phasen
