#pragma once
// The terrain dialog: its state on a copy of the project's site, the rotatable 3D preview of the terrain
// or the free-form reference mesh, the tool bar with its file commands, and the free-form side panel.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImDrawList;

namespace ortval::gelaende {

struct TerrainDialogState {
  Site site;          // the working copy the dialog edits
  Site site_at_open;  // the project's site when the dialog opened
  std::vector<Triangle> triangles;
  bool free_mode{};
  std::optional<Free> previous_free;  // the mesh before the last "OBJ aktualisieren"
  std::string notice, error;
  std::size_t picked_point{};
  float yaw = -0.39f;
  float pitch = 0.66f;
  bool adopt_variant{};
  bool fit_bodies{};  // the building bodies follow the adopted terrain
  // The plan the study was opened on; adoption is refused once the plan moved on from it.
  std::optional<std::pair<projekt::Book, app::Items>> start;
};

TerrainDialogState new_terrain_dialog_state(const Site& site);
// The dialog on the project: a copy of its site, with the plan kept as the starting state.
TerrainDialogState new_terrain_dialog_state(const app::Items& storey_items, const projekt::Book& model);
// The working terrain triangulated again (empty when it fails its check); pick, notice and error cleared.
void refresh_terrain_view(TerrainDialogState& state);
// The working terrain differs from the project's: the earthworks wait until it is adopted or dropped.
bool has_unreviewed_terrain_change(const TerrainDialogState& state);

// Two decimals with a decimal comma, rounding the stored value.
std::string format_two_decimals(double value);

struct PreviewView {
  float ox{}, oy{}, cx{}, cy{}, yaw{}, pitch{}, s{1};
};
struct ScreenPoint {
  float x{}, y{};
};
PreviewView fit_preview_view(float left, float top, float width, float height,
                             const std::vector<Corner>& points, float yaw, float pitch);
ScreenPoint project_preview_point(const PreviewView& view, const Corner& p);
// The same projection of three or four corners, or of a ring of points.
std::array<ScreenPoint, 3> project_preview_triangle(const PreviewView& view,
                                                    const std::array<Corner, 3>& corners);
std::array<ScreenPoint, 4> project_preview_quad(const PreviewView& view,
                                                const std::array<Corner, 4>& corners);
std::vector<ScreenPoint> project_preview_ring(const PreviewView& view, const std::vector<Corner>& ring);
double preview_depth(const PreviewView& view, const Corner& p);
// A drag of the preview: yaw follows x, the pitch y within 0.1 .. π/2.
void apply_preview_drag(TerrainDialogState& state, float dx, float dy);

// One lit colour per mesh triangle in model coordinates.
std::vector<ShadedTriangle> shade_free_triangles(const Free& mesh);
// Far triangles first, each filled in its colour with a thin edge.
void paint_preview_triangles(ImDrawList* painter, const PreviewView& view,
                             std::vector<ShadedTriangle> triangles);
void draw_preview_badge(ImDrawList* painter, ScreenPoint at, const std::string& text, std::uint32_t fill);

// The terrain point nearest the click within 10 pixels, the last in list order on a tie.
std::optional<std::size_t> pick_preview_point(const PreviewView& view, const Terrain& terrain,
                                              ScreenPoint click);

// The file read into the working site: terrain text in terrain mode, OBJ in free-form mode; `update`
// keeps the mesh's placement ("OBJ aktualisieren"). Every outcome goes to notice or error.
void read_site_file(TerrainDialogState& state, bool update, const std::string& path);
void load_terrain_example(TerrainDialogState& state);

// The preview area, the full width and `height` points high.
void draw_terrain_preview(TerrainDialogState& state, float height);
// The terrain text (terrain mode) or the OBJ mesh (free-form mode) to a new file named through the save
// dialog: the notice, empty when cancelled, or the failure.
grundlage::Result<std::string> export_site_geometry(const TerrainDialogState& state,
                                                    const ausgabeknoepfe::SaveFileDialog& save_dialog);
// The tool bar; `earthworks_requested` is set by "Abtrag und Auftrag". The export buttons ask `save_dialog`.
void draw_terrain_toolbar(TerrainDialogState& state, app::Session& editor, bool& earthworks_requested,
                          const ausgabeknoepfe::SaveFileDialog& save_dialog = {});
// The side column: the free-form panel in free-form mode, the variant panel in terrain mode.
void draw_terrain_side_panel(TerrainDialogState& state);
// The side column in a scroll area of the given height whose identity follows the mode.
void show_terrain_side_scroll(TerrainDialogState& state, float height);
void draw_free_reference_panel(TerrainDialogState& state);
// "Quelldaten" and the unit choice m, cm, mm of the mesh.
void draw_free_unit_row(std::string& unit);
// "Gelände-CSV öffnen", "OBJ öffnen" or (update) "OBJ aktualisieren": asks the editor's chooser; the picked
// file is read into the working site on a later frame of the tool bar.
void open_site_file(const TerrainDialogState& state, app::Session& editor, bool update);

// In terrain mode when the plan holds building bodies: the check box for `fit_bodies`.
void show_body_fit_box(TerrainDialogState& state, bool plan_has_bodies);
// What the column's header and tool bar ask of the host in this frame.
struct TerrainColumnRequests {
  bool earthworks{}, survey{}, close{};
};
// The dialog's column: the site header ("Standort", the pages "Gelände und Varianten" / "Freiform" — a change
// clears `adopt_variant` and `fit_bodies` —, "Vermessung" and the close button), the tool bar, the message
// line (error, notice or the mode's introduction), then the preview beside the side column, filling the
// height but `footer_height` left for the host's footer.
void show_terrain_dialog_column(TerrainDialogState& state, app::Session& editor,
                                TerrainColumnRequests& requests, float footer_height,
                                const ausgabeknoepfe::SaveFileDialog& save_dialog = {});

}  // namespace ortval::gelaende
