/*
 * Shows the selected point from the images that see it, beside the canvas, and hands back a
 * request when the user wants to open the matching image pair. relative_view_panel paints the
 * canvas first and then sight_panel, so a click on the canvas changes the panel in the same frame.
 * Both work on the selection stored in the RelativePositionView: navigation writes the sight index
 * back through a reference. point_card shows the point's figures and holds the filter switches
 * that the canvas reads.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/sicht.hpp"

#include <imgui.h>

#include <algorithm>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

namespace {

constexpr look::Rgb kSlate = look::muted, kRed = look::warning_red;

std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

}  // namespace

// Finds the inlier that joins two neighbouring views of the track, comparing the feature numbers
// on both sides. The result holds the link's index and the inlier's position in its list; nullopt
// means there is nothing to open.
std::optional<PairRequest> sight_pair(const raumlage::Track& track, std::uint64_t sight,
                                      const Selection& series) {
  const std::uint64_t n = track.views.size();
  if (n < 2) return std::nullopt;
  // The last view has no successor and uses the pair before it: with 5 views, sight 4 becomes m =
  // 3, the pair of views 3 and 4. The check for n < 2 has to come first, as n − 2 would wrap
  // around.
  const std::uint64_t m = std::min(sight, n - 2);
  const std::uint64_t k = track.views[m].camera;
  if (k >= series.links.size()) return std::nullopt;
  const auto& inliers = series.links[k].pair.inliers;
  for (std::uint64_t i = 0; i < inliers.size(); ++i)
    if (inliers[i].ia == track.views[m].image.feature && inliers[i].ib == track.views[m + 1].image.feature)
      return PairRequest{k, i};
  return std::nullopt;
}

std::uint64_t previous_sight(std::uint64_t s, std::uint64_t n) {
  // Adding n before subtracting keeps the unsigned value from wrapping: s = 0 with n = 5 gives 4.
  // The zero case avoids a modulo by zero.
  return n == 0 ? 0 : (s + n - 1) % n;
}
std::uint64_t next_sight(std::uint64_t s, std::uint64_t n) {
  return n == 0 ? 0 : (s + 1) % n;
}

// Moves the selection to the first point without a warning, but only if the current one warns. An
// index without a visibility entry counts as not warning and stays; if all points warn, point 0 is
// taken.
void keep_clean_selection(RelativePositionView& v) {
  const auto warns = [&](std::uint64_t i) {
    return i < v.visibility.size() && point_warning_class(v.visibility[i]).warns;
  };
  if (!warns(v.selected_point)) return;
  v.selected_point = 0;
  for (std::uint64_t i = 0; i < v.visibility.size(); ++i)
    if (!warns(i)) {
      v.selected_point = i;
      break;
    }
  // The sight index counted the views of the old point's track.
  v.selected_sight = 0;
}

// Keeps the aspect ratio and also enlarges small images: 4000 × 3000 in a box of 300 × 213 gives
// the factor 0.071 and 284 × 213. Without a known image size the whole box is used.
std::array<float, 2> fit_image(float width, float height, float box_w, float box_h) {
  if (width <= 0 || height <= 0) return {box_w, box_h};
  const float f = std::min(box_w / width, box_h / height);
  return {width * f, height * f};
}

// The track has to be the one of v.selected_point, because the title and warning come from the
// view and the figures from the track.
void point_card(RelativePositionView& v, const raumlage::Track& track, float width, std::uint64_t clean) {
  const PointWarning w = v.selected_point < v.visibility.size()
                             ? point_warning_class(v.visibility[v.selected_point])
                             : PointWarning{};
  look::show_rich_text(look::semibold_ink_text(
      "Punkt " + std::to_string(v.selected_point + 1) + "  ·  " + std::string(w.text), 13));
  look::show_rich_text(
      {comma(track.angle, 1) + "°   ·   max. " + comma(track.peak, 2) + " px", "", 13, kSlate});
  if (width > 738) {
    look::checkbox("Sichtlinien", &v.sight_lines);
    ImGui::SameLine();
  }
  ImGui::BeginDisabled(clean == 0);
  const std::string label = "Ohne Warnung (" + std::to_string(clean) + ")";
  // The checkbox reports any change, so the second condition moves the selection only when the
  // filter is switched on.
  if (look::checkbox(label.c_str(), &v.only_clean) && v.only_clean) keep_clean_selection(v);
  ImGui::EndDisabled();
  // A disabled item does not count as hovered by default; the flag lets the tooltip explain the
  // filter even with a count of 0.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip(
        "Ab drei Ansichten, ausreichendem Winkel und ohne erkannten Sichtkonflikt oder Tiefensprung. "
        "Noch keine metrische Prüfung.");
}

// Changes s before the text is made, so the label already names the new sight.
void sight_navigation(std::uint64_t& s, std::uint64_t n, const raumlage::Solution& solution,
                      const raumlage::Track& track) {
  if (look::button("‹")) s = previous_sight(s, n);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Vorherige Sicht");
  ImGui::SameLine();
  if (look::button("›")) s = next_sight(s, n);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Nächste Sicht");
  ImGui::SameLine();
  // Stays 0 when the view's camera has no pose in the solution.
  std::uint32_t frame = 0;
  if (s < track.views.size() && track.views[s].camera < solution.poses.size())
    frame = solution.poses[track.views[s].camera].frame.number;
  look::show_rich_text(look::semibold_ink_text(
      "Bild " + std::to_string(frame) + " · " + std::to_string(std::min(s + 1, n)) + "/" + std::to_string(n),
      13));
}

std::optional<PairRequest> sight_panel(float width, float height, const raumlage::Solution& solution,
                                       const LoadedSeries& series, const raumlage::Track& track,
                                       std::uint64_t& s, const Visibility& visibility,
                                       const SeriesTextureLookup& textures) {
  const std::uint64_t n = track.views.size();
  if (n == 0) return std::nullopt;
  // The index may come from a track with more views; it is clamped before navigation and the
  // access to the views.
  s = std::min(s, n - 1);
  sight_navigation(s, n, solution, track);
  // Bound after the navigation, so that image, mark and error belong to the sight just chosen.
  const raumlage::Sight& sight = track.views[s];
  // Leaves 62 px for the rows around the image, but never goes below 38 px: at width 300, a height
  // of 400 gives min(213, 338) = 213, a height of 90 gives 28 and thus 38.
  const float box_h = std::max(38.f, std::min(0.71f * width, height - 62));
  std::optional<std::uint64_t> image;
  if (sight.camera < solution.poses.size() && solution.poses[sight.camera].frame.number > 0)
    image = solution.poses[sight.camera].frame.number - 1;
  float img_w = 0, img_h = 0;
  if (image && *image < series.images.size() && series.images[*image].rgb) {
    img_w = static_cast<float>(series.images[*image].rgb->width);
    img_h = static_cast<float>(series.images[*image].rgb->height);
  }
  const auto size = fit_image(img_w, img_h, width, box_h);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("sichtbild", ImVec2(std::max(size[0], 1.f), std::max(size[1], 1.f)));
  // Read at once, as it refers to the last item submitted.
  const bool image_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(at.x + size[0], at.y + size[1]);
  std::optional<plattform::gui::Texture> texture;
  if (image && textures) texture = textures(*image);
  if (texture)
    dl->AddImage(reinterpret_cast<ImTextureID>(texture->id), at, end);
  else
    dl->AddRectFilled(at, end, look::col32(look::dark_ink));
  // Scales the pixel position to the shown size: x = 2000 of 4000 lies at 142 in an image 284 px
  // wide. It needs only the image size, so the mark also appears on the dark placeholder.
  if (img_w > 0 && img_h > 0) {
    const ImVec2 mark(at.x + static_cast<float>(sight.image.pixel[0]) * size[0] / img_w,
                      at.y + static_cast<float>(sight.image.pixel[1]) * size[1] / img_h);
    // The wider dark ring lies beneath the amber one and sets it off from bright image areas.
    dl->AddCircle(mark, 6, look::col32(look::dark_ink), 20, 3.2f);
    dl->AddCircle(mark, 6, look::col32(look::position_amber), 20, 1.65f);
    dl->AddCircle(mark, 1, look::col32(look::position_white), 8, 1);
  }
  // Looked up every frame because the button's enabled state depends on it.
  const std::optional<PairRequest> pair = sight_pair(track, s, series.selection);
  std::optional<PairRequest> request;
  if (pair && image_clicked) request = pair;
  ImGui::BeginDisabled(!pair);
  if (look::button("Zum Bildpaar") && pair) request = pair;
  ImGui::EndDisabled();
  // The detail lines appear only when more than 100 px remain besides the image.
  if (height - size[1] > 100) {
    look::show_rich_text({"Abweichung " + comma(sight.error, 2) + " px", "", 13, kSlate});
    const PointWarning w = point_warning_class(visibility);
    look::show_rich_text({std::string(w.text), "", 12, w.warns ? kRed : look::teal});
  }
  return request;
}

std::optional<PairRequest> relative_view_panel(RelativePositionView& v, const raumlage::Solution& solution,
                                               const LoadedSeries& series, float side, float height,
                                               const SeriesTextureLookup& textures) {
  const float canvas = ImGui::GetContentRegionAvail().x - side - ImGui::GetStyle().ItemSpacing.x;
  // May change the selected point and sight, so it runs before they are read below.
  paint_relative_view(v, canvas, height, solution);
  ImGui::SameLine();
  std::optional<PairRequest> request;
  ImGui::BeginChild("sichten", ImVec2(side, height), false);
  if (v.selected_point < solution.points.size()) {
    // Stands in when the point has no visibility entry; it is declared here so that the reference
    // stays valid during the call.
    const Visibility none;
    const Visibility& vis = v.selected_point < v.visibility.size() ? v.visibility[v.selected_point] : none;
    request = sight_panel(
        side, height, solution, series, solution.points[v.selected_point], v.selected_sight, vis, textures);
  }
  // ImGui requires EndChild whatever BeginChild returned, so it stays outside the condition.
  ImGui::EndChild();
  return request;
}

}  // namespace ortval::bildserie
