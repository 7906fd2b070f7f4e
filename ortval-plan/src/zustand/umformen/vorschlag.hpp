#pragma once
// A transform as a fully checked proposal on copies of the storey list and the model, and its adoption as
// one undoable step after the proposal was rebuilt from the then current plan and found identical.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bindungen/link.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"

namespace ortval::umformen {

struct TransformProposal {
  TransformOperation request;
  TransformResult preview;
  journal::ModelStamp rev;
  std::map<std::uint32_t, Item> before;       // existing items whose state differs in the new list
  std::map<std::uint32_t, std::string> keys;  // their identity tokens
  bool rooms{}, network{}, references{};      // the new model's room data, services, references differ
  friend bool operator==(const TransformProposal&, const TransformProposal&) = default;
};

struct BuiltProposal {
  TransformProposal summary;
  Items items;  // the active storey's new list
  projekt::Book model;
};

grundlage::Result<BuiltProposal> build_transform_proposal(const app::EditorState& editor,
                                                          const TransformSnapshot& snapshot,
                                                          const TransformOperation& op);
grundlage::Result<TransformProposal> transform_proposal_summary(const app::EditorState& editor,
                                                                const TransformSnapshot& snapshot,
                                                                const TransformOperation& op);

// Installs the rebuilt proposal as one journal step when the operation and the rebuilt summary equal the
// stored ones, returns to the default tool and posts the status line. The created ids come back for the
// window to select.
grundlage::Result<std::vector<std::uint32_t>> apply_transform_result(const TransformProposal& stored,
                                                                     app::EditorState& editor,
                                                                     const app::WindowCalls& calls,
                                                                     const TransformSnapshot& snapshot,
                                                                     const TransformOperation& op);

grundlage::Result<void> check_split_bindings(const std::vector<bindungen::Link>& bindings,
                                             const std::set<std::uint32_t>& ids);
std::string labelled_message(const Item& item, const std::string& message);

// The first real overlap of a changed or new item with another item (collinear pieces of the same kind
// that share a length, or equal circles, lights and outlets); pairs of two openings and an opening with its
// host are skipped.
grundlage::Result<void> check_overlaps(const Items& items, const std::set<std::uint32_t>& changed);

}  // namespace ortval::umformen
