#pragma once
// The small records that tie stored data to identities: a stored identity entry, a reference into another
// project and a saved revision of a project store. The readers check form only; what the texts must look
// like is checked where they are used (the identities map, the project store).
#include <cstdint>
#include <string>

#include "Grundlage/json/json.hpp"

namespace ortval::identitaet {

// One slot of the model bound to its identity token (the token equals the slot while it is unmapped).
struct Entry {
  std::string slot;  // storey/3, item/17, roof, ...
  std::string kind;  // the slot's kind label: "BUILDINGSTOREY", "WALL", ...
  std::string token;
  friend bool operator==(const Entry&, const Entry&) = default;
};
constexpr auto json_record(const Entry*) {
  namespace json = grundlage::json;
  return json::fields("Entry",
                      json::field("slot", &Entry::slot),
                      json::field("kind", &Entry::kind),
                      json::field("token", &Entry::token));
}

// An object of the same or of another project, named by that project's identity and the object's token.
struct ObjectRef {
  std::string project;
  std::string token;
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};
constexpr auto json_record(const ObjectRef*) {
  namespace json = grundlage::json;
  return json::fields(
      "ObjectRef", json::field("project", &ObjectRef::project), json::field("token", &ObjectRef::token));
}

// One saved revision of an `.oplan` store: its number there and its digest as the store records it.
struct Revision {
  std::uint64_t number{};
  std::string digest;
  friend bool operator==(const Revision&, const Revision&) = default;
};
constexpr auto json_record(const Revision*) {
  namespace json = grundlage::json;
  return json::fields(
      "Revision", json::field("number", &Revision::number), json::field("digest", &Revision::digest));
}

}  // namespace ortval::identitaet
