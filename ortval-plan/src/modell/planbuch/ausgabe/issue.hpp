#pragma once
// A plan-book issue prepared in memory: what changed since the last issue (objects and sheets), the advanced
// sheet indexes, and the package of plan-book PDF, project copy, change text, font licence and manifest,
// together with the plan book as it will be once the issue is released.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"

namespace ortval::planbuch {

// The OFL 1.1 with the Inter authors' notice, written as "Inter-Lizenz.txt".
extern const std::string_view inter_licence_text;

// Every drawing item of every storey (the working list for the active one) by its identity token.
std::map<std::string, Part> collect_object_states(const gebaeude::Items& working, const projekt::Book& model);

// Over the views' state hashes, the sheet's name and format, the output data and the plan book's languages.
std::string sheet_state_hash(const std::vector<std::string>& view_states, const Sheet& sheet,
                             const projekt::Book& model, const Sheets& sheets);

// "A" → "B" up to "Y", decimal numbers plus one at their width, anything else "R{issue:02}".
std::string advance_sheet_index(std::string_view index, std::uint64_t issue);

struct SheetComparison {
  std::map<std::string, SheetState> pages;
  std::vector<std::string> indexes;  // per sheet, after the issue
  std::vector<std::string> changed;  // changed sheet numbers, then removed ones
  std::vector<std::string> lines;    // sheet lines, then removed sheets
};
SheetComparison compare_sheet_states(const Sheets& sheets, const std::vector<SheetLayout>& layouts,
                                     const projekt::Book& model, std::uint64_t issue);

std::vector<std::string> list_object_changes(const std::map<std::string, Part>& before,
                                             const std::map<std::string, Part>& after,
                                             const projekt::Book& model);

struct IssuePackage {
  Sheets sheets;  // with the advanced indexes, the new log entry and the new last-issue record
  std::string title;
  std::vector<std::string> changes;
  std::vector<PackageFile>
      files;  // Planbuch.pdf, Projekt.ortval.json, Aenderungen.txt, Inter-Lizenz.txt, Manifest.json
  // Of the inputs, to tell at release whether the project moved on; empty when they could not be written,
  // which no later state matches.
  std::optional<std::string> state_fingerprint;
};

// Opens the written project copy as the program would; its failure text names the cause.
using ProjectReopen = std::function<grundlage::Result<void>(std::string_view copy)>;

// Reads only; the issue takes effect when its package is released. Without `reopen` the copy is read back
// as a project file; the editor passes the full model load with its checks.
grundlage::Result<IssuePackage> export_revision_package(const gebaeude::Items& working,
                                                        const projekt::Book& model, const Sheets& sheets,
                                                        const ProjectReopen& reopen = {});

}  // namespace ortval::planbuch
