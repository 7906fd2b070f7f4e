#pragma once
// The building-services network of a project (the document section "network"): numbered points and
// segments that share one numbering, and the opening requests noted along the routes. Reading checks form
// only; `check_network_integrity` judges the values.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/netze/medium.hpp"

namespace ortval::netze {

// What a point is; codes 0 to 11 in this order.
enum class PointRole : std::uint8_t {
  source,
  junction,
  riser,
  elbow,
  end,
  light,
  socket,
  switch_,
  load,
  terminal,
  tap,
  open
};
constexpr auto json_enumeration(const PointRole*) {
  return grundlage::json::names<PointRole>("Role",
                                           {{PointRole::source, "source"},
                                            {PointRole::junction, "junction"},
                                            {PointRole::riser, "riser"},
                                            {PointRole::elbow, "elbow"},
                                            {PointRole::end, "end"},
                                            {PointRole::light, "light"},
                                            {PointRole::socket, "socket"},
                                            {PointRole::switch_, "switch"},
                                            {PointRole::load, "load"},
                                            {PointRole::terminal, "terminal"},
                                            {PointRole::tap, "tap"},
                                            {PointRole::open, "open"}});
}

// One point. Values are in the unit of the medium: W for power, m³/h for air, l/h for the others.
struct Node {
  std::uint32_t id{};  // equals its key in the network's points
  std::string name;
  Medium s{};
  std::uint16_t group{};  // strand within the medium, 1 to 999
  PointRole role{};
  std::uint64_t ix{};  // storey number
  std::string level;   // identity token of that storey when the point was placed
  gebaeude::Pt p;
  double z{};  // above the storey's finished floor
  std::optional<double> load;
  std::optional<double> target;
  double factor{};                                              // 0 to 1
  std::optional<std::pair<std::uint32_t, std::string>> anchor;  // drawing item number and identity token
  friend bool operator==(const Node&, const Node&) = default;
};
constexpr auto json_record(const Node*) {
  namespace json = grundlage::json;
  return json::fields("Node",
                      json::field("id", &Node::id),
                      json::field("name", &Node::name),
                      json::field("s", &Node::s),
                      json::field("group", &Node::group),
                      json::field("role", &Node::role),
                      json::field("ix", &Node::ix),
                      json::field("level", &Node::level),
                      json::field("p", &Node::p),
                      json::field("z", &Node::z),
                      json::field("load", &Node::load),
                      json::field("target", &Node::target),
                      json::field("factor", &Node::factor),
                      json::field("anchor", &Node::anchor));
}

// One segment from point a to point b in the direction of flow; size is [width, height] in millimetres.
struct Link {
  std::uint32_t id{};
  std::uint32_t a{};
  std::uint32_t b{};
  std::array<double, 2> size{};
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("id", &Link::id),
                      json::field("a", &Link::a),
                      json::field("b", &Link::b),
                      json::field("size", &Link::size));
}

// An opening request where a route crosses a building part; noting it leaves the part unchanged.
struct Inquiry {
  std::uint32_t link{};
  std::string object;  // "item/<n>", "slab/<n>", "roof-slab", "stair/<n>" or "route/<n>"
  std::string label;
  gebaeude::Pt p;
  double z{};
  std::array<double, 2> size{};  // the segment's cross-section plus twice (tray_mm + part_mm), mm
  double depth{};                // through the part, metres
  double tray_mm{};
  double part_mm{};
  friend bool operator==(const Inquiry&, const Inquiry&) = default;
};
constexpr auto json_record(const Inquiry*) {
  namespace json = grundlage::json;
  return json::fields("Inquiry",
                      json::field("link", &Inquiry::link),
                      json::field("object", &Inquiry::object),
                      json::field("label", &Inquiry::label),
                      json::field("p", &Inquiry::p),
                      json::field("z", &Inquiry::z),
                      json::field("size", &Inquiry::size),
                      json::field("depth", &Inquiry::depth),
                      json::field("tray_mm", &Inquiry::tray_mm),
                      json::field("part_mm", &Inquiry::part_mm));
}

// The empty network (counter 0, no points, segments or requests) is the section's default.
struct Network {
  std::uint32_t counter{};  // the highest number handed out to a point or segment
  std::map<std::uint32_t, Node> points;
  std::map<std::uint32_t, Link> links;
  std::vector<Inquiry> inquiries;
  friend bool operator==(const Network&, const Network&) = default;
};
constexpr auto json_record(const Network*) {
  namespace json = grundlage::json;
  return json::fields(
      "Network",
      json::field("counter", &Network::counter, json::empty_default),
      json::field("points", &Network::points, json::empty_default),
      json::field("links", &Network::links, json::empty_default),
      json::field("inquiries", &Network::inquiries, json::empty_default, json::omit_if_empty));
}

// Whether a point of this medium may have this role.
bool role_allowed(Medium medium, PointRole role);

// The network check, first failing step wins: requests, sizes, points in key order, segments in key order.
grundlage::Result<void> check_network_integrity(const Network& network);

}  // namespace ortval::netze
