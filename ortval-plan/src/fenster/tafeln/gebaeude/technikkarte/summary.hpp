#pragma once
// The card above the per-storey services lists: total power and airflow of all storeys, how many lights
// and air outlets are assigned, and the button that asks for the CSV list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"

namespace ortval::gebaeude {

struct ServicesTotals {
  double electric{}, air{};
  std::size_t entries{}, fixtures{};  // assigned entries; lights and air outlets of every storey
};
ServicesTotals services_totals(const std::vector<technik::Node>& entries, const projekt::Book& model,
                               const std::vector<Item>& working);

// "1500,5 W", "120 m³/h": two decimals at most, trailing zeros and comma dropped.
std::string format_power(double watts);
std::string format_airflow(double m3h);

// "CSV-Liste", enabled without an open services draft and with at least one fixture; sets `export_clicked`.
void services_export_button(bool& export_clicked, bool draft_open, std::size_t fixtures);

void show_services_summary(const std::vector<technik::Node>& entries, const projekt::Book& model,
                           const std::vector<Item>& working, bool draft_open, bool& export_clicked);

}  // namespace ortval::gebaeude
