#pragma once
// The drawing assistant's orders in flight, their replies, and the proposal under review.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// The assistant's proposal under review: the complete item list of the active storey after the change,
// shown instead of the model until it is accepted as one change or discarded.
struct PlanProposal {
  std::string order_text;
  Items items;
  std::string original_commands;  // the answer's operations, pretty JSON
  std::string title;
  std::optional<std::uint32_t> focus;
  bool adjusted = false;  // edited inside the proposal; the review then shows "Angepasst"
  std::optional<std::string> note;
  bool had_selection = false;  // one element was selected when the order was made
  std::uint32_t selected_id{};
};

// What an assistant order was built from; only the validity test looks beyond the named fields.
struct ContextSnapshot {
  std::string project_uid;
  Items items;    // the context items: the active list when the order is about the whole plan
  Items cut_out;  // the wall group of the selected object when sent as a cut-out
  std::string label;
  std::uint32_t selection_kind{}, selection_id{};  // kind 1: one object
  std::size_t storey{};
  bool group_mode = false;
};

// A reply that moves or copies a held group of objects.
struct GroupMoveReply {
  std::vector<std::uint32_t> ids;
  projekt::Book model;
  double dx{}, dy{};
  bool copy = false;
};

// The one message of a floor-plan order worker: operations, a failure text, or a group move.
using OrderReply = std::variant<std::vector<agent::Op>, grundlage::Message, GroupMoveReply>;

// An order to the drawing assistant that has not finished.
struct FloorPlanOrder {
  std::string text;
  // The worker's job, shared by copies of the editor state; an order held without one never answers.
  std::shared_ptr<grundlage::Job<OrderReply>> reply;
  Items items_at_start;
  std::optional<ContextSnapshot> context;
  std::uint32_t selection_kind{}, selection_id{};
  std::chrono::steady_clock::time_point started_at{};
  bool carry_wall_junctions = false;
  // A local model service the worker started, handed back so that later orders reuse it.
  std::optional<grundlage::OneShot<lokal::SharedLocalModelService>> started_service;
};

// The assistant panel's order that moves or copies the held group.
struct GroupMoveOrder {
  bool group_held = false;
  struct Pending {
    double dx{}, dy{};
    bool copy = false;
  };
  std::optional<Pending> pending;  // taken, not yet applied
  bool preview_pending = false;
  struct Last {
    double dx{}, dy{};
    bool copy = false;
    std::string order;
  };
  std::optional<Last> last;
};

}  // namespace ortval::app
