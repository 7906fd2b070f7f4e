/*
 * Assembles the JSON body of a chat request whose answer is bound to a given schema.
 */
#include "ortval-plan/src/lokal/massrolle.hpp"

namespace ortval::lokal {

namespace json = grundlage::json;

// The schema is taken by value and moved into the response format, so the caller's copy can be
// given up. Temperature 0 keeps the sampling variation low, and with stream off the answer comes
// as one complete reply.
json::Value measure_role_request(std::string_view model, std::uint32_t max_tokens, std::string_view schema_name,
                                 json::Value schema, std::string_view system, std::string_view user) {
  json::Object format{{"type", "json_schema"},
                      {"json_schema", json::Object{{"name", schema_name}, {"strict", true}, {"schema", std::move(schema)}}}};
  json::Array messages{json::Object{{"role", "system"}, {"content", system}},
                       json::Object{{"role", "user"}, {"content", user}}};
  return json::Object{{"model", model},
                      {"temperature", 0.0},
                      {"max_tokens", static_cast<std::uint64_t>(max_tokens)},
                      {"stream", false},
                      {"response_format", std::move(format)},
                      {"messages", std::move(messages)}};
}

}  // namespace ortval::lokal
