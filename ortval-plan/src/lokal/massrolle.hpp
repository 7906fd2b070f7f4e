#pragma once
// The strict measure-role chat request: the model only names roles, directions or actions under one closed
// JSON schema, and the order compares every number it returns with those the program read itself.
#include <cstdint>
#include <string_view>

#include "Grundlage/json/value.hpp"

namespace ortval::lokal {

grundlage::json::Value measure_role_request(std::string_view model, std::uint32_t max_tokens,
                                            std::string_view schema_name, grundlage::json::Value schema,
                                            std::string_view system, std::string_view user);

}  // namespace ortval::lokal
