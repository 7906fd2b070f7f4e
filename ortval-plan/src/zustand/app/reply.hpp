#pragma once
// Intake of finished assistant work, once per frame without waiting: a dictated sentence goes to the
// field that asked for it, and a floor-plan order's reply becomes the open proposal or one notice.
#include "ortval-plan/src/zustand/editor/assistant_order.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::app {

void receive_assistant_reply(EditorState& state, const WindowCalls& calls);

// A group move or copy answer becomes the held group's pending step while selection, group, previews and
// project are as the order found them; otherwise one warning and nothing changes.
void take_group_move(EditorState& state, std::string_view order_text, const GroupMoveReply& reply);

// The operations as JSON, each level indented by two blanks.
std::string format_ops_json(const std::vector<agent::Op>& ops);

// The first new item whose number is new or whose item differs from the current one.
std::optional<Item> first_changed_item(const Items& new_items, const Items& old_items);

}  // namespace ortval::app
