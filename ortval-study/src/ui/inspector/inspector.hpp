#pragma once
// The properties column's inspector: the section of the page in focus with the current result's key
// values, the switch from the reference A to the draft, the input panels, notices and links to neighbouring
// pages. Every accepted edit marks the study changed; results go stale through their input stamps alone.
#include <optional>
#include <string>

#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// The body of the properties column; the state's message follows as a warning card.
void show_inspector_panel(study::StudyState& s);

// The section of the page; true when the user changed an input this frame.
bool show_inspector(study::StudyState& s);

// The reference A is read-only: while it is selected a link switches to the draft B. True when the selected
// case may be edited.
bool edit_b(study::StudyState& s);

// A link row to another page, with that page's icon.
void nav_link_row(study::StudyState& s, study::StudyPage page, std::string_view text);

// Σ 2 × (width + height) over the windows (kind exactly "window") of the case's exterior faces, in m.
double window_perimeter(const records::Case& c);

// A library material: its button, labelled by language, puts the prepared layer into `picked`.
struct MaterialItem {
  records::Layer layer;
  const bibliothek::Material* material{};
  bool disabled{};
};
void show_material_pick_button(const MaterialItem& item, bool italian, std::optional<records::Layer>& picked);
// A library wall: its button puts the whole entry into `picked`.
void show_wall_pick_button(const records::Entry& wall, std::string_view key, bool disabled,
                           std::optional<records::Entry>& picked);
// The hover text of a material button: source, λ and ρ in their shortest form.
std::string material_hover_text(const bibliothek::Material& m);
// The hover text of a wall-type button: one line per layer, its material and thickness.
std::string wall_hover_text(const records::Entry& e);

}  // namespace studie::ui
