#pragma once
// What an edit does, reported before or after it is made: the change consequences of a part of the
// building, one row per wall state, and the preview of a transform order. Written only.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"
#include "ortval-plan/src/daten/gebaeude/id_set.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::analyse::folgen {

struct WholeProject {
  friend bool operator==(const WholeProject&, const WholeProject&) = default;
};

// The extent of a report: a wall, a wing or a level named by its text, or the whole project.
struct Scope : std::variant<std::string, std::string, std::string, WholeProject> {
  using variant::variant;
};
constexpr auto json_enumeration(const Scope*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Scope",
                                 json::newtype_variant<std::string>("Wall"),
                                 json::newtype_variant<std::string>("Wing"),
                                 json::newtype_variant<std::string>("Level"),
                                 json::unit_variant<WholeProject>("Project"));
}

// Which aspects of a wall state changed.
struct ChangeFlags {
  bool shape{};
  bool joints{};
  bool net{};
  bool material{};
  bool price{};
  bool cost{};
  bool documents{};
  bool association{};
  std::vector<std::uint32_t> openings;
  friend bool operator==(const ChangeFlags&, const ChangeFlags&) = default;
};
constexpr auto json_record(const ChangeFlags*) {
  namespace json = grundlage::json;
  return json::fields("ChangeFlags",
                      json::field("shape", &ChangeFlags::shape),
                      json::field("joints", &ChangeFlags::joints),
                      json::field("net", &ChangeFlags::net),
                      json::field("material", &ChangeFlags::material),
                      json::field("price", &ChangeFlags::price),
                      json::field("cost", &ChangeFlags::cost),
                      json::field("documents", &ChangeFlags::documents),
                      json::field("association", &ChangeFlags::association),
                      json::field("openings", &ChangeFlags::openings));
}

struct ConsequenceRow {
  std::string key;
  std::optional<Signed> prior;   // the earlier state
  std::optional<State> current;  // the current cost state of the wall
  bool calculated{};
  bool repriced{};
  ChangeFlags change;
  friend bool operator==(const ConsequenceRow&, const ConsequenceRow&) = default;
};
constexpr auto json_record(const ConsequenceRow*) {
  namespace json = grundlage::json;
  return json::fields("ConsequenceRow",
                      json::field("key", &ConsequenceRow::key),
                      json::field("prior", &ConsequenceRow::prior),
                      json::field("current", &ConsequenceRow::current),
                      json::field("calculated", &ConsequenceRow::calculated),
                      json::field("repriced", &ConsequenceRow::repriced),
                      json::field("change", &ConsequenceRow::change));
}

struct ConsequenceReport {
  Scope scope{std::in_place_index<3>};
  std::vector<ConsequenceRow> rows;
  friend bool operator==(const ConsequenceReport&, const ConsequenceReport&) = default;
};
constexpr auto json_record(const ConsequenceReport*) {
  namespace json = grundlage::json;
  return json::fields("ConsequenceReport",
                      json::field("scope", &ConsequenceReport::scope),
                      json::field("rows", &ConsequenceReport::rows));
}

// What a transform order would produce, by item id: the resulting items, the copies made (id → id of the
// copy), the hosts of openings and the items fixed, chosen, following and interrupted.
struct TransformPreview {
  std::map<std::uint32_t, gebaeude::Item> next;
  std::map<std::uint32_t, std::uint32_t> copies;
  std::vector<std::array<std::uint32_t, 3>> hosts;
  std::vector<std::uint32_t> fixed;
  gebaeude::IdSet chosen;
  gebaeude::IdSet following;
  std::vector<std::uint32_t> interrupted;
  friend bool operator==(const TransformPreview&, const TransformPreview&) = default;
};
constexpr auto json_record(const TransformPreview*) {
  namespace json = grundlage::json;
  return json::fields("TransformPreview",
                      json::field("next", &TransformPreview::next),
                      json::field("copies", &TransformPreview::copies),
                      json::field("hosts", &TransformPreview::hosts),
                      json::field("fixed", &TransformPreview::fixed),
                      json::field("chosen", &TransformPreview::chosen),
                      json::field("following", &TransformPreview::following),
                      json::field("interrupted", &TransformPreview::interrupted));
}

}  // namespace ortval::analyse::folgen
