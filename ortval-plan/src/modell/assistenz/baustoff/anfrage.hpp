#pragma once
// The build-up order to the local model: a floor, window or wall order as its user object, system text
// and answer format, one correction round, and the answer check of every reply.
#include <cstdint>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"

namespace ortval::assistenz {

// The user object of an order (keys sorted when written).
grundlage::json::Value buildup_user_object(const DetailOrder& order);

// The chat request body with the correction text of this attempt (empty on the first).
grundlage::json::Value buildup_request(std::string_view model, const DetailOrder& order,
                                       std::string_view correction);

grundlage::Result<DetailOrder> request_buildup_proposal(std::uint16_t port, std::string_view model,
                                                        const DetailOrder& order);

}  // namespace ortval::assistenz
