#pragma once
// The root of a study and its project: cases, weather, notes, wall catalog, plan link, stored results; the
// project file envelope, the partial views of a plan snapshot, and the report document.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/case.hpp"
#include "ortval-study/src/records/forms.hpp"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/records/site.hpp"
#include "ortval-study/src/records/weather.hpp"

namespace studie::records {

inline constexpr const char* project_format = "ORTVAL.kelvora/1";

struct Project {
  std::map<std::uint32_t, Entry> catalog;  // by the plan's wall-type number
  std::optional<json::Value> plan_inputs;  // the snapshot's input block, uninterpreted
  bool component{};                        // a single component of 1 m² instead of a building
  std::string format;
  std::string uid;
  std::string name;
  std::string sheet;
  Site site;
  Rows<Case> cases;  // a Rows: the sink may drain inside a case
  Weather weather;
  std::string weather_site;  // weather-assignment key
  bool sample{};
  std::map<std::string, std::map<std::uint64_t, Note>> notes;  // by scope key, then topic 0 to 12
  std::string source;  // digest of the snapshot the project was built from
  friend bool operator==(const Project& a, const Project& b) { return json::equal(a, b); }
};
constexpr auto json_record(const Project*) {
  return json::fields(
      "Project",
      json::skip_unknown,
      json::field("catalog", &Project::catalog, json::empty_default, json::omit_if_empty),
      json::field("plan_inputs", &Project::plan_inputs, json::empty_default, json::omit_if_none),
      json::field("component", &Project::component, json::empty_default),
      json::field("format", &Project::format),
      json::field("uid", &Project::uid),
      json::field("name", &Project::name),
      json::field("sheet", &Project::sheet),
      json::field("site", &Project::site),
      json::field("cases", &Project::cases),
      json::field("weather", &Project::weather),
      json::field("weather_site", &Project::weather_site),
      json::field("sample", &Project::sample),
      json::field("notes", &Project::notes),
      json::field("source", &Project::source, json::empty_default));
}

// The plan file's size and last-write time.
struct Stamp {
  std::uint64_t size{};
  std::int64_t written{};
  friend bool operator==(const Stamp&, const Stamp&) = default;
};

struct Link {
  Path path;     // the plan file
  Project base;  // the project as built from the plan at the last accepted revision
  std::uint64_t revision{};
  // Working state of the plan refresh; never written.
  std::optional<Stamp> stamp;
  std::optional<std::string> last_message;
  bool changed{};
  friend bool operator==(const Link& a, const Link& b) { return json::equal(a, b); }
};
constexpr auto json_record(const Link*) {
  return json::fields("Link",
                      json::skip_unknown,
                      json::field("path", &Link::path),
                      json::field("base", &Link::base),
                      json::field("revision", &Link::revision));
}

// One stored calculation.
struct Record {
  std::string id;
  std::string version;  // engine version text of the result's kind
  std::uint64_t case_index{};
  std::uint64_t zone{};
  std::string stamp;  // input fingerprint
  std::uint64_t elapsed_ms{};
  Output result;
  friend bool operator==(const Record&, const Record&) = default;
};
constexpr auto json_record(const Record*) {
  return json::fields("Record",
                      json::skip_unknown,
                      json::field("id", &Record::id),
                      json::field("version", &Record::version),
                      json::field("case", &Record::case_index),
                      json::field("zone", &Record::zone),
                      json::field("stamp", &Record::stamp),
                      json::field("elapsed_ms", &Record::elapsed_ms),
                      json::field("result", &Record::result));
}

struct Study {
  std::optional<Link> link;
  Project project;
  Rows<Record> records;
  Lang lang = Lang::de;
  std::uint64_t selected{};
  std::uint64_t zone{};
  std::optional<std::uint32_t> opening;
  friend bool operator==(const Study& a, const Study& b) { return json::equal(a, b); }
};
constexpr auto json_record(const Study*) {
  return json::fields("Study",
                      json::skip_unknown,
                      json::field("link", &Study::link, json::omit_if_none),
                      json::field("project", &Study::project),
                      json::field("records", &Study::records),
                      json::field("lang", &Study::lang),
                      json::field("selected", &Study::selected),
                      json::field("zone", &Study::zone),
                      json::field("opening", &Study::opening));
}

// The project file envelope.
struct File {
  std::string format;
  std::string sha256;  // fingerprint of `data`
  Study data;
  friend bool operator==(const File&, const File&) = default;
};
constexpr auto json_record(const File*) {
  return json::fields("File",
                      json::skip_unknown,
                      json::field("format", &File::format),
                      json::field("sha256", &File::sha256),
                      json::field("data", &File::data));
}

// The catalog view of a plan snapshot; never written.
struct Data {
  std::map<std::uint32_t, Entry> catalog;
};
constexpr auto json_record(const Data*) {
  return json::fields(
      "Data", json::skip_unknown, json::field("catalog", &Data::catalog, json::empty_default));
}

// The wall types of a plan snapshot text: its `catalog` member only (a second one is a duplicate).
inline grundlage::Result<std::map<std::uint32_t, Entry>> read_snapshot_catalog(std::string_view text) {
  auto data = json::read<Data>(text);
  if (!data) return std::unexpected(data.error());
  return std::move(data->catalog);
}

// The method and parameter inputs of a plan snapshot; never written.
struct InputValue {
  std::string name;
  std::string unit;
  std::optional<double> number;
  friend bool operator==(const InputValue&, const InputValue&) = default;
};
constexpr auto json_record(const InputValue*) {
  return json::fields("Value",
                      json::skip_unknown,
                      json::field("name", &InputValue::name),
                      json::field("unit", &InputValue::unit),
                      json::field("number", &InputValue::number));
}
struct Group {
  std::string source;
  std::string version;
  std::vector<InputValue> values;
  friend bool operator==(const Group&, const Group&) = default;
};
constexpr auto json_record(const Group*) {
  return json::fields("Group",
                      json::skip_unknown,
                      json::field("source", &Group::source),
                      json::field("version", &Group::version),
                      json::field("values", &Group::values));
}
struct Input {
  std::vector<Group> groups;
  std::string date;
  std::string model_hash;
  std::string inputs_hash;
  friend bool operator==(const Input&, const Input&) = default;
};
constexpr auto json_record(const Input*) {
  return json::fields("Input",
                      json::skip_unknown,
                      json::field("groups", &Input::groups),
                      json::field("date", &Input::date),
                      json::field("model_hash", &Input::model_hash),
                      json::field("inputs_hash", &Input::inputs_hash));
}
struct Header {
  std::string method;  // contains "Y unten" when the plan's y axis points down
  std::optional<Input> inputs;
  friend bool operator==(const Header&, const Header&) = default;
};
constexpr auto json_record(const Header*) {
  return json::fields("Header",
                      json::skip_unknown,
                      json::field("method", &Header::method, json::empty_default),
                      json::field("inputs", &Header::inputs));
}

// One row of the report's value table; written only.
struct ReportRow {
  std::optional<std::uint64_t> subject;
  std::string name;
  std::optional<double> value;
  std::uint64_t precision{};
  std::string unit;
  friend bool operator==(const ReportRow&, const ReportRow&) = default;
};
constexpr auto json_record(const ReportRow*) {
  return json::fields("ReportRow",
                      json::skip_unknown,
                      json::field("subject", &ReportRow::subject),
                      json::field("name", &ReportRow::name),
                      json::field("value", &ReportRow::value),
                      json::field("precision", &ReportRow::precision),
                      json::field("unit", &ReportRow::unit));
}

inline constexpr const char* report_format = "ORTVAL.kelvora/report/1";
inline constexpr const char* program_version = "0.6.0-alpha.5";

// The root of the machine-readable report; it refers to the study's project, package and calculations.
struct ReportDocument {
  std::string format = report_format;
  std::string version = program_version;
  Lang language = Lang::de;
  bool approved = false;
  Ref<Package> package;
  std::uint64_t variant{};
  std::uint64_t zone{};
  std::optional<std::uint32_t> opening;
  std::vector<ReportRow> results;
  std::vector<ReportRow> comparison;  // the same table for variant A
  std::vector<std::string> open;
  Ref<Project> project;
  Ref<Rows<Record>> calculations;
};
constexpr auto json_record(const ReportDocument*) {
  return json::fields("ReportDocument",
                      json::field("format", &ReportDocument::format),
                      json::field("version", &ReportDocument::version),
                      json::field("language", &ReportDocument::language),
                      json::field("approved", &ReportDocument::approved),
                      json::field("package", &ReportDocument::package),
                      json::field("variant", &ReportDocument::variant),
                      json::field("zone", &ReportDocument::zone),
                      json::field("opening", &ReportDocument::opening),
                      json::field("results", &ReportDocument::results),
                      json::field("comparison", &ReportDocument::comparison),
                      json::field("open", &ReportDocument::open),
                      json::field("project", &ReportDocument::project),
                      json::field("calculations", &ReportDocument::calculations));
}

}  // namespace studie::records
