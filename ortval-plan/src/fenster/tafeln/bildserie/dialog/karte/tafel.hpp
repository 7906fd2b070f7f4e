#pragma once
// The depth map page's control row (back to the relative position, reference image, raster, the actions
// that compute, recompute, cross-check or detach a map) and its side panel without a computed map.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/zelle.hpp"

namespace ortval::bildserie {

// Reference image (a camera-path position) and raster spacing.
struct DepthChoice {
  std::uint64_t reference{}, spacing{4};
  friend bool operator==(const DepthChoice&, const DepthChoice&) = default;
};

// A depth job the page asks for; the series view starts it after drawing.
struct DepthJobRequest {
  DepthChoice choice;
  bool cross_check{};
  std::shared_ptr<const DepthWork> previous;  // the computed map to cross-check
};

// What the page's clicks ask of the series view.
struct DepthPageRequests {
  bool to_relative_view{};  // "Zur Raumtiefe"
  bool detach{};            // "Lösen"
  std::optional<DepthJobRequest> job;
};

// Each side divided by the spacing.
std::pair<std::uint64_t, std::uint64_t> raster_size(std::uint64_t width, std::uint64_t height,
                                                    std::uint64_t spacing);
// "Bild {} · Raster {} px · {} von {} Stellen belegt", with the cross-check counts when there was one.
std::string format_depth_map_caption(const Recipe& stored, const Selection& series);
// "{} × {} Stellen · {} Messorte".
std::string raster_line(std::uint64_t width, std::uint64_t height, std::uint64_t spacing);

bool map_matches(const DepthWork* map, const DepthChoice& choice);
bool recipe_matches(const std::optional<Recipe>& stored, const DepthChoice& choice);

// The action buttons for the state of the stored and the computed map.
enum class DepthAction : std::uint8_t { compute, recompute, cross_check, cross_checked };
DepthAction depth_action(const DepthWork* computed, const std::optional<Recipe>& stored,
                         const DepthChoice& choice);
// The job behind the action; none for a map that is cross-checked already.
std::optional<DepthJobRequest> depth_action_job(DepthAction action, const DepthWork* computed,
                                                const std::optional<Recipe>& stored,
                                                const DepthChoice& choice);

// The control row; the view is reset (pick kept) when the choice changes.
void show_depth_controls(const LoadedSeries& series, DepthViewState& state, bool compact,
                         const DepthWork* computed, DepthPageRequests& requests);
void show_depth_actions(const DepthWork* computed, const DepthChoice& choice, const Selection& series,
                        bool compact, DepthPageRequests& requests);
// The cell inspection with a computed map for the choice, else the raster line and the last stored
// computation.
void show_depth_panel(DepthViewState& state, const DepthWork* computed, const LoadedSeries& series,
                      const ScaleCheck* scale);

}  // namespace ortval::bildserie
