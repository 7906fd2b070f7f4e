#pragma once
// The built-in end-to-end check of the transform tools on the sample house, the steps it shares with the
// opening grip check, and the run of such a check in its own numbered folder.
#include <filesystem>
#include <functional>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"
#include "ortval-plan/src/zustand/umformen/modell.hpp"
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

namespace ortval::umformen {

grundlage::Result<void> require(bool condition, const std::string& message);
// Every stored field of two items, and of two lists; a number that is not a number never equals.
bool same_item(const gebaeude::Item& a, const gebaeude::Item& b);
bool same_list(const gebaeude::Items& a, const gebaeude::Items& b);
// The editor's list and model before a step, and whether the editor still holds exactly them.
struct Capture {
  gebaeude::Items items;
  projekt::Book model;
};
Capture capture(const app::Document& s);
bool unchanged_against(const app::Document& s, const Capture& c);
// Saves the project into `path` and proves that the file reads back as the editor's list and model with
// the expected revision; "Dateirevision weicht ab." otherwise.
grundlage::Result<void> save_and_verify_revision(app::EditorState& editor, const std::string& path,
                                                 std::uint64_t expected);
// One sheet of the active storey's floor plan as PDF bytes.
grundlage::Result<std::string> render_floor_plan_pdf(const gebaeude::Items& items, const projekt::Book& model,
                                                     const ausgabe::Meta& meta);
// "{stage}.svg", ".dxf", ".ifc", ".pdf", with the opening lists "-Fenster.csv", "-Mengen.csv" and
// "-Schichten.csv", and ".json" of the editor's project in `folder`; the first failure stops.
grundlage::Result<void> write_stage_outputs(const app::Document& editor, const std::filesystem::path& folder,
                                            const std::string& stage, bool with_opening_lists = false);
grundlage::Result<void> write_test_bytes_file(const std::filesystem::path& folder, const std::string& name,
                                              const std::string& text);

// The operation's "act" alone, and as a request with its carry flag under "linked".
grundlage::json::Value transform_action_to_json_value(const TransformOperation& op);
grundlage::json::Value transform_request_to_json_value(const TransformOperation& op);
grundlage::json::Value transform_order_to_json_value(const TransformOrder& order);
grundlage::json::Value transform_proposal_to_json_value(const TransformProposal& proposal);
bool preview_equal(const TransformResult& a, const TransformResult& b);
bool proposals_equal(const TransformProposal& a, const TransformProposal& b);

// start_transform, build_transform_proposal and the adoption; the adopted proposal.
grundlage::Result<TransformProposal> run_direct_transform(app::EditorState& editor,
                                                          const TransformOperation& op);
// A checked split 0,5 m from end A must not be adopted once another element became current; the refusal.
grundlage::Result<std::string> check_stale_proposal_refused(app::EditorState& editor);
// The script with the direct order text, or with the free order text through the local model service.
grundlage::Result<grundlage::json::Value> run_transform_test(const std::filesystem::path& run_folder,
                                                             bool use_local_model);

// The numbered run folder "0.9.9-{variant}-NN" in `test_folder`, the test, then "Schritte.json" or
// "Fehler.txt" in the run folder; the exit code. A run folder that cannot be claimed is printed, and filed in
// the test folder's "Fehler.txt" when `file_folder_failure_in_test_folder` is set.
int run_self_test_in_folder(
    const std::filesystem::path& test_folder, const std::string& variant,
    const std::function<grundlage::Result<grundlage::json::Value>(const std::filesystem::path&)>& test,
    bool file_folder_failure_in_test_folder);

}  // namespace ortval::umformen
