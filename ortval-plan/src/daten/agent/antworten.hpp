#pragma once
// Answers of the language model to the assistant's orders: small records read from the model's message
// content. The model only maps what an order says to fixed roles; the orders check the values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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

// The group offset order's action under the name the plan-order answers give it.
using GroupAction = OffsetAction;

// The line of the second member at which a "tee" ends the first one; "corner" and "cross" ask for axis.
enum class JoinFace : std::uint8_t {
  axis,  // the wall's axis
  near,  // the face towards the other member
  far,   // the face turned away from it
};
constexpr auto json_enumeration(const JoinFace*) {
  return grundlage::json::names<JoinFace>(
      "JoinFace", {{JoinFace::axis, "axis"}, {JoinFace::near, "near"}, {JoinFace::far, "far"}});
}

using ConnectionFace = JoinFace;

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
// The junction kind under the name the stair and building records give it.
using JunctionShape = JoinShape;

// The end point of a drawing item that stays in place.
enum class KeptEnd : std::uint8_t { a, b };
constexpr auto json_enumeration(const KeptEnd*) {
  return grundlage::json::names<KeptEnd>("KeptEnd", {{KeptEnd::a, "a"}, {KeptEnd::b, "b"}});
}
using JoinEnd = KeptEnd;
using WallFace = KeptEnd;

// The connection order's answer for one junction; first and second are given by the program and kept in
// this order.
struct Command {
  std::uint32_t first{};
  std::uint32_t second{};
  JoinShape shape{};
  KeptEnd keep_first{};
  KeptEnd keep_second{};
  JoinFace face{};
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

namespace ausgabe {

// The plan output order's answer; values the order does not name are the current ones.
struct Reply {
  std::string lang;       // "DE", "IT", "EN" or "FR", which the order's schema asks for
  std::string paper;      // "A3", "A2" or "A1"
  std::uint32_t scale{};  // denominator: 100 for 1:100
  std::string revision;   // the new revision index without prefix
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("lang", &Reply::lang),
                      json::field("paper", &Reply::paper),
                      json::field("scale", &Reply::scale),
                      json::field("revision", &Reply::revision));
}

}  // namespace ausgabe

// A move in the plan view; `ask` when the model is unsure.
enum class MoveDirection : std::uint8_t { right, left, up, down, ask };
constexpr auto json_enumeration(const MoveDirection*) {
  return grundlage::json::names<MoveDirection>("MoveDirection",
                                               {{MoveDirection::right, "right"},
                                                {MoveDirection::left, "left"},
                                                {MoveDirection::up, "up"},
                                                {MoveDirection::down, "down"},
                                                {MoveDirection::ask, "ask"}});
}

namespace verschieben {

// The opening move order's answer: the number and unit as the order wrote them, not converted.
struct Reply {
  MoveDirection dir{};
  double n{};
  std::string unit;  // "mm", "cm" or "m"
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("dir", &Reply::dir),
                      json::field("n", &Reply::n),
                      json::field("unit", &Reply::unit));
}

}  // namespace verschieben

namespace aufbau {

// The build-up order's answer. `set` holds the changed parameters under their keys, any JSON value each;
// within it a repeated key replaces the earlier one. Which keys and values are valid is the order's to say.
struct Reply {
  std::map<std::string, grundlage::json::Value> set;
  std::string reason;  // one short sentence
  std::string check;   // one open check question about the junction
  friend bool operator==(const Reply&, const Reply&) = default;
};
constexpr auto json_record(const Reply*) {
  namespace json = grundlage::json;
  return json::fields("Reply",
                      json::field("set", &Reply::set),
                      json::field("reason", &Reply::reason),
                      json::field("check", &Reply::check));
}

}  // namespace aufbau

// The input measures of a stair variant with a landing.
struct TurnMeasures {
  std::string form;             // "L", "U" or "beide"
  std::uint64_t steigungen{};   // risers over both flights
  std::uint32_t auftritt_mm{};  // going
  std::uint32_t breite_mm{};    // flight width
  std::uint32_t freiraum_mm{};  // clear height above the step
  std::uint32_t podest_mm{};    // landing depth, at least the flight width
  friend bool operator==(const TurnMeasures&, const TurnMeasures&) = default;
};
constexpr auto json_record(const TurnMeasures*) {
  namespace json = grundlage::json;
  return json::fields("TurnMeasures",
                      json::field("form", &TurnMeasures::form),
                      json::field("steigungen", &TurnMeasures::steigungen),
                      json::field("auftritt_mm", &TurnMeasures::auftritt_mm),
                      json::field("breite_mm", &TurnMeasures::breite_mm),
                      json::field("freiraum_mm", &TurnMeasures::freiraum_mm),
                      json::field("podest_mm", &TurnMeasures::podest_mm));
}

// The stair order's answer.
struct Answer {
  std::uint64_t steigungen{};
  std::uint32_t luft_mm{};  // clear height above the last covered tread
  std::string frage;        // one open question about the exit; may be empty
  friend bool operator==(const Answer&, const Answer&) = default;
};
constexpr auto json_record(const Answer*) {
  namespace json = grundlage::json;
  return json::fields("Answer",
                      json::field("steigungen", &Answer::steigungen),
                      json::field("luft_mm", &Answer::luft_mm),
                      json::field("frage", &Answer::frage));
}

// The rating of one change by the consequence check order; the order accepts priority 1 to 3 and first 1
// or 2 only.
struct Rating {
  std::uint8_t priority{};
  std::uint64_t first{};  // the check step to do first
  friend bool operator==(const Rating&, const Rating&) = default;
};
constexpr auto json_record(const Rating*) {
  namespace json = grundlage::json;
  return json::fields(
      "Rating", json::field("priority", &Rating::priority), json::field("first", &Rating::first));
}

// Measure-number answers: each field is the position (from 1) of the numbered measure of the order text that
// sets the role, 0 where the role keeps its value.
namespace oeffnung {

struct Positions {
  std::uint8_t breite{};      // opening width
  std::uint8_t lage{};        // distance of the reference point along the wall
  std::uint8_t unterkante{};  // sill or threshold above the storey
  std::uint8_t oberkante{};   // upper opening height above the storey
  std::uint8_t hoehe{};       // vertical extent
  friend bool operator==(const Positions&, const Positions&) = default;
};
constexpr auto json_record(const Positions*) {
  namespace json = grundlage::json;
  return json::fields("Positions",
                      json::field("breite", &Positions::breite),
                      json::field("lage", &Positions::lage),
                      json::field("unterkante", &Positions::unterkante),
                      json::field("oberkante", &Positions::oberkante),
                      json::field("hoehe", &Positions::hoehe));
}

}  // namespace oeffnung

namespace achsen {

struct Positions {
  std::uint8_t x{};
  std::uint8_t y{};
  std::uint8_t z{};  // height
  friend bool operator==(const Positions&, const Positions&) = default;
};
constexpr auto json_record(const Positions*) {
  namespace json = grundlage::json;
  return json::fields("Positions",
                      json::field("x", &Positions::x),
                      json::field("y", &Positions::y),
                      json::field("z", &Positions::z));
}

}  // namespace achsen

// The profile body order's answer, one slot per form parameter; the body's order record keeps the eight
// numbers in this order.
struct Assignment {
  std::uint8_t unterkante{};
  std::uint8_t hoehe{};
  std::uint8_t x{};  // top offset of an extrusion, or the axis of a revolution
  std::uint8_t y{};
  std::uint8_t innenradius{};
  std::uint8_t startwinkel{};
  std::uint8_t drehwinkel{};
  std::uint8_t versatz{};
  friend bool operator==(const Assignment&, const Assignment&) = default;
};
constexpr auto json_record(const Assignment*) {
  namespace json = grundlage::json;
  return json::fields("Assignment",
                      json::field("unterkante", &Assignment::unterkante),
                      json::field("hoehe", &Assignment::hoehe),
                      json::field("x", &Assignment::x),
                      json::field("y", &Assignment::y),
                      json::field("innenradius", &Assignment::innenradius),
                      json::field("startwinkel", &Assignment::startwinkel),
                      json::field("drehwinkel", &Assignment::drehwinkel),
                      json::field("versatz", &Assignment::versatz));
}

// Reader entry points of the model's answer text: the record's own texts (with their place in the text),
// undeclared members refused.
grundlage::Result<Command> read_command(std::string_view text);
grundlage::Result<TurnMeasures> read_turn_measures(std::string_view text);
grundlage::Result<Answer> read_stair_answer(std::string_view text);
grundlage::Result<gruppe::Reply> read_offset_reply(std::string_view text);
grundlage::Result<ausgabe::Reply> read_output_reply(std::string_view text);
grundlage::Result<verschieben::Reply> read_move_reply(std::string_view text);
grundlage::Result<oeffnung::Positions> read_positions(std::string_view text);

// The command as a value tree (members sorted by name), and indented in declaration order; no command is
// written as null.
grundlage::json::Value command_to_value(const Command& command);
void write_command_indented(const std::optional<Command>& command, std::string& out);

}  // namespace ortval::agent
