/*
 * Edits a working copy of the site, either a CSV terrain or an OBJ reference mesh, and shows it as
 * a turnable preview beside a side panel. Opening a file takes two steps: a button asks the
 * chooser, and a later toolbar frame takes the pick and reads it into the state. The preview is
 * fitted to all its points first; then every shape is projected with that one view and painted
 * from back to front. The site kept from opening is the yardstick for unreviewed changes. Nothing
 * here writes the working copy back into a project.
 */
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/variante.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::gelaende {
namespace {

// Each tag names one kind of request at the shared file chooser, so a pick is later matched to the
// button that asked for it.
constexpr const char* terrain_tag = "Gelände · CSV";
constexpr const char* free_tag = "Gelände · OBJ";
constexpr const char* free_update_tag = "Gelände · OBJ aktualisieren";
constexpr float half_pi = std::numbers::pi_v<float> / 2;

ImU32 rgb(int r, int g, int b, int a = 255) {
  return IM_COL32(r, g, b, a);
}
const ImU32 navy = look::col32(look::dark_ink), slate = look::col32(look::muted),
            teal = look::col32(look::teal), red = look::col32(look::warning_red),
            brown = look::col32(look::terrain_brown);
ImVec2 im(ScreenPoint p) {
  return ImVec2(p.x, p.y);
}

bool extension_is(const std::string& path, const char* ext) {
  std::string e = std::filesystem::path(path).extension().string();
  // Lower case makes "DACH.OBJ" match "obj". The unsigned char parameter matters: tolower is
  // undefined for negative values, which bytes above 127 can be as plain char.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e == std::string(".") + ext;
}

void semi_text(ImDrawList* dl, ImVec2 at, ImU32 colour, const std::string& text, float size) {
  ImFont* semi = plattform::gui::fonts().semi;
  dl->AddText(semi ? semi : ImGui::GetFont(), size, at, colour, text.c_str());
}

// Shoelace formula on the ground plan, heights ignored. A rectangle of 4 by 3 gives the terms 0,
// 12, 12 and 0, so 24 / 2 = 12. The absolute value makes the direction of the ring irrelevant, and
// an empty ring gives 0.
double shoelace_area(const std::vector<Pt>& ring) {
  double a = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Pt& p = ring[i];
    const Pt& q = ring[(i + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::abs(a) / 2;
}

}  // namespace

TerrainDialogState new_terrain_dialog_state(const Site& site) {
  TerrainDialogState s;
  s.site = site;
  // The untouched copy that has_unreviewed_terrain_change and the header compare with; the
  // dialog's edits go to `site` only.
  s.site_at_open = site;
  refresh_terrain_view(s);
  return s;
}

TerrainDialogState new_terrain_dialog_state(const app::Items& storey_items, const projekt::Book& model) {
  TerrainDialogState s = new_terrain_dialog_state(model.site);
  // Keeps a clone of the model and the storey items from the moment of opening beside the site.
  s.start.emplace(gebaeude::clone_model(model), storey_items);
  return s;
}

// Must run after every replacement of the land: the triangles and the picked point are indices
// into its points and would otherwise refer to the old ones. It also wipes both messages, so a
// caller sets its notice afterwards.
void refresh_terrain_view(TerrainDialogState& state) {
  state.triangles.clear();
  if (state.site.land)
    if (auto t = terrain_triangles(*state.site.land)) state.triangles = std::move(*t);
  // Index 0 means that the first point counts as picked and carries the highlighted label until
  // another is clicked.
  state.picked_point = 0;
  state.notice.clear();
  state.error.clear();
}

bool has_unreviewed_terrain_change(const TerrainDialogState& state) {
  // Only the land itself and a variant marked for adoption count; other edits, such as visibility
  // boxes, do not block anything here.
  return state.adopt_variant || !(state.site.land == state.site_at_open.land);
}

std::string format_two_decimals(double value) {
  return grundlage::text::decimal_comma(value, 2);
}

PreviewView fit_preview_view(float left, float top, float width, float height,
                             const std::vector<Corner>& points, float yaw, float pitch) {
  PreviewView v;
  v.yaw = yaw;
  v.pitch = pitch;
  v.ox = left + width / 2;
  v.oy = top + height / 2;
  // Starting from infinite bounds, an empty list or one with only NaN coordinates leaves them
  // infinite. The test below then skips the fit, and the view keeps its default centre and scale.
  float umin = INFINITY, umax = -INFINITY, vmin = INFINITY, vmax = -INFINITY;
  const float cy = std::cos(yaw), sy = std::sin(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
  for (const Corner& p : points) {
    const float x = float(p[0]), y = float(p[1]), z = float(p[2]);
    // The point is turned by the yaw about the vertical axis, then tilted by the pitch. `w` grows
    // downwards like the screen, so height enters with a minus. These two formulas must match
    // project_preview_point, or the fitted frame no longer holds the projected points.
    const float u = cy * x - sy * y;
    const float w = (sy * x + cy * y) * sp - cp * z;
    if (!std::isnan(u)) umin = std::min(umin, u), umax = std::max(umax, u);
    if (!std::isnan(w)) vmin = std::min(vmin, w), vmax = std::max(vmax, w);
  }
  if (std::isfinite(umin) && std::isfinite(umax) && std::isfinite(vmin) && std::isfinite(vmax)) {
    v.cx = (umin + umax) / 2;
    v.cy = (vmin + vmax) / 2;
    // The smaller scale wins, so both directions fit. In an area of 482 by 382, a shape of 20 by
    // 10 gives 400 / 20 = 20 and 300 / 10 = 30; with 20 it is 400 wide and leaves 41 points on
    // each side. The floor of 0.05 avoids a division by zero for a single point or a straight
    // line.
    v.s = std::min((width - 82) / std::max(umax - umin, 0.05f), (height - 82) / std::max(vmax - vmin, 0.05f));
  }
  return v;
}

// Turns and tilts the point as the fit did, then moves the fitted centre to the middle of the area
// and scales around it.
ScreenPoint project_preview_point(const PreviewView& v, const Corner& p) {
  const float x = float(p[0]), y = float(p[1]), z = float(p[2]);
  const float u = std::cos(v.yaw) * x - std::sin(v.yaw) * y;
  const float w = (std::sin(v.yaw) * x + std::cos(v.yaw) * y) * std::sin(v.pitch) - std::cos(v.pitch) * z;
  return {(u - v.cx) * v.s + v.ox, (w - v.cy) * v.s + v.oy};
}

std::array<ScreenPoint, 3> project_preview_triangle(const PreviewView& view, const std::array<Corner, 3>& c) {
  return {project_preview_point(view, c[0]),
          project_preview_point(view, c[1]),
          project_preview_point(view, c[2])};
}

std::array<ScreenPoint, 4> project_preview_quad(const PreviewView& view, const std::array<Corner, 4>& c) {
  return {project_preview_point(view, c[0]),
          project_preview_point(view, c[1]),
          project_preview_point(view, c[2]),
          project_preview_point(view, c[3])};
}

// Keeps order and length, so neighbours in the ring stay neighbours on the screen.
std::vector<ScreenPoint> project_preview_ring(const PreviewView& view, const std::vector<Corner>& ring) {
  std::vector<ScreenPoint> out;
  out.reserve(ring.size());
  for (const Corner& c : ring) out.push_back(project_preview_point(view, c));
  return out;
}

// Larger means nearer to the viewer. Seen from above, with the pitch at a quarter turn, only the
// height counts, so higher parts are painted later; in a flat view the turned y coordinate
// dominates.
double preview_depth(const PreviewView& v, const Corner& p) {
  const double yaw = v.yaw, pitch = v.pitch;
  return std::cos(pitch) * (std::sin(yaw) * p[0] + std::cos(yaw) * p[1]) + std::sin(pitch) * p[2];
}

void apply_preview_drag(TerrainDialogState& state, float dx, float dy) {
  // The yaw runs on without a limit, while the pitch stays between 0.1 and a quarter turn, so the
  // view never dips to the horizon or below it. From a pitch of 0.66, dragging 100 points down
  // gives 1.46; 200 points would give 2.26 and stop at about 1.57.
  state.yaw += dx * 0.012f;
  state.pitch = std::clamp(state.pitch + dy * 0.008f, 0.1f, half_pi);
}

std::vector<ShadedTriangle> shade_free_triangles(const Free& mesh) {
  std::vector<ShadedTriangle> out;
  out.reserve(mesh.triangles.size());
  for (const auto& t : mesh.triangles) {
    // Must come before the corners are fetched by index. Triangles with a bad index are left out,
    // so the result can be shorter than the mesh's list.
    if (t[0] >= mesh.nodes.size() || t[1] >= mesh.nodes.size() || t[2] >= mesh.nodes.size()) continue;
    ShadedTriangle s;
    s.corners = free_triangle_points(mesh, t);
    const Corner& a = s.corners[0];
    const Corner& b = s.corners[1];
    const Corner& c = s.corners[2];
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    // Cross product of two edges, the triangle's normal; its length is zero when the corners lie
    // on one line.
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Brightness from the angle between the normal and a fixed direction; the absolute value makes
    // the winding irrelevant. A level triangle gives 0.7 * 48 = 33.6, cut to 33, and so the colour
    // 109, 169, 182. A triangle without area has a zero normal; the lower bound on the length
    // avoids 0 / 0, and it gets the base colour.
    const double k =
        std::clamp(std::abs(0.25 * nx - 0.6 * ny + 0.7 * nz) * 48 / std::max(len, 1e-8), 0.0, 255.0);
    const int ki = int(k);
    s.rgb = {std::uint8_t((76 + ki) % 256), std::uint8_t((136 + ki) % 256), std::uint8_t((149 + ki) % 256)};
    out.push_back(s);
  }
  return out;
}

// Painter's method: far triangles first, nearer ones over them. The sum of the corner depths
// orders like their mean, since each triangle has three.
void paint_preview_triangles(ImDrawList* dl, const PreviewView& view, std::vector<ShadedTriangle> triangles) {
  auto depth = [&](const ShadedTriangle& t) {
    return preview_depth(view, t.corners[0]) + preview_depth(view, t.corners[1]) +
           preview_depth(view, t.corners[2]);
  };
  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(triangles.size());
  // Depths are worked out once per triangle, not in each comparison, and only pairs of depth and
  // index are moved while sorting.
  for (std::size_t i = 0; i < triangles.size(); ++i) order.emplace_back(depth(triangles[i]), i);
  // A stable sort keeps triangles of equal depth in list order, so they do not swap places between
  // frames.
  std::stable_sort(
      order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [d, i] : order) {
    (void)d;
    const ShadedTriangle& t = triangles[i];
    const auto corners = project_preview_triangle(view, {t.corners[0], t.corners[1], t.corners[2]});
    ImVec2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = im(corners[k]);
    const ImU32 fill = rgb(t.rgb[0], t.rgb[1], t.rgb[2]);
    dl->AddTriangleFilled(p[0], p[1], p[2], fill);
    dl->AddPolyline(p, 3, look::col32(look::muted, 102), ImDrawFlags_Closed, 0.6f);
  }
}

void draw_preview_badge(ImDrawList* dl, ScreenPoint at, const std::string& text, std::uint32_t fill) {
  // Counts characters, not bytes, so an umlaut takes one place. One character gives 7 + 10 = 17,
  // also the least width; two give 24. The text itself is centred by its measured size.
  const float chars = float(grundlage::text::code_points(text));
  const float w = std::max(7 * chars + 10, 17.0f);
  dl->AddRectFilled(ImVec2(at.x - w / 2, at.y - 8.5f), ImVec2(at.x + w / 2, at.y + 8.5f), fill, 4.0f);
  ImFont* semi = plattform::gui::fonts().semi;
  ImFont* font = semi ? semi : ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(11.0f, FLT_MAX, 0, text.c_str());
  dl->AddText(
      font, 11.0f, ImVec2(at.x - size.x / 2, at.y - size.y / 2), look::col32(look::white), text.c_str());
}

std::optional<std::size_t> pick_preview_point(const PreviewView& view, const Terrain& terrain,
                                              ScreenPoint click) {
  std::optional<std::size_t> picked;
  for (std::size_t i = 0; i < terrain.points.size(); ++i) {
    const Node& n = terrain.points[i];
    const ScreenPoint s = project_preview_point(view, {n.p.x, n.p.y, n.z});
    // The search does not stop at the first hit: of several points closer than 10 points to the
    // click, the last in the list wins, which is also the one whose dot is painted on top.
    if (std::hypot(s.x - click.x, s.y - click.y) < 10) picked = i;
  }
  return picked;
}

// Every failed check sets the error and returns before the site is touched, so a bad file leaves
// the loaded terrain or mesh in place.
void read_site_file(TerrainDialogState& state, bool update, const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (!grundlage::text::valid_utf8(name)) {
    state.error = "Dateinamen prüfen.";
    return;
  }
  auto text = read_source_text(path);
  if (!text) {
    state.error = text.error().text;
    return;
  }
  if (state.free_mode) {
    if (!extension_is(path, "obj")) {
      state.error = "Eine OBJ-Datei auswählen.";
      return;
    }
    // Guards the access to the present reference's meta in the read below.
    if (update && !state.site.free) {
      state.error = "Zuerst eine Referenz auswählen.";
      return;
    }
    // An update hands the present meta to the reader so that the project's assignment can carry
    // over; a first read hands over none.
    auto mesh = read_free_obj(
        *text, name, update ? std::optional<Meta>(state.site.free->meta) : std::optional<Meta>());
    if (!mesh) {
      state.error = mesh.error().text;
      return;
    }
    // Has to be copied before the new mesh replaces the old one. The side panel measures the shift
    // of the control points against it; a plain opening clears it, and the comparison disappears.
    state.previous_free = update ? state.site.free : std::nullopt;
    state.site.free = std::move(*mesh);
    state.site.show_free = true;
  } else {
    if (!extension_is(path, "csv")) {
      state.error = "Eine Gelände-CSV auswählen.";
      return;
    }
    auto terrain = parse_terrain_csv(*text, name);
    if (!terrain) {
      state.error = terrain.error().text;
      return;
    }
    state.site.land = std::move(*terrain);
    // The earthwork data belonged to the terrain just replaced and must not stay beside the new
    // one.
    state.site.work.reset();
    state.site.show_land = true;
    // A variant marked for adoption referred to the old terrain; the new land counts as a change
    // through the comparison with the site at opening.
    state.adopt_variant = false;
  }
  // Before the notice, because the refresh clears both messages.
  refresh_terrain_view(state);
  state.notice = name + " eingelesen. Bitte die Vorschau prüfen.";
  // Asks the site as it was at opening, since the working copy's earthwork data has just been
  // dropped above.
  if (!state.free_mode && state.site_at_open.work)
    state.notice = "Neuer Bestand. Mit der Übernahme entfällt die bisherige Massenbilanz.";
}

void load_terrain_example(TerrainDialogState& state) {
  if (state.free_mode) {
    state.site.free = sample_roof_free();
    state.site.show_free = true;
  } else {
    // Built as a whole site, of which only the land and the variants are taken. The selection goes
    // back to 0 so that it does not point past the end of the new list.
    Site example = build_courtyard_terrain_examples();
    state.site.land = std::move(example.land);
    state.site.variants = std::move(example.variants);
    state.site.selected = 0;
    state.site.show_land = true;
  }
  refresh_terrain_view(state);
}

void draw_terrain_preview(TerrainDialogState& state, float height) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // At least 40 points each way, because the toolkit does not accept an invisible button without
  // width or height.
  const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 40.0f), std::max(height, 40.0f));
  // Reserves the area and catches the mouse; everything else is only painted over it and takes no
  // input of its own.
  ImGui::InvisibleButton("##vorschau", size);
  const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  // A threshold of 0 turns the view from the first movement on. The drag is applied before the
  // view is fitted, so this same frame already shows the new angle.
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f))
    apply_preview_drag(state, ImGui::GetIO().MouseDelta.x, ImGui::GetIO().MouseDelta.y);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(origin.x + size.x, origin.y + size.y);
  dl->AddRectFilled(origin, end, look::col32(look::pale_grey_blue), 6.0f);
  // Keeps shapes and labels inside the preview. Each branch below runs on to the pop at the end; a
  // return in between would leave the clip in force for later drawing.
  dl->PushClipRect(origin, end, true);
  auto centred_hint = [&](const char* text) {
    ImFont* semi = plattform::gui::fonts().semi;
    ImFont* font = semi ? semi : ImGui::GetFont();
    const ImVec2 t = font->CalcTextSizeA(13.0f, FLT_MAX, 0, text);
    dl->AddText(
        font, 13.0f, ImVec2(origin.x + (size.x - t.x) / 2, origin.y + (size.y - t.y) / 2), slate, text);
  };
  // Stays empty while nothing is loaded, which also suppresses the line about turning the view.
  std::string summary;
  if (state.free_mode) {
    if (!state.site.free) {
      centred_hint("OBJ öffnen oder das asymmetrische Dach als Beispiel laden.");
    } else {
      const Free& mesh = *state.site.free;
      std::vector<Corner> points;
      for (std::size_t i = 0; i < mesh.nodes.size(); ++i) points.push_back(free_node_point(mesh, i));
      const PreviewView view =
          fit_preview_view(origin.x, origin.y, size.x, size.y, points, state.yaw, state.pitch);
      paint_preview_triangles(dl, view, shade_free_triangles(mesh));
      // Numbers the first three nodes like the control points in the side panel, so a wrong axis
      // or unit can be spotted; a smaller mesh gets fewer badges.
      for (std::size_t i = 0; i < std::min<std::size_t>(3, points.size()); ++i)
        draw_preview_badge(dl, project_preview_point(view, points[i]), std::to_string(i + 1), navy);
      summary = std::to_string(mesh.nodes.size()) + " Punkte   ·   " + std::to_string(mesh.triangles.size()) +
                " Dreiecke   ·   " + format_two_decimals(free_surface_area(mesh)) + " m² Oberfläche";
    }
  } else if (!state.site.land) {
    centred_hint("Gelände-CSV öffnen oder die drei Hofvarianten laden.");
  } else {
    const Terrain& land = *state.site.land;
    std::vector<Corner> points;
    for (const Node& n : land.points) points.push_back({n.p.x, n.p.y, n.z});
    // A selection outside the list means that no variant is shown.
    const Variant* variant = state.site.selected < state.site.variants.size()
                                 ? &state.site.variants[state.site.selected]
                                 : nullptr;
    std::vector<std::array<Corner, 4>> rings;
    if (variant)
      for (std::size_t k = 0; k <= variant->count && k <= 512; ++k) {
        const double z = variant->base + double(k) * variant->height;
        const Pt p = variant->p;
        rings.push_back({Corner{p.x, p.y, z},
                         Corner{p.x + variant->width, p.y, z},
                         Corner{p.x + variant->width, p.y + variant->depth, z},
                         Corner{p.x, p.y + variant->depth, z}});
        // The body's corners join the points before the view is fitted; otherwise a high body
        // would stick out of the frame.
        for (const Corner& c : rings.back()) points.push_back(c);
      }
    const PreviewView view =
        fit_preview_view(origin.x, origin.y, size.x, size.y, points, state.yaw, state.pitch);
    paint_preview_triangles(dl, view, shade_terrain_triangles(land, state.triangles));
    std::vector<Pt> boundary;  // the working terrain may not have passed its check
    for (auto k : land.limits)
      if (k < land.points.size()) boundary.push_back(land.points[k].p);
    // The boundary once more, now with heights, for the drawn line; the flat list above serves the
    // plot's area. Both skip indices past the end of the points.
    std::vector<Corner> limit;
    for (std::size_t i = 0; i < land.limits.size(); ++i) {
      if (land.limits[i] >= land.points.size()) continue;
      const Node& n = land.points[land.limits[i]];
      limit.push_back({n.p.x, n.p.y, n.z});
    }
    std::vector<ImVec2> ring;
    for (const ScreenPoint& q : project_preview_ring(view, limit)) ring.push_back(im(q));
    if (ring.size() >= 2) dl->AddPolyline(ring.data(), int(ring.size()), slate, ImDrawFlags_Closed, 2.0f);
    for (const auto& b : land.breaks) {
      if (b[0] >= land.points.size() || b[1] >= land.points.size()) continue;
      const Node& a = land.points[b[0]];
      const Node& c = land.points[b[1]];
      dl->AddLine(im(project_preview_point(view, {a.p.x, a.p.y, a.z})),
                  im(project_preview_point(view, {c.p.x, c.p.y, c.z})),
                  brown,
                  2.0f);
    }
    // Picking uses the view of this frame and comes before the labels, so the new label shows at
    // once. A click beside all points keeps the earlier pick.
    if (clicked) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      if (auto picked = pick_preview_point(view, land, {m.x, m.y})) state.picked_point = *picked;
    }
    // With more than 8 boundary points the labels would cover each other, so only the picked point
    // keeps one.
    const bool label_boundary = land.limits.size() <= 8;
    for (std::size_t i = 0; i < land.points.size(); ++i) {
      const Node& n = land.points[i];
      const ScreenPoint s = project_preview_point(view, {n.p.x, n.p.y, n.z});
      dl->AddCircleFilled(im(s), 3.0f, slate);
      const bool on_boundary = std::find(land.limits.begin(), land.limits.end(), i) != land.limits.end();
      if (i == state.picked_point || (on_boundary && label_boundary))
        draw_preview_badge(dl,
                           {s.x, s.y - 13},
                           n.code + "  " + format_two_decimals(n.z),
                           i == state.picked_point ? teal : slate);
    }
    // One ring alone, as from a count of 0, encloses no layer and is not drawn. The body is
    // painted after the terrain and so lies over it without being sorted against its triangles.
    if (rings.size() >= 2) {
      for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        std::array<std::pair<double, int>, 4> faces;
        for (int i = 0; i < 4; ++i) {
          const int j = (i + 1) % 4;
          // Sum of the face's four corner depths, comparable because every face has four; the
          // index is kept to find the face again after sorting.
          faces[i] = {preview_depth(view, rings[k][i]) + preview_depth(view, rings[k][j]) +
                          preview_depth(view, rings[k + 1][j]) + preview_depth(view, rings[k + 1][i]),
                      i};
        }
        std::stable_sort(
            faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // `f` is the place in the painting order, not the side's number. The last two faces
        // painted, which lie nearest, thus always differ in shade, whichever way the body is
        // turned.
        for (int f = 0; f < 4; ++f) {
          const int i = faces[f].second, j = (i + 1) % 4;
          const auto side =
              project_preview_quad(view, {rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i]});
          ImVec2 q[4] = {im(side[0]), im(side[1]), im(side[2]), im(side[3])};
          dl->AddConvexPolyFilled(
              q,
              4,
              f % 2 == 0 ? look::col32(look::terrain_face_dark) : look::col32(look::terrain_face_light));
          dl->AddPolyline(q, 4, navy, ImDrawFlags_Closed, 1.0f);
        }
      }
      // The top comes last because the view is always from above, where the top covers the sides
      // and is covered by none.
      const auto roof = project_preview_quad(view, rings.back());
      ImVec2 top[4];
      for (int i = 0; i < 4; ++i) top[i] = im(roof[i]);
      dl->AddConvexPolyFilled(top, 4, look::col32(look::terrain_top));
      dl->AddPolyline(top, 4, teal, ImDrawFlags_Closed, 1.6f);
    }
    // The first area is the boundary's ground plan, the second follows the slopes of the
    // triangles, so the two differ on uneven ground.
    summary = "Grundstück " + format_two_decimals(shoelace_area(boundary)) + " m²   ·   Gelände " +
              format_two_decimals(terrain_surface_area(land, state.triangles)) + " m²   ·   " +
              std::to_string(state.triangles.size()) + " Dreiecke";
  }
  if (!summary.empty()) {
    semi_text(dl, ImVec2(origin.x + 13, origin.y + 10), navy, summary, 12.5f);
    const float h = ImGui::GetFont()->CalcTextSizeA(11.0f, FLT_MAX, 0, "Zum Drehen ziehen").y;
    dl->AddText(ImGui::GetFont(), 11.0f, ImVec2(origin.x + 13, end.y - 10 - h), slate, "Zum Drehen ziehen");
  }
  dl->PopClipRect();
}

// Three outcomes: an error, an empty string when no path was chosen or no save dialog was given,
// or a message with the written path.
grundlage::Result<std::string> export_site_geometry(const TerrainDialogState& state,
                                                    const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  std::string bytes;
  std::string label, extension;
  if (state.free_mode) {
    if (!state.site.free) return grundlage::fail("Keine Referenz.");
    auto text = write_free_obj(*state.site.free);
    if (!text) return std::unexpected(text.error());
    bytes = std::move(*text);
    label = "Freiform";
    extension = "obj";
  } else {
    if (!state.site.land) return grundlage::fail("Kein Gelände.");
    bytes = write_terrain_csv(*state.site.land);
    label = "Gelaende";
    extension = "csv";
  }
  const std::string name = "ORTVAL-" + label + "." + extension;
  // The content is complete before the path is asked for, so a mesh that cannot be written is
  // reported without a dialog.
  const std::optional<std::string> path =
      save_dialog ? save_dialog(extension, extension, name) : std::nullopt;
  if (!path) return std::string();
  if (auto written = write_new_file(*path, bytes); !written) return std::unexpected(written.error());
  return *path + " lokal geschrieben.";
}

// Asks the editor's chooser for the file; the pick is read on a later frame by take_picked_site_files.
void open_site_file(const TerrainDialogState& state, app::Session& editor, bool update) {
  const bool free = state.free_mode;
  // An update concerns the OBJ reference alone, so the mode is not consulted; it has its own tag
  // because its pick must be read with the present meta.
  if (update)
    dateiwahl::ask_for_file(editor.file_chooser, free_update_tag, "OBJ aktualisieren", {{"obj", {"obj"}}});
  else
    dateiwahl::ask_for_file(editor.file_chooser,
                            free ? free_tag : terrain_tag,
                            free ? "OBJ öffnen" : "Gelände-CSV öffnen",
                            {{free ? "obj" : "csv", {free ? "obj" : "csv"}}});
}

namespace {

// Called every frame, and does nothing while no pick is waiting. Only the third tag reads its file
// as an update.
void take_picked_site_files(TerrainDialogState& state, app::Session& editor) {
  if (auto path = dateiwahl::take_picked_file(editor.file_chooser, terrain_tag))
    read_site_file(state, false, *path);
  if (auto path = dateiwahl::take_picked_file(editor.file_chooser, free_tag))
    read_site_file(state, false, *path);
  if (auto path = dateiwahl::take_picked_file(editor.file_chooser, free_update_tag))
    read_site_file(state, true, *path);
}

}  // namespace

void draw_terrain_toolbar(TerrainDialogState& state, app::Session& editor, bool& earthworks_requested,
                          const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  const bool free = state.free_mode;
  // Before the buttons, so a file just read already decides in this frame which of them are
  // enabled and whether the example is offered.
  take_picked_site_files(state, editor);
  if (look::button(free ? "OBJ öffnen" : "Gelände-CSV öffnen")) open_site_file(state, editor, false);
  if (free) {
    ImGui::SameLine();
    ImGui::BeginDisabled(!state.site.free);
    if (look::button("OBJ aktualisieren") && state.site.free) open_site_file(state, editor, true);
    ImGui::EndDisabled();
  }
  ImGui::SameLine();
  const bool exportable = free ? bool(state.site.free) : bool(state.site.land);
  ImGui::BeginDisabled(!exportable);
  if (look::button(free ? "OBJ exportieren" : "CSV exportieren") && exportable) {
    if (auto r = export_site_geometry(state, save_dialog); r) {
      // A cancelled export succeeds with an empty text, which clears the notice and an older
      // error.
      state.notice = *r;
      state.error.clear();
    } else {
      state.error = r.error().text;
    }
  }
  ImGui::EndDisabled();
  // Offered only while the current mode holds nothing, so the example cannot overwrite loaded
  // data.
  if (free ? !state.site.free : !state.site.land) {
    ImGui::SameLine();
    if (look::button("Beispiel laden")) load_terrain_example(state);
  }
  if (!free) {
    ImGui::SameLine();
    const bool blocked = has_unreviewed_terrain_change(state);
    ImGui::BeginDisabled(blocked);
    // The toolkit's keyboard activation reaches disabled items too.
    if (look::button("Abtrag und Auftrag") && !blocked) earthworks_requested = true;
    ImGui::EndDisabled();
    if (blocked && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("Zuerst die Geländeänderung prüfen oder verwerfen.");
  }
  ImGui::SameLine();
  // At a quarter turn the height drops out of the projection, which leaves the plain ground plan.
  if (look::button("Draufsicht")) state.yaw = 0.0f, state.pitch = half_pi;
  ImGui::SameLine();
  if (look::button("Perspektive")) state.yaw = -0.39f, state.pitch = 0.66f;
}

void draw_terrain_side_panel(TerrainDialogState& state) {
  ImGui::BeginChild("Seitenleiste", ImVec2(333, 0));
  if (state.free_mode)
    draw_free_reference_panel(state);
  else
    show_variant_panel(state);
  // The toolkit needs this call whatever BeginChild returned, so both panels must come back to
  // here.
  ImGui::EndChild();
}

// "Quelldaten" with the three units; the current one highlighted, another clicked becomes the unit.
void draw_free_unit_row(std::string& unit) {
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(look::vec4(look::muted), "Quelldaten");
  ImGui::SetWindowFontScale(1);
  // A unit that is none of these three leaves all entries without highlight and stays unchanged
  // until one is clicked.
  for (const char* u : {"m", "cm", "mm"}) {
    ImGui::SameLine();
    if (look::selectable(u, unit == u, 0, ImVec2(28, 0))) unit = u;
  }
}

void draw_free_reference_panel(TerrainDialogState& state) {
  const ImVec4 dark = look::vec4(look::text_navy), slate_v = look::vec4(look::muted),
               teal_v = look::vec4(look::teal), red_v = look::vec4(look::warning_red);
  ImFont* semi = plattform::gui::fonts().semi;
  // Each style has its own point size; the scale goes back to 1 after every line.
  auto semi_line = [&](const ImVec4& colour, const std::string& text, float size) {
    // Font pushes must be matched by pops, hence the same test at both ends; without the semi-bold
    // font the current one is used.
    if (semi) ImGui::PushFont(semi);
    ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
    ImGui::TextColored(colour, "%s", text.c_str());
    ImGui::SetWindowFontScale(1);
    if (semi) ImGui::PopFont();
  };
  auto hint = [&](const std::string& text) {
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, slate_v);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1);
  };
  if (!state.site.free) {
    semi_line(dark, "Freie Referenz", 16);
    hint("OBJ mit Flächen, Z oben und Y vorwärts. Die Projektdatei hält das Netz und seine Zuordnung lokal.");
    return;
  }
  // A reference, not a copy: the unit and matrix fields below edit the working site directly. The
  // column draws the preview before this panel, so it follows an edit in the next frame.
  Free& mesh = *state.site.free;
  semi_line(dark, mesh.meta.source + "  ·  v" + std::to_string(mesh.meta.version), 14);
  const MeshVolume volume = free_mesh_volume(mesh);
  // A volume is stated only for a closed mesh; an open or inconsistent one gets the warning in its
  // place.
  if (volume.closed)
    semi_line(teal_v, "Kanten geschlossen   ·   " + format_two_decimals(volume.volume) + " m³", 13);
  else
    semi_line(red_v, "Offenes oder uneinheitliches Netz · kein Volumen", 12);
  draw_free_unit_row(mesh.meta.unit);
  look::checkbox("Referenz im 3D-Modell", &state.site.show_free);
  ImGui::Dummy(ImVec2(0, 6));
  semi_line(dark, "Kontrollpunkte im Projekt", 13);
  for (std::size_t k = 0; k < std::min<std::size_t>(3, mesh.nodes.size()); ++k) {
    const Corner p = free_node_point(mesh, k);
    hint(std::to_string(k + 1) + "     X " + format_two_decimals(p[0]) + "     Y " +
         format_two_decimals(p[1]) + "     Z " + format_two_decimals(p[2]) + " m");
  }
  if (state.previous_free) {
    double largest = 0;
    // Compares control points of equal number and stops at the shorter mesh. A shift of 0.003 in X
    // and 0.004 in Y is 0.005 m, shown as 5 mm.
    for (std::size_t i = 0; i < 3 && i < mesh.nodes.size() && i < state.previous_free->nodes.size(); ++i) {
      const Corner a = free_node_point(mesh, i), b = free_node_point(*state.previous_free, i);
      const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                 (a[2] - b[2]) * (a[2] - b[2]));
      // A NaN distance is skipped, so it cannot hide the shifts of the other points.
      if (!std::isnan(d)) largest = std::max(largest, d);
    }
    // Shifts below a hundredth of a millimetre count as unchanged and keep the calm colour.
    semi_line(largest < 1e-5 ? teal_v : red_v,
              "Größte Änderung bei 1–3   ·   " + format_two_decimals(largest * 1000) + " mm",
              12);
  }
  ImGui::Dummy(ImVec2(0, 6));
  semi_line(dark, "Matrix ab Meterkoordinaten", 13);
  for (int r = 0; r < 3; ++r) {
    // The three rows use the same fields, so each needs its own id scope, or they would share
    // their input state. The fourth matrix row is fixed and only printed as text.
    ImGui::PushID(r);
    knoepfe::free_reference_fields(mesh.meta.matrix[r]);
    ImGui::PopID();
  }
  ImGui::TextUnformatted("0          0          0          1");
  hint(
      "Blender mit Y vorwärts und Z oben, Skalierung 1. Beim Aktualisieren bleiben Einheit und Matrix des "
      "Projekts "
      "erhalten. Die Netzreferenz fließt in keine Baustoffmenge ein.");
}

void show_body_fit_box(TerrainDialogState& state, bool plan_has_bodies) {
  // The box has a meaning only for the terrain and only when the plan holds bodies to fit.
  if (state.free_mode || !plan_has_bodies) return;
  look::checkbox("Baukörper an das neue Gelände anpassen", &state.fit_bodies);
}

void show_terrain_dialog_column(TerrainDialogState& state, app::Session& editor,
                                TerrainColumnRequests& requests, float footer_height,
                                const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  rahmen::SiteHeaderState header;
  header.page = state.free_mode ? 1 : 0;
  header.review_mode = has_unreviewed_terrain_change(state) ? 1 : 0;
  header.has_compared_variant = !state.free_mode && state.site.selected < state.site.variants.size();
  header.terrain_as_saved = state.site == state.site_at_open;
  zeilen::TerrainBody body;
  body.width = ImGui::GetContentRegionAvail().x;
  // The header can change `page` while the body runs this callback; the comparison after the body
  // then carries the change over into the mode.
  body.header = [&] { rahmen::show_site_header(header, requests.survey, requests.close, nullptr); };
  body.file_actions = [&] { draw_terrain_toolbar(state, editor, requests.earthworks, save_dialog); };
  body.error = state.error;
  body.note = state.notice;
  body.free_form_obj = state.free_mode;
  zeilen::terrain_panel_body(body);
  // Switched only after header and toolbar have run, so both worked with one mode. The two terrain
  // choices are dropped, while the loaded land and mesh both stay in the state.
  if (const bool free = header.page == 1; free != state.free_mode) {
    state.free_mode = free;
    state.adopt_variant = false;
    state.fit_bodies = false;
  }
  // The preview leaves room for the 354-point side column and the gap before it.
  constexpr float side_room = 366;
  // The footer's height is taken off first, but the body keeps at least 160 points. With 1000
  // points of width the preview gets 634, and beside the 354 of the side column 12 remain for the
  // gap.
  const float body_height = std::max(160.0f, ImGui::GetContentRegionAvail().y - footer_height);
  const float preview_width = std::max(40.0f, ImGui::GetContentRegionAvail().x - side_room);
  ImGui::BeginChild(
      "##gelaende_vorschau", ImVec2(preview_width, body_height), false, ImGuiWindowFlags_NoScrollbar);
  draw_terrain_preview(state, body_height);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("##gelaende_seite", ImVec2(354, body_height), false, ImGuiWindowFlags_NoScrollbar);
  show_terrain_side_scroll(state, body_height);
  ImGui::EndChild();
}

void show_terrain_side_scroll(TerrainDialogState& state, float height) {
  // One scroll position per mode, no taller than the body, so the host's footer stays in view.
  rahmen::terrain_page_scroll(state.free_mode ? 1 : 0, height, [&] { draw_terrain_side_panel(state); });
}

}  // namespace ortval::gelaende
