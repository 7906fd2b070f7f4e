#pragma once
// The window "Körper aus Profil": header, the body view (3D mesh or flat section) with its bar, the body
// page (review, order entry, empty start or manual entry), the status line and the bar of buttons. Each
// frame draws from the page's state; the model changes only through the state's adoption.
#include <string>

#include <imgui.h>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace ortval::profilbau {

struct BodyWindowLayout {
  float width{};   // content width W, 551 … 1510
  float height{};  // content height H, 176 … 934
  bool narrow{};   // W below 916
  float side{};    // wide: the page column, 349 … 412
};
BodyWindowLayout body_window_layout(float available_width, float available_height);

// One row of the page: the label in grey on the left, the value in `colour` on the right.
void show_body_value_row(const std::string& label, const std::string& value, std::uint32_t colour);
// The title of the drawing `key`, or "Fehlt".
std::string drawing_title_or_missing(const Sketches& drawings, const std::string& key);

// The rows of a body: its measures in mm and °; the measures changed from `before` to `after` (all of
// `after` when the kind changed); "Bauteil", "Querschnitt", "Leitweg"; its volumes, section and way; the
// order it came from, with what was corrected by hand since.
// One row of the page: the label, the key's measure text in a field (the row less 42 px, at least 65 px) and
// the unit; the value changes only when the page next builds the body.
void show_measure_row(BodyInputs& inputs, const MeasureRow& row, float width);
void show_body_measures(const geometriekern::Form& form);
void show_measure_changes(const geometriekern::Form& before, const geometriekern::Form& after);
void show_body_sources(const profil::Body& body, const Sketches& drawings);
void show_body_figures(const geometriekern::Quantities& quantities);
void show_body_provenance(const profil::koerper::Origin& origin, const geometriekern::Form& current);

void show_profile_body_page(ProfileBodyEditor& editor, app::EditorState& state, const app::WindowCalls& calls,
                            bool interaction);
void show_body_window_header(ProfileBodyEditor& editor, const app::EditorState& state, bool interaction,
                             float width);
// The right of the header: page or view when narrow, else the order entry and the profile editor.
void show_body_step_switch(ProfileBodyEditor& editor, const app::EditorState& state, bool interaction,
                           float width);
void show_profile_body_view(ProfileBodyEditor& editor, const app::EditorState& state, float width);
// The workpiece view in a box of the given size (see `werkstueck::show_profile_workpiece`): the body
// turned in 3D (GPU or CPU picture), its cross-section or its section at the chosen height.
void show_body_view_box(ProfileBodyEditor& editor, float width, float height);
void show_body_window_bar(ProfileBodyEditor& editor, app::EditorState& state, bool interaction,
                          const BodySaveDialog& save);
// The status (red, petrol or grey by its tone) and the order status, wrapped to `width`.
void show_body_status_line(const ProfileBodyEditor& editor, float width);
void show_body_window_content(ProfileBodyEditor& editor, app::EditorState& state,
                              const app::WindowCalls& calls, bool interaction, const BodySaveDialog& save);
// The window itself; false once it has left (see `editor.leave`).
bool show_profile_body_window(ProfileBodyEditor& editor, app::EditorState& state,
                              const app::WindowCalls& calls, bool interaction, const BodySaveDialog& save);

}  // namespace ortval::profilbau
