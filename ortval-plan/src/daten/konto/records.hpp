#pragma once
// The plain content of the account store: the signed-in accounts of the outside chat-model service with
// their token sets. Protecting it on disk is the store's work; these records never reach a log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::konto {

// Undeclared keys are skipped in all three records, so a store written with further fields stays readable.
struct Tokens {
  std::string access;
  std::string refresh;      // a refresh answer without one keeps the previous
  std::string id;           // the sign-in's ID token; a refresh keeps it
  std::uint64_t expires{};  // seconds since 1970-01-01 00:00 UTC
  std::string scope;        // granted scopes separated by white space
  friend bool operator==(const Tokens&, const Tokens&) = default;
};
constexpr auto json_record(const Tokens*) {
  namespace json = grundlage::json;
  return json::fields("Tokens",
                      json::skip_unknown,
                      json::field("access", &Tokens::access),
                      json::field("refresh", &Tokens::refresh),
                      json::field("id", &Tokens::id),
                      json::field("expires", &Tokens::expires),
                      json::field("scope", &Tokens::scope));
}

// One account entry, found under `client` and `generation`; a new generation is drawn at every sign-in
// and sign-out, so a caller holding an older key no longer finds the entry.
struct Identity {
  std::string client;
  std::string sub;
  std::string email;
  std::string generation;        // UUID version 4, lowercase with hyphens
  std::optional<Tokens> tokens;  // none while signed out
  friend bool operator==(const Identity&, const Identity&) = default;
};
constexpr auto json_record(const Identity*) {
  namespace json = grundlage::json;
  return json::fields("Identity",
                      json::skip_unknown,
                      json::field("client", &Identity::client),
                      json::field("sub", &Identity::sub),
                      json::field("email", &Identity::email),
                      json::field("generation", &Identity::generation),
                      json::field("tokens", &Identity::tokens));
}

struct Records {
  std::vector<Identity> accounts;
  friend bool operator==(const Records&, const Records&) = default;
};
constexpr auto json_record(const Records*) {
  namespace json = grundlage::json;
  return json::fields("Records", json::skip_unknown, json::field("accounts", &Records::accounts));
}

// Reader entry points of the store's content; undeclared members are skipped with their values.
inline grundlage::Result<Records> read_records(std::string_view text) {
  return grundlage::json::read<Records>(text);
}
inline grundlage::Result<Identity> read_identity(std::string_view text) {
  return grundlage::json::read<Identity>(text);
}
inline grundlage::Result<Tokens> read_tokens(std::string_view text) {
  return grundlage::json::read<Tokens>(text);
}

}  // namespace ortval::konto
