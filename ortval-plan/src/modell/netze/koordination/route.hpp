#pragma once
// A planned route between two points of one strand: its ends, its evaluation against the task's rules and
// the structure, and the search for the variants "A" and "B" inside the release zone.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/image.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_image.hpp"
#include "ortval-plan/src/modell/netze/koordination/clash.hpp"

namespace ortval::netze {

using RouteEnds = RouteSegment;

struct RouteEvaluation {
  std::vector<Clash> clashes;  // one per key; a collision replaces a near case of the same key
  struct Waypoint {
    double x{}, y{}, z{};
    friend bool operator==(const Waypoint&, const Waypoint&) = default;
  };
  std::vector<Waypoint> waypoints;
  std::string message;  // the last rule that failed
  double length{};
  int bends{};
  bool free() const { return clashes.empty() && message.empty(); }
};

grundlage::Result<RouteEnds> resolve_route_ends(const RouteSpec& spec, const Network& network,
                                                const projekt::Book& model);

RouteEvaluation evaluate_route_conflicts(const std::vector<gebaeude::Pt>& inner, const RouteEnds& ends,
                                         const RouteSpec& spec, const Network& network,
                                         const gebaeude::Items& working, const projekt::Book& model);

struct RouteVariant {
  std::string name;  // "A", "B" or "Manuell"
  std::vector<gebaeude::Pt> points;
  bool manual{};
  friend bool operator==(const RouteVariant&, const RouteVariant&) = default;
};

// What the variants were computed from, kept to tell whether they are still current. Taken again, it is
// written over the last one and keeps its storage.
struct RouteSnapshot {
  RouteSnapshot(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                const projekt::Book& model);
  void take(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
            const projekt::Book& model);
  bool matches(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
               const projekt::Book& model) const;

  RouteSpec spec;
  gebaeude::Items items;
  grundlage::json::Image network;  // equal images for equal networks, as operator== compares them
  gebaeude::ModelImage model;
};

struct RouteSearchState {
  std::optional<RouteSnapshot> snapshot;
  std::vector<RouteVariant> variants;
  std::size_t selected{};
  std::string message;
  RouteSpec spec;
  bool dragging{};
  std::size_t drag_index{};
  std::size_t finding{};
  bool set_points{};
  bool initialised{};
};

// Completes the route requirements from the link it re-routes, or gives a new connection its medium's
// cross-section.
void sync_route_spec_link(RouteSpec& spec, const Network& network);

// The candidate coordinates of the search, nearest the middle of the ends first, at most 56 per axis:
// both sides of the zone's corners, the wall ends, body corners and network points, each widened by the
// route's reach, and 15 even steps across the zone; only those inside the zone by the reach.
struct RouteAxes {
  std::vector<double> x, y;
};
RouteAxes route_candidate_axes(const RouteSpec& spec, const RouteEnds& ends, const Network& network,
                               const gebaeude::Items& working, const projekt::Book& model);

std::optional<std::string> compute_route_variants(RouteSearchState& state, const Network& network,
                                                  const gebaeude::Items& working, const projekt::Book& model,
                                                  bool manual);
// Keeps the manual variants and a manual selection.
std::optional<std::string> recompute_route_variants(RouteSearchState& state, const Network& network,
                                                    const gebaeude::Items& working,
                                                    const projekt::Book& model);
bool route_inputs_changed(const RouteSearchState& state, const Network& network,
                          const gebaeude::Items& working, const projekt::Book& model);

}  // namespace ortval::netze
