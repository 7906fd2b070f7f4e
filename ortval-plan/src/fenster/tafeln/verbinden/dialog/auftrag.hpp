#pragma once
// The trim-and-join tool's order in words: the local model only chooses the parameters of one join for
// the pair already picked, under a schema that fixes both ids; the answer passes the same checks as a
// setting made by hand and still waits for "Übernehmen".
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"

namespace ortval::verbinden {

inline constexpr std::string_view join_order_example = "Verbinde beide Bauteile zur L-Ecke. Halte jeweils A.";

// The chat request of one join order: the answer schema with both ids fixed, the system prompt, and the
// current command, both components and the order text as the user message.
grundlage::json::Value join_order_request(std::string_view model, const Command& command,
                                          const grundlage::json::Value& components,
                                          std::string_view order_text);

// Asks the model (starting the service when none is given; a service started here ends again when the
// order fails) and returns the answer's content with the service used.
grundlage::Result<JoinAnswer> ask_model_for_wall_join(lokal::SharedLocalModelService service,
                                                      const Command& command,
                                                      const grundlage::json::Value& components,
                                                      const std::string& order_text);

// "Vorschlagen": checks the plan, the pair, the text and the local model, then starts the worker on its
// copies of the command, the component values and the order text; it shares only the service handle.
grundlage::Result<void> start_join_order(WallJoinState& tool, app::EditorState& state,
                                         const app::Items& items);

// "Abbrechen": drops the running order, so that its answer is never used, and says so in the notice.
void cancel_join_order(WallJoinState& tool);

// Takes a finished order's answer into the tool once per frame, once the frame's runner has finished it
// (a worker that threw reads as interrupted): an answer for a command or text that
// changed meanwhile is discarded, every failure becomes the tool's notice. While the order runs the next
// frame is asked for after 180 ms. A usable answer goes to the tool through `apply_join_command_text`.
void poll_join_order(std::optional<std::shared_ptr<WallJoinState>>& tool, app::EditorState& state);

}  // namespace ortval::verbinden
