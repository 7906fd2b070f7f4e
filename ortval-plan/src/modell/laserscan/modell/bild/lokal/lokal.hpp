#pragma once
// A gap classified by the local language model from the draft's measures and the crop's contrast edges
// alone: the model never sees the photo, and its answer is a proposal until the user adopts a class.
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/bild/bild.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::laserscan::modell {

struct LocalGapAnswer {
  std::string model;
  Reply reply;
  lokal::SharedLocalModelService service;  // kept by the review for its next request
};

std::string gap_request_user_text(const Target& draft, const Edges& edges);
grundlage::json::Value build_gap_classification_request(const std::string& model, const Target& draft,
                                                        const Edges& edges);

grundlage::Result<LocalGapAnswer> classify_gap_with_local_model(lokal::SharedLocalModelService service,
                                                                const Target& draft, const Edges& edges,
                                                                const grundlage::CancelFlag& flag);

}  // namespace ortval::laserscan::modell
