#pragma once
// The wall layer list of the building: every material layer of every wall, storey by storey, with three
// volume totals, and the cost quantities taken from the model (openings, wall layers, demolition).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"

namespace ortval::mengen {

struct LayerSchedule {
  ScheduleTable table;
  std::vector<SummaryLine> totals;  // all walls, insulation, stored detail
};

LayerSchedule build_layer_schedule(const projekt::Book& model, const Items& working,
                                   const ausgabe::Meta& meta);

// (label, volume with 4 decimals + " m³").
SummaryLine volume_summary_line(const ausgabe::Meta& meta, const std::string& label, double volume);

using CostQuantityItem = raeume::kosten::Quantity;

// Wall layers, openings, demolition; within a group by storey, then id. Changes nothing.
std::vector<CostQuantityItem> cost_quantity_items(const Items& working, const projekt::Book& model);

CostQuantityItem opening_cost_item(const Item& opening, const projekt::Book& model, std::size_t storey,
                                   double area);

// The repeat counters run over one storey's walk.
CostQuantityItem layer_cost_item(const schichten::LayerRow& piece, const projekt::Book& model,
                                 std::size_t storey, schichten::RowNumbers& counters,
                                 const std::vector<raeume::kosten::OpeningArea>& deductions);

struct RemovalRow {
  std::string token, description;
  std::size_t storey{};
  std::uint32_t id{};
  double volume{};
};
// The demolished objects of phase "Rückbau" with a volume, in row order; none without a frozen existing
// state.
std::vector<RemovalRow> removal_cost_rows(const Items& working, const projekt::Book& model);

// The frozen existing state as the phase comparison reads it; empty when none was frozen.
phasen::State frozen_existing_state(const projekt::Book& model);

}  // namespace ortval::mengen
