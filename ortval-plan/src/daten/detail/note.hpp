#pragma once
// The history of adopted build-up changes (the project document's section `history`), one note per change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail {

// `ai` without `edited`: the model's proposal adopted as it was; both: corrected by hand before adopting.
// Undeclared keys are skipped, so notes written with further fields stay readable.
struct Note {
  std::vector<std::string> origin{};  // where the change comes from, one line each
  std::optional<Spec> suggested{};    // the model's proposal, if any
  std::uint64_t index{};              // number of the state
  std::uint32_t id{};                 // the component whose build-up changed: the wall or one of its windows
  std::uint32_t wall{};
  std::vector<std::string> changes{};  // one line per changed value
  std::string request{};
  std::string reason{};
  std::string check{};  // the open check point that goes with the change
  bool ai{};
  bool edited{};
  Basis source{};
  Spec after{};
  friend bool operator==(const Note&, const Note&) = default;
};
constexpr auto json_record(const Note*) {
  namespace json = grundlage::json;
  return json::fields("Note",
                      json::skip_unknown,
                      json::field("origin", &Note::origin, json::empty_default, json::omit_if_empty),
                      json::field("suggested", &Note::suggested),
                      json::field("index", &Note::index),
                      json::field("id", &Note::id),
                      json::field("wall", &Note::wall),
                      json::field("changes", &Note::changes),
                      json::field("request", &Note::request),
                      json::field("reason", &Note::reason),
                      json::field("check", &Note::check),
                      json::field("ai", &Note::ai),
                      json::field("edited", &Note::edited),
                      json::field("source", &Note::source),
                      json::field("after", &Note::after));
}

}  // namespace ortval::detail
