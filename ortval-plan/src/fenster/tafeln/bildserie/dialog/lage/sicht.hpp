#pragma once
// The inspection of the selected point of the relative-position view: the point card under the canvas, the
// sight panel beside it with the image of the chosen sight, and the step through the point's sights.
#include <cstdint>
#include <functional>
#include <optional>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/lage.hpp"

namespace ortval::bildserie {

// The comparison page's link and match that show the chosen pair of sights.
struct PairRequest {
  std::uint64_t link{}, match{};
  friend bool operator==(const PairRequest&, const PairRequest&) = default;
};

// The texture of a series image by its position, none while there is none.
using SeriesTextureLookup = std::function<std::optional<plattform::gui::Texture>(std::uint64_t image)>;

// The pair of sights m and m + 1 (m = min(sight, views − 2)) as an inlier match of link m's camera number;
// none when that link holds no match with both feature numbers.
std::optional<PairRequest> sight_pair(const duzurazoruz::raumlage::Track& track, std::uint64_t sight,
                                      const Selection& series);
// "‹" (back) and "›" wrap around the point's sights.
std::uint64_t previous_sight(std::uint64_t sight, std::uint64_t count);
std::uint64_t next_sight(std::uint64_t sight, std::uint64_t count);
// "Ohne Warnung" just turned on: a selected point with a warning gives way to the first clean point.
void keep_clean_selection(RelativePositionView& view);
// The image of width × height fitted with its aspect ratio into a box of `box_w` × `box_h`.
std::array<float, 2> fit_image(float width, float height, float box_w, float box_h);

// "Punkt {}  ·  {}", angle and peak, the switches "Sichtlinien" (wider than 738 px) and "Ohne Warnung ({})".
void point_card(RelativePositionView& view, const duzurazoruz::raumlage::Track& track, float width,
                std::uint64_t clean);
void sight_navigation(std::uint64_t& sight, std::uint64_t count,
                      const duzurazoruz::raumlage::Solution& solution,
                      const duzurazoruz::raumlage::Track& track);
// `height` is the canvas row's; returns the pair to show on the comparison page when asked for.
std::optional<PairRequest> sight_panel(float width, float height,
                                       const duzurazoruz::raumlage::Solution& solution,
                                       const LoadedSeries& series, const duzurazoruz::raumlage::Track& track,
                                       std::uint64_t& sight, const Visibility& visibility,
                                       const SeriesTextureLookup& textures);
// The canvas and, `side` points wide, the sight panel of the selected point in one row of `height`.
std::optional<PairRequest> relative_view_panel(RelativePositionView& view,
                                               const duzurazoruz::raumlage::Solution& solution,
                                               const LoadedSeries& series, float side, float height,
                                               const SeriesTextureLookup& textures);

}  // namespace ortval::bildserie
