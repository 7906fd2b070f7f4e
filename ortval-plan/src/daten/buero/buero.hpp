#pragma once
// Office settings (the document section "office"), the notes on the rules behind the two minimum values, and
// the office template file. Reading checks form only; `check_office_template` and `read_office_template`
// judge the values.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"

namespace ortval::buero {

// Where a rule comes from; every text may be empty, and a missing key reads as empty.
struct Source {
  std::string jurisdiction;
  std::string source;   // document and clause
  std::string licence;  // of the rule text
  std::string edition;
  std::string start;  // first day of validity, YYYY-MM-DD or empty
  std::string end;    // last day of validity
  std::string exceptions;
  std::string role;  // who reviews the rule
  friend bool operator==(const Source&, const Source&) = default;
};
constexpr auto json_record(const Source*) {
  namespace json = grundlage::json;
  return json::fields("Source",
                      json::field("jurisdiction", &Source::jurisdiction, json::empty_default),
                      json::field("source", &Source::source, json::empty_default),
                      json::field("licence", &Source::licence, json::empty_default),
                      json::field("edition", &Source::edition, json::empty_default),
                      json::field("start", &Source::start, json::empty_default),
                      json::field("end", &Source::end, json::empty_default),
                      json::field("exceptions", &Source::exceptions, json::empty_default),
                      json::field("role", &Source::role, json::empty_default));
}

// The unit target values are edited and shown in; the records keep its index number.
enum class DisplayUnit : std::uint8_t { mm, cm, m };
struct DisplayUnitForm {
  double divisor;  // millimetres per unit
  int decimals;
  std::string_view text;
};
// An index above 2 (refused by the office check) shows as metres, the widest unit.
constexpr DisplayUnit display_unit(std::uint64_t index) {
  return index == 0 ? DisplayUnit::mm : index == 1 ? DisplayUnit::cm : DisplayUnit::m;
}
constexpr DisplayUnitForm display_unit_form(DisplayUnit unit) {
  switch (unit) {
    case DisplayUnit::mm:
      return {1, 0, "mm"};
    case DisplayUnit::cm:
      return {10, 1, "cm"};
    case DisplayUnit::m:
      return {1000, 3, "m"};
  }
  return {1, 0, "mm"};
}

// The empty office (all texts empty, unit 0, two empty sources) is the section's default.
struct Office {
  std::string country;
  std::string region;
  std::uint64_t unit{};  // display unit: 0 mm, 1 cm, 2 m
  // The rules behind the minimum door rough opening and the minimum sill height, in this order.
  std::array<Source, 2> references;
  friend bool operator==(const Office&, const Office&) = default;
};
constexpr auto json_record(const Office*) {
  namespace json = grundlage::json;
  return json::fields("Office",
                      json::field("country", &Office::country, json::empty_default),
                      json::field("region", &Office::region, json::empty_default),
                      json::field("unit", &Office::unit, json::empty_default),
                      json::field("references", &Office::references, json::empty_default));
}

// An office template file ("Studio.ortval-profil.json"): no rule sources and no project data.
struct Template {
  std::uint32_t schema{};  // 1
  std::string country;
  std::string region;
  std::uint64_t unit{};
  std::uint64_t lang{};  // 0 German, 1 Italian, 2 English, 3 French
  std::string author;
  std::uint32_t scale{};
  std::uint64_t format{};  // 0 A3, 1 A2, 2 A1
  std::uint32_t door_mm{};
  std::uint32_t sill_mm{};
  friend bool operator==(const Template&, const Template&) = default;
};
constexpr auto json_record(const Template*) {
  namespace json = grundlage::json;
  return json::fields("Template",
                      json::field("schema", &Template::schema),
                      json::field("country", &Template::country),
                      json::field("region", &Template::region),
                      json::field("unit", &Template::unit),
                      json::field("lang", &Template::lang),
                      json::field("author", &Template::author),
                      json::field("scale", &Template::scale),
                      json::field("format", &Template::format),
                      json::field("door_mm", &Template::door_mm),
                      json::field("sill_mm", &Template::sill_mm));
}

// Text of at most `max_chars` code points without line breaks or other control characters; may be empty.
grundlage::Result<void> check_text_limit(std::string_view text, std::size_t max_chars);

// One rule-source note: every field within 220 characters, start and end as dates, the end not before the
// start.
grundlage::Result<void> check_rule_source(const Source& source);

// The office settings check: country and region texts, the unit, then each source's texts and dates.
grundlage::Result<void> check_office_template(const Office& office);

// The output settings check: language, format and scale, the two targets, the five texts and the date.
grundlage::Result<void> validate_project_meta(const ausgabe::Meta& meta);

// No texts (not even blanks), unit mm and two empty sources: the document leaves the section out.
bool office_is_default(const Office& office);

struct SourceRow {
  std::string_view german, italian;
  std::string value;
};
std::array<SourceRow, 8> source_field_rows(const Source& source);
// Fields that are empty after trimming.
std::size_t count_open_source_fields(const Source& source);

// The template built from the current settings, ready to be saved.
Template template_of(const Office& office, const ausgabe::Meta& meta);

// The template's office part, language, author, format and scale; the two targets only `with_targets`.
void apply_office_template(ausgabe::Meta& meta, Office& office, const Template& t, bool with_targets);

// 0 "Südtirol · DE", 1 "Alto Adige · IT": country, region, language, unit, 1:50 and A2.
void apply_region_preset(ausgabe::Meta& meta, Office& office, std::size_t preset);

// At most 8 KiB, one template of version 1, whose settings applied to the default project header and an
// empty office pass the output and the office checks.
grundlage::Result<Template> read_office_template(std::string_view text);

// The template file's text: pretty, two-space indentation, keys in declaration order.
std::string template_file_text(const Template& t);

// The check of written bytes: they read back as exactly `t`.
grundlage::Result<void> verify_written_template(std::string_view bytes, const Template& t);

}  // namespace ortval::buero
