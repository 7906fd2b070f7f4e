#pragma once
// Row bodies that lists and option panels draw per entry: a change consequence with its value before and
// after, the numbered clash chips of a services route, the amount of a renovation entry, the door and
// window dialog's title line, and the number rows of the multi-flight stair options.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortval::rahmen {

// "–" without values, "{before} → entfällt", the after value alone, "{before} → {after}", or the one
// value when both agree.
std::string consequence_value_text(const std::optional<std::string>& before,
                                   const std::optional<std::string>& after);
// The changed flag the consequence list sets: a value existed before and is now missing or different.
bool consequence_changed(const std::optional<std::string>& before, const std::optional<std::string>& after);
float consequence_label_width(float available_width);
void consequence_value_row(std::string_view label, const std::optional<std::string>& before,
                           const std::optional<std::string>& after, float available_width, bool changed);

struct ClashChip {
  bool collision{};  // false: a near case
  std::string description;
};
inline constexpr std::size_t kMaxClashChips = 40;
// At most the first 40 records, numbered from 1; a click makes its index the current one.
void conflict_chips(const std::vector<ClashChip>& clashes, std::size_t& current);

// "{volume:.3} m³" for a wall (kind 0) or a technical point, else "1 Stk.".
std::string conversion_amount_text(std::uint8_t kind, bool technical_point, double volume);
// Drawn at the right end of the current row; `framed` puts it in a framed group that ends there.
void conversion_amount_cell(std::uint8_t kind, bool technical_point, double volume, bool framed = false);

// The door and window dialog's facts its title line reads.
struct OpeningTitleState {
  std::uint8_t kind{4};  // 3 door, 4 window
  std::int32_t id{}, host{};
  bool order_idle{true};
  bool proposal_open{}, change_prepared{};
  bool blocked[3]{};
  bool second_row_layout{};  // the layout that gives the result a row of its own
};
std::string opening_title(const OpeningTitleState& s);
bool opening_editable(const OpeningTitleState& s);
bool opening_result_row_shown(const OpeningTitleState& s);
// The first row gets the title and the editable flag; the result row only in the layout with a second row
// while a proposal or a prepared change exists.
void opening_dialog_title(const OpeningTitleState& s,
                          const std::function<void(bool editable, const std::string& title)>& actions_row,
                          const std::function<void(const std::string& title)>& result_row);

// A slate label and, at the row's right end, a number field in metres limited to [min, max]; true when
// the value changed.
bool labelled_option_row(std::string_view label, double& value, double min, double max);
// "X" and "Y" number fields in metres, each within ±100000; true when either changed.
bool xy_coordinate_row(double& x, double& y);

}  // namespace ortval::rahmen