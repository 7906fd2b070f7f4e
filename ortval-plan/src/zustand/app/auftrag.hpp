#pragma once
// The local drawing order of the editor: a worker thread with a copy of the active storey, the selection
// and the order text asks the local model and hands back the checked operations or one sentence, which
// `receive_assistant_reply` turns into the proposal under review.
#include <optional>
#include <string>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/dictation.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::app {

// Refuses while an order runs or a proposal is open; the service the editor holds is reused, else the
// worker starts one and hands it back with its result.
grundlage::Result<void> start_floor_plan_order(EditorState& state, std::string order_text);
// With `keep_wall_with_openings` and one object selected the model sees only that object's wall group, and
// its operations are carried over to the whole storey (transfer_cutout_ops).
grundlage::Result<void> start_floor_plan_order(EditorState& state, std::string order_text,
                                               bool keep_wall_with_openings);

// The same for the held group: the model gives one offset and copy or move, which the editor takes as the
// group's pending move while selection and project are still those of the start.
grundlage::Result<void> start_group_offset_order(EditorState& state, std::string order_text);

// The section view's "Detail-KI" order text takes a new text, from the section view preparing an order for
// the selected wall or window, the example button or a dictation; the orders it started keep their results
// in the detail order queue, so there is nothing computed for the old text to drop.
void set_section_order_text(AssistantFields& panel, std::string text);

// Starts one dictation for the assistant's fields unless one, an assistant order or the editor's order with
// the outside account runs (the window layer keeps that order; the calls answer for it); the editor takes
// its text each frame. False when refused, and nothing changed. A dictation that cannot start shows the
// runner's reason and is refused.
bool start_dictation(EditorState& state, const WindowCalls& calls, bool italian);
// The running dictation's text or failure once its job has ended, and the session's dictation is then gone;
// nothing while none runs or it still listens. A dictation held without a job never ends.
std::optional<DictationMessage> take_finished_dictation(Session& session);
// The same for a window that asked for the dictation and waits for it: once the slot was emptied without its
// text reaching this window (another took or dropped it), "Diktat unterbrochen.".
std::optional<DictationMessage> take_asked_dictation(Session& session);

}  // namespace ortval::app
