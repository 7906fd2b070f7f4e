#pragma once
// The Gebäude page (the building view with its bar: view switch, zoom box, storeys and windows) and the
// Räume page (the zone view in a card over the rooms table).
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// "Erdgeschoss", "Obergeschoss", then "Geschoss 2", … (Italian "Piano terra", "Primo piano", "Piano 2", …).
std::string study_storey_label(records::Lang lang, std::uint64_t n);

// `start` plus the openings of kind exactly "window".
std::uint64_t count_windows(const std::vector<records::Face>& faces, std::uint64_t start);

// The info line of the building page's bar: the storey in the plan modes, storeys and windows in the model.
std::string building_info_text(const study::StudyState& s);

// The rows of the Bauteile page's list (0 walls, 1 windows and doors, 2 slabs) with the selection each
// stands for (a slab stands for its room).
struct PartRows {
  std::vector<std::vector<std::string>> cells;
  std::vector<study::BuildingPick> picks;
};
PartRows part_rows(const study::StudyState& s, int tab);
void show_parts_page(study::StudyState& s, ImVec2 min, ImVec2 max);

void show_building_page(study::StudyState& s, ImVec2 min, ImVec2 max);
void show_rooms_page(study::StudyState& s, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
