/*
 * Draws the comparison and images pages anew in each frame and turns clicks into changes of the
 * series or of selections the caller owns. The pair view lays out both images, finds the match
 * under the pointer, settles the selection and then paints textures, ordinary matches and
 * highlighted ones. Picking and painting go through the same PairLayout, so a point is hit where
 * it is drawn. A match is addressed by its index in pair.inliers; taking it out only records that
 * index in removed.positions, so the indices of the others stay valid. Textures are made when an
 * image is first shown and then reused from the cache.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/vergleich/vergleich.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"

namespace ortval::bildserie {

namespace {

constexpr look::Rgb kSlate = look::muted;

// Windows write every fraction with a decimal comma.
std::string decimal(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// Takes a share from 0 to 1 and leaves the percent sign to the caller: 0.42 gives "42".
std::string percent(double share) {
  return grundlage::text::decimal_comma(share * 100, 0);
}

void slate(const std::string& text, float size) {
  look::show_rich_text({text, "", size, kSlate});
}

// Null for an index past the end and for an image without pixels. The pointer does not own the
// picture, so it is good only while the series keeps it.
const video::Picture* picture(const LoadedSeries& s, std::uint64_t image) {
  return image < s.images.size() ? s.images[image].rgb.get() : nullptr;
}

// Without loaded pixels the size recorded with the frame's quality stands in, so the layout and
// the match points still work. An unknown image gives {0, 0}, which fit_texture and to_screen both
// handle.
std::array<float, 2> working_size(const LoadedSeries& s, std::uint64_t image) {
  if (const video::Picture* p = picture(s, image))
    return {static_cast<float>(p->width), static_cast<float>(p->height)};
  if (image < s.selection.frames.size()) {
    const auto& size = s.selection.frames[image].quality.size;
    return {static_cast<float>(size[0]), static_cast<float>(size[1])};
  }
  return {0, 0};
}

// A photo the user took out can be checked again; the others keep their reason.
std::string_view reason_status(Rejection r) {
  return r == Rejection::manual ? "Neu prüfen" : rejection_text(r);
}

}  // namespace

// Titles count from one while indices count from zero: index 4 at 12300 ms gives "Bild 5 · 12,3
// s". A photo is found by its file's fingerprint, and the capture's name is used where the source
// has none. If no original matches, the name stays empty; an index beyond the frames gives the
// bare number.
std::string image_title(const LoadedSeries& s, std::uint64_t image) {
  const std::string number = std::to_string(image + 1);
  if (image >= s.selection.frames.size()) return number;
  const Observation& o = s.selection.frames[image];
  if (o.time_ms) return "Bild " + number + " · " + decimal(static_cast<double>(*o.time_ms) / 1000, 1) + " s";
  std::string name;
  for (const video::CheckedOriginal& c : s.originals)
    if (c.fingerprint == o.file) {
      name = c.source.name.empty() ? c.capture.name : c.source.name;
      break;
    }
  return number + " · " + name;
}

// The smaller of the two scales wins, so the whole image fits. For example, 400 × 300 in a 200 ×
// 200 square at the origin gets scale 0.5 and becomes {0, 25, 200, 175}. The scale may exceed 1,
// so small images are enlarged. A size of zero returns the rectangle itself and avoids the
// division.
PanelRect fit_texture(float w, float h, const PanelRect& r) {
  const float rw = r.right - r.left, rh = r.bottom - r.top;
  if (w <= 0 || h <= 0) return r;
  const float scale = std::min(rw / w, rh / h), cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  return {cx - w * scale / 2, cy - h * scale / 2, cx + w * scale / 2, cy + h * scale / 2};
}

// The cache key is the image index alone, so one cache can serve only one series at a time. None
// is returned while the image has no pixels or no upload function is set.
std::optional<plattform::gui::Texture> series_image_texture(SeriesTextureCache& cache, const LoadedSeries& s,
                                                            std::uint64_t image) {
  if (auto it = cache.textures.find(image); it != cache.textures.end()) return it->second;
  const video::Picture* p = picture(s, image);
  if (!p || !cache.upload) return std::nullopt;
  // The cache is emptied before the upload, so the new texture starts the next round and the count
  // stays within nine.
  if (cache.textures.size() >= 9) cache.textures.clear();
  // Every byte starts at 255 and the loop writes only the three colour bytes of each pixel, which
  // leaves alpha opaque. Pixel 2, for instance, moves from bytes 6–8 to bytes 8–10. The loop ends
  // at the shorter of the two buffers.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(p->width) * p->height * 4, 255);
  for (std::size_t i = 0; i * 3 + 2 < p->rgb.size() && i * 4 + 3 < rgba.size(); ++i)
    std::copy_n(p->rgb.begin() + static_cast<std::ptrdiff_t>(i * 3),
                3,
                rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
  auto texture = cache.upload(static_cast<int>(p->width),
                              static_cast<int>(p->height),
                              rgba,
                              "Aufmaß · " + std::to_string(image),
                              false);
  // A failed upload is not remembered, so the next frame tries again.
  if (texture) cache.textures.emplace(image, *texture);
  return texture;
}

std::pair<std::optional<plattform::gui::Texture>, std::optional<plattform::gui::Texture>> load_pair_textures(
    SeriesTextureCache& cache, const LoadedSeries& s, const Link& l) {
  auto left = series_image_texture(cache, s, l.left);
  auto right = series_image_texture(cache, s, l.right);
  // With nine textures cached, the left one among them and the right one not, loading the right
  // image clears all nine. This line then leaves both images of the pair in the cache.
  if (left && !cache.textures.contains(l.left)) cache.textures.emplace(l.left, *left);
  return {std::move(left), std::move(right)};
}

// Without a texture nothing is drawn and the background painted beforehand stays visible.
void paint_texture(const std::optional<plattform::gui::Texture>& texture, const PanelRect& r) {
  if (texture)
    ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(texture->id),
                                         ImVec2(r.left, r.top),
                                         ImVec2(r.right, r.bottom),
                                         ImVec2(0, 0),
                                         ImVec2(1, 1));
}

std::string link_summary(const Link& l) {
  return std::to_string(active_pairs(l)) + " von " + std::to_string(l.pair.candidates) + " Treffern · " +
         percent(l.pair.coverage) + " % Bildfläche";
}

// The first number still includes the removed matches, because taking one out does not shorten the
// inliers.
rahmen::PairStatistics pair_statistics(const Link& l) {
  return {l.pair.inliers.size(), l.removed.positions.size(), l.pair.motion, l.pair.planar};
}

// Distances 0.4, 0.2 and 0.2 give index 1. Removed matches compete as well, and a link without
// inliers gives none.
std::optional<std::uint64_t> default_match(const Link& l) {
  std::optional<std::uint64_t> best;
  for (std::uint64_t i = 0; i < l.pair.inliers.size(); ++i)
    if (!best || l.pair.inliers[i].distance < l.pair.inliers[*best].distance) best = i;
  return best;
}

// Scales a position in working pixels into the fitted rectangle: x = 200 in an 800 px wide image
// shown from 100 to 500 lands at 200. An unknown size yields the rectangle's top left corner
// instead of a division by zero.
std::array<float, 2> PairLayout::to_screen(bool right_image, const std::array<double, 2>& p) const {
  const PanelRect& r = right_image ? right : left;
  const auto& size = right_image ? right_size : left_size;
  if (size[0] <= 0 || size[1] <= 0) return {r.left, r.top};
  return {r.left + static_cast<float>(p[0]) * (r.right - r.left) / size[0],
          r.top + static_cast<float>(p[1]) * (r.bottom - r.top) / size[1]};
}

// The halves end 8 px apart: an area from 0 to 808 has its middle at 404, so the left half ends at
// 400 and the right one begins at 408.
PairLayout pair_layout(const PanelRect& area, const LoadedSeries& s, const Link& l) {
  PairLayout layout;
  const float middle = (area.left + area.right) / 2;
  layout.left_size = working_size(s, l.left);
  layout.right_size = working_size(s, l.right);
  layout.left =
      fit_texture(layout.left_size[0], layout.left_size[1], {area.left, area.top, middle - 4, area.bottom});
  layout.right = fit_texture(
      layout.right_size[0], layout.right_size[1], {middle + 4, area.top, area.right, area.bottom});
  return layout;
}

// Squared distances are compared, so no root is needed. A point exactly 12 px away (144) is
// accepted as the first hit, but a later one must be strictly nearer, so the lowest index wins a
// tie. All inliers are searched, including removed matches and those thinned_matches leaves
// undrawn, so both can still be picked.
std::optional<std::uint64_t> match_candidate(const PairLayout& layout, const Link& l, float x, float y) {
  std::optional<std::uint64_t> best;
  float nearest = 12 * 12;
  for (std::uint64_t i = 0; i < l.pair.inliers.size(); ++i)
    for (const bool right : {false, true}) {
      const auto p = layout.to_screen(right, right ? l.pair.inliers[i].b : l.pair.inliers[i].a);
      const float d = (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y);
      if (d <= nearest && (!best || d < nearest)) nearest = d, best = i;
    }
  return best;
}

std::vector<std::uint64_t> thinned_matches(const PairLayout& layout, const Link& l, float width,
                                           std::optional<std::uint64_t> selected,
                                           std::optional<std::uint64_t> candidate) {
  const float cell = width > 900 ? 25.f : 18.f;
  std::set<std::pair<std::int64_t, std::int64_t>> taken;
  std::vector<std::uint64_t> drawn;
  for (std::uint64_t i = 0; i < l.pair.inliers.size(); ++i) {
    // Skipped before a cell is claimed, so a removed or highlighted match does not hide an
    // ordinary neighbour.
    if (l.removed.positions.contains(i) || selected == i || candidate == i) continue;
    const auto p = layout.to_screen(false, l.pair.inliers[i].a);
    // The first match in a cell keeps it. With 18 px cells, x = 20 and x = 35 both fall into
    // column 1, so at the same height the second is dropped. Rounding down rather than towards
    // zero keeps -5 in column -1 instead of merging it with column 0.
    const std::pair key{static_cast<std::int64_t>(std::floor(p[0] / cell)),
                        static_cast<std::int64_t>(std::floor(p[1] / cell))};
    if (!taken.insert(key).second) continue;
    drawn.push_back(i);
  }
  return drawn;
}

void toggle_match(LoadedSeries& s, std::uint64_t link, std::uint64_t match) {
  if (link >= s.selection.links.size()) return;
  auto& removed = s.selection.links[link].removed.positions;
  // erase returns 0 when the match was not in the set, and only then is it inserted, so each call
  // flips the state.
  if (!removed.erase(match)) removed.insert(match);
  // The stored reconstruction rests on the previous set of matches, so it is dropped with the
  // change.
  s.selection.depth.reset();
}

std::size_t connected_images(const LoadedSeries& s) {
  std::size_t used = 0;
  // Before matching, frames without a rejection reason exist but are not linked, so they must not
  // count. Afterwards each frame without a reason adds one.
  if (!s.selection.links.empty())
    for (const Observation& o : s.selection.frames) used += !o.reason;
  return used;
}

std::string image_list_title(const LoadedSeries& s, std::uint64_t image) {
  if (image < s.selection.frames.size() && s.selection.frames[image].time_ms)
    return decimal(static_cast<double>(*s.selection.frames[image].time_ms) / 1000, 1) + " s";
  // Pads to two digits only: index 4 gives "05", index 11 gives "12" and index 99 gives "100".
  std::string n = std::to_string(image + 1);
  return n.size() < 2 ? "0" + n : n;
}

// The user's untick outranks a stored reason, and a reason outranks the state of the links.
std::string image_list_status(const LoadedSeries& s, std::uint64_t image,
                              const std::set<std::uint64_t>& excluded) {
  if (excluded.contains(image)) return "Abgewählt";
  if (image < s.selection.frames.size() && s.selection.frames[image].reason)
    return std::string(reason_status(*s.selection.frames[image].reason));
  // image_list_row compares against the text "Verwendet" to choose its colour, so both places have
  // to change together.
  return s.selection.links.empty() ? "Ohne Anschluss" : "Verwendet";
}

std::string image_reason_advice(const std::optional<Rejection>& reason) {
  if (!reason) return "Die Schärfe allein ist kein Maß für die Tiefe.";
  switch (*reason) {
    case Rejection::manual:
      return "Manuell aus der Serie genommen.";
    case Rejection::blur:
      return "Langsamer gehen und Kamera ruhig halten.";
    case Rejection::contrast:
    case Rejection::few:
      return "Mehr Licht oder markante Punkte aufnehmen.";
    case Rejection::same:
      return "Diese Blickrichtung ist bereits enthalten.";
    case Rejection::overlap:
      return "Zwischenansicht zur letzten Position ergänzen.";
  }
  // Reached only by a value outside the cases. The switch has no default, so a compiler can warn
  // when a new reason is added.
  return "";
}

void pair_navigation(std::uint64_t& selected_link, std::optional<std::uint64_t>& selected_match,
                     const Selection& s, float width) {
  const float row_start = ImGui::GetCursorPosX();
  const std::uint64_t n = s.links.size();
  ImGui::BeginDisabled(selected_link == 0);
  // A match index means something only within its own link, so changing the link clears it and
  // image_pair_view chooses the new link's default.
  if (look::button("Vorheriges") && selected_link > 0) --selected_link, selected_match.reset();
  ImGui::EndDisabled();
  ImGui::SameLine();
  look::show_rich_text(
      look::semibold_ink_text("Paar " + std::to_string(selected_link + 1) + " von " + std::to_string(n), 14));
  ImGui::SameLine();
  // Compared by adding to the index, because n - 1 would wrap round for a series without links.
  ImGui::BeginDisabled(selected_link + 1 >= n);
  if (look::button("Nächstes") && selected_link + 1 < n) ++selected_link, selected_match.reset();
  ImGui::EndDisabled();
  // A narrow row leaves the summary out. The second condition guards the access to links.
  if (width > 720 && selected_link < n) {
    // Measured in the face it is drawn in and ending at the row's end; it never wraps at the window's
    // edge, so a rounding there cannot push its last word onto a second line.
    const std::string summary = link_summary(s.links[selected_link]);
    const float summary_width = rahmen::text_width(summary, 12);
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), row_start + width - summary_width));
    rahmen::text(summary, 12, rahmen::kSlate, false, summary_width + 1);
  }
}

void pair_titles(const LoadedSeries& s, const Link& l) {
  // ImGui expects EndTable only when BeginTable returned true.
  if (ImGui::BeginTable("bildpaar_titel", 2)) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(image_title(s, l.left).c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(image_title(s, l.right).c_str());
    ImGui::EndTable();
  }
}

// The invisible button reserves the area and receives hover and clicks; everything after it is
// painted over that area through the draw list and does not move the layout.
void image_pair_view(SeriesTextureCache& cache, const LoadedSeries& s, const Link& l,
                     std::optional<std::uint64_t>& selected, float width, float height) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // ImGui does not accept an invisible button of zero size, so both sides are kept at 1 px or
  // more.
  width = std::max(width, 1.f);
  height = std::max(height, 1.f);
  ImGui::InvisibleButton("bildpaar", ImVec2(width, height));
  const PanelRect area{origin.x, origin.y, origin.x + width, origin.y + height};
  const PairLayout layout = pair_layout(area, s, l);
  const ImGuiIO& io = ImGui::GetIO();
  std::optional<std::uint64_t> candidate;
  if (ImGui::IsItemHovered()) candidate = match_candidate(layout, l, io.MousePos.x, io.MousePos.y);
  // A click away from every point clears the selection, and the next step fills it with the link's
  // default match.
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) selected = candidate;
  if (!selected) selected = default_match(l);
  // An index kept from a link with more matches is pulled back to the last one here. Without
  // inliers it is left alone and the bounds test in the drawing loop skips it.
  if (selected && !l.pair.inliers.empty())
    selected = std::min<std::uint64_t>(*selected, l.pair.inliers.size() - 1);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Keeps circles and lines near the edge from painting outside the pair area; the matching pop
  // comes after the last match.
  dl->PushClipRect(ImVec2(area.left, area.top), ImVec2(area.right, area.bottom), true);
  dl->AddRectFilled(
      ImVec2(area.left, area.top), ImVec2(area.right, area.bottom), look::col32(look::image_well), 4);
  // Both textures are fetched before either is painted, since fetching the right one may empty the
  // cache.
  const auto [left_texture, right_texture] = load_pair_textures(cache, s, l);
  paint_texture(left_texture, layout.left);
  paint_texture(right_texture, layout.right);
  for (const std::uint64_t i : thinned_matches(layout, l, width, selected, candidate))
    for (const bool right : {false, true}) {
      const auto p = layout.to_screen(right, right ? l.pair.inliers[i].b : l.pair.inliers[i].a);
      // The larger dark disc forms a rim that keeps the cyan dot visible on bright photos.
      dl->AddCircleFilled(ImVec2(p[0], p[1]), 2.4f, look::col32(look::black, 170), 8);
      dl->AddCircleFilled(ImVec2(p[0], p[1]), 1.45f, look::col32(look::match_cyan), 8);
    }
  // The selected match comes last, so it lies on top of the candidate. Removal decides the colour
  // first, so a selected match that was taken out still shows as removed.
  for (const std::optional<std::uint64_t> m : {candidate, selected}) {
    if (!m || *m >= l.pair.inliers.size()) continue;
    const ImU32 colour = l.removed.positions.contains(*m) ? look::col32(look::match_removed)
                         : m == selected                  ? look::col32(look::match_selected)
                                                          : look::col32(look::white);
    const auto a = layout.to_screen(false, l.pair.inliers[*m].a),
               b = layout.to_screen(true, l.pair.inliers[*m].b);
    dl->AddLine(ImVec2(a[0], a[1]), ImVec2(b[0], b[1]), look::col32(look::black, 110), 2.6f);
    dl->AddLine(ImVec2(a[0], a[1]), ImVec2(b[0], b[1]), colour, 1.25f);
    for (const auto& p : {a, b}) {
      dl->AddCircle(ImVec2(p[0], p[1]), 7, look::col32(look::black, 180), 20, 4);
      dl->AddCircle(ImVec2(p[0], p[1]), 7, colour, 20, 2);
      dl->AddCircleFilled(ImVec2(p[0], p[1]), 2, colour, 8);
    }
  }
  dl->PopClipRect();
}

bool match_navigation(LoadedSeries& s, std::uint64_t link, std::optional<std::uint64_t>& selected) {
  if (link >= s.selection.links.size()) return false;
  const Link& l = s.selection.links[link];
  // Counts at least one, so n - 1 and the modulo below stay valid for a link without matches.
  const std::uint64_t n = std::max<std::uint64_t>(l.pair.inliers.size(), 1);
  const std::uint64_t at = std::min<std::uint64_t>(selected.value_or(0), n - 1);
  look::show_rich_text(
      look::semibold_ink_text("Punkt " + std::to_string(at + 1) + " von " + std::to_string(n), 13));
  ImGui::SameLine();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: from 0 of 5 it
  // goes to 4.
  if (look::button("−")) selected = (at + n - 1) % n;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Vorheriger Punkt");
  ImGui::SameLine();
  if (look::button("+")) selected = (at + 1) % n;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Nächster Punkt");
  ImGui::SameLine();
  // Error and discard button use the index from before the clicks, so they belong to the number
  // shown in this frame; a step shows in the next one.
  const double error = at < l.pair.inliers.size() ? l.pair.inliers[at].error : 0;
  slate("Abweichung " + decimal(error, 2) + " px", 13);
  ImGui::SameLine();
  if (l.pair.inliers.empty()) return false;
  return match_discard_button(s, link, at, selected);
}

bool match_discard_button(LoadedSeries& s, std::uint64_t link, std::uint64_t match,
                          std::optional<std::uint64_t>& selected) {
  // The link and its entry are accessed without a range test, so the caller must pass a valid
  // link, as match_navigation does after its own check.
  const bool removed = s.selection.links[link].removed.positions.contains(match);
  if (!look::button(removed ? "Punkt wieder aufnehmen" : "Punkt verwerfen")) return false;
  toggle_match(s, link, match);
  // The match stays selected after the click, so the same button can undo it, even if the caller
  // had no selection yet.
  selected = match;
  return true;
}

void pair_geometry_line(const Link& l) {
  rahmen::photo_pair_summary(pair_statistics(l));
}

bool image_list_column(float width, float height, const LoadedSeries& s, std::uint64_t& selected,
                       std::set<std::uint64_t>& excluded) {
  bool changed = false;
  rahmen::photo_series_image_pane(width, s.selection.frames.size(), connected_images(s), height, [&] {
    // The row call stands before the "or", so each row is drawn even after an earlier one reported
    // a change.
    for (std::uint64_t n = 0; n < s.selection.frames.size(); ++n)
      changed = image_list_row(s, n, selected, excluded) || changed;
  });
  return changed;
}

bool image_list_row(const LoadedSeries& s, std::uint64_t n, std::uint64_t& selected,
                    std::set<std::uint64_t>& excluded) {
  bool changed = false;
  // All rows share the same checkbox label, so the index in the ID stack is what tells their
  // widgets apart.
  ImGui::PushID(static_cast<int>(n));
  // The set holds the unticked images, so the tick is its inverse. Changing it also selects the
  // row.
  bool ticked = !excluded.contains(n);
  if (look::checkbox("##pruefen", &ticked)) {
    if (ticked)
      excluded.erase(n);
    else
      excluded.insert(n);
    selected = n;
    changed = true;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("In die Prüfung aufnehmen");
  ImGui::SameLine();
  // Read after the checkbox, so a changed tick already shows in this frame's status.
  const std::string status = image_list_status(s, n, excluded);
  const std::string label = image_list_title(s, n) + "   " + status;
  ImGui::PushStyleColor(ImGuiCol_Text,
                        status == "Verwendet" ? look::vec4(look::teal) : look::vec4(look::text_navy));
  // The scale brings the font to 13 px and is set back to 1 after the title, since it would
  // otherwise apply to the rest of the window.
  ImGui::SetWindowFontScale(13.f / ImGui::GetFont()->FontSize);
  if (look::selectable(label.c_str(), selected == n)) selected = n;
  ImGui::SetWindowFontScale(1.f);
  ImGui::PopStyleColor();
  ImGui::PopID();
  return changed;
}

void image_card(SeriesTextureCache& cache, const LoadedSeries& s, std::uint64_t selected, float height) {
  if (s.selection.frames.empty()) return;
  // A selection beyond the last image shows the last one; the caller's value is not changed.
  const std::uint64_t n = std::min<std::uint64_t>(selected, s.selection.frames.size() - 1);
  const Observation& o = s.selection.frames[n];
  look::show_rich_text(look::semibold_ink_text(image_title(s, n), 14));
  // 120 px are kept for the text lines, and the image area never goes below 85 px: a height of 300
  // leaves 180, while 150 gives 85.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.f), area_h = std::max(height - 120, 85.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Reserves the image area so that the text lines follow below it, because draw list calls do not
  // advance the cursor.
  ImGui::Dummy(ImVec2(width, area_h));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, ImVec2(at.x + width, at.y + area_h), look::col32(look::image_well), 5);
  const auto size = working_size(s, n);
  paint_texture(series_image_texture(cache, s, n),
                fit_texture(size[0], size[1], {at.x, at.y, at.x + width, at.y + area_h}));
  slate(std::to_string(o.original[0]) + " × " + std::to_string(o.original[1]) + " px · " +
            std::to_string(o.quality.features) + " Merkmale",
        13);
  slate("Schärfe " + decimal(o.quality.focus, 2) + " · Kontrast " + decimal(o.quality.contrast, 2) + " · " +
            percent(o.quality.coverage) + " % Raster",
        12);
  slate(image_reason_advice(o.reason), 12);
}

}  // namespace ortval::bildserie
