#pragma once
// The log of confirmed measurement controls ("Prüfprotokoll der Maßkontrolle"): one receipt per confirmed
// part, chained to its predecessor by `previous` and sealed by `proof`, so that a changed, removed or
// re-ordered entry is found when the log is checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation_role.hpp"

namespace ortval::aufmass::kontrollstand {

// What was confirmed: the role of the checked measurements and one measurement group (none: all groups).
struct Selection {
  ObservationRole role{};
  std::optional<std::string> group;
  friend bool operator==(const Selection&, const Selection&) = default;
};
constexpr auto json_record(const Selection*) {
  namespace json = grundlage::json;
  return json::fields(
      "Selection", json::field("role", &Selection::role), json::field("group", &Selection::group));
}

// Counts and deviations of the confirmed control state.
struct Counts {
  std::uint64_t tests{};
  std::uint64_t matching{};
  std::uint64_t not_ready{};
  std::uint64_t retired{};
  std::uint64_t above{};
  std::optional<double> p95;
  std::optional<double> largest;
  friend bool operator==(const Counts&, const Counts&) = default;
};
constexpr auto json_record(const Counts*) {
  namespace json = grundlage::json;
  return json::fields("Counts",
                      json::field("tests", &Counts::tests),
                      json::field("matching", &Counts::matching),
                      json::field("not_ready", &Counts::not_ready),
                      json::field("retired", &Counts::retired),
                      json::field("above", &Counts::above),
                      json::field("p95", &Counts::p95),
                      json::field("largest", &Counts::largest));
}

struct Receipt {
  Selection part;
  Counts count;
  std::string fingerprint;  // of the confirmed control state, 64 hexadecimal digits
  std::uint64_t scales{};   // scale references of the confirmed state
  std::string name;         // who or what confirmed
  std::string date;         // YYYY-MM-DD
  std::string note;
  std::uint32_t seq{};   // position in the log, from 1
  std::string previous;  // proof of the receipt before, empty for the first
  std::string proof;
  friend bool operator==(const Receipt&, const Receipt&) = default;
};
constexpr auto json_record(const Receipt*) {
  namespace json = grundlage::json;
  return json::fields("Receipt",
                      json::field("part", &Receipt::part),
                      json::field("count", &Receipt::count),
                      json::field("fingerprint", &Receipt::fingerprint),
                      json::field("scales", &Receipt::scales),
                      json::field("name", &Receipt::name),
                      json::field("date", &Receipt::date),
                      json::field("note", &Receipt::note),
                      json::field("seq", &Receipt::seq),
                      json::field("previous", &Receipt::previous),
                      json::field("proof", &Receipt::proof));
}

inline constexpr std::size_t max_receipts = 5000;
inline constexpr std::uint64_t max_control_count = 50000;  // scales, tests and retired each

// The digested text of a receipt: the compact array [1, seq, previous, part, count, scales, fingerprint,
// name, date, note] with the keys of every object in ascending byte order; `proof` itself is not part of it.
std::string receipt_proof_text(const Receipt& receipt);
// SHA-256 of that text as 64 lowercase hexadecimal digits.
std::string receipt_proof(const Receipt& receipt);

// Every chain rule for each receipt in order: position, predecessor's proof, its own proof, the confirmed
// part, the counts, the fingerprint, name, date and note. Stops at the first damaged receipt.
grundlage::Result<void> check_control_receipts(const std::vector<Receipt>& log);

}  // namespace ortval::aufmass::kontrollstand
