#pragma once
// A sheet slot of the plan book that shows a wall, as a wall calculation state keeps it.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"

namespace ortval::planbuch {

struct Drawing {
  std::uint64_t page{};               // position of the sheet in the plan book, from 0
  std::uint64_t slot{};               // position of the view on that sheet, from 0
  std::string layout{};               // fingerprint of the view's layout data, 64 lowercase hex digits
  bool direct{};                      // the view shows the wall itself (its storey's plan, a detail at it)
  std::optional<std::uint32_t> id{};  // the item a detail view is drawn at
  std::string nr{};
  std::string index{};
  std::string label{};
  friend bool operator==(const Drawing&, const Drawing&) = default;
};
constexpr auto json_record(const Drawing*) {
  namespace json = grundlage::json;
  return json::fields("Drawing",
                      json::field("page", &Drawing::page),
                      json::field("slot", &Drawing::slot),
                      json::field("layout", &Drawing::layout),
                      json::field("direct", &Drawing::direct),
                      json::field("id", &Drawing::id),
                      json::field("nr", &Drawing::nr),
                      json::field("index", &Drawing::index),
                      json::field("label", &Drawing::label));
}

}  // namespace ortval::planbuch
