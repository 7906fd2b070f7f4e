#pragma once
// The local model's answer to a stair order applied to the design it was made for: the stair recomputed
// with the answer's rises and clear target, checked, and kept as the design's open proposal.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppen {

// The design with its proposal, or the refusal; the snapshot itself stays as it was.
grundlage::Result<treppe::StairDesign> build_stair_review(const treppe::StairDesign& snapshot,
                                                          const gebaeude::House& house,
                                                          const gebaeude::Items& working,
                                                          const agent::Answer& answer);

}  // namespace ortval::treppen