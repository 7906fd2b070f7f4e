#pragma once
// A body order through the local model: the model only says which numbered measure of the order belongs to
// which body key, under a strict schema; the program applies and verifies its answer itself.
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::profilbau {

inline constexpr auto kBodyOrderDeadline = std::chrono::seconds(360);

// The chat request for the order, or the reason the order's measures cannot be read.
grundlage::Result<grundlage::json::Value> ask_model_for_body_measures(std::string_view text,
                                                                      std::string_view model,
                                                                      std::size_t kind);
grundlage::Result<void> check_order_cancelled(const grundlage::CancelFlag& cancel);
// The service's answer read as an assignment, applied to `form` and verified.
grundlage::Result<profil::koerper::Origin> evaluate_body_model_reply(std::string_view text,
                                                                     std::string_view model,
                                                                     const grundlage::json::Value& answer,
                                                                     const geometriekern::Form& form);

struct BodyModelOutcome {
  lokal::SharedLocalModelService service;  // kept running for the next order
  profil::koerper::Origin origin;
};
using BodyModelResult = grundlage::Result<BodyModelOutcome>;

// Blocks: starts the service when none is given, then asks it under one deadline.
BodyModelResult run_body_model_order(const geometriekern::Form& form, lokal::SharedLocalModelService service,
                                     const std::string& text, const grundlage::CancelFlag& cancel);

}  // namespace ortval::profilbau
