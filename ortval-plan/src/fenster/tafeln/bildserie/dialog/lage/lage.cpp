/*
 * Turns a solved camera path with its points into a flat canvas and mouse input into changes of a
 * RelativePositionView that lives on between frames. In each frame paint_relative_view first
 * applies drag, double-click and wheel to the view, then lets relative_scene project points and
 * cameras into a plain RelativeScene, lets pick_in_scene change the selection, and paints last.
 * Points, cameras and label anchors all go through project_point, so hit tests and painting agree
 * on positions. Building the scene and changing the view make no ImGui calls; those sit in the
 * painting and header functions.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/lage/lage.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;

namespace {

constexpr Rgba kCyan = look::rgb_as<Rgba>(look::light_teal),
               kAmber = look::rgb_as<Rgba>(look::position_amber),
               kPale = look::rgb_as<Rgba>(look::position_pale),
               kWhite = look::rgb_as<Rgba>(look::position_white);
// Cap on the points projected in one frame; relative_scene derives its sampling step from it.
constexpr std::uint64_t kMostPoints = 12'500;
// Half the size of a label's collision box. The painted plate is 1 px smaller on each side, so
// neighbouring labels keep a gap.
constexpr float kLabelHalfW = 9, kLabelHalfH = 8;

// The added 0.5 makes the cast round to nearest instead of truncating, and the clamp keeps it
// within a byte: 235 at 0.6 gives 141.5 and becomes 141.
std::uint8_t scaled(std::uint8_t c, float f) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<float>(c) * f + 0.5f, 0.f, 255.f));
}

// Screen rectangle for placing labels. Boxes that merely share an edge already count as touching.
struct Box {
  float left, top, right, bottom;
  bool touches(const Box& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

Box label_box(float x, float y) {
  return {x - kLabelHalfW, y - kLabelHalfH, x + kLabelHalfW, y + kLabelHalfH};
}

// Gives the index into track.views, not the camera index; the first match wins, and nullopt means
// the track has no view from this camera.
std::optional<std::uint64_t> sight_of_camera(const raumlage::Track& track, std::uint64_t camera) {
  for (std::uint64_t j = 0; j < track.views.size(); ++j)
    if (track.views[j].camera == camera) return j;
  return std::nullopt;
}

ImU32 im(Rgba c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

}  // namespace

// Counts over the whole visibility list, so the number does not depend on the sampling step or on
// what lies inside the canvas.
std::uint64_t clean_count(const std::vector<Visibility>& visibility) {
  return static_cast<std::uint64_t>(
      std::count_if(visibility.begin(), visibility.end(), [](const Visibility& v) {
        return !point_warning_class(v).warns;
      }));
}

// Takes the framing by value so that its visibility list can be moved out. Fields not set here
// keep the struct's defaults, which are the same orbit that reset_orbit restores.
RelativePositionView relative_view_from(RelativeFraming framing) {
  RelativePositionView view;
  view.visibility = std::move(framing.visibility);
  view.selected_point = framing.selected_point;
  view.target = framing.target;
  view.extent = framing.extent;
  return view;
}

RelativePositionView build_relative_view(const raumlage::Solution& s) {
  return relative_view_from(frame_relative_view(s));
}

// Orthographic projection: yaw turns about the vertical axis, pitch then tilts, and depth does not
// change the size on screen. Depth is divided by the extent, so depth_shade works alike for small
// and large scenes. The extent must be above zero.
Projected project_point(const RelativePositionView& v, const CanvasRect& c, const raumlage::Vec3& p) {
  const float w = c.right - c.left, h = c.bottom - c.top;
  const float cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  // Pixels per world unit, fitted to the tighter canvas side. At 400 × 300 px and zoom 1, min(396,
  // 342) lets one extent span 342 px.
  const float s = std::min(0.99f * w, 1.14f * h) * v.zoom / v.extent;
  const float dx = static_cast<float>(p[0] - v.target[0]), dy = static_cast<float>(p[1] - v.target[1]),
              dz = static_cast<float>(p[2] - v.target[2]);
  const float sp = std::sin(v.yaw), cp = std::cos(v.yaw), st = std::sin(v.pitch), ct = std::cos(v.pitch);
  // Forward component after the yaw; the pitch splits it between screen height and depth.
  const float m = dz * cp - dx * sp;
  return {cx + v.pan[0] + s * (dx * cp + dz * sp),
          cy + v.pan[1] + s * (dy * ct - m * st),
          (m * ct + dy * st) / v.extent};
}

void drag_relative_view(RelativePositionView& v, float dx, float dy, bool pan) {
  if (pan) {
    v.pan[0] += dx;
    v.pan[1] += dy;
    return;
  }
  // 0.008 rad per pixel, so a drag of 100 px turns the scene by 0.8 rad, about 46°.
  v.yaw += 0.008f * dx;
  // The limit lies just below a right angle, so the orbit cannot tip over the pole and turn the
  // picture upside down.
  v.pitch = std::clamp(v.pitch - 0.008f * dy, -1.57f, 1.57f);
}

void reset_orbit(RelativePositionView& v) {
  v.yaw = -0.47f;
  v.pitch = 0.35f;
  v.zoom = 1.f;
  v.pan = {0, 0};
}

void zoom_relative_view(RelativePositionView& v, const CanvasRect& c, float px, float py, float scroll_y) {
  // The exponential makes equal scrolls up and down cancel out: 100 points scale by about 1.65,
  // −100 points by its inverse, as long as the limits are not reached.
  const float z = std::clamp(v.zoom * std::exp(0.005f * scroll_y), 0.2f, 45.f);
  const float cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  // Share of the pointer's offset that the pan has to take up. Going from zoom 1 to 2 with the
  // pointer 100 px right of the centre and no pan gives keep = −1 and pan −100; the spot then lies
  // at 200 − 100 = 100 px, as before. At a zoom limit keep is 0 and nothing shifts.
  const float keep = 1 - z / v.zoom;
  v.pan[0] += (px - cx - v.pan[0]) * keep;
  v.pan[1] += (py - cy - v.pan[1]) * keep;
  // Stored last, since keep needs the old zoom.
  v.zoom = z;
}

void apply_view_preset(RelativePositionView& v, bool from_above) {
  if (from_above) {
    v.yaw = 0;
    // A full right angle makes screen height depend on z alone and depth on y alone.
    v.pitch = std::numbers::pi_v<float> / 2;
    v.zoom = 0.96f;
    v.pan = {0, 0};
  } else {
    reset_orbit(v);
  }
}

Rgba depth_shade(Rgba c, float depth) {
  // Depth 0 gives 0.94; from a depth of about 0.96 on, the factor stays at 0.49, so far points
  // remain visible.
  const float f = std::clamp(0.94f - 0.47f * depth, 0.49f, 1.f);
  return {scaled(c.r, f), scaled(c.g, f), scaled(c.b, f), scaled(c.a, f)};
}

RelativeScene relative_scene(const RelativePositionView& v, const CanvasRect& c, const raumlage::Solution& s,
                             std::optional<Pointer> pointer) {
  RelativeScene scene;
  const std::uint64_t n = s.points.size();
  // Rounded-up division: 12,500 points give step 1, 12,501 give 2 and 30,000 give 3, which leaves
  // 10,000 points. The max keeps the step at 1 for an empty solution, since a step of 0 would
  // never advance the loop.
  scene.step = std::max<std::uint64_t>(1, (n + kMostPoints - 1) / kMostPoints);
  // Squared distance in pixels, so a point is hovered only when closer than 10 px. It shrinks with
  // each nearer point; on a tie the lower index stays.
  float nearest = 100;
  for (std::uint64_t i = 0; i < n; i += scene.step) {
    // A point without a visibility entry gets the default warning instead of a read past the end.
    const PointWarning w = i < v.visibility.size() ? point_warning_class(v.visibility[i]) : PointWarning{};
    if (v.only_clean && w.warns) continue;
    const Projected p = project_point(v, c, s.points[i].xyz);
    // Filtered, skipped or off-canvas points never reach the hover test, so only painted points
    // can be picked.
    if (!c.contains(p.x, p.y)) continue;
    if (pointer) {
      const float ex = p.x - pointer->x, ey = p.y - pointer->y, d = ex * ex + ey * ey;
      if (d < nearest) {
        nearest = d;
        scene.hovered = i;
      }
    }
    // Starts in the pale style; the branches below raise points without a warning to cyan and
    // those of the check group to amber, matching the dots of the legend. The index refers to the
    // solution, not to the scene's list.
    ScenePoint point{i, p, 1.55f, kPale};
    if (!w.warns) {
      point.radius = 2.4f;
      point.colour = kCyan;
    } else if (w.group == PointWarning::Group::check) {
      point.radius = 1.85f;
      point.colour = kAmber;
    }
    point.colour = depth_shade(point.colour, p.depth);
    scene.points.push_back(point);
  }
  // Near points are painted last and cover far ones; the stable sort keeps equal depths in index
  // order, so they do not flicker between frames.
  std::stable_sort(scene.points.begin(), scene.points.end(), [](const ScenePoint& a, const ScenePoint& b) {
    return a.at.depth > b.at.depth;
  });

  // The selected point is projected separately because sampling, the filter or the canvas edge may
  // have kept it out of scene.points.
  const raumlage::Track* chosen = v.selected_point < n ? &s.points[v.selected_point] : nullptr;
  if (chosen) scene.selected = project_point(v, c, chosen->xyz);
  std::optional<std::uint64_t> sight_camera;
  if (chosen && v.selected_sight < chosen->views.size())
    sight_camera = chosen->views[v.selected_sight].camera;

  // A camera that may get a number; priority marks the camera of the selected sight.
  struct Candidate {
    std::uint64_t camera;
    bool priority;
  };
  std::vector<Candidate> candidates;
  // Rounded-up division that numbers at most 12 cameras besides the selected one: 30 poses give k
  // = 3 and the 10 cameras 0, 3, … 27.
  const std::uint64_t k = (s.poses.size() + 11) / 12;
  for (std::uint64_t i = 0; i < s.poses.size(); ++i) {
    const raumlage::Pose& pose = s.poses[i];
    SceneCamera cam;
    cam.at = project_point(v, c, pose.center);
    if (chosen) cam.sight = sight_of_camera(*chosen, i);
    // Amber marks the camera of the selected sight, cyan one that also sees the selected point,
    // pale the rest.
    cam.colour = sight_camera == i ? kAmber : cam.sight ? kCyan : kPale;
    raumlage::Vec3 tip_world;
    // Steps from the centre along the third row of the rotation by 4.4 % of the extent, so the
    // glyph scales with the zoom while its base stays 8 px wide.
    for (int a = 0; a < 3; ++a) tip_world[a] = pose.center[a] + pose.rotation[2][a] * v.extent * 0.044;
    const Projected tip = project_point(v, c, tip_world);
    float ux = tip.x - cam.at.x, uy = tip.y - cam.at.y;
    // When the glyph's axis points straight at the viewer the length is 0; skipping the division
    // avoids NaN, and both corners fall onto the tip.
    if (const float len = std::hypot(ux, uy); len > 0) ux /= len, uy /= len;
    cam.corner1 = {tip.x + 4 * uy, tip.y - 4 * ux, tip.depth};
    cam.corner2 = {tip.x - 4 * uy, tip.y + 4 * ux, tip.depth};
    scene.cameras.push_back(cam);
    const bool priority = sight_camera == i;
    if (priority || (k > 0 && i % k == 0)) candidates.push_back({i, priority});
  }
  // The priority camera is placed first and gets the first choice of a spot; the others stay in
  // path order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.priority && !b.priority;
  });
  const Box inset{c.left + 5, c.top + 5, c.right - 5, c.bottom - 5};
  std::vector<Box> placed;
  for (const Candidate& cand : candidates) {
    const SceneCamera& cam = scene.cameras[cand.camera];
    const float x = cam.at.x, y = cam.at.y;
    // Tried in this order: just below the camera, further below with a leader line, then above to
    // the left. If none is free and inside the canvas, the camera gets no label.
    const std::array<std::array<float, 2>, 3> anchors{{{x, y + 14}, {x, y + 32}, {x - 10, y - 18}}};
    for (std::size_t a = 0; a < anchors.size(); ++a) {
      const Box box = label_box(anchors[a][0], anchors[a][1]);
      if (box.left < inset.left || box.right > inset.right || box.top < inset.top ||
          box.bottom > inset.bottom)
        continue;
      if (std::any_of(placed.begin(), placed.end(), [&](const Box& b) { return b.touches(box); })) continue;
      placed.push_back(box);
      scene.labels.push_back(
          {anchors[a][0], anchors[a][1], s.poses[cand.camera].frame.number, cam.colour, a == 1, x, y});
      break;
    }
  }
  const float w = c.right - c.left, h = c.bottom - c.top;
  scene.title = v.only_clean      ? "Nur ohne Warnung"
                : scene.step == 1 ? "Relative Lage"
                                  : "Relative Lage · Auswahl";
  // The legend shares the title's row and needs the width; the height limits drop legend and hint
  // on small canvases.
  scene.legend = w > 325 && h > 147;
  scene.hint = h > 210;
  return scene;
}

bool pick_in_scene(RelativePositionView& v, const CanvasRect& c, const raumlage::Solution& s,
                   RelativeScene& scene, Pointer pointer) {
  const bool point = scene.hovered.has_value();
  if (point) {
    // scene.hovered is read before the scene is replaced.
    v.selected_point = *scene.hovered;
    // The old sight index belonged to the previous point's track.
    v.selected_sight = 0;
    // Rebuilt before the camera test, because each camera's sight refers to the selected point and
    // would otherwise still describe the old one.
    scene = relative_scene(v, c, s, pointer);
  }
  // The cameras come after the points: one of the now selected point's cameras under the pointer takes its
  // sight in the same click.
  for (const SceneCamera& cam : scene.cameras) {
    if (!cam.sight) continue;
    const float dx = cam.at.x - pointer.x, dy = cam.at.y - pointer.y;
    // 81 is 9 px squared; among several cameras in reach the first in path order wins.
    if (dx * dx + dy * dy <= 81) {
      v.selected_sight = *cam.sight;
      // This frees the cameras the loop is running over, so the sight is copied before and the
      // return has to follow at once.
      scene = relative_scene(v, c, s, pointer);
      return true;
    }
  }
  return point;
}

std::vector<std::string> relative_view_header_texts(const raumlage::Solution& s, float width,
                                                    std::uint64_t clean) {
  std::vector<std::string> texts{
      std::to_string(s.poses.size()) + " Kameras   ·   " + std::to_string(s.points.size()) + " Raumpunkte",
      "   RMS " + grundlage::text::decimal_comma(raumlage::sight_rms(s), 2) + " px"};
  if (width > 740) texts.push_back("   " + std::to_string(clean) + " ohne Warnung");
  return texts;
}

void relative_view_header(const raumlage::Solution& s, float width, std::uint64_t clean,
                          RelativePositionView& v) {
  const auto texts = relative_view_header_texts(s, width, clean);
  const float x0 = ImGui::GetCursorPosX();
  look::show_rich_text(look::semibold_ink_text(texts[0], 15));
  // One tone for each text after the first; a fourth header text would need a third tone here.
  const std::array<look::Rgb, 2> tones{look::muted, look::teal};
  for (std::size_t i = 1; i < texts.size(); ++i) {
    ImGui::SameLine(0, 0);
    look::show_rich_text({texts[i], "", 13, tones[i - 1]});
  }
  const float presets = 170;
  // Pushes the presets to the right edge, but never left of where the texts end, so a narrow
  // header does not overlap.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), x0 + width - presets));
  if (look::semi_choice_button(82, "Von oben", false).clicked) apply_view_preset(v, true);
  ImGui::SameLine();
  if (look::semi_choice_button(82, "Schräg", false).clicked) apply_view_preset(v, false);
}

void paint_relative_view(RelativePositionView& v, float width, float height, const raumlage::Solution& s) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // ImGui asserts on an invisible button of size zero, and a small window may yield zero or
  // negative sizes.
  width = std::max(width, 1.f);
  height = std::max(height, 1.f);
  ImGui::InvisibleButton("relative_lage",
                         ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const CanvasRect c{origin.x, origin.y, origin.x + width, origin.y + height};
  const ImGuiIO& io = ImGui::GetIO();
  // Evaluated right after the button, since IsItemHovered and IsItemActive refer to the last item
  // submitted.
  const bool inside = c.contains(io.MousePos.x, io.MousePos.y) && ImGui::IsItemHovered();
  // The active state keeps a drag going when the pointer leaves the canvas; the threshold of 0
  // makes it react from the first pixel.
  if (ImGui::IsItemActive() && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) &&
      (ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0) || ImGui::IsMouseDragging(ImGuiMouseButton_Right, 0)))
    drag_relative_view(
        v, io.MouseDelta.x, io.MouseDelta.y, ImGui::IsMouseDown(ImGuiMouseButton_Right) || io.KeyShift);
  if (inside && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) reset_orbit(v);
  if (inside && io.MouseWheel != 0)
    zoom_relative_view(v, c, io.MousePos.x, io.MousePos.y, plattform::gui::wheel_points(io.MouseWheel));
  const std::optional<Pointer> pointer =
      inside ? std::optional<Pointer>(Pointer{io.MousePos.x, io.MousePos.y}) : std::nullopt;
  // Built after all view changes, so that this frame already shows them and picking uses the
  // current positions.
  RelativeScene scene = relative_scene(v, c, s, pointer);
  if (pointer && ImGui::IsItemClicked(ImGuiMouseButton_Left)) pick_in_scene(v, c, s, scene, *pointer);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(ImVec2(c.left, c.top), ImVec2(c.right, c.bottom), true);
  dl->AddRectFilled(ImVec2(c.left, c.top), ImVec2(c.right, c.bottom), look::col32(look::dark_ink), 5);
  for (const ScenePoint& p : scene.points)
    dl->AddCircleFilled(ImVec2(p.at.x, p.at.y), p.radius, im(p.colour), 8);
  if (scene.hovered)
    for (const ScenePoint& p : scene.points)
      if (p.index == *scene.hovered) dl->AddCircle(ImVec2(p.at.x, p.at.y), 5, im(kWhite), 16, 1);
  const ImVec2 target(scene.selected.x, scene.selected.y);
  for (std::size_t i = 0; i < scene.cameras.size(); ++i) {
    const SceneCamera& cam = scene.cameras[i];
    const ImVec2 at(cam.at.x, cam.at.y);
    if (i > 0)
      dl->AddLine(ImVec2(scene.cameras[i - 1].at.x, scene.cameras[i - 1].at.y), at, im(kPale), 1.35f);
    // A camera has a sight only when a point is selected, so target is valid for each ray drawn.
    if (cam.sight && v.sight_lines) {
      const Rgba ray{scaled(cam.colour.r, 0.6f), scaled(cam.colour.g, 0.6f), scaled(cam.colour.b, 0.6f), 153};
      dl->AddLine(at, target, im(ray), 1);
    }
    const ImVec2 a(cam.corner1.x, cam.corner1.y), b(cam.corner2.x, cam.corner2.y);
    dl->AddLine(at, a, im(cam.colour), 1.4f);
    dl->AddLine(at, b, im(cam.colour), 1.4f);
    dl->AddLine(a, b, im(cam.colour), 1);
    dl->AddCircleFilled(at, 3, im(cam.colour), 10);
  }
  ImFont* font = ImGui::GetFont();
  for (const SceneLabel& l : scene.labels) {
    if (l.leader) {
      const Rgba faint{scaled(l.colour.r, 0.52f),
                       scaled(l.colour.g, 0.52f),
                       scaled(l.colour.b, 0.52f),
                       scaled(l.colour.a, 0.52f)};
      // Runs from just below the camera dot to the top edge of the plate: the label centre is at y
      // + 32, and its plate starts at y + 25.
      dl->AddLine(ImVec2(l.camera_x, l.camera_y + 4), ImVec2(l.camera_x, l.camera_y + 25), im(faint), 1);
    }
    dl->AddRectFilled(ImVec2(l.x - kLabelHalfW + 1, l.y - kLabelHalfH + 1),
                      ImVec2(l.x + kLabelHalfW - 1, l.y + kLabelHalfH - 1),
                      look::col32(look::dark_veil, 217),
                      3);
    const std::string text = std::to_string(l.frame);
    const ImVec2 size = font->CalcTextSizeA(11, 1e9f, 0, text.c_str());
    dl->AddText(font, 11, ImVec2(l.x - size.x / 2, l.y - size.y / 2), im(l.colour), text.c_str());
  }
  if (v.selected_point < s.points.size()) {
    dl->AddCircle(target, 6, im(kAmber), 20, 1.7f);
    dl->AddCircleFilled(target, 2, im(kAmber), 8);
  }
  dl->AddText(font, 12, ImVec2(c.left + 12, c.top + 9), im(kPale), scene.title.c_str());
  if (scene.legend) {
    // Laid out from right to left, so the first item ends up rightmost; the 22 px step leaves room
    // for the next item's dot.
    float right = c.right - 12;
    const std::array<std::pair<const char*, Rgba>, 3> items{
        {{"Prüfen", kAmber}, {"2 Bilder", kPale}, {"3+ Bilder", kCyan}}};
    for (const auto& [text, dot] : items) {
      const ImVec2 size = font->CalcTextSizeA(11, 1e9f, 0, text);
      const float left = right - size.x;
      dl->AddText(font, 11, ImVec2(left, c.top + 9), im(kPale), text);
      dl->AddCircleFilled(ImVec2(left - 7, c.top + 9 + size.y / 2), 2.6f, im(dot), 8);
      right = left - 22;
    }
  }
  if (scene.hint) {
    const char* hint = "Ziehen dreht   ·   Mausrad zoomt   ·   Umschalt + Ziehen verschiebt";
    const ImVec2 size = font->CalcTextSizeA(11, 1e9f, 0, hint);
    dl->AddText(font, 11, ImVec2(c.left + 12, c.bottom - 8 - size.y), im(kPale), hint);
  }
  dl->PopClipRect();
  // Set after the clip rectangle is popped; the shown number counts from 1.
  if (scene.hovered && *scene.hovered < v.visibility.size())
    ImGui::SetTooltip("Punkt %llu · %s",
                      static_cast<unsigned long long>(*scene.hovered + 1),
                      std::string(point_warning_class(v.visibility[*scene.hovered]).text).c_str());
}

}  // namespace ortval::bildserie
