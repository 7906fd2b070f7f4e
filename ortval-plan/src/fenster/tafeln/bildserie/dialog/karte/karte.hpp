#pragma once
// The depth map page's canvas: one image of the camera path with the raster of its depth map laid over it in
// one of five layers, zoom and pan that keep the image on the canvas, the pick of a raster cell and its
// markers in the reference and in a counter image.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/ergebnis.hpp"

namespace ortval::bildserie {

// The page's names for the depth work it shows and for a cell's reason on the "Lücken" layer.
using DepthMapResult = DepthWork;
using GapReason = CellReason;

enum class DepthLayer : std::uint8_t { original = 0, depth = 1, cross_check = 2, interior = 3, gaps = 4 };

struct DepthViewState {
  std::optional<std::uint64_t> picked;   // raster cell
  std::optional<std::uint64_t> counter;  // path position shown instead of the reference ("Gegenbild")
  std::uint64_t reference{};             // path position the map is computed for
  std::uint64_t spacing{4};              // raster spacing in pixels
  std::optional<std::pair<plattform::gui::Texture, DepthLayer>> overlay;  // built for that layer
  std::array<float, 2> pan{};
  float zoom{1.f};
  bool scale_request{};  // "Maßstab und Kontrolle"
  DepthLayer layer{DepthLayer::depth};
  std::shared_ptr<const DepthMapResult> map;  // the last computed map
};

// The controller's start: its reference image and spacing; zoom 1, no pan.
DepthViewState depth_view_from(DepthStart start);
// The start for `series`: reference image and spacing from the stored map, else the middle path image and
// 4 px.
DepthViewState depth_map_view_defaults(const Selection& series);
// The counter image cleared, zoom 1, no pan, the overlay dropped; the pick stays.
void reset_depth_canvas(DepthViewState& state);
// A new map into the view: its layer, its choice, the pick kept only where the same raster confirms it.
void show_depth_outcome(DepthViewState& state, std::shared_ptr<const DepthWork> map);

std::string_view depth_layer_label(DepthLayer layer, bool compact);
std::string_view depth_layer_hint(DepthLayer layer);
// Code order; the two cross-check layers only for a map with a cross-check.
std::vector<DepthLayer> offered_depth_layers(bool cross_check);
// "Lücken": the advice under a gap's name, and its colour (image, view or edge problem).
std::string_view gap_advice(GapReason reason);
std::array<std::uint8_t, 3> gap_colour(GapReason reason);

// One RGBA texel per cell by the layer's rule (nothing for the original photo).
std::vector<std::uint8_t> depth_overlay_pixels(const DepthWork& work, DepthLayer layer);

struct ImageRect {
  float left{}, top{}, right{}, bottom{};
};
// The image fitted into the canvas inset by 2 px, centred; then zoomed about its centre and moved by the pan.
ImageRect fitted_image_rect(const ImageRect& canvas, float image_w, float image_h);
ImageRect displayed_image_rect(const ImageRect& fitted, const DepthViewState& state);
// Wheel at the pointer within zoom 1 … 24, then the pan clamped so the image never leaves the canvas.
void zoom_depth_canvas(DepthViewState& state, const ImageRect& fitted, float pointer_x, float pointer_y,
                       float wheel);
void clamp_depth_pan(DepthViewState& state, const ImageRect& fitted);
// A click inside the displayed image picks its raster cell, or clears the pick beyond the last whole cell.
void pick_depth_cell(DepthViewState& state, const DepthWork& work, const ImageRect& displayed, float image_w,
                     float image_h, float pointer_x, float pointer_y);

// "{} m" with the base length, else "{} rel.", three decimals with a decimal comma.
std::string format_depth_length(double value, std::optional<double> metres_per_unit);
// "Gegenbild {}" or "Bild {}", then the zoom: "Bild 3   1,0×".
std::string depth_canvas_caption(const DepthViewState& state,
                                 const duzurazoruz::raumlage::Solution& solution);

// The line under the canvas: its text, or none where the colour bar between the nearest and the farthest
// depth stands (the depth and cross-check layers of a map).
std::optional<std::string> depth_legend_text(const DepthViewState& state, const DepthWork* map);
// Width of that colour bar for the available width.
float depth_legend_bar_width(float available);

// The photo of a path position, and an RGBA overlay made into a texture ("Tiefenkarte").
using PathTextureLookup = std::function<std::optional<plattform::gui::Texture>(std::uint64_t position)>;
using OverlayUpload = std::function<std::optional<plattform::gui::Texture>(
    int width, int height, const std::vector<std::uint8_t>& rgba)>;

void show_depth_layer_choice(DepthViewState& state, const DepthWork& map, bool compact,
                             const duzurazoruz::raumlage::Solution& solution);
void show_depth_canvas(DepthViewState& state, const LoadedSeries& series, float width, float height,
                       const DepthWork* map, const PathTextureLookup& photos, const OverlayUpload& upload);
void depth_legend(const DepthViewState& state, const DepthWork* map, std::optional<double> metres_per_unit);
// The layer choice with a map, the canvas below it and the legend line.
void show_depth_map_column(DepthViewState& state, const LoadedSeries& series, const DepthWork* map,
                           float width, float height, bool compact, const PathTextureLookup& photos,
                           const OverlayUpload& upload, std::optional<double> metres_per_unit = std::nullopt);

}  // namespace ortval::bildserie
