#pragma once
// Answers of the language model to the group offset order and the wall connection order: small records read
// from the model's message content.
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::agent {

// What the group offset order does with the fixed selection; held as one-byte codes in this order.
enum class OffsetAction : std::uint8_t {
  copy,     // the copy is displaced by the offset
  move,     // the selection moves by the offset
  unclear,  // no direction or distance, another kind of edit, or several steps: nothing changes
};
constexpr auto json_enumeration(const OffsetAction*) {
  return grundlage::json::names<OffsetAction>(
      "OffsetAction",
      {{OffsetAction::copy, "copy"}, {OffsetAction::move, "move"}, {OffsetAction::unclear, "unclear"}});
}

// The line of the second member at which a "tee" ends the first one; "corner" and "cross" ask for axis.
enum class ConnectionFace : std::uint8_t {
  axis,  // the wall's axis
  near,  // the face towards the other member
  far,   // the face turned away from it
};
constexpr auto json_enumeration(const ConnectionFace*) {
  return grundlage::json::names<ConnectionFace>(
      "ConnectionFace",
      {{ConnectionFace::axis, "axis"}, {ConnectionFace::near, "near"}, {ConnectionFace::far, "far"}});
}

enum class JoinShape : std::uint8_t {
  corner,   // a common L corner
  tee,      // the first member trimmed at or extended up to the second
  cross,    // both run through by at least run_mm
  unclear,  // an unclear task or another operation
};
constexpr auto json_enumeration(const JoinShape*) {
  return grundlage::json::names<JoinShape>("JoinShape",
                                           {{JoinShape::corner, "corner"},
                                            {JoinShape::tee, "tee"},
                                            {JoinShape::cross, "cross"},
                                            {JoinShape::unclear, "unclear"}});
}

// The end point of a drawing item that stays in place.
enum class JoinEnd : std::uint8_t { a, b };
constexpr auto json_enumeration(const JoinEnd*) {
  return grundlage::json::names<JoinEnd>("JoinEnd", {{JoinEnd::a, "a"}, {JoinEnd::b, "b"}});
}

// The connection order's answer for one junction; first and second are given by the program and kept in
// this order.
struct Command {
  std::uint32_t first{};
  std::uint32_t second{};
  JoinShape shape{};
  JoinEnd keep_first{};
  JoinEnd keep_second{};
  ConnectionFace face{};
  std::uint32_t run_mm{};  // minimum overhang of a "cross", millimetres
  friend bool operator==(const Command&, const Command&) = default;
};
constexpr auto json_record(const Command*) {
  namespace json = grundlage::json;
  return json::fields("Command",
                      json::field("first", &Command::first),
                      json::field("second", &Command::second),
                      json::field("shape", &Command::shape),
                      json::field("keep_first", &Command::keep_first),
                      json::field("keep_second", &Command::keep_second),
                      json::field("face", &Command::face),
                      json::field("run_mm", &Command::run_mm));
}

namespace gruppe {

// The group offset order's answer; only read, never written. An "unclear" answer gives 0 for both offsets.
struct Reply {
  OffsetAction action{};
  double x_m{};  // relative offset, metres, X to the right
  double y_m{};  // Y downwards in the plan
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("action", &Reply::action),
                      json::field("x_m", &Reply::x_m),
                      json::field("y_m", &Reply::y_m));
}

}  // namespace gruppe
}  // namespace ortval::agent
