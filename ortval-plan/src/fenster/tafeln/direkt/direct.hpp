#pragma once
// Exact move orders for the selected object ("Verschiebe das ausgewählte Objekt 40 cm nach rechts."),
// in German or Italian, carried out without the language model and opened as an ordinary proposal.
#include <string>
#include <string_view>
#include <variant>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::direkt {

enum class KindFilter : std::uint8_t { any, door, window };

// Metres on the plan axes (X right, Y down); exactly one of dx and dy is non-zero.
struct DirectCommand {
  double dx{}, dy{};
  KindFilter kind = KindFilter::any;
  friend bool operator==(const DirectCommand&, const DirectCommand&) = default;
};

struct NotDirect {
  friend bool operator==(const NotDirect&, const NotDirect&) = default;
};

// A command; a message (a direct command with an unusable amount); or not a direct command.
using ParseOutcome = std::variant<DirectCommand, grundlage::Message, NotDirect>;

ParseOutcome parse_direct_command(std::string_view text);

// The order bar's test for its send button: the order field holds a usable direct command and no
// multiple selection stands outside a proposal.
bool is_direct_command(const app::ProjectView& state);

// True when the text was a direct command and was dealt with: carried out as an open proposal or answered
// with a warning notice. False: the order goes on to the model.
bool run_direct_command(app::EditorState& state, const app::WindowCalls& calls,
                        const std::string& order_text);

// Millimetres with a sign, at most three decimals, a decimal comma: +400, -12,5, +0.
std::string format_signed_mm(double metres);

}  // namespace ortval::direkt
