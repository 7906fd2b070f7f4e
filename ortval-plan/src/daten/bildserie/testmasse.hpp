#pragma once
// The measured distances that come with the test series of the program ("fotos", the example series, and
// the two test videos "mp4" and "mov"): handed out only for the very series they were taken on.
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/reconstruction.hpp"

namespace ortval::bildserie {

// The built-in document of one test series, as stored.
std::string_view sample_readings_document(std::string_view series);
// The 64 readings of the named test series, each marked synthetic, when `solved` was made from the series
// they belong to.
grundlage::Result<std::vector<Reading>> load_sample_readings(const Reconstruction& solved,
                                                             std::string_view series);

}  // namespace ortval::bildserie
