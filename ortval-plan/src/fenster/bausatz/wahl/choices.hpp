#pragma once
// The small choice lists and captions of the storey dialogs: adjacent storey pairs, insertion positions,
// windows and walls with their lengths, the storey caption, and the four axis buttons of a segment. Each
// list writes the clicked value into a slot its dialog owns.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::wahl {

template <class T>
struct Choice {
  std::string text;
  T value;
  friend bool operator==(const Choice&, const Choice&) = default;
};

std::vector<Choice<std::size_t>> storey_pair_choice_list(const gebaeude::House& house);
std::vector<Choice<std::size_t>> insert_position_choice_list(const std::vector<std::size_t>& storeys,
                                                             const gebaeude::House& house);
std::vector<Choice<std::uint32_t>> item_length_choice_list(const gebaeude::Items& items);
// "EG  ·  ±0,000 m"
std::string storey_caption_text(const gebaeude::House& house, std::size_t n, double elevation);

// → ← ↑ ↓ in plan coordinates (Y down); the index of the direction the segment runs in within 1e-4.
inline constexpr std::size_t axis_direction_count = 4;
std::optional<std::size_t> current_axis(gebaeude::Pt a, gebaeude::Pt b);
gebaeude::Pt point_along_axis(gebaeude::Pt a, std::size_t axis, double length);

// The slots a storey dialog owns and acts on: the adjacent storey pair (its lower index), the insertion
// position and the chosen item.
struct StoreyChoiceSlots {
  std::optional<std::size_t> pair, position;
  std::optional<std::uint32_t> item;
};

// The drawing layer: selectable rows that write the slot; true when clicked.
bool storey_pair_choices(const gebaeude::House& house, std::optional<std::size_t>& slot);
bool insert_position_choices(const std::vector<std::size_t>& storeys, const gebaeude::House& house,
                             std::optional<std::size_t>& slot);
bool item_length_choices(const gebaeude::Items& items, std::optional<std::uint32_t>& slot);
void storey_caption(const gebaeude::House& house, std::size_t n, double elevation);
// Four choice buttons, the one the segment runs in selected; a click turns b about a, keeping the length.
bool axis_buttons(gebaeude::Pt a, gebaeude::Pt& b, double length);

// A network point onto storey n: its index, the identity token of "storey/<n>" as its storey reference,
// and the editor's current storey follows. Plan position and height stay.
void set_node_storey(const projekt::Book& model, std::uint64_t n, std::uint64_t& ix, std::string& level,
                     std::uint64_t& current_storey);
// The list of the choice "network.move": one entry per storey (one without a house) by its storey label,
// the point's own storey selected; a pick moves the point there. True when picked.
bool choose_node_storey(const projekt::Book& model, std::uint64_t& ix, std::string& level,
                        std::uint64_t& current_storey);

}  // namespace ortval::wahl