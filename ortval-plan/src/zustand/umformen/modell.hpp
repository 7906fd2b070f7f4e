#pragma once
// Transform orders whose numbers the text does not tie to fields: the local model gets the text, the
// numbered measures the program found and a strict schema that allows per field only 0 or the numbers of
// fitting measures, and answers with numbers only. Its answer passes the same checks as a direct one.
#include <memory>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/zustand/umformen/auftrag.hpp"

namespace ortval::umformen {

inline constexpr auto transform_order_deadline = std::chrono::seconds(360);

// Measure `number` (1-based) can go to `slot`: an angle exactly for winkel, and no role or this slot's.
bool measure_fits_field(const OrderMeasures& measures, std::uint8_t slot, std::size_t number);
// The chat request for the order, or why it cannot be asked.
grundlage::Result<grundlage::json::Value> assign_measure_positions(std::string_view text,
                                                                   std::string_view model);
// The model's answer checked and assembled into the order.
grundlage::Result<TransformOrder> check_order_reply(const std::string& text, const std::string& model,
                                                    const grundlage::json::Value& answer);

struct TransformModelOutcome {
  lokal::SharedLocalModelService service;  // kept running for the next order
  TransformOrder order;
};
using TransformModelResult = grundlage::Result<TransformModelOutcome>;

// Blocks: starts the service when none is given, then asks it once under one deadline.
TransformModelResult run_transform_order(lokal::SharedLocalModelService service, const std::string& text,
                                         const grundlage::CancelFlag& abandon);

}  // namespace ortval::umformen
