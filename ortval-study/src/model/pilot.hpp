#pragma once
// Pilot plans and study variant files: small JSON files that adapt the built-in sample study to one case of
// the Dadoruv pilot (a window's size, the acoustic target, the site and its check notes) or change only its
// variant B. Neither carries a building; the result is a new project without a file.
#include <optional>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::model {

inline constexpr std::string_view pilot_format = "ORTVAL.kelvora/BZ-Pilot/1";

// The sample study changed as the file says; the first failure ends the reading.
grundlage::Result<records::Project> read_pilot_plan(const grundlage::json::Value& file);

// The number, or the member's name as the error.
grundlage::Result<double> require_number(std::optional<double> value, std::string_view member);

}  // namespace studie::model
