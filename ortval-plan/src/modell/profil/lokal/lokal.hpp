#pragma once
// A free-text profile order through the local model: the program reads the millimetre numbers itself, the
// model only assigns them to the rectangle's seven roles under a strict schema, and the program checks the
// assignment before it offers the profile.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::profil::lokal_auftrag {

inline constexpr auto kProfileOrderDeadline = std::chrono::seconds(360);

// The chat request, or the reason the order's numbers cannot be read.
grundlage::Result<grundlage::json::Value> build_profile_order_request(std::string_view text,
                                                                      std::string_view model);
// The service's answer read as a recipe and checked against the order.
grundlage::Result<skizze::Origin> check_order_reply(std::string_view text, std::string_view model,
                                                    const grundlage::json::Value& answer);
grundlage::Result<void> order_cancelled(const grundlage::CancelFlag& cancel);

struct ProfileOrderOutcome {
  lokal::SharedLocalModelService service;  // kept running for the next order
  skizze::Origin origin;
};
using ProfileOrderResult = grundlage::Result<ProfileOrderOutcome>;

// Blocks: starts the service when none is given, then asks it under one deadline.
ProfileOrderResult ask_model_for_rectangle_profile(lokal::SharedLocalModelService service,
                                                   const std::string& text,
                                                   const grundlage::CancelFlag& cancel);

}  // namespace ortval::profil::lokal_auftrag
