#pragma once
// The coordination tool's decisions: which two points a route check starts from, the release zone around
// them, opening requests prepared from a right-angled crossing and whether a noted one still matches the
// building, the texts of the route variants, and the controller that keeps the working network in step
// with the plan and carries out the panel's actions. Plain functions, so they run without a window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/netze/koordination/adoption.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"

namespace ortval::netze {

// What the coordination panel asks for in one frame; at most one.
struct CoordinationRequest {
  enum class Kind { none, compute, apply, inquiry, remove };
  Kind kind{Kind::none};
  bool manual{};        // compute: "Manuell" instead of "Wege berechnen"
  Inquiry inquiry{};    // inquiry: the prepared request
  std::size_t index{};  // remove: the row of the request to drop
};

// The tool's defaults: 250 × 150 mm, reserves 40 and 60 mm, zone (0, 0)–(12, 8) m, nothing chosen.
RouteSearchState route_search_defaults();

// Resets the state to the tool's defaults and picks start and end: the selected link (or the first one),
// oriented in flow direction; without links the selected (or first) point and the next point of its
// strand. Then the link match and the release zone.
void open_route_search(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                       const projekt::Book& model, std::optional<std::uint32_t> selection);

// The box around both points widened by 0.8 m, grown over the walls of the start point's storey. Left as
// it is while either point is missing.
void fit_release_zone(RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                      const projekt::Book& model);

// The first other point of the point's strand, 0 when there is none.
std::uint32_t first_strand_partner(const Network& network, std::uint32_t point);

// "X 1,00   Y 2,50   Z 0,30 m"
std::string format_point_xyz(double x, double y, double z);

// The request for a finding that collides at a right angle on an existing link; none otherwise.
std::optional<Inquiry> prepare_route_inquiry(const Clash& finding, const RouteSpec& spec);
// "Anfrage   450 × 350 mm   ·   Tiefe 240 mm"
std::string route_inquiry_text(const Inquiry& inquiry);
// Why no request can be made for the finding; empty when one can.
std::string route_finding_hint(const Clash& finding, const RouteSpec& spec);
// "Kollision" or "Reserve verletzt".
std::string_view clash_kind_text(const Clash& finding);

// The building still shows the collision the request was made for, on the link it names, with the size
// that link asks for.
bool inquiry_still_current(const Inquiry& inquiry, const Network& network, const gebaeude::Items& working,
                           const projekt::Book& model);

// "Zuluft 01   ·   250 × 150 mm   ·   6,00 m"
std::string route_summary_line(const RouteSpec& spec, const Network& network, const RouteEnds& ends);

// Route variant texts.
double route_detour(const RouteEvaluation& ev, const RouteEnds& ends);
// "A   12,40 m", "Manuell   6,00 m" or "A · bearbeitet   12,40 m".
std::string route_variant_title(const RouteVariant& variant, const RouteEvaluation& ev);
// "2 Bögen   ·   +1,20 m   ·   0 Konflikte   ·   0 Nähefälle"
std::string route_variant_line(const RouteEvaluation& ev, const RouteEnds& ends);
// "12,40 m   ·   +1,20 m   ·   2 Bögen   ·   0 Konflikte   ·   0 Nähefälle"
std::string route_card_line(const RouteEvaluation& ev, const RouteEnds& ends);
// "Weg einfügen": a free route, bent when it re-routes an existing link.
bool route_insert_enabled(const RouteEvaluation& ev, const RouteSpec& spec);
// "Verwerfen": drops the selected variant.
void discard_route_variant(RouteSearchState& state);

// The canvas's edit of the selected variant: a click adds a waypoint on the 5 cm grid (at most 64); a
// dragged waypoint lands on the grid. Both mark the variant manual.
double snap_route_grid(double metres);
void add_route_waypoint(RouteSearchState& state, double x, double y);
void drag_route_waypoint(RouteSearchState& state, double x, double y);
// The waypoint within `reach` (plan metres) nearest to the point, the first on a tie.
std::optional<std::size_t> pick_route_waypoint(const RouteVariant& variant, double x, double y, double reach);

// The route request between points a and b of the working network: the tool's default cross-section and
// reserves (or those of the link it re-routes) with a as start and b as end; the message of the first end
// check a new segment between them fails otherwise.
grundlage::Result<RouteSpec> check_route_endpoints(const Network& network, std::uint32_t a, std::uint32_t b,
                                                   const projekt::Book& model);

// The controller's own state beside the route search: the plan the routes were computed on and the
// project's network and identity at that moment.
struct CoordinationSnapshot {
  gebaeude::Items items;
  projekt::Book model;
  Network base;
  std::string uid;
};

struct CoordinationState {
  std::optional<CoordinationSnapshot> snapshot;
  bool search_ready{};
  std::optional<std::uint32_t> last_link;  // left by the last route taken into the working network
  std::string message;
};

// Opens the tool's memory of the plan together with the project's network the working copy came from.
void take_coordination_snapshot(CoordinationState& c, const Network& base, const gebaeude::Items& working,
                                const projekt::Book& model);

// Items or model differ from the snapshot; false without one.
bool coordination_plan_changed(const CoordinationState& c, const gebaeude::Items& working,
                               const projekt::Book& model);

// Sets the route search up afresh on the given link (see open_route_search) and marks it set up.
void init_route_search(CoordinationState& c, RouteSearchState& route, const Network& working_network,
                       const gebaeude::Items& working, const projekt::Book& model,
                       std::optional<std::uint32_t> link);

// Per frame, before the panel is drawn: recompute shown routes when the plan moved on (bound points follow
// their items), and set the route search up when needed.
void follow_coordination_plan(CoordinationState& c, RouteSearchState& route, Network& working_network,
                              const gebaeude::Items& working, const projekt::Book& model,
                              std::optional<std::uint32_t> selection);

// The route search set up on a checked request, its release zone fitted to the plan, the tool's memory of
// the plan taken with `base` as the project's network; no variants yet.
void start_route_search(CoordinationState& c, RouteSearchState& route, const RouteSpec& request,
                        const Network& working_network, const gebaeude::Items& working,
                        const projekt::Book& model, const Network& base);

// After the panel: the one action it returned.
void carry_out_coordination_request(CoordinationState& c, RouteSearchState& route, Network& working_network,
                                    const CoordinationRequest& request, const gebaeude::Items& working,
                                    const projekt::Book& model);

}  // namespace ortval::netze
