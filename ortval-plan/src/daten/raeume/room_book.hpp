#pragma once
// The room book as stored: what the user records about the rooms that are found in the drawing. Every key
// of these records is required. The readers check form only; the limits of texts, areas and storeys are
// checked when a changed book is installed.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::raeume {

// Held as one byte in this order.
enum class RecordState : std::uint8_t {
  linked,   // tied to the room named by the record's slot on storey ix
  review,   // its room was not found again; waits to be assigned or set aside
  archived  // set aside; tied to no room
};
constexpr auto json_enumeration(const RecordState*) {
  return grundlage::json::names<RecordState>("RecordState",
                                             {{RecordState::linked, "linked"},
                                              {RecordState::review, "review"},
                                              {RecordState::archived, "archived"}});
}

// The state under the name the assistant's name writers give it.
using RoomState = RecordState;

// The room data of an entry. target: m², 0 or less for none; offset: metres above the storey elevation.
struct Info {
  std::string number;
  std::string name;
  std::string usage;
  double target{};
  double offset{};
  std::string finish;
  friend bool operator==(const Info&, const Info&) = default;
};
constexpr auto json_record(const Info*) {
  namespace json = grundlage::json;
  return json::fields("Info",
                      json::field("number", &Info::number),
                      json::field("name", &Info::name),
                      json::field("usage", &Info::usage),
                      json::field("target", &Info::target),
                      json::field("offset", &Info::offset),
                      json::field("finish", &Info::finish));
}

// One entry of the room book. ix: the storey index; last_area: m² at the last reconciliation.
struct Record {
  std::string key;
  std::string slot;
  std::uint64_t ix{};
  Info info;
  RecordState state{RecordState::linked};
  double last_area{};
  friend bool operator==(const Record&, const Record&) = default;
};
constexpr auto json_record(const Record*) {
  namespace json = grundlage::json;
  return json::fields("Record",
                      json::field("key", &Record::key),
                      json::field("slot", &Record::slot),
                      json::field("ix", &Record::ix),
                      json::field("info", &Record::info),
                      json::field("state", &Record::state),
                      json::field("last_area", &Record::last_area));
}

// Entries in book order; new entries are appended.
struct RoomBook {
  std::vector<Record> records;
  friend bool operator==(const RoomBook&, const RoomBook&) = default;
};
constexpr auto json_record(const RoomBook*) {
  namespace json = grundlage::json;
  return json::fields("RoomBook", json::field("records", &RoomBook::records));
}

}  // namespace ortval::raeume
