#pragma once
// One services-network element prepared for the IFC export: a point as a small box, a segment as a
// rectangle extruded along its direction. Positions are in the storey's IFC frame (plan y negated).
#include <cstdint>
#include <optional>
#include <string>

namespace ortval::netze {

struct NetworkEntity {
  bool has_vector{};
  double dx{}, dy{}, dz{};  // from a to b, metres; 0 for a point
  bool load_known{};
  double load{};
  std::string tag;  // "N-7", "S-9"
  std::string key;  // "net/7", or "item/12" for a point bound to a drawing item
  std::string name;
  std::string strand;  // the system the element is grouped in
  std::string status;
  std::optional<std::uint32_t> source_item;
  std::string ifc_class;  // without "IFC"
  std::string unit;
  std::uint64_t storey{};
  double x{}, y{}, z{};
  double size1{}, size2{};  // metres
  bool segment{};
  std::uint32_t from{}, to{};
  std::uint32_t colour{};
  friend bool operator==(const NetworkEntity&, const NetworkEntity&) = default;
};

}  // namespace ortval::netze
