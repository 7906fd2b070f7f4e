// The page "Ansicht": the preview samples of both stations drawn on the CPU, navigation and point picking.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Rigid;
using duzurazoruz::wolke::CloudPoint;
using V3 = std::array<double, 3>;

// Each result coordinate is one row of the rotation times the point, plus the offset. The drawing
// uses it to bring points of B into the coordinates of A.
V3 apply(const Rigid& r, const V3& p) {
  V3 q{};
  for (int i = 0; i < 3; ++i)
    q[i] = r.rotation[i][0] * p[0] + r.rotation[i][1] * p[1] + r.rotation[i][2] * p[2] + r.offset[i];
  return q;
}
double dot(const V3& a, const V3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The scans drawn: only A while no B is open.
std::uint8_t shown_scans(const ScanDialogState& d) {
  // The value 0 means only A and 1 only B; with 2 both tests below hold and both scans are drawn.
  // Without a B the stored choice is ignored but kept.
  return d.workspace.b ? d.pick.shown : 0;
}
bool draws_a(const ScanDialogState& d) {
  return d.workspace.a && shown_scans(d) != 1;
}
bool draws_b(const ScanDialogState& d) {
  return d.workspace.b && shown_scans(d) != 0;
}

// Texts inside the picture are set at 12 points in the regular face.
ImVec2 picture_text_size(const char* text) {
  // The same fallback as in picture_text, so that the measured size fits the text that is drawn.
  ImFont* font = plattform::gui::fonts().small ? plattform::gui::fonts().small : ImGui::GetFont();
  return font->CalcTextSizeA(12, FLT_MAX, 0, text);
}
void picture_text(ImDrawList* draw, ImVec2 at, ImU32 colour, const char* text) {
  ImFont* font = plattform::gui::fonts().small ? plattform::gui::fonts().small : ImGui::GetFont();
  draw->AddText(font, 12, at, colour, text);
}

// The factor also scales the opacity, since 255 goes through the same function: 0.88 gives an
// alpha of 224, 0.47 one of 120. A small factor therefore makes the colour both darker and more
// see-through.
ImU32 channel_scaled(look::Rgb rgb, double factor) {
  auto c = [&](int v) { return static_cast<int>(std::clamp(factor * v + 0.5, 0.0, 255.0)); };
  return IM_COL32(c(rgb.r), c(rgb.g), c(rgb.b), c(255));
}

}  // namespace

// The pose that carries B into the coordinates of A: the one of the last sweep, or the identity
// while there is no fit, the fit has no sweeps, or `raw` asks for the unfitted position. Picking,
// fitting the view and drawing all ask here, so they agree on where B lies.
Rigid pick_view_pose(const ScanDialogState& d) {
  const auto& fit = d.workspace.fit;
  if (fit && !fit->sweeps.empty() && !d.pick.raw) return fit->sweeps.back().pose;
  Rigid id;
  // Only the diagonal is written; the other entries and the offset rely on the defaults of Rigid.
  for (int i = 0; i < 3; ++i) id.rotation[i][i] = 1;
  return id;
}

// Builds a parallel projection that fits the box around all shown preview points into `rect`, then
// applies the zoom and pan of the user. The box follows the shown scans and the pose, so a change
// of either also moves the centre and the scale.
PickProjection fit_pick_view_projection(const ScanDialogState& d, const std::array<float, 4>& rect) {
  const PickView& v = d.pick;
  PickProjection p;
  const double yaw = v.yaw, pitch = v.pitch;
  // Two perpendicular unit axes. With yaw 0 and pitch 0, right is X and up is Z, a view from the
  // side; with pitch at a quarter turn, up becomes Y, the plan view.
  p.right = {std::cos(yaw), -std::sin(yaw), 0};
  p.up = {std::sin(yaw) * std::sin(pitch), std::cos(yaw) * std::sin(pitch), std::cos(pitch)};
  const double left = rect[0] + 8, top = rect[1] + 8, right = rect[2] - 8, bottom = rect[3] - 8;
  V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  auto take = [&](const V3& q) {
    // A point with one NaN coordinate is left out whole, so its other coordinates do not widen the
    // box.
    if (std::isnan(q[0]) || std::isnan(q[1]) || std::isnan(q[2])) return;
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], q[i]), hi[i] = std::max(hi[i], q[i]);
  };
  if (draws_a(d) && d.workspace.a->preview)
    for (const CloudPoint& c : *d.workspace.a->preview) take({c.x, c.y, c.z});
  const Rigid pose = pick_view_pose(d);
  if (draws_b(d) && d.workspace.b->preview)
    for (const CloudPoint& c : *d.workspace.b->preview) take(apply(pose, {c.x, c.y, c.z}));
  // With no point taken, the box is still the inverted infinite one, whose centre would be NaN. It
  // collapses to the origin instead.
  if (!(lo[0] <= hi[0])) lo = hi = {0, 0, 0};
  for (int i = 0; i < 3; ++i) p.centre[i] = (lo[i] + hi[i]) / 2;
  p.screen_centre = {(left + right) / 2 + v.pan[0], (top + bottom) / 2 + v.pan[1]};
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  // The width of the turned box on the screen is the sum of its sides, each weighted by its share
  // in the right axis; the height follows in the same way from the up axis. The floor of 0.01
  // keeps the division below finite for a single point.
  const double horizontal = std::max(0.01, std::abs(std::cos(yaw)) * dx + std::abs(std::sin(yaw)) * dy);
  const double vertical =
      std::max(0.01,
               std::abs(std::sin(yaw) * std::sin(pitch)) * dx +
                   std::abs(std::cos(yaw) * std::sin(pitch)) * dy + std::abs(std::cos(pitch)) * dz);
  // The tighter direction decides, and 0.88 leaves a margin. For a box 10 wide and 3 high in an
  // inner area of 800 by 600, the ratios are 80 and 200, so the scale is 70.4 screen points per
  // metre at zoom 1.
  p.scale = std::min((right - left) / horizontal, (bottom - top) / vertical) * 0.88 * v.zoom;
  return p;
}

// Depth is dropped, so points behind one another land on the same spot. The up part is subtracted
// because screen Y grows downwards.
std::array<double, 2> project_pick_point(const PickProjection& p, const V3& q) {
  const V3 rel{q[0] - p.centre[0], q[1] - p.centre[1], q[2] - p.centre[2]};
  return {p.screen_centre[0] + dot(rel, p.right) * p.scale, p.screen_centre[1] - dot(rel, p.up) * p.scale};
}

// Picks the bar length as 1, 2 or 5 times a power of ten so that it spans 40 to 100 screen points.
// At scale 30, 100 points are 3.33 m, which gives 2 m or 60 points; at scale 400 they are 0.25 m,
// which gives 0.2 m, labelled in millimetres. The scale has to be above zero.
std::pair<double, std::string> pick_scale_bar(double scale) {
  const double s = 100.0 / scale;
  const double m = std::pow(10.0, std::floor(std::log10(s)));
  const double r = s / m;
  const double length = (r > 5 ? 5 : r >= 2 ? 2 : 1) * m;
  char label[64];
  if (length >= 1)
    std::snprintf(label, sizeof label, "%.0f m", length);
  else
    std::snprintf(label, sizeof label, "%s mm", grundlage::text::decimal_comma(length * 1000, 1).c_str());
  return {length, label};
}

// Finds the preview point nearest to the click on the screen and remembers it. If a pick is
// pending for the scan it belongs to, its coordinates also go into the selected mark. The
// projection has to be the one the picture is drawn with, or the hit would be off.
void pick_at(ScanDialogState& d, const PickProjection& projection, const std::array<float, 4>& rect, float x,
             float y) {
  const Rigid pose = pick_view_pose(d);
  // The reach in screen points. The comparison is strict, so of two equally near points the first
  // one considered stays, and A is considered before B.
  double best = 13.0;
  std::optional<PickedPoint> found;
  auto consider = [&](Slot slot, const LoadedScan& scan) {
    if (!scan.preview) return;
    for (const CloudPoint& c : *scan.preview) {
      const V3 at = slot == Slot::a ? V3{c.x, c.y, c.z} : apply(pose, {c.x, c.y, c.z});
      const auto s = project_pick_point(projection, at);
      if (s[0] < rect[0] || s[0] > rect[2] || s[1] < rect[1] || s[1] > rect[3]) continue;
      const double dist = std::hypot(s[0] - x, s[1] - y);
      // Keeps the point in the coordinates of its own scan, not the posed ones, because the source
      // of a mark is stored unposed and gets the pose when drawn.
      if (dist < best) best = dist, found = PickedPoint{slot, c};
    }
  };
  if (draws_a(d)) consider(Slot::a, *d.workspace.a);
  if (draws_b(d)) consider(Slot::b, *d.workspace.b);
  if (!found) return;
  // Set even when no pick is pending or the hit belongs to the other scan. In the latter case the
  // pending pick stays open for another click.
  d.pick.last = found;
  const std::uint8_t scan = found->scan == Slot::a ? 0 : 1;
  if (d.pick.pick_target != scan) return;
  // 2 stands for no pending pick. It is set before the mark is looked up, so the request also ends
  // when no valid mark is selected.
  d.pick.pick_target = 2;
  auto& marks = d.workspace.marks;
  if (!d.selected_mark || *d.selected_mark >= marks.size()) return;
  auto& mark = marks[*d.selected_mark];
  (found->scan == Slot::a ? mark.target : mark.source) = {found->point.x, found->point.y, found->point.z};
  // The fit was computed from the old coordinates of this mark, so it no longer holds, and neither
  // does an open check.
  d.workspace.fit.reset();
  d.check_open = false;
  d.pick.raw = false;
  d.changed = true;
  d.status = "Punkt " + mark.id + " aus Scan " + (found->scan == Slot::a ? "A" : "B") +
             " gesetzt. Nach dem Ergänzen erneut einpassen.";
  d.status_is_warning = false;
  d.page = ScanPage::pairs;
}

void pick_view_controls(bool scan_b_open, PickView& v) {
  // The pair view's toolbar on the pick view: its two optional flags are the pending pick and the last
  // picked point, which a change of the shown scans or the overview drops.
  zeilen::PairView pair{
      v.shown, v.pan, v.yaw, v.pitch, v.zoom, false, v.pick_target != 2, v.last.has_value()};
  // The toolbar works on a copy whose values are written back below. The flags can only end a
  // pending pick or drop the last point; which scan is waited for stays in `pick_target`.
  zeilen::show_scan_view_toolbar(pair, scan_b_open, false);
  v.shown = static_cast<std::uint8_t>(pair.shown);
  v.pan = pair.pan;
  v.yaw = pair.yaw;
  v.pitch = pair.pitch;
  v.zoom = pair.zoom;
  if (!pair.first_flag) v.pick_target = 2;
  if (!pair.second_flag) v.last.reset();
}

// Input comes first, then the projection, then picking and drawing, so a click is tested against
// the same view that this frame shows.
void show_point_pick_view(ScanDialogState& d, float width, float height) {
  if (!d.workspace.a) return;
  PickView& v = d.pick;
  pick_view_controls(d.workspace.b.has_value(), v);
  // 66 points of the height stay free for the rows around the picture, but it never gets lower
  // than 105: a height of 150 gives 105, not 84.
  const float picture_height = std::max(height - 66, 105.0f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 size(std::max(width, 40.0f), picture_height);
  // The invisible item claims all three mouse buttons, so dragging in the picture does not move
  // the window beneath.
  ImGui::InvisibleButton("punktbild",
                         size,
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const std::array<float, 4> rect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  ImGuiIO& io = ImGui::GetIO();
  // True only in frames in which the mouse really moved. The sum of the three tests works as an
  // "or" over the buttons, and the threshold of 2 points is the one that separates a drag from a
  // click below.
  const bool dragging =
      ImGui::IsItemActive() && (std::abs(io.MouseDelta.x) > 0 || std::abs(io.MouseDelta.y) > 0) &&
      ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2) + ImGui::IsMouseDragging(ImGuiMouseButton_Right, 2) +
              ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 2) >
          0;
  if (dragging) {
    const bool pan = io.KeyShift || ImGui::IsMouseDown(ImGuiMouseButton_Right) ||
                     ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    if (pan) {
      v.pan[0] += io.MouseDelta.x, v.pan[1] += io.MouseDelta.y;
    } else {
      v.yaw += io.MouseDelta.x * 0.008f;
      // Pitch stops at about a quarter turn up or down, so the view cannot tip over. A drag of 100
      // points sideways turns the yaw by 0.8 radians, about 46 degrees.
      v.pitch = std::clamp(v.pitch + io.MouseDelta.y * 0.009f, -1.57f, 1.571f);
    }
  }
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
    v.zoom = 1, v.pan = {0, 0};
  if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
    // The exponential makes equal wheel steps multiply the zoom equally, so a step forth and one
    // back cancel out within the limits.
    const float zoom =
        std::clamp(v.zoom * std::exp(plattform::gui::wheel_points(io.MouseWheel) / 250.0f), 0.15f, 500.0f);
    const float ox = io.MousePos.x - (rect[0] + rect[2]) / 2, oy = io.MousePos.y - (rect[1] + rect[3]) / 2;
    // Keeps the spot under the pointer in place. With the pointer 100 right of the middle, no pan
    // and the zoom going from 1 to 2, the pan becomes −100: the spot moves out to 200 and back to
    // 100. The old zoom is needed here, so it is overwritten only afterwards.
    v.pan = {ox - (ox - v.pan[0]) * zoom / v.zoom, oy - (oy - v.pan[1]) * zoom / v.zoom};
    v.zoom = zoom;
  }
  const PickProjection projection = fit_pick_view_projection(d, rect);
  // A release counts as a click only if the mouse never got 2 points away from where it was
  // pressed (squared distance below 4).
  if (ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
      io.MouseDragMaxDistanceSqr[0] < 4)
    pick_at(d, projection, rect, io.MousePos.x, io.MousePos.y);

  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]), true);
  draw->AddRectFilled(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]), look::col32(look::scan_canvas), 5);
  // Half the side of the square drawn per sample: 0.019 m at the current scale, held between 1.4
  // and 3 points so that samples stay visible far out and do not become blocks close up.
  const float half = std::clamp(0.019f * static_cast<float>(projection.scale), 1.4f, 3.0f) * 0.5f;
  const Rigid pose = pick_view_pose(d);
  auto inside = [&](const std::array<double, 2>& s) {
    return s[0] >= rect[0] && s[0] <= rect[2] && s[1] >= rect[1] && s[1] <= rect[3];
  };
  auto draw_scan = [&](const LoadedScan& scan, bool is_b, ImU32 colour) {
    if (!scan.preview) return;
    const std::size_t n = scan.preview->size();
    // During a drag only every k-th sample is drawn, at most 12,500 per scan: 30,000 samples give
    // k = 3 and 10,000 squares. Standing still draws them all.
    const std::size_t k = dragging ? std::max<std::size_t>(1, (n + 12'499) / 12'500) : 1;
    for (std::size_t i = 0; i < n; i += k) {
      const CloudPoint& c = (*scan.preview)[i];
      const auto s = project_pick_point(projection, is_b ? apply(pose, {c.x, c.y, c.z}) : V3{c.x, c.y, c.z});
      if (!inside(s)) continue;
      draw->AddRectFilled(ImVec2(float(s[0]) - half, float(s[1]) - half),
                          ImVec2(float(s[0]) + half, float(s[1]) + half),
                          colour);
    }
  };
  const bool both = draws_a(d) && draws_b(d);
  if (draws_a(d)) draw_scan(*d.workspace.a, false, channel_scaled(look::teal, 0.88));
  // B is drawn over A, so with both shown it gets the weaker factor and A shows through.
  if (draws_b(d)) draw_scan(*d.workspace.b, true, channel_scaled(look::scan_orange, both ? 0.47 : 0.88));
  const ImU32 red = look::col32(look::warning_red), navy = look::col32(look::scan_navy),
              orange = look::col32(look::scan_orange);
  for (std::size_t i = 0; i < d.workspace.marks.size(); ++i) {
    const auto& m = d.workspace.marks[i];
    const auto sa = project_pick_point(projection, m.target),
               sb = project_pick_point(projection, apply(pose, m.source));
    // The red line shows how far the two points of a pair lie apart under the current pose. It
    // comes before the inside test, so it is also drawn when the mark itself lies outside the
    // picture.
    if (both && std::hypot(sa[0] - sb[0], sa[1] - sb[1]) > 5)
      draw->AddLine(ImVec2(float(sa[0]), float(sa[1])), ImVec2(float(sb[0]), float(sb[1])), red, 1.3f);
    // The mark sits on its point in A, except when only B is shown.
    const auto at = shown_scans(d) == 1 ? sb : sa;
    if (!inside(at)) continue;
    const ImVec2 c{float(at[0]), float(at[1])};
    const ImU32 role = m.role == duzurazoruz::passung::Role::check ? orange : navy;
    if (d.selected_mark == i) draw->AddCircle(c, 9, navy, 0, 2);
    draw->AddCircleFilled(c, 5, look::col32(look::white));
    draw->AddCircle(c, 4, role, 0, 2);
    const ImVec2 text_at(c.x + 8, c.y - 10);
    const ImVec2 t = picture_text_size(m.id.c_str());
    draw->AddRectFilled(ImVec2(text_at.x - 3, text_at.y - 1),
                        ImVec2(text_at.x + t.x + 3, text_at.y + t.y + 1),
                        look::col32(look::white),
                        3);
    picture_text(draw, text_at, role, m.id.c_str());
  }
  // The last point is marked only while its scan is shown; the clip rectangle cuts it off outside
  // the picture.
  if (v.last && (v.last->scan == Slot::a ? draws_a(d) : draws_b(d))) {
    const CloudPoint& c = v.last->point;
    const auto s = project_pick_point(
        projection, v.last->scan == Slot::b ? apply(pose, {c.x, c.y, c.z}) : V3{c.x, c.y, c.z});
    draw->AddCircle(ImVec2(float(s[0]), float(s[1])), 7, red, 0, 2);
    draw->AddCircleFilled(ImVec2(float(s[0]), float(s[1])), 2, red);
  }
  const auto [bar, label] = pick_scale_bar(projection.scale);
  const float bar_points = static_cast<float>(bar * projection.scale);
  // The white ground is at least 64 points wide plus padding, which leaves room for the label when
  // the bar is short.
  draw->AddRectFilled(ImVec2(rect[0] + 8, rect[3] - 35),
                      ImVec2(rect[0] + 8 + std::max(bar_points, 64.0f) + 12, rect[3] - 5),
                      look::col32(look::white),
                      3);
  draw->AddLine(ImVec2(rect[0] + 14, rect[3] - 12),
                ImVec2(rect[0] + 14 + bar_points, rect[3] - 12),
                look::col32(look::text_navy),
                2);
  const float label_height = picture_text_size(label.c_str()).y;
  picture_text(draw, ImVec2(rect[0] + 14, rect[3] - 14 - label_height), navy, label.c_str());
  draw->PopClipRect();

  char info[256];
  // A pending pick has priority over the coordinates of the last point. Those are given in the
  // point's own scan, without the pose.
  if (v.pick_target < 2)
    std::snprintf(
        info, sizeof info, "In Scan %s den Punkt im Bild anklicken.", v.pick_target == 0 ? "A" : "B");
  else if (!v.last)
    std::snprintf(info, sizeof info, "Ziehen dreht · Umschalt + Ziehen verschiebt · Mausrad zoomt");
  else
    std::snprintf(info,
                  sizeof info,
                  "%s · Nr. %llu   X %s   Y %s   Z %s m",
                  v.last->scan == Slot::a ? "A" : "B",
                  static_cast<unsigned long long>(v.last->point.record),
                  grundlage::text::decimal_comma(v.last->point.x, 4).c_str(),
                  grundlage::text::decimal_comma(v.last->point.y, 4).c_str(),
                  grundlage::text::decimal_comma(v.last->point.z, 4).c_str());
  // Pushed and popped under the same condition, so the font stack stays balanced when there is no
  // small font.
  if (plattform::gui::fonts().small) ImGui::PushFont(plattform::gui::fonts().small);
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::muted));
  ImGui::TextUnformatted(info);
  ImGui::PopStyleColor();
  if (plattform::gui::fonts().small) ImGui::PopFont();
}

}  // namespace ortval::laserscan
