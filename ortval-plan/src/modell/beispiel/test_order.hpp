#pragma once
// The assistant test order: one fixed drawing order about the example plan, sent through a signed-in
// outside account and checked strictly, so that the connection is known to carry out drawing orders.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"

namespace ortval::beispiel {

inline constexpr std::string_view test_order_text =
    "Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?";
inline constexpr std::uint32_t test_window = 21;

// The request the drawing-order service builds for the example plan with window 21 marked.
grundlage::Result<agent::ProposalRequest> build_assistant_test_request();

// The account connection: sends the request and gives the model's answer text, or the account's message.
using AccountConnection = std::function<grundlage::Result<std::string>(const agent::ProposalRequest&)>;

// The order through the account, its operations applied to a copy of the example plan and checked.
grundlage::Result<void> run_assistant_test_order(const AccountConnection& account);
// The same for an answer already received.
grundlage::Result<void> check_assistant_test_answer(std::string_view answer);
// The example plan after the answer: window 21 moved by exactly +125 mm in x, everything else as it was.
grundlage::Result<void> check_assistant_test_result(const std::vector<gebaeude::Item>& result);

}  // namespace ortval::beispiel
