#pragma once
// A Boolean link and its result in the program's words: face sources, edge keys, points, orders and
// links in one line each, and the rows of the order block and of the result table that the link page
// draws.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::profilbau {

std::string operation_name(profil::Operation op);  // "Abziehen", "Vereinigen", "Schnittmenge"
std::string format_edge_source(const geometriekern::Source& source);
std::string format_edge_key(const geometriekern::EdgeKey& key);
std::string format_point_m(const std::array<double, 3>& point);
std::string format_order_summary(const profil::Order& order);
std::string format_link_summary(const profil::Link& link);
std::string format_target_change_line(const TargetResult& target);

// One line of a drawn block: a heading, a muted note, an emphasised note, or a value row (label left,
// value right) in one of the page's colours.
struct TextRow {
  // emphasis: 14 points; remark: a 13.5-point emphasised note.
  enum class Kind : std::uint8_t { space, heading, note, emphasis, remark, value } kind{};
  enum class Tone : std::uint8_t { plain, muted, amber, brown, red } tone{};
  std::string label;
  std::string value;  // value rows only; `space` holds the points in `label`
  friend bool operator==(const TextRow&, const TextRow&) = default;
};

std::vector<TextRow> link_order_rows(const profil::Order& order);
// `earlier`: the state compared against; without it each target's own volume before.
std::vector<TextRow> link_result_rows(const LinkResult& result, const std::optional<LinkResult>& earlier);

}  // namespace ortval::profilbau
