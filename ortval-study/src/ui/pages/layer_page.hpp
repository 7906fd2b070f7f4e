#pragma once
// The build-up of the selected case as a page: on the Materialien node a choice of the build-up or one
// moisture curve of the selected layer's material, elsewhere the U-value and two figures of the current Heat
// result; the temperature profile through the layers and the layer table whose rows select a layer; the
// table widget it uses; and the rows of the rooms page's usage table.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

using TableRow = std::vector<std::string>;

// Number and name, d, λ, R and μ of each layer, outside first, appended to `table`; the rows are numbered
// on from `first`.
void layer_table_rows(std::span<const records::Layer> layers, std::size_t first, bool italian,
                      std::vector<TableRow>& table);

// Name, use hours, heating and cooling set-points and air change of each zone, by the zone's own usage when
// the case has one for it.
std::vector<TableRow> zone_usage_rows(const std::vector<records::Zone>& zones, const records::Case& c);

// The three value cards of the build-up page: label and value of U, heat flow density and envelope H; the
// two result cards read "–" without a Heat result.
std::array<std::pair<std::string, std::string>, 3> layer_value_cards(const records::Fabric& fabric,
                                                                     const records::Heat* heat, bool italian);

// A white table card: titles by width share, then the rows in a scroll area; the row clicked in this frame.
std::optional<std::size_t> data_table(ImVec2 min, ImVec2 max, const char* id,
                                      const std::vector<std::pair<std::string, float>>& columns,
                                      const std::vector<TableRow>& rows, bool selectable,
                                      std::optional<std::size_t> selected);

void show_layer_page(study::StudyState& s, ImVec2 min, ImVec2 size);

}  // namespace studie::ui
