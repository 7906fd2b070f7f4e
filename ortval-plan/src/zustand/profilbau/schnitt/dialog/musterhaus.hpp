#pragma once
// The sample house with the profile bodies of the breakthrough checks: the two slabs and the sloped shaft
// of the shaft example on neighbouring storeys, and the link that cuts the shaft out of both, stored under
// its own key so that the link window opens on it.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::profilbau {

grundlage::Result<wohnhaus::SampleHouse> build_sample_house_with_bodies();

// The key of the shaft link the sample holds; none in any other model.
std::optional<std::string> sample_shaft_link_key(const projekt::Book& model);

}  // namespace ortval::profilbau
