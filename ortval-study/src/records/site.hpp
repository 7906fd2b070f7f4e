/*
 * Describes the place and kind of a building, free-text notes and bilingual rule packages as value
 * records with their JSON field lists. Site and Note become part of a Project, which files its
 * notes under a scope key and a topic number, while a report refers to a Package. The json alias
 * declared here lets the field lists write json:: for grundlage::json.
 */
#pragma once
// Where the studied building stands, the user's check notes, and the country rule packages.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace studie::records {

namespace json = grundlage::json;

struct Site {
  std::string country;  // "DE", "AT" or "IT"
  std::string region;
  std::string city;
  // Because year, month and day are zero-padded in this order, plain string comparison sorts dates
  // by time: "2024-09-30" comes before "2024-10-01".
  std::string date;      // YYYY-MM-DD
  std::string kind;      // "new", "renovation", "existing"
  std::string use_case;  // "residential", "office", "school", "other"
  double lat{};
  double lon{};
  double utc_offset{};  // h
  // At 90, north points to the right edge of the plan. The default 0 is also a real direction,
  // north at the top, so the number alone cannot tell whether one was entered.
  double north{};       // degrees clockwise from the top of the plan
  bool oriented{};
  friend bool operator==(const Site&, const Site&) = default;
};
constexpr auto json_record(const Site*) {
  return json::fields("Site",
                      json::skip_unknown,
                      json::field("country", &Site::country),
                      json::field("region", &Site::region),
                      json::field("city", &Site::city),
                      json::field("date", &Site::date),
                      json::field("kind", &Site::kind),
                      json::field("use_case", &Site::use_case),
                      json::field("lat", &Site::lat),
                      json::field("lon", &Site::lon),
                      json::field("utc_offset", &Site::utc_offset),
                      json::field("north", &Site::north),
                      json::field("oriented", &Site::oriented));
}

struct Note {
  std::string source;
  std::string edition;
  std::string clause;
  std::string contact;
  std::string question;
  bool include{};
  std::string reference;
  friend bool operator==(const Note&, const Note&) = default;
};
// Of these keys only reference carries json::empty_default.
constexpr auto json_record(const Note*) {
  return json::fields("Note",
                      json::skip_unknown,
                      json::field("source", &Note::source),
                      json::field("edition", &Note::edition),
                      json::field("clause", &Note::clause),
                      json::field("contact", &Note::contact),
                      json::field("question", &Note::question),
                      json::field("include", &Note::include),
                      json::field("reference", &Note::reference, json::empty_default));
}

// German first, then Italian.
using TextPair = std::array<std::string, 2>;

// The first index of levels picks the level and the second the language, so levels[0][1] is the
// Italian name of the top level. The entries of areas and subjects are single strings without a
// language pair.
struct Package {
  std::string code;
  std::string edition;
  TextPair title;
  std::array<TextPair, 3> levels;  // names of the three levels of rules, top level first
  std::vector<std::string> areas;
  std::vector<std::string> subjects;
  friend bool operator==(const Package&, const Package&) = default;
};
constexpr auto json_record(const Package*) {
  return json::fields("Package",
                      json::skip_unknown,
                      json::field("code", &Package::code),
                      json::field("edition", &Package::edition),
                      json::field("title", &Package::title),
                      json::field("levels", &Package::levels),
                      json::field("areas", &Package::areas),
                      json::field("subjects", &Package::subjects));
}

}  // namespace studie::records
