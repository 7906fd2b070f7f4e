#pragma once
// The built-in end-to-end check of the opening tools on the sample house.
#include <filesystem>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/greifen/pruefung.hpp"

namespace ortval::greifen {

// The new item, size, area, area change and volume change of two checks, exactly.
bool opening_geometry_equal(const OpeningCheck& a, const OpeningCheck& b);
// The script with the direct order text, or with the free order text through the local model service.
grundlage::Result<grundlage::json::Value> run_grip_script(const std::filesystem::path& run_folder,
                                                          bool use_local_model);
grundlage::Result<grundlage::json::Value> run_grip_test(const std::filesystem::path& run_folder);
grundlage::Result<grundlage::json::Value> run_local_grip_test(const std::filesystem::path& run_folder);

}  // namespace ortval::greifen
