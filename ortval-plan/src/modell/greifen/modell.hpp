#pragma once
// Opening orders in free sentences: the local model answers only which numbered measure of the text is
// which of the five measures, under a strict schema; the answer then passes the same checks as a direct
// assignment.
#include <chrono>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::greifen {

inline constexpr auto opening_order_deadline = std::chrono::seconds(360);

grundlage::json::Value required_fields_json();
// The chat request for the text, or the parser's message; nothing is sent.
grundlage::Result<grundlage::json::Value> request_opening_positions(std::string_view text,
                                                                    std::string_view model);
grundlage::Result<OpeningOrder> check_opening_order_reply(const grundlage::json::Value& reply,
                                                          const std::string& text, const std::string& source,
                                                          const Size& size, Anchor anchor, Hold hold);
grundlage::Result<void> check_order_cancelled(const grundlage::CancelFlag& cancel);

struct OpeningModelOutcome {
  lokal::SharedLocalModelService service;  // kept by the editor for later orders
  OpeningOrder order;
};
using OpeningModelResult = grundlage::Result<OpeningModelOutcome>;

// Blocks: starts the service when none is given, then asks it once under one deadline.
OpeningModelResult run_local_opening_order(lokal::SharedLocalModelService service, const std::string& text,
                                           const Size& size, Anchor anchor, Hold hold,
                                           const grundlage::CancelFlag& cancel);

}  // namespace ortval::greifen
