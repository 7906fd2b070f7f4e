/*
 * Reads an IFC file in the background and shows its model as an interactive picture.
 * start_ifc_preview_load clears the state and starts the reading, poll_ifc_preview_load turns the
 * finished result into a model or an error, and show_reference_model_view then handles each frame.
 * Within a frame the input changes the camera first, the picture is rendered if camera or size
 * differ from the cache, and a click is finally looked up in the cached body index. The cache key
 * does not name the model, so a change of model must go through a reset of the cache.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ortval::ausgabe {
namespace {

// Start angles in radians, about −35.5° and 29.2°.
constexpr double kYaw = -0.62, kPitch = 0.51;
// Points the plan field scrolls per wheel notch; the zoom rate is stated per point.

void text_at(ImDrawList* list, float size, ImVec2 at, ImU32 colour, const char* text) {
  list->AddText(ImGui::GetFont(), size, at, colour, text);
}

ImVec2 text_size(float size, const char* text) {
  return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
}

std::string two_decimals(double v) {
  return grundlage::text::decimal_comma(v, 2);
}

// Resets only angles, zoom and pan; selection and filter survive a double click, whereas
// reset_reference_view replaces the whole camera.
void reset_camera(ifc::ReferenceCamera& c) {
  c.yaw = kYaw;
  c.pitch = kPitch;
  c.zoom = 1.0;
  c.pan_x = c.pan_y = 0;
}

}  // namespace

void reset_reference_view(ReferenceViewState& s) {
  s.camera = ifc::ReferenceCamera{};
  // Dropping the cache forces a new rendering even if the next camera and size equal the old ones.
  s.cache.reset();
  s.drawn_count = 0;
  s.adoption_confirm = false;
}

void remove_reference_model(ReferenceViewState& s) {
  s.load.reset();  // a running load is told to stop and runs out with the runner
  s.model.reset();
  s.error.clear();
  s.spare_child.reset();
  reset_reference_view(s);
}

void start_ifc_preview_load(grundlage::JobRunner& runner, ReferenceViewState& s, std::string bytes) {
  auto spare = plattform::ifc::hold_spare_child();  // taken first: the child waiting now stays
  remove_reference_model(s);
  // remove_reference_model has just dropped the state's own hold on a spare child; the one taken
  // above takes its place.
  s.spare_child = std::move(spare);
  auto started = ifc::start_ifc_reading(runner, std::move(bytes));
  // On failure the state stays without load and model, so only the message remains.
  if (!started) {
    s.error = "3D-Ladevorgang konnte nicht gestartet werden.";
    return;
  }
  s.load = std::move(*started);
}

bool poll_ifc_preview_load(ReferenceViewState& s) {
  // No load counts as over, so a caller may ask at any time.
  if (!s.load) return true;
  std::optional<ifc::IfcModelOutcome> outcome;
  if (s.load.poll(outcome) == grundlage::JobPoll::running) return false;
  // Three endings: no outcome at all means the job stopped early, an outcome in error carries its
  // message, and otherwise the model is there.
  if (!outcome) {
    s.error = "3D-Ladevorgang abgebrochen.";
  } else if (!*outcome) {
    s.error = outcome->error().text;
  } else {
    const auto& bodies = (*outcome)->bodies;
    // With nothing but spaces the filter moves to 3. all_of is also true for an empty list, so a
    // file without bodies gets the same filter.
    if (std::all_of(
            bodies.begin(), bodies.end(), [](const ifc::IfcBody& b) { return b.class_ == "IFCSPACE"; }))
      s.camera.filter = 3;
    // Moved last, because `bodies` refers into the outcome.
    s.model = std::move(**outcome);
  }
  return true;
}

std::pair<std::size_t, std::size_t> reference_picture_size(float width, float height, bool dragging) {
  // One factor serves both sides and so keeps the proportions. A view of 500 × 400 gives 800 ×
  // 640, or 360 × 288 while dragging; at 2000 × 1000 the width limit takes over with 0.725, giving
  // about 1450 × 725.
  const float factor = std::min({dragging ? 0.72f : 1.6f, 1450.0f / width, 1024.0f / height});
  auto pixels = [](float v) { return static_cast<std::size_t>(std::max(v, 2.0f)); };
  return {pixels(width * factor), pixels(height * factor)};
}

std::pair<std::size_t, std::size_t> reference_pick_pixel(float x, float y, float left, float top, float width,
                                                         float height, std::size_t pw, std::size_t ph) {
  auto at = [](float p, float origin, float extent, std::size_t pixels) {
    // Multiplied before dividing, so that a pointer on a pixel's edge lands in that pixel.
    const double v = std::floor(double(p - origin) * double(pixels) / double(extent));
    // In a view 500 points wide starting at 100, with 800 pixels, x = 350 gives pixel 400. The
    // right edge, x = 600, would give 800, one past the last, and is held at 799.
    return static_cast<std::size_t>(std::clamp(v, 0.0, double(pixels) - 1));
  };
  return {at(x, left, width, pw), at(y, top, height, ph)};
}

float reference_view_width(float total_width, float side_width) {
  return std::max(total_width - side_width - ImGui::GetStyle().ItemSpacing.x, 100.0f);
}

void lay_out_reference_view_row(float total_width, float side_width, float height, ReferenceViewState& state,
                                const std::function<void()>& side_panel) {
  show_reference_model_view(state, reference_view_width(total_width, side_width), height);
  ImGui::SameLine();
  ImGui::BeginChild("ifc-seite", ImVec2(side_width, height));
  side_panel();
  // EndChild is due whatever BeginChild returned; ImGui requires the pair.
  ImGui::EndChild();
}

void show_reference_model_view(ReferenceViewState& s, float width, float height) {
  if (!s.model) return;
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // The button claims the mouse for all three buttons, so a drag stays active when the pointer
  // leaves the area. Width and height must not be zero: ImGui asserts on that, and both are
  // divisors below.
  ImGui::InvisibleButton("ifc-ansicht",
                         ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  ifc::ReferenceCamera& c = s.camera;

  const bool double_click = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  if (double_click) reset_camera(c);
  const bool dragging = active && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0);
  // The frame of a double click does not turn the view, or its mouse movement would at once
  // disturb the angles just reset.
  if (dragging && !double_click) {
    if (io.MouseDown[ImGuiMouseButton_Right] || io.MouseDown[ImGuiMouseButton_Middle]) {
      // Pan is a share of the view's size, not a count of points: 50 points in a view 500 wide add
      // 0.1. It therefore holds when the view is resized.
      c.pan_x = std::clamp(c.pan_x + io.MouseDelta.x / width, -4.0f, 4.0f);
      c.pan_y = std::clamp(c.pan_y + io.MouseDelta.y / height, -4.0f, 4.0f);
    } else {
      c.yaw += 0.009 * io.MouseDelta.x;
      // The pitch stops short of a quarter turn (about 1.571) both ways, so the view cannot tip
      // over. Yaw needs no limit, as it turns full circle.
      c.pitch = std::clamp(c.pitch + 0.008 * io.MouseDelta.y, -1.5, 1.56);
    }
  }
  const float scroll = plattform::gui::wheel_points(io.MouseWheel);
  if (hovered && std::abs(scroll) > 0.01f) {
    const double old = c.zoom;
    // The exponential makes equal scrolls up and down cancel out, short of the limits. 100 points
    // multiply the zoom by exp(0.5), about 1.65.
    c.zoom = std::clamp(c.zoom * std::exp(0.005 * scroll), 0.25, 8.0);
    if (ImGui::IsMousePosValid()) {
      // The point under the pointer stays put.
      const double qx = (io.MousePos.x - (origin.x + width / 2)) / width;
      const double qy = (io.MousePos.y - (origin.y + height / 2)) / height;
      // qx is the pointer's distance from the centre as a share of the width. With qx 0.2, pan 0
      // and a zoom from 1 to 2 the pan becomes 0.2 − 0.2 · 2 = −0.2. The ratio uses the zoom after
      // clamping, so scrolling on at a limit does not shift the picture.
      c.pan_x = std::clamp(float(qx + (c.pan_x - qx) * c.zoom / old), -4.0f, 4.0f);
      c.pan_y = std::clamp(float(qy + (c.pan_y - qy) * c.zoom / old), -4.0f, 4.0f);
    }
  }

  // `active` is passed, not `dragging`: the coarse size holds as long as a button is pressed, even
  // with the mouse at rest. Release changes the size, which misses the cache and brings the fine
  // picture.
  const auto [pw, ph] = reference_picture_size(width, height, active);
  if (!s.cache || !(s.cache->key == c) || s.cache->width != pw || s.cache->height != ph) {
    ifc::ReferenceRender r = ifc::render_reference_model(*s.model, c, pw, ph);
    ReferenceViewCache cache{
        c,
        plattform::gui::upload_rgba_texture(int(pw), int(ph), r.picture, "IFC · Referenz"),
        std::move(r.index),
        pw,
        ph,
        r.min,
        r.max};
    s.cache = std::move(cache);
    s.drawn_count = r.drawn_count;
  }

  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 end(origin.x + width, origin.y + height);
  // Without a texture only the picture is left out; the frame, the texts and picking still work,
  // since the index lies in the cache.
  if (s.cache->texture.id) list->AddImage(reinterpret_cast<ImTextureID>(s.cache->texture.id), origin, end);
  list->AddRect(origin, end, look::col32(look::border_grey), 5.0f, 0, 1.0f);
  const ImU32 grey = look::col32(look::muted), teal = look::col32(look::teal);
  if (s.drawn_count > 0) {
    const ifc::Corner& lo = s.cache->min;
    const ifc::Corner& hi = s.cache->max;
    const std::string line = std::to_string(s.drawn_count) + " sichtbar   ·   " +
                             two_decimals(hi[0] - lo[0]) + " × " + two_decimals(hi[1] - lo[1]) + " × " +
                             two_decimals(hi[2] - lo[2]) + " m";
    text_at(list, 11.5f, ImVec2(origin.x + 13, origin.y + 12), grey, line.c_str());
  } else {
    const char* empty = "Keine Körper in dieser Auswahl";
    const ImVec2 size = text_size(14, empty);
    text_at(list, 14, ImVec2(origin.x + (width - size.x) / 2, origin.y + (height - size.y) / 2), grey, empty);
  }
  // The shorter hint keeps narrow views tidy; dragging with the right button pans there too.
  const char* hint = width > 430 ? "Ziehen dreht   ·   Mausrad zoomt   ·   Rechts ziehen verschiebt"
                                 : "Ziehen dreht   ·   Mausrad zoomt";
  text_at(list, 11.5f, ImVec2(origin.x + 13, end.y - 11 - text_size(11.5f, hint).y), grey, hint);

  const ImVec2 centre(end.x - 39, origin.y + 39);
  const double sp = std::sin(c.pitch);
  // Screen directions of the model axes, with y growing downwards. At yaw 0 and pitch 0 X points
  // right, Z points up and Y shrinks to a point, as it runs along the line of sight. Lines are 20
  // points long, and the letters sit centred at 28.
  const struct {
    const char* letter;
    double dx, dy;
    ImU32 colour;
  } axes[] = {{"X", std::cos(c.yaw), std::sin(c.yaw) * sp, grey},
              {"Y", std::sin(c.yaw), -std::cos(c.yaw) * sp, grey},
              {"Z", 0, -std::cos(c.pitch), teal}};
  for (const auto& a : axes) {
    list->AddLine(centre, ImVec2(centre.x + float(20 * a.dx), centre.y + float(20 * a.dy)), a.colour, 1.6f);
    const ImVec2 size = text_size(11.5f, a.letter);
    text_at(list,
            11.5f,
            ImVec2(centre.x + float(28 * a.dx) - size.x / 2, centre.y + float(28 * a.dy) - size.y / 2),
            a.colour,
            a.letter);
  }

  // A click picks on its release, so that a drag that turns the view does not pick as well.
  if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) && io.MouseClickedLastCount[0] == 1 &&
      io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold &&
      ImGui::IsMousePosValid()) {
    const auto [x, y] = reference_pick_pixel(
        io.MousePos.x, io.MousePos.y, origin.x, origin.y, width, height, s.cache->width, s.cache->height);
    // The index holds one entry per picture pixel, row by row, so the cached picture's width is
    // the stride, not the view's. A negative entry means no body there, and clicking it clears the
    // selection.
    const std::int32_t body = s.cache->index[y * s.cache->width + x];
    c.selected = body >= 0 ? std::optional<std::size_t>(std::size_t(body)) : std::nullopt;
    // A pending confirmation belonged to the body selected before.
    s.adoption_confirm = false;
    // The picture of this frame was rendered before the pick: the next frame shows the selection.
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  }
}

}  // namespace ortval::ausgabe
