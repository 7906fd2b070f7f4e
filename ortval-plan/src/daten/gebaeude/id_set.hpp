#pragma once
// A set of local item ids, stored as a JSON array in ascending order; a repeated id reads once.
#include <cstdint>
#include <set>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::gebaeude {

struct IdSet {
  std::set<std::uint32_t> ids;
  friend bool operator==(const IdSet&, const IdSet&) = default;
};

}  // namespace ortval::gebaeude

template <>
struct grundlage::json::codec<ortval::gebaeude::IdSet> {
  static bool read(Reader& r, ortval::gebaeude::IdSet& out) {
    std::vector<std::uint32_t> ids;
    if (!read_value(r, ids)) return false;
    out.ids = std::set<std::uint32_t>(ids.begin(), ids.end());
    return true;
  }
  static bool write(Writer& w, const ortval::gebaeude::IdSet& v) {
    return write_value(w, std::vector<std::uint32_t>(v.ids.begin(), v.ids.end()));
  }
};
