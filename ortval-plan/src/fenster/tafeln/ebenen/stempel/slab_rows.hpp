#pragma once
// The storey panel's section for heights, slab thicknesses and slab outlines: it edits the panel's
// StoreyInputs and raises one-frame requests that the panel acts on.
#include <cstddef>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"

namespace ortval::ebenen::stempel {

// What the section asked for in this frame.
struct SlabRowRequests {
  bool apply_requested = false;
  bool apply_with_variant_requested = false;
  bool outline_from_walls_requested = false;
  bool outline_changed = false;
};

// Millimetres as stored metres: round(mm) / 1000, halves away from zero.
double stored_metres(double mm);
// round(clear × 1000 ± 150) / 1000, not clamped.
double stepped_clear_height(double clear, bool up);
bool is_top_storey(std::size_t storey, std::size_t storeys);
// "Bodenplatte" for the lowest storey, else "Deckenplatte"; the slab heading says "Geschossdecke" instead.
std::string slab_field_label(std::size_t storey);
std::string slab_heading(std::size_t storey);
std::string corner_count_text(std::size_t points);
// The roof outline becomes a copy of the storey's outline.
void copy_outline_to_roof(StoreyInputs& inputs);
// The outline from the storey's wall axes; a failure leaves the inputs unchanged.
grundlage::Result<void> outline_from_walls(StoreyInputs& inputs, const Items& items);

// The drawing layer. Values typed in millimetres are stored as whole millimetres.
bool show_slab_thickness_field(const char* label, double& metres);
// "Lichte Höhe", 0.5 to 100 m.
bool show_clear_height_field(StoreyInputs& inputs);
void show_slab_height_rows(StoreyInputs& inputs, std::size_t storey);
bool show_clear_height_steps(StoreyInputs& inputs, std::size_t storey, std::size_t storeys);
SlabRowRequests show_apply_buttons();
SlabRowRequests show_outline_body(StoreyInputs& inputs, std::size_t storey, std::size_t storeys);
// One point row of the outline body, the roof contour editor: the number and the X and Y fields in metres.
bool show_outline_point_row(std::size_t number, Pt& point);

}  // namespace ortval::ebenen::stempel
