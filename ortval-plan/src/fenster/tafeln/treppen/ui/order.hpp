#pragma once
// The stair order's request to the local model and the reading of its answer: the model only turns the
// order text into rises, a clear height and one open question; the program computes everything else.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppen {

// The chat request for the snapshot, whose task holds the prepared order text.
grundlage::json::Value stair_order_request(std::string_view model, const treppe::StairDesign& snapshot);

// One request under a 240 s deadline; an empty model name is asked of the service first.
grundlage::Result<agent::Answer> translate_stair_order(std::uint16_t port, std::string model,
                                                       const treppe::StairDesign& snapshot);

// The answer content read strictly as `Answer`.
grundlage::Result<agent::Answer> read_stair_answer(const grundlage::json::Value& reply);

}  // namespace ortval::treppen