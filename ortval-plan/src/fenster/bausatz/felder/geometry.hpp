#pragma once
// The geometry section of the object inspector: the fields that define an item's end points by kind, and
// the door buttons that move the hinge or the opening side. Metres and degrees.
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::felder {

struct LengthAngle {
  double length{}, degrees{};
};
LengthAngle length_and_angle(const gebaeude::Item& item);
// b = a + L·(cos θ, sin θ); a cosine or sine below 1e-12 counts as 0, so axis-parallel items stay exact.
void set_length_and_angle(gebaeude::Item& item, double length, double degrees);

// A circle's centre moves with its radius vector.
void move_circle_centre(gebaeude::Item& item, gebaeude::Pt centre);

// Width and midpoint distance from the host wall's start along its axis.
struct OpeningPlace {
  double width{}, position{};
};
OpeningPlace opening_place(const gebaeude::Item& opening, const gebaeude::Item& host);
// The opening keeps its direction against the wall's.
void set_opening_place(gebaeude::Item& opening, const gebaeude::Item& host, double width, double position);

// "Band wechseln": the hinge to the other end, the leaf opening to the same side.
void swap_door_hinge(gebaeude::Item& door);
// "Seite wechseln": the leaf to the other side, the hinge where it is.
void flip_door_side(gebaeude::Item& door);

// The section for one frame; true when a field changed.
bool show_item_geometry(gebaeude::Item& item, const std::vector<gebaeude::Item>& items);
bool show_door_swing_buttons(gebaeude::Item& door);

}  // namespace ortval::felder