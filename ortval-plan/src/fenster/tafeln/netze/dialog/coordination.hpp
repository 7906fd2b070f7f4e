#pragma once
// The "Trassen" view of the network draft: the route panel with the coordination plan on the left, the
// side panel with start and end, reserves, the straight route's findings and the opening requests on the
// right, and the controller that keeps the working network in step with the plan. The structure is never
// changed here: routes and requests reach only the working network.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/koordination/coordination.hpp"

namespace ortval::netze {

// The route mode the coordination view's row writes, or a result the view holds with its two texts.
enum class RouteMode : std::uint8_t { computed, manual };
struct RouteResultTexts {
  std::string first, second;
  friend bool operator==(const RouteResultTexts&, const RouteResultTexts&) = default;
};
using RouteChoice = std::variant<RouteMode, RouteResultTexts>;

// "Wege berechnen" (highlighted) and "Manuell": a click makes the choice that mode, dropping a held result.
void show_route_mode_choice(RouteChoice& choice);

// The plan-to-screen transform of the coordination plan: (origin + k · plan), plan y down like screen y.
struct CoordinationFit {
  float k{};
  float ox{}, oy{};
  double x_min{}, y_min{}, x_max{}, y_max{};  // the fitted extent in plan metres
  float screen_x(double x) const { return ox + k * static_cast<float>(x); }
  float screen_y(double y) const { return oy + k * static_cast<float>(y); }
  double plan_x(float sx) const { return (sx - ox) / k; }
  double plan_y(float sy) const { return (sy - oy) / k; }
};
// The release zone and both route ends fitted into the area at (x0, y0); each range at least 0.5 m.
CoordinationFit coordination_canvas_fit(const RouteSpec& spec, const RouteEnds& ends, float x0, float y0,
                                        float width, float height);
// Wall strokes: thickness × k within 2 … 22 px.
float coordination_wall_width(double thickness, float k);
// The reserve band across the route: (width / 2 + clearance + reserve) × 2k, within lo … 30 px.
float coordination_band_width(const RouteSpec& spec, float k, float lo);

// The plan of the start point's storey with routes and findings; handles the pointer.
void paint_coordination_canvas(RouteSearchState& state, float height, const Network& network,
                               const gebaeude::Items& working, const projekt::Book& model,
                               const RouteEnds& ends, const std::vector<Clash>& findings, bool stale);

// The route panel: variant list, coordination plan, status or the selected variant's card.
void route_variant_list(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                        const projekt::Book& model, const RouteEnds& ends);
void route_variant_card(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                        const projekt::Book& model, const RouteEnds& ends, CoordinationRequest& request);
void route_panel(float height, const Network& network, const projekt::Book& model,
                 const gebaeude::Items& working, RouteSearchState& state, bool stale, bool outdated,
                 CoordinationRequest& request);

// The entries of the end point lists "coord": every point, or with `strand_of` the points of that point's
// strand without `left_out`, each "{id} · {name}   {strand}"; a pick of another point sets `chosen`.
bool route_point_list(std::uint32_t& chosen, const Network& network, const Node* strand_of,
                      std::uint32_t left_out);

// The side panel, 316 px wide.
void show_coordination_view(RouteSearchState& state, CoordinationRequest& request, const Network& network,
                            const gebaeude::Items& working, const projekt::Book& model);

// Pieces of the view.
void show_route_points_list(const RouteEvaluation::Waypoint& start, const RouteEvaluation::Waypoint& end,
                            const std::vector<RouteEvaluation::Waypoint>& inner);
void show_release_zone_editor(RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                              const projekt::Book& model);
void show_inquiry_row(const Inquiry& inquiry, const Network& network, const gebaeude::Items& working,
                      const projekt::Book& model, std::size_t row, CoordinationRequest& request);
void show_route_mode_caption(bool set_points, const Network& network, std::uint32_t point,
                             const projekt::Book& model);
void show_network_start_hint(NetworkEditor& editor);

// One frame of the tool over `width` × `height`; `base` is the project's network the draft was taken from.
// Messages go to the editor's message line.
void show_network_coordination_panel(CoordinationState& c, NetworkEditor& editor, RouteSearchState& route,
                                     float width, float height, const gebaeude::Items& working,
                                     const projekt::Book& model, const Network& base);

}  // namespace ortval::netze
