#pragma once
// The sheet scenario ("--europa-ki"): ten pictures of the output workspace with the floor-plan PDFs in three
// languages and the IFC4 file, the assistant's output settings checked, corrected by hand and released, then
// the project file, the output package and their cross-checks in "Europa.txt".
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

inline constexpr std::array<std::string_view, 10> sheet_stage_names = {
    "Blatt", "Raeume", "Mengen", "Oeffnungen", "Pruefliste", "IFC", "Vorschlag", "OG", "Paket", "Korrektur"};

using ifc::compare_ifc_products;
using ifc::ProductComparison;

// The project data's diagnostic text, "Meta { project: \"…\", code: …, …, sill_mm: 800 }" (json::debug_text).
std::string meta_debug_text(const ausgabe::Meta& meta);
// The proposal asked for by the example order: Italian, A2, 1:50, index "B" on a project at index "A".
bool proposal_matches_example_order(const ausgabe::Meta& proposal, const ausgabe::Meta& project);

// "Europa.txt" after the release, one line each, every line ended by a line feed.
struct SheetReport {
  std::string proposal_text;  // meta_debug_text of the proposal as it came
  bool correct_before_release = false;
  std::string revision_after;
  bool json_identical = false;
  ProductComparison ifc;
  std::uint64_t step_entries{};
  std::vector<std::size_t> list_rows;
  std::size_t hints{};
  std::string package_folder;
};
std::string sheet_report_text(const SheetReport& report);

// One frame of the scenario on the output workspace of the window; the run folder is made below
// "Test/Europa" with the first picture.
void run_sheet_scenario(app::EditorState& state, studio::Shell& shell, CheckRunBlock& run,
                        const std::filesystem::path& base);

}  // namespace ortval::kontrolle
