#pragma once
// The precise side of drawing a profile: the pointer step that turns the cursor into a snapped point every
// frame (with Tab cycling and the keys F, R and M), the reference axes and the actions of the "Bezug"
// panel, and the measure row ("Maßzeile") opened at the snapped point and applied to the draft.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::praezision {

using bearbeitung::PickKind;
using bearbeitung::ProfileEditor;
using geometriekern::Point;

// The canvas as the pointer step sees it.
struct PrecisionView {
  Point centre;  // world point at the middle of the canvas rectangle
  float min_x{}, min_y{}, max_x{}, max_y{};
  double scale = 60;        // pixels per metre
  double grid_step{};       // metres
  bool snapping_on = true;  // already false while Alt is held
  bool model_snapping{};
};

// What the canvas read from the keyboard this frame.
struct PointerKeys {
  bool tab{}, f{}, r{}, m{};
  bool ctrl_or_command{};
  bool shift{};
  bool widget_has_focus{};  // a text field or other widget holds the keyboard
};

struct PointerStep {
  std::string label;
  Point point;
  bool consumed{};  // the click or keys of this frame were used here and place no sketch point
};

PointerStep track_precise_pointer(const PointerKeys& keys, ProfileEditor& editor, const PrecisionView& view,
                                  const app::Document& project, float pointer_x, float pointer_y,
                                  bool clicked);

// "1.234,5 / −20" without the unit: millimetres with up to three decimals.
std::string format_point_mm(Point p);

// The panel's actions.
void arm_reference_pick(ProfileEditor& editor, PickKind kind);
// "Letzten Punkt festhalten": nothing without a last point.
void hold_last_point(ProfileEditor& editor);
// "Bezug lösen".
void release_reference(ProfileEditor& editor);
// "Ausrichten": the angle text turns the X axis about the current origin.
void align_reference_axes(ProfileEditor& editor);
// "{x / y} mm · {angle}°" of the active axes.
std::string reference_axes_text(const ProfileEditor& editor);
// The canvas header while a pick is armed ("Bezug setzen", "Kante antippen"), else empty.
std::string reference_pick_prompt(const ProfileEditor& editor);

// Key M (height_only false) and "Maße am Punkt"; a refusal becomes the status text. True when opened.
bool open_measure_row(ProfileEditor& editor, bool height_only);
// Enter in the row: the typed point or height as one history step.
grundlage::Result<void> apply_measure_row(ProfileEditor& editor);
grundlage::Result<double> read_row_reference_height(const bearbeitung::MeasureRow& row, double current_z);

}  // namespace ortval::profil::praezision
