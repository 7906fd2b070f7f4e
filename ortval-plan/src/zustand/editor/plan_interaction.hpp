#pragma once
// The plan field's interaction state: the selection window, the offset input and the multiple selection.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::app {

// The selection window of the plan field, in model coordinates.
struct SelectionWindow {
  gebaeude::Pt start, current;
  bool add = false;  // Shift was held when it opened: toggle within the current selection
  friend bool operator==(const SelectionWindow&, const SelectionWindow&) = default;
};

// The offset input of copy and move. `following`: the offset follows the pointer from `start`;
// `open`: the offset is fixed until executed.
struct OffsetInput {
  enum class State : std::uint8_t { closed, open, following } state = State::closed;
  gebaeude::Pt start;
  double dx{}, dy{};
  bool copy = false;
  bool pick_in_plan = false;  // the offset is still to be taken from the plan
  struct AssistantOrder {
    std::string text;
    double dx{}, dy{};
    bool copy = false;
    friend bool operator==(const AssistantOrder&, const AssistantOrder&) = default;
  };
  std::optional<AssistantOrder> assistant;
  bool active() const { return state != State::closed; }
  friend bool operator==(const OffsetInput&, const OffsetInput&) = default;
};

// The plan field's interaction state; its empty value is the reset state.
struct PlanInteraction {
  bool press_pending = false;
  gebaeude::Pt press;  // model point of the last primary press inside the field
  std::optional<SelectionWindow> window;
  OffsetInput offset;
  std::set<std::uint32_t> selected;  // the multiple selection
  friend bool operator==(const PlanInteraction&, const PlanInteraction&) = default;
};

}  // namespace ortval::app
