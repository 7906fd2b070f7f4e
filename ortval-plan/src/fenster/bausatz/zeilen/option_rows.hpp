#pragma once
// Option rows and view toggles other workspaces draw inside their windows: terrain variant adoption, the
// direct frame entry of a window junction series, the cutting tool of a Boolean link, isolating a review
// topic's object, the services network view hints, the 3D render toggles, the terrain mode row, the sketch
// editor's header row and the scan pair view's toolbar. Each reads and writes only the fields handed in.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ortval::zeilen {

// What counts as a building already in the project.
struct BuildingPresence {
  bool storeys{}, items{}, bodies{}, stairs{};
};
std::string variant_adoption_text(const BuildingPresence& presence);
// Nothing while the terrain is a free-form reference or no variant is chosen.
void show_variant_adoption_row(bool free_form_terrain, bool variant_chosen, const BuildingPresence& presence,
                               bool& create_variant, const std::function<void()>& bottom_row);

// The button copies the template's five frame measures into the direct entry and ticks the adjustment.
void show_direct_frame_entry(bool& adjust, const std::array<double, 5>* template_measures,
                             std::array<double, 5>& direct);

struct ToolBody {
  std::string key;
  std::string label;
  std::string second;  // the hover text's first line
};
// Choosing a body makes it the tool and takes it out of the targets.
void show_tool_body_choices(const std::vector<ToolBody>& bodies, std::string& tool,
                            std::vector<std::string>& targets);
void choose_tool_body(const std::string& key, std::string& tool, std::vector<std::string>& targets);

void show_isolate_row(std::string_view reference_object, bool& isolate);

std::string network_view_hint(bool drawing_route, float view_width);
void show_network_view_hints(bool air_system, bool& one_system, bool drawing_route, float view_width);

void show_render_toggles(bool& edges, bool& shading);

// A label sets the mode and marks the row changed only when the mode differs.
void choose_terrain_mode(int mode, int& current, bool& changed);
void show_terrain_mode_row(bool enabled, int& mode, bool& changed, bool hide_contours, bool& contours);

struct SketchHeader {
  bool orders_allowed{};
  int mode{};
  bool editing_point{};
  float width{};
};
void show_sketch_header_row(const SketchHeader& editor, bool& order_panel, bool& order_copy,
                            bool& fit_request, bool& plan_underlay);

// The point-cloud view of a scan pair; angles in radians.
struct PairView {
  int shown{2};  // 0 A, 1 B, 2 both
  std::array<float, 2> pan{};
  float yaw{}, pitch{}, zoom{1};
  bool before{};
  bool first_flag{}, second_flag{};  // the view's two optional state flags
  friend bool operator==(const PairView&, const PairView&) = default;
};
void choose_shown_scans(PairView& view, int shown);
void view_from_above(PairView& view);
void view_overview(PairView& view);
void show_scan_view_toolbar(PairView& view, bool pair, bool earlier_state);

}  // namespace ortval::zeilen