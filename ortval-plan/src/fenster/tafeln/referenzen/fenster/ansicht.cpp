/*
 * Draws the two sources as one shaded picture and turns that picture back into input for
 * navigation, picking and review topics. The window state is filtered into a list of meshes with a
 * parallel list of keys; the renderer returns pixels plus a mesh index per pixel, and that index
 * leads from a pixel back to an element key. The interactive view keeps its result in w.view_cache
 * and renders again when a view parameter differs or the cache has been dropped. Topic creation
 * renders the same scene once more at a fixed size and leaves the cache alone.
 */
#include "ortval-plan/src/fenster/tafeln/referenzen/fenster/ansicht.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/ifc/modell/view.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::referenzen {
namespace {

using Rgb = std::array<double, 3>;

// Points the plan field scrolls per wheel notch; the zoom rate is stated per point.

void text_at(ImDrawList* list, float size, ImVec2 at, ImU32 colour, const std::string& text) {
  list->AddText(ImGui::GetFont(), size, at, colour, text.c_str());
}

ImVec2 text_size(float size, const std::string& text) {
  return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
}

std::string decimals(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// A side without a stored source, such as the own project as A, gets the reset alignment instead
// of a stored one.
Alignment alignment_of(const ReferenceDialogState& w, std::size_t side) {
  if (const auto& s = w.references.sources[side]) return s->alignment;
  return reset_alignment();
}

bool both_loaded(const ReferenceDialogState& w) {
  return w.models[0] && w.models[1];
}

// The first matching test decides, so an element flagged both new and moved takes the colour for
// new.
Rgb mesh_colour(const ReferenceDialogState& w, std::size_t side, ChangeFlags f) {
  if (f & change::New) return look::rgb_as<Rgb>(look::reference_new_light);
  if (f & change::Removed) return look::rgb_as<Rgb>(look::reference_removed_light);
  if (f & (change::Moved | change::Reshaped | change::Retyped | change::Revalued))
    return side == 0 ? look::rgb_as<Rgb>(look::reference_side_a) : look::rgb_as<Rgb>(look::reference_side_b);
  // What is left carries none of the flags above. B is faded in that case, and A too while both
  // sources are shown together, so changes stand out; A alone or filtered to itself gets the plain
  // colour.
  if (side == 1 || (both_loaded(w) && w.source_filter == 0)) return look::rgb_as<Rgb>(look::reference_faded);
  return look::rgb_as<Rgb>(look::reference_plain);
}

struct ViewCamera {
  double yaw, pitch;
};
// The plan view looks straight down with yaw 0 and leaves w.yaw and w.pitch untouched, so
// switching back returns to the earlier 3D view.
ViewCamera view_camera(const ReferenceDialogState& w) {
  return w.plan_view ? ViewCamera{0, std::numbers::pi / 2} : ViewCamera{w.yaw, w.pitch};
}

}  // namespace

// Texture, index and keys are results and are left out. A new field that influences the picture
// has to be added here, or the old picture stays on screen. Changes to models, rows or alignments
// are not seen here; refresh drops the cache for those.
bool same_view_parameters(const ComparisonViewCache& a, const ComparisonViewCache& b) {
  return a.yaw == b.yaw && a.pitch == b.pitch && a.zoom == b.zoom && a.pan_x == b.pan_x &&
         a.pan_y == b.pan_y && a.source_filter == b.source_filter && a.change_filter == b.change_filter &&
         a.plan_view == b.plan_view && a.isolate == b.isolate && a.width == b.width && a.height == b.height &&
         a.selected_key == b.selected_key;
}

// Returns without adding anything as soon as one filter rejects the element; the order of the
// tests matters where isolation lifts a later one.
void add_element_to_scene(const ReferenceDialogState& w, ViewScene& scene, std::size_t side,
                          const std::string& key, ChangeFlags f) {
  const auto& model = w.models[side];
  if (!model) return;
  auto found = model->elements.find(key);
  // An element without triangles gets no entry, so it can be neither picked nor used for a topic.
  if (found == model->elements.end() || found->second.triangles.empty()) return;
  const ReferenceElement& e = found->second;
  if (w.isolate && key != w.selected_key) return;
  // One shared bit is enough. Elements passed with flags 0 fail here whenever a change filter is
  // set.
  if (w.change_filter && !(f & w.change_filter)) return;
  // Spaces enclose the rooms and would cover their contents; seen from above, coverings, roofs and
  // slabs would do the same. Isolation skips this test, so a selected slab can still be shown
  // alone in plan.
  if (!w.isolate &&
      (e.ifc_class == "IFCSPACE" || (w.plan_view && (e.ifc_class == "IFCCOVERING" ||
                                                     e.ifc_class == "IFCROOF" || e.ifc_class == "IFCSLAB"))))
    return;
  // Filter value 1 stands for side 0 and 2 for side 1: with filter 2, side 0 is compared with 1
  // and rejected.
  if ((w.source_filter == 1 || w.source_filter == 2) && side != std::size_t(w.source_filter - 1)) return;
  // With both sources shown, A's copy is left out when its shape and place are unchanged and B has
  // a body for the same key; otherwise two surfaces would coincide. A moved or reshaped element
  // keeps both copies, so old and new can be seen together.
  if (w.source_filter == 0 && both_loaded(w) && side == 0 &&
      !(f & (change::Removed | change::Moved | change::Reshaped))) {
    auto other = w.models[1]->elements.find(key);
    if (other != w.models[1]->elements.end() && !other->second.triangles.empty())
      return;  // B's copy is drawn
  }
  // Triangles are stored in file coordinates and are placed here, which lets A and B share one
  // scene.
  const Alignment a = alignment_of(w, side);
  SceneMesh mesh;
  mesh.triangles.reserve(e.triangles.size());
  for (const ifc::Triangle& t : e.triangles) mesh.triangles.push_back(place_triangle(a, t));
  mesh.colour = mesh_colour(w, side, f);
  // With a selection, the other elements lose contrast: a channel of 255 becomes 241.3 and one of
  // 0 becomes 22, so the result stays inside 0..255.
  if (!w.isolate && !w.selected_key.empty() && key != w.selected_key)
    for (double& c : mesh.colour) c = c * 0.86 + 22;
  // Key and mesh are appended together, because the pixel index of the rendered picture is used as
  // a position in both lists.
  scene.keys.push_back(key);
  scene.meshes.push_back(std::move(mesh));
}

// A key can occur twice, once per side. B comes first, so a search for a key finds B's copy when
// both are drawn.
ViewScene build_view_scene(const ReferenceDialogState& w) {
  ViewScene scene;
  if (!w.rows.empty()) {
    for (const ComparisonRow& r : w.rows) {
      add_element_to_scene(w, scene, 1, r.key, r.changes);
      add_element_to_scene(w, scene, 0, r.key, r.changes);
    }
    return scene;
  }
  // Without comparison rows there are no change flags, so 0 is passed, and a change filter that is
  // still set leaves the scene empty.
  for (std::size_t side : {std::size_t{1}, std::size_t{0}})
    if (w.models[side])
      for (const auto& [key, e] : w.models[side]->elements) add_element_to_scene(w, scene, side, key, 0);
  return scene;
}

// Wraps the meshes in a temporary model, one body per mesh in the same order, so the body numbers
// in the result are mesh positions. Unit scale 1 applies because the triangles are already in
// metres.
ViewSnapshot render_view_snapshot(const std::vector<SceneMesh>& meshes, double yaw, double pitch, double zoom,
                                  float pan_x, float pan_y, std::size_t width, std::size_t height) {
  ifc::IfcModel model;
  model.unit_label = "m";
  model.unit_scale = 1;
  std::vector<std::array<double, 3>> colours;
  colours.reserve(meshes.size());
  for (const SceneMesh& m : meshes) {
    ifc::IfcBody body;  // no class text: no class filter hides it
    body.triangles = m.triangles;
    bool seen[3] = {false, false, false};  // per axis: a NaN in one coordinate leaves the others counted
    for (const ifc::Triangle& t : m.triangles)
      for (const ifc::Corner& c : t)
        for (int k = 0; k < 3; ++k) {
          if (std::isnan(c[k])) continue;
          // The first number on an axis sets both bounds, so the body's starting values do not
          // enter: corners at 5 and 8 give 5 to 8.
          body.min[k] = seen[k] ? std::min(body.min[k], c[k]) : c[k];
          body.max[k] = seen[k] ? std::max(body.max[k], c[k]) : c[k];
          seen[k] = true;
        }
    model.triangle_count += m.triangles.size();
    model.bodies.push_back(std::move(body));
    colours.push_back(m.colour);
  }
  return ifc::render_mesh_image(model, yaw, pitch, zoom, pan_x, pan_y, width, height, colours);
}

// Input is handled before the cache is checked, so a drag shows in the same frame. A click is
// evaluated after drawing and changes the outline in the next one.
void draw_comparison_view(ReferenceDialogState& w, float width, float height) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // The invisible item claims the area for both mouse buttons. The picture and texts are then
  // painted over it through the draw list, which does not move the layout cursor.
  ImGui::InvisibleButton("##vergleich-bild",
                         ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  // The raster is capped at 1200 by 950 and stretched to the area when drawn. At a width of 1600
  // points, one pixel covers 1.33 points.
  const std::size_t iw = std::size_t(std::clamp(std::round(width), 2.0f, 1200.0f));
  const std::size_t ih = std::size_t(std::clamp(std::round(height), 2.0f, 950.0f));

  // Tests active and not hovered, so a drag goes on when the pointer leaves the area.
  if (active && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
    // The second pan button is the right one; Shift + drag is the documented way.
    if (w.plan_view || io.KeyShift || io.MouseDown[ImGuiMouseButton_Right]) {
      // Pan is kept as a fraction of the area, which makes it independent of the raster size: 100
      // points on a width of 800 add 0.125.
      w.pan_x += io.MouseDelta.x / width;
      w.pan_y += io.MouseDelta.y / height;
    } else {
      // A drag of 100 points turns by 0.8 radians, about 46 degrees. The pitch stays above the
      // horizon and just short of the vertical at 1.5708.
      w.yaw -= io.MouseDelta.x * 0.008;
      w.pitch = std::clamp(w.pitch + io.MouseDelta.y * 0.008, 0.06, 1.56);
    }
  }
  // The factor is exponential in the scroll distance, so equal distances change the zoom by equal
  // ratios between 40 and 2500 percent.
  if (hovered && io.MouseWheel != 0)
    w.zoom = std::clamp(w.zoom * std::exp(plattform::gui::wheel_points(io.MouseWheel) * 0.004), 0.4, 25.0);

  // The first three members are the results and are filled after rendering. The initialiser is
  // positional and has to follow the member order of the struct.
  ComparisonViewCache key{{},
                          {},
                          {},
                          w.yaw,
                          w.pitch,
                          w.zoom,
                          w.pan_x,
                          w.pan_y,
                          w.source_filter,
                          w.change_filter,
                          w.plan_view,
                          w.isolate,
                          iw,
                          ih,
                          w.selected_key};
  if (!w.view_cache || !same_view_parameters(*w.view_cache, key)) {
    const ViewScene scene = build_view_scene(w);
    const ViewCamera cam = view_camera(w);
    ViewSnapshot shot =
        render_view_snapshot(scene.meshes, cam.yaw, cam.pitch, w.zoom, w.pan_x, w.pan_y, iw, ih);
    // Finds the first entry with the key, so when both copies are drawn the outline goes around
    // B's.
    auto selected = std::find(scene.keys.begin(), scene.keys.end(), w.selected_key);
    if (!w.selected_key.empty() && selected != scene.keys.end()) {
      const auto s = static_cast<std::uint32_t>(selected - scene.keys.begin());
      // The outermost pixels are skipped, so the four neighbours read below exist. Writing y + 1 <
      // ih avoids an unsigned subtraction.
      for (std::size_t y = 1; y + 1 < ih; ++y)
        for (std::size_t x = 1; x + 1 < iw; ++x) {
          const std::size_t at = y * iw + x;
          // Pixels of the object itself keep their colour; the outline is one pixel wide and lies
          // just outside. The index is not changed, so a click on the outline picks what is behind
          // it.
          if (shot.index[at] == s) continue;
          if (shot.index[at - 1] == s || shot.index[at + 1] == s || shot.index[at - iw] == s ||
              shot.index[at + iw] == s) {
            std::uint8_t* p = &shot.rgba[at * 4];
            p[0] = 17, p[1] = 32, p[2] = 51, p[3] = 255;
          }
        }
    }
    // Texture, index and keys go into the cache together with the parameters they were made from;
    // picking relies on the three belonging to the same picture.
    key.texture = plattform::gui::upload_rgba_texture(int(iw), int(ih), shot.rgba, "IFC Vergleich");
    key.index = std::move(shot.index);
    key.keys = scene.keys;
    w.view_cache = std::move(key);
  }

  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 end(origin.x + width, origin.y + height);
  if (w.view_cache->texture.id)
    list->AddImage(reinterpret_cast<ImTextureID>(w.view_cache->texture.id), origin, end);
  const ImU32 grey = look::col32(look::muted);
  // The wording tells three causes apart: a load still running, no model at all, or filters that
  // let nothing through.
  if (w.view_cache->keys.empty()) {
    const std::string line = w.reference_job                ? "IFC wird geprüft …"
                             : !w.models[0] && !w.models[1] ? "Lokale IFC-Datei auswählen"
                                                            : "Für diesen Filter ist kein Körper sichtbar.";
    const ImVec2 size = text_size(14, line);
    text_at(list, 14, ImVec2(origin.x + (width - size.x) / 2, origin.y + (height - size.y) / 2), grey, line);
  }

  // A release counts as a click when the pointer stayed within the drag threshold. The distance is
  // held squared, hence the squared threshold: 6 points mean less than 36.
  if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
      io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold &&
      ImGui::IsMousePosValid()) {
    // Multiplied before dividing, so that a pointer on a pixel's edge lands in that pixel.
    const auto px =
        std::size_t(std::max(0.0, std::floor(double(io.MousePos.x - origin.x) * double(iw) / width)));
    const auto py =
        std::size_t(std::max(0.0, std::floor(double(io.MousePos.y - origin.y) * double(ih) / height)));
    // Background pixels hold a number at or beyond the key count, so a click there leaves the
    // selection as it is.
    const std::size_t at = py * iw + px;
    if (at < w.view_cache->index.size() && w.view_cache->index[at] < w.view_cache->keys.size()) {
      w.selected_key = w.view_cache->keys[w.view_cache->index[at]];
      // Picking leads to the comparison page from steps 0 to 2; the later pages use the selection
      // themselves and stay open.
      if (w.step <= 2) w.step = 1;
    }
  }

  text_at(list,
          11.5f,
          ImVec2(origin.x + 12, origin.y + 14),
          grey,
          w.plan_view ? "Draufsicht · Norden oben" : "Ziehen dreht · Umschalt verschiebt");
  const std::string zoom = decimals(w.zoom * 100, 0) + " %";
  text_at(list, 11.5f, ImVec2(end.x - 10 - text_size(11.5f, zoom).x, origin.y + 14), grey, zoom);

  const auto& source = w.references.sources[w.side];
  if (source && source->alignment.registered && (w.example_mode || w.step == 0)) {
    const Alignment& a = source->alignment;
    // Places the third file point, the independent control point, and measures its distance from
    // the entered project point. Offsets of 0.003 and 0.004 m in X and Y read as 5,00 mm.
    const Point p = place_point(a, a.local[2]);
    const double d =
        std::hypot(p[0] - a.project[2][0], p[1] - a.project[2][1], p[2] - a.project[2][2]) * 1000;
    std::string line = w.side == 0 ? "Prüfpunkt A   ·   " : "Prüfpunkt B   ·   ";
    line += decimals(d, 2);
    line += " mm";
    text_at(list,
            12,
            ImVec2(origin.x + 12, end.y - 14 - text_size(12, line).y),
            d > w.references.tolerance_mm ? look::col32(look::reference_changed) : look::col32(look::teal),
            line);
  }

  // Laid out at the cursor below the picture; the caller has kept one row free for it.
  comparison_legend();
}

void comparison_legend() {
  const std::pair<const char*, look::Rgb> legend[] = {{"Bestand A", look::reference_existing},
                                                      {"Geändert", look::reference_changed},
                                                      {"Neu", look::reference_new},
                                                      {"Entfallen", look::reference_removed}};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    stuecke::heading(std::string("● ") + legend[i].first, 12, legend[i].second);
  }
}

// Works on local copies until the merge has succeeded, which is what keeps a failure without
// effect on w.
grundlage::Result<void> create_topic_from_view(ReferenceDialogState& w, const std::string& title_input,
                                               const std::string& description_input,
                                               const std::string& author) {
  const ViewScene scene = build_view_scene(w);
  // Catches an object that the filters removed. One that is merely hidden behind others is found
  // out after rendering.
  if (w.selected_key.empty() ||
      std::find(scene.keys.begin(), scene.keys.end(), w.selected_key) == scene.keys.end())
    return grundlage::fail("Ein sichtbares Objekt im Plan oder in 3D wählen.");
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const SceneMesh& m : scene.meshes)
    for (const ifc::Triangle& t : m.triangles)
      for (const ifc::Corner& c : t)
        for (int k = 0; k < 3; ++k)
          if (!std::isnan(c[k])) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  // Centre and diagonal of the scene's bounding box; the camera is aimed at the centre and its
  // distance is taken from the diagonal.
  const Point C{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  const double D = std::hypot(std::hypot(dx, dy), dz);
  const ViewCamera cam = view_camera(w);

  // The size is fixed, so the topic picture does not depend on the size of the window.
  constexpr std::size_t kW = 640, kH = 400;
  ViewSnapshot shot =
      render_view_snapshot(scene.meshes, cam.yaw, cam.pitch, w.zoom, w.pan_x, w.pan_y, kW, kH);
  const std::size_t n = std::min(kW * kH, shot.index.size());
  bool tinted = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Compares keys and not positions, so A's and B's copies of a moved object are both tinted.
    if (shot.index[i] >= scene.keys.size() || scene.keys[shot.index[i]] != w.selected_key) continue;
    std::uint8_t* p = &shot.rgba[i * 4];
    // White turns into 63, 195, 217. The largest possible results stay below 256, so the bytes do
    // not wrap.
    p[0] = std::uint8_t(p[0] / 4), p[1] = std::uint8_t(p[1] / 2 + 68), p[2] = std::uint8_t(p[2] / 2 + 90),
    p[3] = 255;
    tinted = true;
  }
  // No tinted pixel means that the object is covered or lies outside the picture.
  if (!tinted)
    return grundlage::fail("Das Bezugsobjekt ist verdeckt. Zuerst isolieren oder den Blick drehen.");
  plattform::bild::Image image{int(kW), int(kH), std::move(shot.rgba)};
  auto png = plattform::bild::encode_rgb_png(image);
  if (!png) return std::unexpected(png.error());

  const std::string title(grundlage::text::trim_white_space(title_input));
  const std::string description(grundlage::text::trim_white_space(description_input));
  if (title.empty() || description.empty()) return grundlage::fail("Titel und Beschreibung ergänzen.");

  // Viewing direction, up and right from yaw and pitch. Yaw 0 and pitch 0 look north with Z up;
  // pitch of a right angle gives direction (0, 0, -1) with north up.
  const double sp = std::sin(cam.yaw), cp = std::cos(cam.yaw), st = std::sin(cam.pitch),
               ct = std::cos(cam.pitch);
  const Point d{-sp * ct, cp * ct, -st}, u{-sp * st, cp * st, ct}, r{cp, sp, 0};
  // Width and height of the bounding box as seen by the camera; the floor of 0.001 avoids a
  // division by zero for flat scenes.
  const double W = std::max(std::abs(cp) * dx + std::abs(sp) * dy, 0.001);
  const double H = std::max(std::abs(sp * st) * dx + std::abs(cp * st) * dy + std::abs(ct) * dz, 0.001);
  // Pixels per metre. A box seen 10 m wide and 4 m high gives min(64, 100) * 0.84 = 53.76 at zoom
  // 1. This has to agree with the renderer's fit, or the camera shows another section than the
  // picture.
  const double S = std::min(double(kW) / W, double(kH) / H) * 0.84 * w.zoom;
  const double ox = double(kW) * double(w.pan_x) / S, oy = double(kH) * double(w.pan_y) / S;
  Camera camera;
  // Steps back two diagonals to stay in front of the scene and undoes the pan. The vertical sign
  // differs because screen Y runs downwards.
  for (int k = 0; k < 3; ++k) camera.pos[k] = C[k] - 2 * D * d[k] - ox * r[k] + oy * u[k];
  camera.direction = d;
  camera.up = u;
  // The visible height in metres: 400 / 53.76 is about 7.44.
  camera.scale = double(kH) / S;

  Issue topic;
  topic.id = new_bcf_guid();
  topic.view = new_bcf_guid();
  topic.title = title;
  topic.description = description;
  topic.status = "Open";
  topic.author = author;
  topic.date = utc_timestamp_text();
  topic.ids = {w.selected_key};
  static constexpr char hex[] = "0123456789abcdef";
  topic.png.reserve(png->size() * 2);
  // The picture is kept as text with two hex digits per byte, so 0x89 becomes "89";
  // decode_topic_picture reads it back.
  for (std::uint8_t b : *png) topic.png += hex[b >> 4], topic.png += hex[b & 15];
  topic.camera = camera;
  std::vector<Issue> merged = w.references.issues;
  if (auto ok = merge_issues(merged, {topic}); !ok) return std::unexpected(ok.error());
  w.references.issues = std::move(merged);
  w.topic_index = w.references.issues.size() - 1;
  // The panel passes these same strings as arguments, so clearing them empties the parameters too;
  // the topic already holds trimmed copies.
  w.title_input.clear();
  w.description_input.clear();
  w.texts.notice.clear();
  return {};
}

}  // namespace ortval::referenzen
