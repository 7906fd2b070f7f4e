#pragma once
// The pages of the evaluation group: the variant comparison with A, the test bench, the rules (check plan or
// country comparison) and the report preview as a sheet of paper.
#include <string>

#include "imgui.h"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

void show_compare_page(study::StudyState& s, ImVec2 min, ImVec2 max);
// The test bench's notes at the cursor, one wrapped line each: the comparison's notes, the plan's open
// questions and geometry gaps, and the sheet with the project's uid.
void show_comparison_notes(const study::StudyState& s);
// The report preview's content at the cursor, in the report's language: the selected variant's key values,
// each with its label and its value with decimals and unit ("–" without one), then the comparison's notes.
void show_comparison_values(const study::StudyState& s, records::Lang lang);

void show_review_page(study::StudyState& s, ImVec2 min, ImVec2 max);
void show_rules_page(study::StudyState& s, ImVec2 min, ImVec2 max);
void show_report_page(study::StudyState& s, ImVec2 min, ImVec2 max);

// The variant compared with A: the active one, or B while A itself is active.
std::uint64_t compared_variant(const study::StudyState& s);

// The Δ cell: a leading "+" only for a difference above half the last shown decimal.
std::string delta_text(std::optional<double> delta, int decimals);

// The review table's height on a page `height` high below the key figures.
float review_table_height(float height);

// The report sheet's margin on a page `width` wide.
float report_sheet_margin(float width);

}  // namespace studie::ui
