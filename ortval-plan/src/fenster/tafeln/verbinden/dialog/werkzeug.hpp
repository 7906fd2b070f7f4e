#pragma once
// The trim-and-join tool around the join geometry: opening it on a sensible pair, noticing that the plan
// changed under it, turning a join into a checked storey list, and applying a connection given as JSON.
// The tool never changes the plan itself; adoption goes through the editor's one checked change.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/verbinden/geometrie.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::verbinden {

struct PlanSnapshot {
  app::Items items;
  projekt::Book model;
};

// The model's answer to a join order: its text and the service it was asked through.
struct JoinAnswer {
  std::string text;
  lokal::SharedLocalModelService service;
};

// A join order running on its worker: its one result, and the command and text it was started with.
struct JoinOrderJob {
  grundlage::Job<grundlage::Result<JoinAnswer>> result;  // dropped with the order, the runner joins it
  std::string request_text;
  Command command;
};

struct WallJoinState {
  bool is_open = false;
  std::uint8_t pick_slot = 0;  // the component a click in the preview sets: 0 first, 1 second
  std::optional<PlanSnapshot> plan_snapshot;
  Command command{.shape = JoinShape::tee, .run_mm = default_run_mm};
  std::optional<Command> proposed_command;  // the last command taken from a model answer
  std::string request_text;
  std::string notice;                         // a refusal to show; "Übernehmen" waits while it is set
  std::optional<JoinOrderJob> pending_order;  // "Vorschlagen" while the local model answers
};

// The tool lives in `tool`, the slot the shell holds for it.
// The open tool, or none.
WallJoinState* wall_join_tool(std::optional<std::shared_ptr<WallJoinState>>& tool);
const WallJoinState* wall_join_tool(const std::optional<std::shared_ptr<WallJoinState>>& tool);

// Opens the tool, or refuses with the status notice "Zuerst den offenen Vorschlag abschließen.".
void open_wall_join_tool(app::EditorState& state, std::optional<std::shared_ptr<WallJoinState>>& tool);
void close_wall_join_tool(std::optional<std::shared_ptr<WallJoinState>>& tool);

// The storey's items, or on an empty storey the two preview walls with ids unused in the house.
app::Items current_join_items(const app::Document& state);

grundlage::Result<void> check_join_plan_unchanged(const WallJoinState& tool, const app::EditorState& state);
grundlage::Result<app::Items> build_joined_item_list(const JoinResult& result, const app::EditorState& state,
                                                     const app::Items& base);
// With ids_fixed the command may not name another pair than the tool's.
grundlage::Result<void> apply_join_command(WallJoinState& tool, const app::EditorState& state,
                                           std::string_view text, bool ids_fixed);
// Opens the tool when needed; a pair may be named only when it opens here.
grundlage::Result<void> apply_join_command_text(app::EditorState& state,
                                                std::optional<std::shared_ptr<WallJoinState>>& tool,
                                                std::string_view text);

// The frame's adoption: checks once more, installs the list as one step, returns to selecting with the
// first component selected and closes the tool; a refused check keeps it open with the message.
void apply_wall_join(app::EditorState& state, const app::WindowCalls& calls,
                     std::optional<std::shared_ptr<WallJoinState>>& tool);

// A join order given as JSON (first, second, shape, keep_first, keep_second, face, run_mm) applied to the
// two walls at once as one checked step, as the adoption does. Refused while a proposal, an order or the
// tool's own model order is open ("Zuerst den offenen Vorschlag abschließen."); a text that is no such
// order gives "Ungültiger Anschlussbefehl.". A refusal leaves the plan and an open tool as they were.
grundlage::Result<void> apply_junction_json(app::EditorState& state, const app::WindowCalls& calls,
                                            std::optional<std::shared_ptr<WallJoinState>>& tool,
                                            std::string_view json);

}  // namespace ortval::verbinden
