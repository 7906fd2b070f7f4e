#pragma once
// The project data that every output carries, and the log entry of one accepted change of it.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"

namespace ortval::ausgabe {

// Project data for output. The member initialisers are the default project data: every key that a stored
// form leaves out takes its value from here, in the object and the array form alike. Ranges are checked by
// the output check, not by the reader.
struct Meta {
  std::string project{"Haus am Hof"};
  std::string code{"A-101"};     // plan number
  std::string author{"ORTVAL"};  // office abbreviation
  std::string revision{"A"};     // plan index
  std::string uid{"ORTVAL-MUSTER-HOF"};
  std::string date{"2026-12-12"};    // YYYY-MM-DD
  grundlage::json::usize lang{0};    // 0 German, 1 Italian, 2 English, 3 French
  grundlage::json::usize format{0};  // landscape sheet: 0 A3, 1 A2, 2 A1
  std::uint32_t scale{50};           // 1:scale
  std::uint32_t door_mm{950};        // minimum rough opening width of doors; 0 switches the target off
  std::uint32_t sill_mm{800};        // minimum window sill height above the finished floor; 0: off
  friend bool operator==(const Meta&, const Meta&) = default;
};
constexpr auto json_record(const Meta*) {
  namespace json = grundlage::json;
  return json::fields("Meta",
                      json::record_default,
                      json::field("project", &Meta::project),
                      json::field("code", &Meta::code),
                      json::field("author", &Meta::author),
                      json::field("revision", &Meta::revision),
                      json::field("uid", &Meta::uid),
                      json::field("date", &Meta::date),
                      json::field("lang", &Meta::lang),
                      json::field("format", &Meta::format),
                      json::field("scale", &Meta::scale),
                      json::field("door_mm", &Meta::door_mm),
                      json::field("sill_mm", &Meta::sill_mm));
}

// The sample project data a new project starts from.
inline Meta sample_project_header() {
  return Meta{};
}

// One accepted change of the project data; the document keeps the 100 latest, oldest first.
struct Change {
  Meta prior;
  std::optional<Meta> suggested;  // the assistant's proposal; absent when the change was made by hand
  Meta result;
  std::string request;  // the order text that started the change
  friend bool operator==(const Change&, const Change&) = default;
};
constexpr auto json_record(const Change*) {
  namespace json = grundlage::json;
  return json::fields("Change",
                      json::skip_unknown,
                      json::field("prior", &Change::prior),
                      json::field("suggested", &Change::suggested),
                      json::field("result", &Change::result),
                      json::field("request", &Change::request));
}

}  // namespace ortval::ausgabe
