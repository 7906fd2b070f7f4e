#pragma once
// Two unsigned counts as the JSON array [a, b], the form the check runs report sizes and face counts in.
#include <cstdint>

#include "Grundlage/json/value.hpp"

namespace ortval::journal {

inline grundlage::json::Value json_number_pair(std::uint64_t a, std::uint64_t b) {
  return grundlage::json::Value(grundlage::json::Array{grundlage::json::Value(a), grundlage::json::Value(b)});
}

}  // namespace ortval::journal
