/*
 * Builds the rows of small choice lists as plain data and draws them with ImGui. The list builders
 * make pairs of text and value from the house or its items; the drawing functions pass them to
 * selectable_list, which writes a clicked value into the caller's optional slot. The axis
 * functions turn a segment's end point about its start and recognise the direction it already has.
 * Nothing is kept here between frames: selection lives in the caller's slots and references, so
 * lists are rebuilt on each call.
 */
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"

#include <imgui.h>

#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::wahl {

namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

// Entries pair by index with axis_labels, and current_axis returns that same index, so both tables
// must keep one order. The vectors have length 1, which lets point_along_axis scale them directly
// by the wanted length.
constexpr Pt axis_directions[axis_direction_count] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
constexpr const char* axis_labels[axis_direction_count] = {"→", "←", "↑", "↓"};

std::string name_of(const gebaeude::House& house, std::size_t n) {
  return gebaeude::datum_storey_name(house.datum, n);
}

// An empty slot equals no value, so no row is selected. The value doubles as the ImGui ID, which
// keeps rows with equal text apart but needs values that differ within one list. The slot changes
// during the loop, so rows after the clicked one already compare with the new value.
template <class T>
bool selectable_list(const std::vector<Choice<T>>& choices, std::optional<T>& slot) {
  bool clicked = false;
  for (const auto& c : choices) {
    ImGui::PushID(static_cast<int>(c.value));
    if (look::selectable(c.text.c_str(), slot == c.value)) {
      slot = c.value;
      clicked = true;
    }
    ImGui::PopID();
  }
  return clicked;
}

}  // namespace

std::vector<Choice<std::size_t>> storey_pair_choice_list(const gebaeude::House& house) {
  std::vector<Choice<std::size_t>> out;
  // Written as i + 1 < size because size() - 1 would wrap around for a house without levels. Three
  // levels give the values 0 and 1; one level gives an empty list.
  for (std::size_t i = 0; i + 1 < house.levels.size(); ++i)
    out.push_back({name_of(house, i) + "  →  " + name_of(house, i + 1), i});
  return out;
}

// Lists the highest position first. For storeys {2, 5} the rows are "3 · über" storey 5 (value 2),
// "2 · unter" storey 5 (value 1) and "1 · unter" storey 2 (value 0): the text counts from 1, the
// value from 0. The entry for an empty input also carries the value 0, so a caller can't tell it
// from a real position by value.
std::vector<Choice<std::size_t>> insert_position_choice_list(const std::vector<std::size_t>& storeys,
                                                             const gebaeude::House& house) {
  std::vector<Choice<std::size_t>> out;
  if (storeys.empty()) return {{"Keine andere Position", 0}};
  for (std::size_t i = storeys.size() + 1; i-- > 0;) {
    const std::string number = std::to_string(i + 1);
    if (i < storeys.size())
      out.push_back({number + " · unter " + name_of(house, storeys[i]), i});
    else
      out.push_back({number + " · über " + name_of(house, storeys.back()), i});
  }
  return out;
}

std::vector<Choice<std::uint32_t>> item_length_choice_list(const gebaeude::Items& items) {
  std::vector<Choice<std::uint32_t>> out;
  // The outer loop over the kinds puts windows before walls, while each group keeps the order of
  // the items.
  for (Kind kind : {Kind::window, Kind::wall})
    for (const Item& it : items) {
      if (it.kind != kind) continue;
      std::string id = std::to_string(it.id);
      // Pads to two digits: 7 becomes "07", 12 and 123 stay.
      if (id.size() < 2) id.insert(0, 1, '0');
      // Plan coordinates are metres: from (0, 0) to (3, 4) gives 5000 mm.
      const double mm = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y) * 1000;
      out.push_back({std::string(kind == Kind::window ? "Fenster" : "Wand") + " " + id + "    ·    " +
                         grundlage::text::shortest_comma(mm) + " mm",
                     it.id});
    }
  return out;
}

std::string storey_caption_text(const gebaeude::House& house, std::size_t n, double elevation) {
  return name_of(house, n) + "  ·  " + bezug::format_level_m(elevation);
}

std::optional<std::size_t> current_axis(Pt a, Pt b) {
  // The lower bound avoids a division by zero. Coinciding points give the direction (0, 0), which
  // lies 1 away from each axis, so the result is empty.
  const double len = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-8);
  const Pt d{(b.x - a.x) / len, (b.y - a.y) / len};
  for (std::size_t k = 0; k < axis_direction_count; ++k)
    if (std::hypot(d.x - axis_directions[k].x, d.y - axis_directions[k].y) <= 1e-4) return k;
  return std::nullopt;
}

Pt point_along_axis(Pt a, std::size_t axis, double length) {
  return {a.x + axis_directions[axis].x * length, a.y + axis_directions[axis].y * length};
}

bool storey_pair_choices(const gebaeude::House& house, std::optional<std::size_t>& slot) {
  return selectable_list(storey_pair_choice_list(house), slot);
}

bool insert_position_choices(const std::vector<std::size_t>& storeys, const gebaeude::House& house,
                             std::optional<std::size_t>& slot) {
  if (storeys.empty()) {
    // Plain text instead of a selectable row, so the placeholder's value 0 can't reach the slot.
    ImGui::TextUnformatted("Keine andere Position");
    return false;
  }
  return selectable_list(insert_position_choice_list(storeys, house), slot);
}

bool item_length_choices(const gebaeude::Items& items, std::optional<std::uint32_t>& slot) {
  return selectable_list(item_length_choice_list(items), slot);
}

void storey_caption(const gebaeude::House& house, std::size_t n, double elevation) {
  // GetFontSize already includes the window's scale, so 12 pixels come out when that scale is 1 on
  // entry. Afterwards it is set to 1, not to an earlier value.
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFontSize());
  ImGui::TextColored(look::vec4(look::muted), "%s", storey_caption_text(house, n, elevation).c_str());
  ImGui::SetWindowFontScale(1.0f);
}

bool axis_buttons(Pt a, Pt& b, double length) {
  // Taken before the loop, so a click that moves b doesn't change the highlight of the buttons
  // still to be drawn. The length comes from the caller, which lets even a segment of zero length
  // get a direction: a = (2, 1), "↑" and length 3 give b = (2, -2).
  const auto current = current_axis(a, b);
  bool clicked = false;
  for (std::size_t k = 0; k < axis_direction_count; ++k) {
    if (k > 0) ImGui::SameLine();
    if (look::semi_choice_button(40, axis_labels[k], current == k).clicked) {
      b = point_along_axis(a, k, length);
      clicked = true;
    }
  }
  return clicked;
}

void set_node_storey(const projekt::Book& model, std::uint64_t n, std::uint64_t& ix, std::string& level,
                     std::uint64_t& current_storey) {
  ix = n;
  level = identitaet::identity_token_u64(model.identities, "storey", n);
  current_storey = n;
}

bool choose_node_storey(const projekt::Book& model, std::uint64_t& ix, std::string& level,
                        std::uint64_t& current_storey) {
  bool picked = false;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    ImGui::PushID(static_cast<int>(n));
    // Clicking the point's present storey counts as a pick too and writes the same storey again.
    if (look::selectable(gebaeude::storey_label(model, n).c_str(), n == ix)) {
      set_node_storey(model, n, ix, level, current_storey);
      picked = true;
    }
    ImGui::PopID();
  }
  return picked;
}

}  // namespace ortval::wahl
