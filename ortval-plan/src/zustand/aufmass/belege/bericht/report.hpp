#pragma once
// The sources of one part as a package: "Eigenschaften.csv" (one row per property), "Verlauf.csv" (every
// receipt on the part under its current token) and "Belege.json", built in memory; the caller publishes
// them as the folder "Quellen-<number>".
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufmass::belege {

struct SourcesFile {
  std::string name;
  std::string text;
};

// The escaped cells joined by ";" and a CR LF.
void append_csv_row(std::string& text, const std::vector<std::string>& cells);

// Nothing when the journal or the part's plan values are refused.
grundlage::Result<std::vector<SourcesFile>> build_sources_report(const app::EditorState& editor,
                                                                 std::uint32_t number);

// "Quellen-<number>".
std::string sources_report_folder(std::uint32_t number);

}  // namespace ortval::aufmass::belege
