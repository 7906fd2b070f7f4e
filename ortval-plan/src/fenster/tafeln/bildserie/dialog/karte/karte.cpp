/*
 * Draws the depth map of a photo series over its camera pictures and handles the input on it.
 * show_depth_map_column stacks the layer choice, the canvas and the legend, and all three work on
 * one DepthViewState that outlives the frame. A pointer position runs from the fitted rectangle
 * through zoom and pan to picture pixels and then to a grid cell. show_depth_outcome installs a
 * new map and drops the uploaded overlay, which the canvas builds again when it next needs it. A
 * set `counter` switches the canvas from the reference picture to another camera's picture, where
 * the picked cell is shown projected.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/karte.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::bildserie {
namespace dichte = duzurazoruz::dichte;
namespace raumlage = duzurazoruz::raumlage;

namespace {

constexpr ImU32 kGround = look::col32(look::dark_ink), kTurquoise = look::col32(look::map_turquoise),
                kAmber = look::col32(look::map_amber), kWhite = look::col32(look::white);

// Null until the series has a reconstruction. The pointer reaches into `series`, so it must not be
// kept beyond a change of the selection.
const raumlage::Solution* path_of(const LoadedSeries& series) {
  return series.selection.depth ? &series.selection.depth->model : nullptr;
}

// The working picture of a camera-path position.
const video::Picture* path_picture(const LoadedSeries& series, std::uint64_t position) {
  // Two numberings meet here: `position` counts poses from 0, while a pose's frame number counts
  // pictures from 1. Frame 3 is therefore images[2], and frame 0 has to be refused before the
  // subtraction would wrap. The result is borrowed from the series and can be null.
  const raumlage::Solution* s = path_of(series);
  if (!s || position >= s->poses.size()) return nullptr;
  const std::uint32_t frame = s->poses[position].frame.number;
  if (frame == 0 || frame > series.images.size()) return nullptr;
  return series.images[frame - 1].rgb.get();
}

// One of the two proof slots is enough. Without a check, or for a cell beyond its list, the answer
// is no.
bool confirmed(const DepthWork& work, std::uint64_t cell) {
  return work.check && cell < work.check->checks.size() &&
         (work.check->checks[cell][0].has_value() || work.check->checks[cell][1].has_value());
}

// The entry of `cell` for the cross view at `position`, when that view confirms it.
std::optional<dichte::CrossSupport> entry_for(const DepthWork& work, std::uint64_t cell,
                                              std::uint64_t position) {
  // The proofs are searched by the view they name, since the slot number says nothing about which
  // camera it came from.
  if (!work.check || cell >= work.check->checks.size()) return std::nullopt;
  for (const auto& proof : work.check->checks[cell])
    if (proof && proof->image == position) return proof;
  return std::nullopt;
}

// The dark ring is 4 wide and the coloured one 2 on the same radius, so a dark edge of 1 pixel
// stays on both sides and the mark can be seen on bright and dark pictures.
void marker(ImDrawList* dl, ImVec2 at, float radius, ImU32 colour) {
  dl->AddCircle(at, radius, kGround, 24, 4);
  dl->AddCircle(at, radius, colour, 24, 2);
  dl->AddCircleFilled(at, 1.3f, colour, 8);
}

}  // namespace

// Only the reference and the spacing come from the start values; everything else keeps the
// defaults of DepthViewState.
DepthViewState depth_view_from(DepthStart start) {
  DepthViewState state;
  state.reference = start.reference;
  state.spacing = start.spacing;
  return state;
}

DepthViewState depth_map_view_defaults(const Selection& series) {
  return depth_view_from(depth_map_start(series));
}

// Returns to the reference picture at full view. The picked cell, the layer and the map stay, so
// the same cell is still marked afterwards.
void reset_depth_canvas(DepthViewState& state) {
  state.counter.reset();
  state.zoom = 1;
  state.pan = {0, 0};
  state.overlay.reset();
}

// A missing or empty result leaves the view as it was. Zoom and pan survive a new map; the counter
// view does not, because its position belongs to the map shown before.
void show_depth_outcome(DepthViewState& state, std::shared_ptr<const DepthWork> map) {
  if (!map || !map->map) return;
  state.layer = map->check ? DepthLayer::cross_check : DepthLayer::depth;
  // A picked cell is a bare index, row × columns + column, and means the same place only on an
  // equal grid. Index 250 is row 2, column 50 with 100 columns, but row 3, column 10 with 80.
  const bool same_grid = state.map && state.map->map && state.map->map->columns == map->map->columns &&
                         state.map->map->rows == map->map->rows &&
                         state.map->map->cell_size == map->map->cell_size;
  // The old pick also needs a proof in the new check. Without a check a new start cell is chosen
  // even on an equal grid.
  const bool keep = same_grid && state.picked && map->check && best_cell_proof(*map->check, *state.picked);
  if (!keep) state.picked = pick_start_cell(*map);
  state.reference = map->map->reference;
  state.spacing = map->map->cell_size;
  state.counter.reset();
  // The cached overlay remembers its layer but not its map. Left in place, it would show the old
  // map's colours whenever the layer stays the same.
  state.overlay.reset();
  // Has to come last: the grid comparison needs the previous map, and the lines above still read
  // `map`, which is null after the move.
  state.map = std::move(map);
}

std::string_view depth_layer_label(DepthLayer layer, bool compact) {
  switch (layer) {
    case DepthLayer::original:
      return compact ? "Foto" : "Original";
    case DepthLayer::depth:
      return "Tiefe";
    case DepthLayer::cross_check:
      return compact ? "Probe" : "Gegenprobe";
    case DepthLayer::interior:
      return "Innen";
    case DepthLayer::gaps:
      return "Lücken";
  }
  return "";
}

std::string_view depth_layer_hint(DepthLayer layer) {
  switch (layer) {
    case DepthLayer::original:
      return "Unverändertes Arbeitsbild der Kamera";
    case DepthLayer::depth:
      return "Alle Tiefentreffer mit mindestens zwei Stützansichten";
    case DepthLayer::cross_check:
      return "Passende Nachbarpunkte in einer weiteren Tiefenkarte";
    case DepthLayer::interior:
      return "Zusätzliche geometrische Stützung rundum und keine nahe Farbkante";
    case DepthLayer::gaps:
      return "Grund für die fehlende Tiefe am gewählten Punkt";
  }
  return "";
}

// The cross-check and interior layers are offered only with a check. Both layers that
// show_depth_outcome can select are in the matching list, so a new map never starts on a layer
// without a button.
std::vector<DepthLayer> offered_depth_layers(bool cross_check) {
  if (cross_check)
    return {DepthLayer::original,
            DepthLayer::depth,
            DepthLayer::cross_check,
            DepthLayer::interior,
            DepthLayer::gaps};
  return {DepthLayer::original, DepthLayer::depth, DepthLayer::gaps};
}

// Groups the reasons by what the user can do about them, which is not the grouping of gap_colour:
// `match` and `ambiguous` share their advice but differ in colour.
std::string_view gap_advice(GapReason reason) {
  switch (reason) {
    case GapReason::border:
      return "Die Stelle näher zur Bildmitte aufnehmen.";
    case GapReason::contrast:
      return "Mehr Oberflächenstruktur oder Kontrollpunkte aufnehmen.";
    case GapReason::parallax:
      return "Den Aufnahmestandort weiter seitlich versetzen.";
    case GapReason::match:
    case GapReason::ambiguous:
    case GapReason::views:
      return "Zusätzliche Blickrichtung mit gleicher Belichtung aufnehmen.";
    case GapReason::hidden:
    case GapReason::edge:
    case GapReason::isolated:
      return "Von beiden Seiten der Kante aufnehmen. Das Anschlussmaß direkt prüfen.";
  }
  return "";
}

// The three colour groups are named in the gaps text of depth_legend_text, so moving a reason to
// another colour means checking that text too.
std::array<std::uint8_t, 3> gap_colour(GapReason reason) {
  switch (reason) {
    case GapReason::border:
    case GapReason::contrast:
    case GapReason::match:
      return look::channels(look::gap_blue);
    case GapReason::parallax:
    case GapReason::views:
    case GapReason::isolated:
      return look::channels(look::gap_violet);
    case GapReason::ambiguous:
    case GapReason::hidden:
    case GapReason::edge:
      return look::channels(look::gap_orange);
  }
  return look::channels(look::gap_blue);
}

// Returns one RGBA texel per cell in the order of the grid, so a 3 × 2 map gives 24 bytes. The
// canvas stretches each texel to the size of its cell.
std::vector<std::uint8_t> depth_overlay_pixels(const DepthWork& work, DepthLayer layer) {
  if (!work.map) return {};
  const dichte::DepthMap& map = *work.map;
  // Zero alpha everywhere to begin with: a cell that its layer does not paint lets the photo
  // through.
  std::vector<std::uint8_t> rgba(map.cells.size() * 4, 0);
  // The ramp spans the depths the map found, not the interval it searched.
  double nearest = std::numeric_limits<double>::infinity(), farthest = -nearest;
  for (const dichte::DepthCell& c : map.cells)
    if (const auto* hit = std::get_if<dichte::MeasuredCell>(&c))
      nearest = std::min(nearest, hit->z), farthest = std::max(farthest, hit->z);
  // The lower bound covers two cases. With equal depths the span would be 0, and without a hit it
  // would be minus infinity. Otherwise depths from 2 to 6 put a hit at 3 at (3 − 2) / 4 = 0.25 of
  // the ramp.
  const double span = std::max(farthest - nearest, 1e-12);
  for (std::uint64_t i = 0; i < map.cells.size(); ++i) {
    std::uint8_t* px = rgba.data() + i * 4;
    const auto set = [&](std::array<std::uint8_t, 3> c, std::uint8_t a) {
      px[0] = c[0], px[1] = c[1], px[2] = c[2], px[3] = a;
    };
    const auto* hit = std::get_if<dichte::MeasuredCell>(&map.cells[i]);
    switch (layer) {
      case DepthLayer::original:
        break;
      case DepthLayer::depth:
        if (hit) set(depth_colour((hit->z - nearest) / span), 248);
        break;
      case DepthLayer::cross_check:
        // Uses the ramp of all hits, not just the confirmed ones, so a cell keeps its colour when
        // the user switches between the depth and cross-check layers.
        if (hit && confirmed(work, i)) set(depth_colour((hit->z - nearest) / span), 255);
        break;
      case DepthLayer::interior:
        // `interior` can be shorter than the grid; cells beyond its end count as not interior.
        if (hit && i < work.interior.size() && work.interior[i])
          set(look::channels(look::depth_interior), 255);
        break;
      case DepthLayer::gaps:
        if (hit)
          set(look::channels(look::depth_hit), 212);
        else
          set(gap_colour(std::get<GapReason>(map.cells[i])), 158);
        break;
    }
  }
  return rgba;
}

// Largest centred rectangle with the picture's proportions, leaving 2 pixels on each side. In a
// canvas of 404 × 304 at the origin, an 800 × 400 picture gets the scale min(0.5, 0.75) = 0.5 and
// lies at left 2, top 52, 400 × 200 in size. Without a picture size the whole inner area is
// returned.
ImageRect fitted_image_rect(const ImageRect& c, float iw, float ih) {
  const float inner_w = c.right - c.left - 4, inner_h = c.bottom - c.top - 4;
  if (iw <= 0 || ih <= 0) return {c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
  const float scale = std::min(inner_w / iw, inner_h / ih);
  const float w = iw * scale, h = ih * scale, cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// Zoom works about the centre of the fitted rectangle and the pan is added afterwards, so `pan` is
// in screen pixels and does not grow with the zoom.
ImageRect displayed_image_rect(const ImageRect& f, const DepthViewState& s) {
  const float cx = (f.left + f.right) / 2 + s.pan[0], cy = (f.top + f.bottom) / 2 + s.pan[1];
  const float hw = (f.right - f.left) / 2 * s.zoom, hh = (f.bottom - f.top) / 2 * s.zoom;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// Keeps the zoomed picture covering its fitted rectangle. A width of 400 allows a pan of ±200 at
// zoom 2 and none at zoom 1.
void clamp_depth_pan(DepthViewState& s, const ImageRect& f) {
  // Raised first, because a zoom below 1 would make the limits negative and std::clamp needs its
  // lower bound not to exceed the upper one.
  s.zoom = std::max(s.zoom, 1.f);
  const float lx = (f.right - f.left) * (s.zoom - 1) / 2, ly = (f.bottom - f.top) * (s.zoom - 1) / 2;
  s.pan[0] = std::clamp(s.pan[0], -lx, lx);
  s.pan[1] = std::clamp(s.pan[1], -ly, ly);
}

void zoom_depth_canvas(DepthViewState& s, const ImageRect& f, float px, float py, float wheel) {
  // The exponential makes equal wheel travel multiply the zoom equally, so scrolling back by the
  // same amount restores it unless a limit was reached.
  const float z = std::clamp(std::exp(0.006f * wheel) * s.zoom, 1.f, 24.f);
  // Shifts the pan so that the picture point under the pointer stays there. From zoom 1 to 2 with
  // no pan and the pointer 50 right of the centre, `keep` is −1 and the pan becomes −50; the
  // point, now 100 from the picture's centre, is again at 50. It needs the old zoom, so `s.zoom`
  // is set only after this. The final clamp can still move the point near the edges.
  const float keep = 1 - z / std::max(s.zoom, 1.f);
  s.pan[0] += (px - (f.left + f.right) / 2 - s.pan[0]) * keep;
  s.pan[1] += (py - (f.top + f.bottom) / 2 - s.pan[1]) * keep;
  s.zoom = z;
  clamp_depth_pan(s, f);
}

// Turns a click into a cell through the displayed rectangle `d`, so zoom and pan are already
// accounted for. With a picture 800 wide shown at 400, a click 100 from the left is pixel 200, and
// cells of 8 make that column 25. A click beside the picture or in the counter view keeps the
// pick; one on the picture but beyond the grid clears it.
void pick_depth_cell(DepthViewState& s, const DepthWork& work, const ImageRect& d, float iw, float ih,
                     float px, float py) {
  if (s.counter || !work.map || px < d.left || px > d.right || py < d.top || py > d.bottom) return;
  const double x = (px - d.left) / (d.right - d.left) * iw, y = (py - d.top) / (d.bottom - d.top) * ih;
  const std::uint64_t step = std::max<std::uint64_t>(work.map->cell_size, 1);
  // Checked before the cast, since converting a NaN or a negative value below −1 to an unsigned
  // integer is undefined. A rectangle of no width would give such a NaN.
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0) {
    s.picked.reset();
    return;
  }
  const auto column = static_cast<std::uint64_t>(std::floor(x)) / step,
             row = static_cast<std::uint64_t>(std::floor(y)) / step;
  if (column < work.map->columns && row < work.map->rows)
    s.picked = row * work.map->columns + column;
  else
    s.picked.reset();
}

// Without a known scale the bare value is shown as relative. With 0.4 metres per unit, a value of
// 2.5 reads as 1 metre.
std::string format_depth_length(double value, std::optional<double> metres_per_unit) {
  if (metres_per_unit) return grundlage::text::decimal_comma(value * *metres_per_unit, 3) + " m";
  return grundlage::text::decimal_comma(value, 3) + " rel.";
}

// Names the picture by its frame number, not by its place in the path, and falls back to 0 for a
// position outside the path.
std::string depth_canvas_caption(const DepthViewState& s, const raumlage::Solution& solution) {
  const std::uint64_t shown = s.counter.value_or(s.reference);
  const std::uint32_t n = shown < solution.poses.size() ? solution.poses[shown].frame.number : 0;
  return std::string(s.counter ? "Gegenbild " : "Bild ") + std::to_string(n) + "   " +
         grundlage::text::decimal_comma(s.zoom, 1) + "×";
}

// The pushed spacing and the font scale apply to the window, so every way out has to pass the two
// resets at the end.
void show_depth_layer_choice(DepthViewState& s, const DepthWork& map, bool compact,
                             const raumlage::Solution& solution) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                      ImVec2(compact ? 1.f : 5.f, ImGui::GetStyle().ItemSpacing.y));
  const float size = compact ? 12.f : 14.f;
  // Scales relative to the current font so that the text comes out at 12 or 14 pixels: a 16 pixel
  // font gets 0.75 in the compact form.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  // The counter view draws no overlay, so the layer buttons give way to the return button and the
  // reference picture's number.
  if (s.counter) {
    if (look::button("Zum Ausgangsbild")) reset_depth_canvas(s);
    ImGui::SameLine();
    const std::uint32_t n =
        s.reference < solution.poses.size() ? solution.poses[s.reference].frame.number : 0;
    ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::teal));
    ImGui::Text("Bild %u", n);
    ImGui::PopStyleColor();
  } else {
    bool first = true;
    for (const DepthLayer layer : offered_depth_layers(map.check.has_value())) {
      if (!first) ImGui::SameLine();
      first = false;
      const std::string label(depth_layer_label(layer, compact));
      const ImVec2 text = ImGui::CalcTextSize(label.c_str());
      if (look::selectable(label.c_str(), s.layer == layer, 0, text)) s.layer = layer;
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(depth_layer_hint(layer)).c_str());
    }
  }
  ImGui::SetWindowFontScale(1.f);
  ImGui::PopStyleVar();
}

// Input is handled before drawing, so a zoom, drag or pick shows in the same frame. `map`,
// `photos` and `upload` may each be empty; the canvas then leaves out what depends on them.
void show_depth_canvas(DepthViewState& s, const LoadedSeries& series, float width, float height,
                       const DepthWork* map, const PathTextureLookup& photos, const OverlayUpload& upload) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  width = std::max(width, 1.f);
  height = std::max(height, 1.f);
  // The hover, active and click queries below all ask about the last item, so no other ImGui item
  // may be placed before the last of them. The size is at least 1 because ImGui does not accept an
  // empty button.
  ImGui::InvisibleButton("tiefenkarte", ImVec2(width, height));
  const ImageRect canvas{origin.x, origin.y, origin.x + width, origin.y + height};
  const std::uint64_t shown = s.counter.value_or(s.reference);
  const video::Picture* picture = path_picture(series, shown);
  const float iw = picture ? static_cast<float>(picture->width) : 0,
              ih = picture ? static_cast<float>(picture->height) : 0;
  const ImageRect fitted = fitted_image_rect(canvas, iw, ih);
  const ImGuiIO& io = ImGui::GetIO();
  const bool hovered = ImGui::IsItemHovered();
  const bool double_click = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  // Unlike reset_depth_canvas this keeps the overlay, which is still valid because neither map nor
  // layer changed.
  if (double_click) {
    s.counter.reset();
    s.zoom = 1;
    s.pan = {0, 0};
  }
  // A threshold of 0 makes the picture follow from the first movement. The item stays active while
  // the button is held, so a drag goes on outside the canvas.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0)) {
    s.pan[0] += io.MouseDelta.x;
    s.pan[1] += io.MouseDelta.y;
  }
  if (hovered && io.MouseWheel != 0)
    zoom_depth_canvas(s, fitted, io.MousePos.x, io.MousePos.y, plattform::gui::wheel_points(io.MouseWheel));
  // Needed in every frame, not just after zooming: a drag can overshoot, and a resized window
  // changes the fitted rectangle. It comes before the displayed rectangle is computed, which
  // picking and drawing share.
  clamp_depth_pan(s, fitted);
  const ImageRect shown_rect = displayed_image_rect(fitted, s);
  // The second press of a double click also counts as a click, and the counter view is already
  // left by then; without the exclusion it would pick a cell as well.
  if (!double_click && map && ImGui::IsItemClicked(ImGuiMouseButton_Left))
    pick_depth_cell(s, *map, shown_rect, iw, ih, io.MousePos.x, io.MousePos.y);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  // A zoomed picture is larger than the canvas and would otherwise cover its neighbours.
  dl->PushClipRect(ImVec2(canvas.left, canvas.top), ImVec2(canvas.right, canvas.bottom), true);
  dl->AddRectFilled(ImVec2(canvas.left, canvas.top), ImVec2(canvas.right, canvas.bottom), kGround, 4);
  const ImVec2 a(shown_rect.left, shown_rect.top), b(shown_rect.right, shown_rect.bottom);
  // The grid lies on the reference picture, so its cells would not fit any counter picture.
  const bool overlay = map && map->map && !s.counter && s.layer != DepthLayer::original;
  if (photos)
    if (auto texture = photos(shown))
      dl->AddImage(reinterpret_cast<ImTextureID>(texture->id),
                   a,
                   b,
                   ImVec2(0, 0),
                   ImVec2(1, 1),
                   overlay ? look::col32(look::map_overlay_grey) : kWhite);
  // Screen pixels per picture pixel, used for the overlay and all markers. It is 0 when there is
  // no picture to divide by.
  const float sx = iw > 0 ? (shown_rect.right - shown_rect.left) / iw : 0,
              sy = ih > 0 ? (shown_rect.bottom - shown_rect.top) / ih : 0;
  if (overlay) {
    // Uploads only when the layer changed or the cache was dropped. A failed upload leaves the
    // cache empty, so the next frame tries again.
    if ((!s.overlay || s.overlay->second != s.layer) && upload) {
      s.overlay.reset();
      if (auto texture = upload(static_cast<int>(map->map->columns),
                                static_cast<int>(map->map->rows),
                                depth_overlay_pixels(*map, s.layer)))
        s.overlay = std::pair{*texture, s.layer};
    }
    if (s.overlay) {
      // The overlay spans columns × cell size and not the whole picture, because the grid may end
      // before the picture's edge: 100 columns of 8 cover 800 pixels of a picture 803 wide.
      const float step = static_cast<float>(map->map->cell_size);
      dl->AddImage(reinterpret_cast<ImTextureID>(s.overlay->first.id),
                   a,
                   ImVec2(a.x + static_cast<float>(map->map->columns) * step * sx,
                          a.y + static_cast<float>(map->map->rows) * step * sy));
    }
  }
  if (map && map->map && s.picked && *s.picked < map->map->cells.size()) {
    const dichte::DepthMap& m = *map->map;
    // In the reference picture the mark sits on the cell's centre, white where the cell has a
    // depth and amber where it is a gap.
    if (!s.counter) {
      const auto c = dichte::cell_center(m, *s.picked);
      marker(dl,
             ImVec2(a.x + static_cast<float>(c[0]) * sx, a.y + static_cast<float>(c[1]) * sy),
             7,
             dichte::has_depth(m.cells[*s.picked]) ? kWhite : kAmber);
    } else if (const raumlage::Solution* path = path_of(series); path && *s.counter < path->poses.size()) {
      // A cell that cannot be projected into this camera gets no mark at all.
      if (const auto p = dichte::project_cell(m, *s.picked, path->poses[*s.counter])) {
        const ImVec2 at(a.x + static_cast<float>((*p)[0]) * sx, a.y + static_cast<float>((*p)[1]) * sy);
        marker(dl, at, 9, kTurquoise);
        // Only a view that confirms the cell has an entry. The amber line then shows how far the
        // projection and the matched grid point lie apart.
        if (const auto entry = entry_for(*map, *s.picked, *s.counter)) {
          const ImVec2 near(a.x + static_cast<float>(entry->pixel[0]) * sx,
                            a.y + static_cast<float>(entry->pixel[1]) * sy);
          dl->AddLine(at, near, kAmber, 1.5f);
          marker(dl, near, 4, kAmber);
        }
      }
    }
  }
  if (const raumlage::Solution* path = path_of(series)) {
    // Drawn after picture, overlay and markers so that it stays readable on top of them.
    const std::string caption = depth_canvas_caption(s, *path);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(12, 1e9f, 0, caption.c_str());
    const ImVec2 box(canvas.left + 8, canvas.top + 8);
    dl->AddRectFilled(
        box, ImVec2(box.x + size.x + 16, box.y + size.y + 8), look::col32(look::map_label_box, 240), 4);
    dl->AddText(font, 12, ImVec2(box.x + 8, box.y + 4), kWhite, caption.c_str());
  }
  dl->PopClipRect();
  if (hovered)
    ImGui::SetTooltip("%s",
                      s.counter ? "Türkis markiert die Projektion, Gelb die zugehörige Rasterstelle. "
                                  "Doppelklick für die Übersicht."
                                : "Klick wählt eine Rasterstelle. Mausrad vergrößert, Ziehen verschiebt. "
                                  "Doppelklick für die Übersicht.");
}

// No text means that the colour ramp is to be drawn. This is returned only with a computed map,
// and depth_legend relies on that when it reads the map without a check of its own.
std::optional<std::string> depth_legend_text(const DepthViewState& s, const DepthWork* map) {
  if (s.counter) return "Türkis · Projektion     Gelb · Rasterpunkt";
  if (s.layer == DepthLayer::interior) return "Türkis · Gegenprobe und Nachbarn rundum";
  if (s.layer == DepthLayer::gaps) return "Orange · Kanten    Lila · Sichten    Blau · Bild";
  if ((s.layer == DepthLayer::depth || s.layer == DepthLayer::cross_check) && map && map->map)
    return std::nullopt;
  return "Mausrad zum Zoomen · Doppelklick für Übersicht";
}

// Leaves 100 pixels for the label after the bar, within limits: 200 available gives 100, 300 gives
// 172 and 120 gives 54.
float depth_legend_bar_width(float available) {
  return std::clamp(available - 100, 54.f, 172.f);
}

void depth_legend(const DepthViewState& s, const DepthWork* map, std::optional<double> metres) {
  const ImVec4 slate = look::vec4(look::muted);
  if (const auto text = depth_legend_text(s, map)) {
    ImGui::TextColored(slate, "%s", text->c_str());
    return;
  }
  ImGui::TextColored(slate, "%s", format_depth_length(map->map->near, metres).c_str());
  ImGui::SameLine();
  const float width = depth_legend_bar_width(ImGui::GetContentRegionAvail().x);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float y = at.y + (ImGui::GetTextLineHeight() - 9) / 2;
  // The bar is painted straight into the draw list, which takes no room in the layout; the dummy
  // reserves it so that the second label lands behind the bar.
  ImGui::Dummy(ImVec2(width, ImGui::GetTextLineHeight()));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // 64 strips from 0 to exactly 1 on the ramp. Each is half a pixel wider than its share, so
  // rounding leaves no gaps between them.
  for (int g = 0; g < 64; ++g) {
    const auto c = depth_colour(std::min(g / 63.0, 1.0));
    const float x = at.x + static_cast<float>(g) * width / 64;
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + width / 64 + 0.5f, y + 9), IM_COL32(c[0], c[1], c[2], 255));
  }
  ImGui::SameLine();
  ImGui::TextColored(slate, "%s", format_depth_length(map->map->far, metres).c_str());
}

// The group makes the column a single item for the caller's layout.
void show_depth_map_column(DepthViewState& s, const LoadedSeries& series, const DepthWork* map, float width,
                           float height, bool compact, const PathTextureLookup& photos,
                           const OverlayUpload& upload, std::optional<double> metres) {
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width);
  // Comes before the canvas, so a newly chosen layer is already drawn in this frame.
  if (map && series.selection.depth) show_depth_layer_choice(s, *map, compact, series.selection.depth->model);
  // Takes off the room for the legend, and with a map also for the choice row: a height of 300
  // leaves 241 with a map and 271 without. The canvas never gets less than 68, so a very low
  // column runs over its height.
  show_depth_canvas(s, series, width, std::max(height - (map ? 59.f : 29.f), 68.f), map, photos, upload);
  depth_legend(s, map, metres);
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

}  // namespace ortval::bildserie
