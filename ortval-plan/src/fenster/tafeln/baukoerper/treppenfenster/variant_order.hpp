#pragma once
// Variants of a landing stair asked of the local model: the order's context from the edited stair, the
// strict request and answer, and the job that gives exactly one outcome.
#include <string>
#include <string_view>
#include <variant>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/baukoerper/turn.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::baukoerper {

using VariantOutcome = std::variant<agent::TurnMeasures, std::string>;

// {"auftrag": the trimmed order cut to 640 characters, "bestand": the edited stair in millimetres}.
grundlage::json::Value stair_variant_context(const Turn& edited, double rise_height, std::string_view order);

grundlage::json::Value stair_variant_request(std::string_view model, const grundlage::json::Value& context);

// The answer's content read strictly, its form one of "L", "U" and "beide".
grundlage::Result<agent::TurnMeasures> read_stair_variant_answer(const grundlage::json::Value& reply);

// One request; without a handle a service is started for this request only.
grundlage::Result<agent::TurnMeasures> ask_model_for_stair_variant(const grundlage::json::Value& context,
                                                                   lokal::SharedLocalModelService service);

// The job's body: one request, its measures or the reason there are none.
VariantOutcome run_stair_variant_worker(const grundlage::json::Value& context,
                                        lokal::SharedLocalModelService service);

// A running variant order; dropped, it is cancelled and its answer goes nowhere. The runner joins it.
struct VariantJob {
  grundlage::Job<VariantOutcome> result;
};

// Builds the context and starts the worker; none when the thread could not start.
std::optional<VariantJob> start_stair_variant_job(lokal::SharedLocalModelService service, const Turn& edited,
                                                  double rise_height, std::string_view order);

}  // namespace ortval::baukoerper
