#pragma once
// The comparison page of the photo series (two linked images with their matched points, stepping through
// links and matches, taking a match out or back) and the images page (the image list with its ticks and
// the image card), with the image titles and the cache of image textures they share.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"

namespace ortval::bildserie {

struct PanelRect {
  float left{}, top{}, right{}, bottom{};
  friend bool operator==(const PanelRect&, const PanelRect&) = default;
};

// "Bild {} · {} s" for a video frame, "{} · {}" with the source's file name for a photo.
std::string image_title(const LoadedSeries& series, std::uint64_t image);
// The largest rectangle of the texture's aspect ratio inside `rect`, centred.
PanelRect fit_texture(float width, float height, const PanelRect& rect);

// RGBA pixels of a working image made into a texture; none without a GPU context. `cells`: one texel per
// raster cell, drawn with the nearest texel.
using TextureUpload = std::function<std::optional<plattform::gui::Texture>(
    int width, int height, const std::vector<std::uint8_t>& rgba, const std::string& name, bool cells)>;
// At most nine image textures, emptied (not trimmed) when a tenth image is asked for.
struct SeriesTextureCache {
  std::map<std::uint64_t, plattform::gui::Texture> textures;
  TextureUpload upload;
};
std::optional<plattform::gui::Texture> series_image_texture(SeriesTextureCache& cache,
                                                            const LoadedSeries& series, std::uint64_t image);

// Both images of a link; where the right one emptied the cache, the left one goes back in, so neither texture
// is released before the frame that draws them.
std::pair<std::optional<plattform::gui::Texture>, std::optional<plattform::gui::Texture>> load_pair_textures(
    SeriesTextureCache& cache, const LoadedSeries& series, const Link& link);
// The whole texture, untinted, into the rectangle of the current window.
void paint_texture(const std::optional<plattform::gui::Texture>& texture, const PanelRect& rect);

// "{} von {} Treffern · {} % Bildfläche".
std::string link_summary(const Link& link);
// The pair as the series view's summary counts it: inliers, removed matches, motion and the plane flag.
rahmen::PairStatistics pair_statistics(const Link& link);
// The inlier with the smallest descriptor distance, the first on a tie.
std::optional<std::uint64_t> default_match(const Link& link);

// Where the two images of a link stand in a pair area: each half shortened by 4 px at the middle.
struct PairLayout {
  PanelRect left, right;
  std::array<float, 2> left_size{}, right_size{};  // working sizes
  std::array<float, 2> to_screen(bool right_image, const std::array<double, 2>& position) const;
};
PairLayout pair_layout(const PanelRect& area, const LoadedSeries& series, const Link& link);
// The match whose left or right point lies nearest to the pointer within 12 px.
std::optional<std::uint64_t> match_candidate(const PairLayout& layout, const Link& link, float x, float y);
// The ordinary matches drawn: one per grid cell (25 px wider than 900 px, else 18 px) of the left point,
// without removed matches, the selected one and the candidate.
std::vector<std::uint64_t> thinned_matches(const PairLayout& layout, const Link& link, float width,
                                           std::optional<std::uint64_t> selected,
                                           std::optional<std::uint64_t> candidate);
// Takes the match out of the link or puts it back; the camera path has to be computed again.
void toggle_match(LoadedSeries& series, std::uint64_t link, std::uint64_t match);

// The images used in the series' links: none before the series is matched.
std::size_t connected_images(const LoadedSeries& series);
// "05" for a photo, "12.3 s" for a video frame.
std::string image_list_title(const LoadedSeries& series, std::uint64_t image);
std::string image_list_status(const LoadedSeries& series, std::uint64_t image,
                              const std::set<std::uint64_t>& excluded);
std::string image_reason_advice(const std::optional<Rejection>& reason);

// The panels; `selected_match` is the window's.
void pair_navigation(std::uint64_t& selected_link, std::optional<std::uint64_t>& selected_match,
                     const Selection& series, float width);
void pair_titles(const LoadedSeries& series, const Link& link);
void image_pair_view(SeriesTextureCache& cache, const LoadedSeries& series, const Link& link,
                     std::optional<std::uint64_t>& selected_match, float width, float height);
// True when the match was taken out or put back.
bool match_navigation(LoadedSeries& series, std::uint64_t link, std::optional<std::uint64_t>& selected_match);
// "Punkt verwerfen" or "Punkt wieder aufnehmen" for the match; true when clicked.
bool match_discard_button(LoadedSeries& series, std::uint64_t link, std::uint64_t match,
                          std::optional<std::uint64_t>& selected_match);
void pair_geometry_line(const Link& link);
// True when `excluded` changed in this frame.
bool image_list_column(float width, float height, const LoadedSeries& series, std::uint64_t& selected_image,
                       std::set<std::uint64_t>& excluded);
// One image of the list: its tick and its selectable title with the status; true when the tick changed.
bool image_list_row(const LoadedSeries& series, std::uint64_t image, std::uint64_t& selected_image,
                    std::set<std::uint64_t>& excluded);
void image_card(SeriesTextureCache& cache, const LoadedSeries& series, std::uint64_t selected_image,
                float height);

}  // namespace ortval::bildserie
