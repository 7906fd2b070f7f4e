#pragma once
// A laser scan enters a project as a reference to its source file, never as copied points: the file's
// fingerprint and the summary of what was read from it.
#include <string>

#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/json/json.hpp"

namespace ortval::laserscan {

struct Scan {
  std::string hash;  // SHA-256 of the whole source file
  duzurazoruz::wolke::Info info;
  friend bool operator==(const Scan&, const Scan&) = default;
};
constexpr auto json_record(const Scan*) {
  namespace json = grundlage::json;
  return json::fields("Scan", json::field("hash", &Scan::hash), json::field("info", &Scan::info));
}

}  // namespace ortval::laserscan
