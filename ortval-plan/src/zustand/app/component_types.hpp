#pragma once
// The type update of the whole plan: every wall, door and window of every storey follows a component type
// afterwards. Components whose link still fits keep it; the others join a type of their kind with their
// exact measures, or a new one named after the kind. Types no component uses any more stay in the book:
// dissolving a type is the user's choice in the type panel.
#include <cstddef>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// The walls, doors and windows of one storey (none without a house), in item order.
struct ComponentGroup {
  std::optional<std::size_t> storey;
  Items components;
};

// One group per storey in storey order: the active storey from `working`, the others from the house.
std::vector<ComponentGroup> collect_component_groups(const Items& working, const projekt::Book& model);

// `model` with its type book brought up to the grouped components; a message when a local id shared by two
// storeys names components of different kinds.
grundlage::Result<projekt::Book> derive_component_types(const std::vector<ComponentGroup>& groups,
                                                        projekt::Book model);

// Refused while a drawing proposal or order is open and on a plan without components; otherwise the
// derived type book must pass the type-book check and is committed as one undo step.
grundlage::Result<void> update_component_types(EditorState& state);

}  // namespace ortval::app
