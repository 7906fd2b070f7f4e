#pragma once
// The detail markers of the building section: placed clear of each other in the band 123 … 877, drawn
// with their leaders, and returned for the section view's hit tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/schnittbild/bild.hpp"

namespace ortval::schnittbild {

// A cut wall or window of the active storey with its junction (picture units).
struct DetailMarker {
  std::uint32_t id{};
  float x{};
  float top_y{}, bottom_y{};
  bool window{};
};

// "D01" … "D05".
std::string marker_text(DetailKind kind);

// Sorted by anchor x, then anchor y. A window gives a lintel and a sill marker at one x; a wall a base
// marker on storey 0, else a slab edge marker.
std::vector<MarkerSpot> place_markers(std::vector<DetailMarker> markers,
                                      std::optional<std::uint32_t> selected, float xl, float xr,
                                      std::size_t active_storey, float scale);

void draw_markers(Picture& picture, const std::vector<MarkerSpot>& spots,
                  std::optional<std::uint32_t> selected);

}  // namespace ortval::schnittbild
