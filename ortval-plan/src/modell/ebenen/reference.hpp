#pragma once
// The decisions of the section "Geschoss und Bezugsebenen" of the storey panel: every edit goes into the
// datum copy of the panel's StoreyInputs, never into the house. The drawing layer shows these texts and
// calls these edits.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/ebenen/inputs.hpp"

namespace ortval::ebenen {

inline constexpr const char* ground_hover_text =
    "Die Geschosse darunter werden zu Untergeschossen. Maße und Kennungen der Bauteile bleiben erhalten.";

// The name field of storey n: its own name, or empty with the current name as hint.
std::string storey_name_field(const StoreyInputs& inputs, std::size_t n);
// A non-empty text (at most 24 characters are taken) names storey n; an empty one brings back its
// default name.
void set_storey_name(StoreyInputs& inputs, std::size_t n, const std::string& text);

// "Das ist das Erdgeschoss" on the ground storey, else the button "Diese Ebene als EG festlegen".
std::string ground_storey_text(const StoreyInputs& inputs, std::size_t n);
void set_ground_storey(StoreyInputs& inputs, std::size_t n);

// The closed anchor list: the anchor storey's label, or "Projekt" for project zero and missing storeys.
std::string plane_anchor_caption(const StoreyInputs& inputs, const gebaeude::Plane& plane,
                                 std::size_t storeys);
// "Projektnull", then every storey's label from the datum copy.
std::vector<std::string> plane_anchor_choices(const StoreyInputs& inputs, std::size_t storeys);
// "Im Modell   " and the stored plane's height, when the house has a plane at this position.
std::optional<std::string> stored_plane_text(const House& house, std::size_t position);

// "+ Bezugsebene": a plane "Bezug n" on the current storey at offset 0.
void add_reference_plane(StoreyInputs& inputs, std::size_t current_storey);
// "Lösen": the plane at this position leaves the datum copy; the others keep their order.
void remove_reference_plane(StoreyInputs& inputs, std::size_t position);

}  // namespace ortval::ebenen
