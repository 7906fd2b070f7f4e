#pragma once
// Survey point lists read and written as semicolon text, the three report files of a survey reference, and
// the synthetic example system.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace ortval::vermessung {

inline constexpr std::string_view point_list_header = "Punkt;Rolle;X_m;Y_m;Z_m;Ost_m;Nord_m;Hoehe_m";
inline constexpr std::size_t max_point_list_bytes = 1048576;

// Trimmed, a comma read as a point; finite numbers only.
std::optional<double> parse_decimal(std::string_view text);

grundlage::Result<std::vector<Pair>> read_point_list_csv(std::string_view text);
// Reads back to the same pairs, bit for bit.
std::string write_point_list_csv(const System& system);

// One point of the residual report: its grid position computed from the local one, the differences computed
// minus observed in mm and their horizontal length.
struct SurveyResidualRow {
  std::string point;
  PairRole role{};
  Triple computed{};
  Triple difference_mm{};
  double position_mm{};
};
std::vector<SurveyResidualRow> survey_residual_rows(const System& system);

struct ReportFile {
  std::string name;
  std::string text;
};
// "Vermessung.json", "Pass-und-Kontrollpunkte.csv" and "Abweichungen.csv", in this order; writes nothing.
grundlage::Result<std::vector<ReportFile>> write_survey_reference_json(const System& system);

System example_survey_system();

}  // namespace ortval::vermessung
