#pragma once
// A free-text drawing order: the context document and the system text that teaches the operations format,
// the local request with up to two corrections, and the reading and checking of a known answer. The result
// is the checked operation list or one German sentence; the plan itself is never changed here.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"

namespace ortval::agent {

inline constexpr auto drawing_order_budget = std::chrono::seconds(420);

std::string change_proposal_prompt(const AgentContext& context);

struct ProposalRequest {
  std::string system, user;
  friend bool operator==(const ProposalRequest&, const ProposalRequest&) = default;
};
grundlage::Result<ProposalRequest> build_change_proposal_request(const Items& items,
                                                                 std::optional<std::uint32_t> selection,
                                                                 std::string_view order_text);

// Asks the local service on `port`; an empty model name takes the first model the service lists.
grundlage::Result<std::vector<Op>> request_change_proposal(std::uint16_t port, std::string_view model,
                                                           std::string_view order_text, const Items& items,
                                                           std::optional<std::uint32_t> selection);

// An answer already known (the outside account's, a built-in example's), read and checked.
grundlage::Result<std::vector<Op>> run_drawing_order(const Items& items,
                                                     std::optional<std::uint32_t> selection,
                                                     std::string_view order_text, std::string_view answer);

}  // namespace ortval::agent
