#pragma once
// An as-built recipe applied to the active storey: walls, doors, windows and slabs of the kept rooms on a
// copy of the project, with the receipt that ties them to the scan. Nothing is installed until the user
// adopts the pending result as one journal step.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

// What the user reviewed: the working list and the scan the bundle was derived from.
struct ReviewedBasis {
  app::Items items;
  std::string level;
  Scan scan;
};

struct AdoptionWorkspace {
  Recipe recipe;
  std::shared_ptr<const Bundle> bundle;
  ReviewedBasis basis;
};

struct PendingAdoption {
  Receipt receipt;
  app::Items items;     // the working list followed by the adopted items
  projekt::Book model;  // the changed copy, receipt not yet in its stock
  std::uint64_t open{}, blocked{}, changed{};
};

ReviewedBasis review_basis(const app::Document& state, const Bundle& bundle);

// The reviewed basis still is the editor's project.
grundlage::Result<void> adoption_basis_current(const AdoptionWorkspace& workspace,
                                               const app::Document& state);

// Same length and every item equal to its entry's, numbers compared exactly.
bool recorded_items_equal(std::span<const gebaeude::Item> items, const std::vector<Recorded>& entries);

// Per wall entry (by id) among the walls of the list: the span (from, to) along the wall of its inner face
// once the list's walls are resolved at their junctions.
std::map<std::uint32_t, std::array<double, 2>> inner_face_spans(const app::Items& items,
                                                                const projekt::Book& model,
                                                                const std::vector<Recorded>& entries);

grundlage::Result<PendingAdoption> apply_scan_model_changes(const AdoptionWorkspace& workspace,
                                                            const app::Document& state);

// "3 Wände   ·   1 Fenster   ·   1 Tür   ·   2 Platten"
std::string asbuilt_item_summary(const PendingAdoption& pending);

// Installs the pending adoption with its receipt as one journal step.
grundlage::Result<void> commit_scan_adoption(const AdoptionWorkspace& workspace, app::EditorState& state,
                                             PendingAdoption pending);

}  // namespace ortval::laserscan::modell
