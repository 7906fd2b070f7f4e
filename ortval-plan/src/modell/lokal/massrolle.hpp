#pragma once
// The strict measure-role chat request: the model only names roles, directions or actions under one closed
// JSON schema, and the order compares every number it returns with those the program read itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::lokal {

grundlage::json::Value measure_role_request(std::string_view model, std::uint32_t max_tokens,
                                            std::string_view schema_name, grundlage::json::Value schema,
                                            std::string_view system, std::string_view user);

// The same request in the account's form. `selection` is not sent; it ties a release to the selection the
// order was made for.
struct AccountOrder {
  std::string instructions;  // system text, the schema rule and the schema
  std::string input;         // the user text unchanged
  std::string selection;
  friend bool operator==(const AccountOrder&, const AccountOrder&) = default;
};

// The content of element n of a messages array with the expected role: short text, no control characters.
grundlage::Result<std::string> chat_message_json(const grundlage::json::Array& messages, std::size_t n,
                                                 std::string_view role);

// Converts any strict measure-role request for the account route.
grundlage::Result<AccountOrder> build_group_offset_request(grundlage::json::Value request,
                                                           std::string selection);

}  // namespace ortval::lokal
