/*
 * Draws the window in which a tool body is cut out of target bodies: a main window over a dimmed
 * backdrop, with header, cut view, input page, status line and buttons. show_body_link_frame runs
 * one frame: it refreshes the preview evaluation from the edited link, lets view and page work
 * from it, and asks for another frame when an input changed. The view paints a 3D scene or a flat
 * section, both kept in the preview until the settings they were built for differ. The shared
 * state is LinkEditorState, and the stage derived from it decides which buttons the footer offers.
 */
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "Geometriekern/src/verschneiden/prisma.hpp"
#include "Geometriekern/src/verschneiden/schnitt.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/plan/plan.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/teile.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"

namespace ortval::profilbau {
namespace {

namespace vs = geometriekern::verschneiden;

// Needs at least one point. The modulo wraps the last step, so the path closes itself: points 0, 1
// and 2 give edges to 1, 2 and 0.
geometriekern::Path ring_path(const std::vector<geometriekern::Point>& points) {
  geometriekern::Path path{points.front(), {}};
  for (std::size_t i = 1; i <= points.size(); ++i)
    path.edges.push_back(geometriekern::Line{points[i % points.size()]});
  return path;
}

// Even-odd test: counts the sides that a ray from p towards larger x crosses. A side counts only
// if one end has a y greater than p.y and the other has not, so a shared corner is not counted
// twice, and a horizontal side drops out before its zero height could be divided by.
bool inside(const std::vector<geometriekern::Point>& ring, geometriekern::Point p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
        p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
      in = !in;
  return in;
}

// Counter-clockwise loops are material, clockwise ones the holes of the loop around them.
std::vector<geometriekern::Profile> section_profiles(const vs::SolidSection& section) {
  std::vector<geometriekern::Profile> out;
  // Runs parallel to out: outsides[k] is the loop that out[k] was made from, so the index found by
  // the point test also names the profile that takes the hole.
  std::vector<const vs::SectionLoop*> outsides;
  // The outside loops are collected in a pass of their own, because a hole may come before its
  // outside in the section's order.
  for (const vs::SectionLoop& loop : section.loops)
    if (loop.area > 0 && loop.points.size() >= 3) {
      out.push_back({ring_path(loop.points), {}});
      outsides.push_back(&loop);
    }
  for (const vs::SectionLoop& loop : section.loops) {
    // A loop with zero area is handled as a hole here; loops with fewer than three points are
    // dropped in both passes.
    if (loop.area > 0 || loop.points.size() < 3) continue;
    // The hole's first point stands for the whole loop, and the first outside containing it wins.
    // A hole that lies in no outside is left out.
    for (std::size_t k = 0; k < outsides.size(); ++k)
      if (inside(outsides[k]->points, loop.points.front())) {
        out[k].holes.push_back(ring_path(loop.points));
        break;
      }
  }
  return out;
}

// The z range of a solid's vertices; none without vertices.
std::optional<std::pair<double, double>> height_range(const geometriekern::Solid& solid) {
  if (solid.points.empty()) return std::nullopt;
  // The range starts inverted, so the first vertex sets both ends.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto& p : solid.points) {
    lo = std::min(lo, p.z);
    hi = std::max(hi, p.z);
  }
  return std::pair{lo, hi};
}

// Builds the solid of a placed form and turns a failure into a text message: a placement error is
// passed on, a geometry error is put into words. Callers can show the text without knowing which
// step failed.
grundlage::Result<geometriekern::Solid> placed_solid(const grundlage::Result<PlacedForm>& form) {
  if (!form) return std::unexpected(form.error());
  auto solid = vs::build_solid_from_form({{form->base, form->motion}, form->profile});
  if (!solid) return grundlage::fail(describe_link_geometry_error(solid.error()));
  return std::move(*solid);
}

// A target body at its absolute base, as the model core places it.
grundlage::Result<geometriekern::Solid> placed_body_solid(const projekt::Book& model,
                                                          const std::string& name) {
  // One name goes in, so the front entry is the body asked for. The error is either a finished
  // message or a body error that still has to be worded.
  auto placed = bezug::build_placed_solids(model, {name});
  if (!placed) {
    if (const auto* m = std::get_if<grundlage::Message>(&placed.error())) return std::unexpected(*m);
    return grundlage::fail(describe_link_geometry_error(std::get<geometriekern::BodyError>(placed.error())));
  }
  return std::move(placed->front().solid);
}

// The tool's middle axis: through the centroid of its moved profile, along the extrusion's top shift (the
// plan's x axis for an upright tool).
struct ToolAxis {
  double x{}, y{}, dx{1}, dy{}, height{};
};
// Sums the cross products of neighbouring outline points: a is twice the signed area, and the
// centroid is the weighted sum over 3a. For the unit square a = 2 and cx = 3, so x = 3 / 6 = 0.5.
// Both change sign together, so the outline's direction does not matter. A tool that could not be
// placed or that is not an extrusion has no axis.
std::optional<ToolAxis> tool_axis(const grundlage::Result<PlacedForm>& tool) {
  if (!tool) return std::nullopt;
  const auto* extrude = std::get_if<geometriekern::Extrude>(&tool->motion);
  if (!extrude) return std::nullopt;
  double a = 0, cx = 0, cy = 0;
  geometriekern::Point prev = tool->profile.outside.start;
  for (const auto& edge : tool->profile.outside.edges) {
    const geometriekern::Point next = geometriekern::edge_end(edge);
    const double cross = prev.x * next.y - next.x * prev.y;
    a += cross;
    cx += (prev.x + next.x) * cross;
    cy += (prev.y + next.y) * cross;
    prev = next;
  }
  // An outline without area would make the centroid divide by zero.
  if (std::abs(a) < 1e-18) return std::nullopt;
  ToolAxis axis{cx / (3 * a), cy / (3 * a), 1, 0, extrude->height};
  const double len = std::hypot(extrude->offset.x, extrude->offset.y);
  // A shift shorter than this has no usable direction, so the axis keeps its default along x. A
  // shift of (0.3, 0.4) has length 0.5 and gives the direction (0.6, 0.8).
  if (len > 1e-12) {
    axis.dx = extrude->offset.x / len;
    axis.dy = extrude->offset.y / len;
  }
  return axis;
}

// Cuts the shown bodies and the tool for the flat views: mode 1 horizontally at z, mode 2
// vertically through the tool's axis. A failure comes back as cut.message with mode, display,
// height and target already filled in, so the caller can keep it instead of repeating the work in
// each frame. p.link must be set and p.selected_target in range; show_link_cut_view tests the
// first and show_link_cut_position_bar clamps the second before this runs.
LinkPlanCut compute_plan_cut(const LinkEditorState& e, const LinkResult& r, double z) {
  const LinkPreview& p = e.preview;
  LinkPlanCut cut{p.mode, p.display, z, p.selected_target, {}, {}, {}, {}};
  const TargetResult& target = r.targets[p.selected_target];
  // The placed form is kept beside the solid, since the axis and the marks need its profile, base
  // and motion.
  const auto placed_tool = place_link_tool(*p.link, e.model);
  auto tool = placed_solid(placed_tool);
  if (!tool) {
    cut.message = tool.error().text;
    return cut;
  }
  // The plan section shows the chosen target; the vertical one every target beside the tool.
  std::vector<geometriekern::Solid> shown;
  // Unless the tool is shown alone, the vertical view either adds every target or returns, so
  // shown[i] belongs to r.targets[i]. The heights collected further down rely on that.
  for (std::size_t i = 0; i < r.targets.size(); ++i) {
    if (p.display == 2 || (p.mode == 1 && i != p.selected_target)) continue;
    if (p.display == 1) {
      shown.push_back(r.targets[i].solid);
      continue;
    }
    auto source = placed_body_solid(e.model, r.targets[i].target);
    if (!source) {
      cut.message = source.error().text;
      return cut;
    }
    shown.push_back(std::move(*source));
  }
  // When shown alone, the tool takes the place of the targets: its rings and area count as
  // cut.shown, and cut.tool stays empty.
  if (p.display == 2) shown.push_back(*tool);
  const auto axis = tool_axis(placed_tool);
  // Only the vertical cut needs the axis; a plan section also works for a tool that has none.
  if (p.mode == 2 && !axis) {
    cut.message = "Kein Querschnitt durch die Mittelachse des Werkzeugs.";
    return cut;
  }
  // Targets and tool go through the same function and so end up in the same coordinates. Since
  // points_to_screen lets Y grow downwards, a height of 2.7 m is turned into -2.7 and lands above
  // one of 2.5 m.
  auto section_of = [&](const geometriekern::Solid& solid) {
    auto section = p.mode == 2 ? vs::compute_section_at(solid, axis->x, axis->y, axis->dx, axis->dy)
                               : vs::compute_solid_section(solid, z);
    if (section && p.mode == 2)  // heights upwards on screen; the area's sign still tells material from holes
      for (auto& loop : section->loops)
        for (auto& q : loop.points) q.y = -q.y;
    return section;
  };
  double area = 0;
  for (const geometriekern::Solid& solid : shown) {
    auto section = section_of(solid);
    if (!section) {
      cut.message = describe_link_geometry_error(section.error());
      return cut;
    }
    auto profiles = section_profiles(*section);
    cut.shown.insert(cut.shown.end(), profiles.begin(), profiles.end());
    // The caption's area covers the solids in shown; while targets are displayed, the tool's own
    // section is not added.
    area += std::abs(section->area);
  }
  if (p.display != 2) {
    auto section = section_of(*tool);
    if (!section) {
      cut.message = describe_link_geometry_error(section.error());
      return cut;
    }
    cut.tool = section_profiles(*section);
  }
  // A vertical section that does not meet the tool is reported even when targets were cut. A plan
  // section may show its target without the tool.
  if (p.mode == 2 && cut.tool.empty() && p.display != 2) {
    cut.message = "Kein Querschnitt durch die Mittelachse des Werkzeugs.";
    return cut;
  }
  if (cut.shown.empty() && cut.tool.empty()) {
    cut.message = p.mode == 2 ? "Kein Querschnitt durch die Mittelachse des Werkzeugs."
                              : "Hier liegt kein Querschnitt. Höhe ändern.";
    return cut;
  }
  // The first mark is the start of the tool's outline with the offset taken off, the second the
  // same point where it is now. A start at (1.2, 0.5) with offset (0.2, 0) gives (1.0, 0.5) and
  // (1.2, 0.5). Without an offset in x or y the marks stay empty.
  if (p.mode == 1 && (p.link->offset[0] != 0 || p.link->offset[1] != 0)) {
    const geometriekern::Point moved = placed_tool->profile.outside.start;
    cut.marks = {{{moved.x - p.link->offset[0], moved.y - p.link->offset[1]}, moved}};
  }
  if (p.mode == 2) {
    // The heights come from the result or the placed source, whichever is displayed. A result with
    // no vertices left adds no level.
    for (std::size_t i = 0; i < r.targets.size() && p.display != 2; ++i)
      if (auto range = height_range(p.display == 1 ? r.targets[i].solid : shown[i]))
        cut.levels.push_back({r.targets[i].storey, range->first, range->second});
    // Not null here: the vertical view has passed the axis check, and tool_axis gives an axis only
    // for an extrusion.
    const auto* extrude = std::get_if<geometriekern::Extrude>(&placed_tool->motion);
    // The ends of the axis in section coordinates, as distance along the shift and negated height.
    // Base 2.5, height 0.2 and shift (0.3, 0.4) give (0, -2.5) and (0.5, -2.7).
    cut.marks = {
        {{0, -placed_tool->base},
         {std::hypot(extrude->offset.x, extrude->offset.y), -(placed_tool->base + extrude->height)}}};
    // The slope against the horizontal, converted from radians to degrees: a height of 0.2 over a
    // shift of 0.5 is about 21.8°, and an upright tool gives 90°.
    const double degrees =
        std::atan2(extrude->height, std::hypot(extrude->offset.x, extrude->offset.y)) * 57.29577951308232;
    cut.caption = "Werkzeugachse · " + profil::skizze::format_trimmed_decimal(degrees, 3) + "° · " +
                  format_square_metres(area);
  } else {
    cut.caption = (p.display == 2 ? r.tool_name : target.name) + " · " + format_metres(z) + " · " +
                  format_square_metres(area);
  }
  return cut;
}

// The solids as one preview mesh: bottoms and tops as caps, sides as sides, and every face a tool made in
// the fourth class, its ring telling the faces apart.
geometriekern::koerper::Mesh preview_mesh(const std::vector<const geometriekern::Solid*>& solids) {
  using geometriekern::koerper::MeshPart;
  using geometriekern::koerper::MeshPartKind;
  geometriekern::koerper::Mesh mesh;
  for (const geometriekern::Solid* solid : solids) {
    // Facet nodes count within their own solid, so they are moved by the number of vertices
    // already in the mesh: after a first solid with 8 vertices, node 0 of the second becomes 8.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), solid->points.begin(), solid->points.end());
    for (const geometriekern::Facet& f : solid->faces) {
      MeshPart part{MeshPartKind::Outside, 0};
      // The tool is tested first, so a bottom or top face that a tool made is still classed with
      // the cut faces. A face that meets none of the tests stays a side.
      if (f.source.tool)
        part = {MeshPartKind::Hole, f.source.surface.ring};
      else if (f.source.surface.kind == geometriekern::SurfaceKind::Bottom)
        part.kind = MeshPartKind::Start;
      else if (f.source.surface.kind == geometriekern::SurfaceKind::Top)
        part.kind = MeshPartKind::End;
      mesh.triangles.push_back({part, base + f.nodes[0], base + f.nodes[1], base + f.nodes[2]});
    }
  }
  return mesh;
}

// The 3D scene of the content shown: the targets' sources with the tool, their results (or the one target
// that holds the shown edge), or the tool alone.
LinkPreview::Scene build_cut_scene(const LinkEditorState& e, const LinkResult& r,
                                   std::optional<std::size_t> single) {
  const LinkPreview& p = e.preview;
  // The scene carries display and single as its keys; show_link_cut_view compares them to decide
  // whether to build it again.
  LinkPreview::Scene scene{p.display, single, std::nullopt};
  std::vector<geometriekern::Solid> placed;
  placed.reserve(r.targets.size() + 1);
  std::vector<const geometriekern::Solid*> shown;
  if (p.display == 1) {
    for (std::size_t i = 0; i < r.targets.size(); ++i)
      if (!single || *single == i) shown.push_back(&r.targets[i].solid);
  } else {
    // A source or tool that cannot be placed is left out without a message, and the scene shows
    // what remains.
    if (p.display == 0)
      for (const TargetResult& t : r.targets)
        if (auto source = placed_body_solid(e.model, t.target)) placed.push_back(std::move(*source));
    if (auto tool = placed_solid(place_link_tool(*p.link, e.model))) placed.push_back(std::move(*tool));
    // The pointers are taken once placed is complete, because a vector that grows beyond its
    // capacity moves the solids they point to.
    for (const geometriekern::Solid& solid : placed) shown.push_back(&solid);
  }
  const auto mesh = preview_mesh(shown);
  // Without triangles scene.preview stays empty, which the view answers with a hint instead of a
  // picture.
  if (!mesh.triangles.empty())
    scene.preview = raum::werkstueck::build_body_preview(
        mesh, gpu::load_shared_gpu_state(ImGui::GetCurrentContext()), true);
  return scene;
}

void show_link_cut_placeholder(float width) {
  space(std::min(width / 4, 118.0f));
  sized_text("Durchbruch in zwei Decken", 19, kNavyU);
  sized_text("Eine Werkzeugform steuert beide Aussparungen.", 14, kNavyU, true);
  space(10);
  sized_text(
      "Oben \xE2\x80\x9EZwei Decken\xE2\x80\x9C wählen oder eigene Profile anlegen.", 13.5f, kGreyU, true);
}

// Row 1: the view mode, fitting, the tool trace and tool dragging.
void show_link_cut_view_toolbar(LinkEditorState& e, float width) {
  LinkPreview& p = e.preview;
  // A proposal, an order in progress or a changed model locks the tool in place. The end of the
  // function then also switches off a drag mode that was still on.
  const bool may_move_tool = !e.proposal && !e.order_stage && !e.model_changed;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, ImGui::GetStyle().ItemSpacing.y));
  const char* modes[] = {"3D", "Grundriss", "Schnitt"};
  for (std::uint8_t k = 0; k <= 2; ++k) {
    if (k) ImGui::SameLine();
    // Acts only when the mode really changes, so a click on the current one keeps the camera. A
    // new mode projects differently, hence the camera starts afresh and a running drag ends.
    if (look::selectable(modes[k], p.mode == k, 0, ImGui::CalcTextSize(modes[k])) && p.mode != k) {
      p.mode = k;
      reset_cut_camera(p);
      p.dragging = false;
      p.drag.reset();
    }
  }
  // The further controls depend on the width, so a narrow window keeps the three mode buttons and
  // drops the rest.
  if (width > 328) {
    ImGui::SameLine();
    if (button("Einpassen")) reset_cut_camera(p);
  }
  if (width > 508 && p.mode == 0) {
    ImGui::SameLine();
    look::checkbox("Werkzeugspur", &p.tool_trace);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Kontur in der eingestellten Schnitthöhe einblenden");
  }
  if (width > 492 && p.mode == 1 && may_move_tool) {
    ImGui::SameLine();
    // Switching the drag mode on or off also brings up the result.
    if (look::selectable("Werkzeug ziehen", p.dragging, 0, ImGui::CalcTextSize("Werkzeug ziehen"))) {
      p.dragging = !p.dragging;
      p.display = 1;
    }
  }
  ImGui::PopStyleVar();
  if (!may_move_tool) p.dragging = false;
}

// Row 2: the content shown, the single edge and the net volume; false without a result to draw.
bool show_link_cut_content_bar(LinkPreview& p, const LinkResult* result, float width) {
  // The index is the value stored in p.display: 0 for the source with the tool, 1 for the result,
  // 2 for the tool alone.
  const char* contents[] = {"Ausgangsform", "Ergebnis", "Werkzeug"};
  for (std::uint8_t k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (look::selectable(contents[k], p.display == k, 0, ImGui::CalcTextSize(contents[k])) &&
        p.display != k) {
      p.display = k;
      p.dragging = false;
      p.drag.reset();
    }
  }
  // The caller stops on false, so the rows and the canvas after this one can count on at least one
  // target.
  if (!result || result->targets.empty()) {
    ImGui::SameLine();
    sized_text("Bitte die Eingaben prüfen.", 13.3f, kRedU);
    return false;
  }
  if (p.mode == 0 && p.display == 1 && width >= 420 && (p.shown_edge || result->tracked)) {
    ImGui::SameLine();
    // One button serves both directions: it takes the tracked edge from the evaluation or drops
    // the one shown. It stays available while an edge is shown, even if the evaluation tracks
    // none.
    if (button(p.shown_edge ? "Alle Ziele" : "Kante")) {
      if (p.shown_edge)
        p.shown_edge.reset();
      else
        p.shown_edge = result->tracked;
      reset_cut_camera(p);
      p.tool_trace = false;
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip(
          "Die gewählte Kante mit dem zugehörigen Körper einzeln anzeigen. Der gespeicherte Bezug bleibt "
          "erhalten.");
  }
  if (width > 522) {
    double net = 0;
    for (const TargetResult& t : result->targets) net += t.volume_after;
    // Taken from the scene of an earlier frame, since this row is drawn before the scene is
    // rebuilt. Without a scene the label reads CPU.
    const bool gpu = p.scene && p.scene->preview && p.scene->preview->gpu_scene;
    const std::string label = p.mode == 0   ? (gpu ? "GPU" : "CPU")
                              : p.mode == 2 ? "Hochschnitt"
                                            : "Schnitthöhe";
    ImGui::SameLine();
    sized_text(label + (width > 690 ? " · " + format_cubic_metres(net) : ""), 12, kGreyU);
  }

  return true;
}

// Row 3: the target and the cut height; the height chosen.
double show_link_cut_position_bar(LinkEditorState& e, const LinkResult& r, float width) {
  LinkPreview& p = e.preview;
  const LinkResult* result = &r;
  // Clamps an index left over from a longer target list and stores it back, as compute_plan_cut
  // uses it unchecked. The list must not be empty, or size() - 1 would wrap around.
  p.selected_target = std::min(p.selected_target, result->targets.size() - 1);
  const TargetResult& target = result->targets[p.selected_target];
  const float combo = std::clamp(0.306f * width, 124.0f, 232.0f);
  ImGui::SetNextItemWidth(combo);
  if (look::begin_combo("Schnittlage", (format_target_storey_prefix(target) + target.name).c_str())) {
    // Another target has its own height range, so the cut returns to the middle. The single edge
    // and a running drag belonged to the former choice.
    if (stuecke::section_position_entries(section_position_list(*result), p.selected_target)) {
      p.cut_fraction = 0.5;
      p.shown_edge.reset();
      p.drag.reset();
    }
    ImGui::EndCombo();
  }
  // A target that the tool removed completely has no vertices, so its source body supplies the
  // range. If that cannot be placed either, 0 to 1 m stands in and the slider still has a range.
  auto range = height_range(target.solid);
  if (!range) {
    auto source = placed_body_solid(e.model, target.target);
    if (source) range = height_range(*source);
  }
  const auto [zmin, zmax] = range.value_or(std::pair{0.0, 1.0});
  ImGui::SameLine();
  if (width > 601) {
    sized_text("Höhe", 13, kGreyU);
    ImGui::SameLine();
  }
  // The cut is stored as a fraction of the target's height and keeps its relative place when the
  // body changes. Between 2.5 and 2.7 m, 0.5 shows 2600 mm, and moving the slider to 2650 mm
  // stores (2.65 - 2.5) / 0.2 = 0.75.
  float mm = static_cast<float>((zmin + p.cut_fraction * (zmax - zmin)) * 1000);
  ImGui::SetNextItemWidth(std::clamp(width - combo - (width > 601 ? 272.0f : 219.0f), 56.0f, 395.0f));
  // The slider stands first in the condition so that it is drawn in either case; the height test
  // behind it only guards the division for a flat range.
  if (look::slider_float("##Schnitthoehe",
                         &mm,
                         static_cast<float>(zmin * 1000),
                         static_cast<float>(zmax * 1000),
                         "%.0f mm") &&
      zmax > zmin)
    p.cut_fraction = std::clamp((mm / 1000 - zmin) / (zmax - zmin), 0.0, 1.0);
  if (width > 428) {
    ImGui::SameLine();
    if (button("Mitte")) p.cut_fraction = 0.5;
  }

  return zmin + p.cut_fraction * (zmax - zmin);
}

// The tool's marks over a plan section (its offset and reference point) or a vertical section (its axis
// and the targets' heights).
constexpr std::uint32_t kTargetFillU = look::col32(look::target_fill),
                        kToolFillU = look::col32(look::tool_fill),
                        kToolInkU = look::col32(look::dimension_brown),
                        kToolOverU = look::col32(look::tool_fill, 69);

// Needs cut.marks to be set. In mode 1 they are the reference point before and after the offset,
// otherwise the base and top end of the tool's axis with negated heights.
void show_tool_in_cut(ImDrawList* painter, const LinkPlanCut& cut, const plan::PlanView& view,
                      std::uint8_t mode, bool dragging, ImVec2 max, float width) {
  const std::uint32_t tool_ink = look::col32(look::dimension_brown);
  const auto ends = plan::points_to_screen(*cut.marks, view);
  const ImVec2 a{ends[0].x, ends[0].y}, z{ends[1].x, ends[1].y};
  if (mode == 1) {
    // The offset in x and in y from the tool's place in its sketch, and its reference point now.
    const double dx = (*cut.marks)[1].x - (*cut.marks)[0].x, dy = (*cut.marks)[1].y - (*cut.marks)[0].y;
    // Both dimensions meet at the corner made of the new x and the old y: the x part is drawn 18
    // px above, the y part 18 px to the right. The label gives a length, so the sign is dropped.
    // paint_dimension_line leaves out stretches shorter than 48 px.
    if (dx != 0) plan::paint_dimension_line(painter, ends[0], {ends[1].x, ends[0].y}, {0, -18}, std::abs(dx));
    if (dy != 0) plan::paint_dimension_line(painter, {ends[1].x, ends[0].y}, ends[1], {18, 0}, std::abs(dy));
    painter->AddLine({z.x - 7, z.y}, {z.x + 7, z.y}, tool_ink, 1.4f);
    painter->AddLine({z.x, z.y - 7}, {z.x, z.y + 7}, tool_ink, 1.4f);
    // The white disc covers the cross drawn just before, so in drag mode the point appears as a
    // round handle.
    if (dragging) {
      painter->AddCircleFilled(z, 11, look::col32(look::white));
      painter->AddCircle(z, 11, tool_ink, 0, 1.6f);
    }
  } else {
    // Each target at the right edge with its top height, clear of the label above it, and its
    // thickness in millimetres.
    std::optional<float> last;
    // A label is compared with the last one drawn, not the last one tried. With tops at 100, 120
    // and 130 px the second is skipped, being 20 px away, and the third is drawn, being 30 px from
    // the first.
    for (const LinkPlanCut::Level& level : cut.levels) {
      const auto ys = plan::points_to_screen(
          std::array{geometriekern::Point{0, -level.top}, geometriekern::Point{0, -level.bottom}}, view);
      const std::string label = level.storey + " · " + format_metres(level.top);
      const ImVec2 size = ImGui::CalcTextSize(label.c_str());
      if (!last || std::abs(ys[0].y - *last) >= 27) {
        painter->AddText(ImVec2(max.x - size.x, ys[0].y - size.y - 2), kNavyU, label.c_str());
        last = ys[0].y;
      }
      // The thickness stands to the left of the storey label's place and is drawn even where that
      // label was skipped, provided the body is more than 9 px high on screen.
      if (width > 411 && ys[1].y - ys[0].y > 9) {
        const std::string mm =
            profil::skizze::format_trimmed_decimal((level.top - level.bottom) * 1000, 2) + " mm";
        painter->AddText(
            ImVec2(max.x - size.x - ImGui::CalcTextSize(mm.c_str()).x - 12, ys[0].y), kPetrolU, mm.c_str());
      }
    }
    // The tool's middle axis, 13 px beyond both ends, with the height of each end.
    const float len = std::max(std::hypot(z.x - a.x, z.y - a.y), 1e-3f);
    // The lower limit on len keeps this division finite when both ends fall on the same point; u
    // is then zero and adds no overhang.
    const ImVec2 u{(z.x - a.x) / len, (z.y - a.y) / len};
    painter->AddLine({a.x - 13 * u.x, a.y - 13 * u.y}, {z.x + 13 * u.x, z.y + 13 * u.y}, tool_ink, 1.45f);
    for (std::size_t k = 0; k < 2; ++k) {
      const ImVec2 at = k ? z : a;
      painter->AddCircleFilled(at, 3, tool_ink);
      if (width > 465) {
        // The marks hold negated heights, so the minus sign gives back the real one.
        const std::string h = format_metres(-(*cut.marks)[k].y);
        painter->AddText(ImVec2(at.x + 20, at.y - 7), tool_ink, h.c_str());
      }
    }
  }
}

}  // namespace

std::string format_target_storey_prefix(const TargetResult& target) {
  return target.storey + " · ";
}

// The order has to match result.targets, because the index of the chosen entry is used as
// p.selected_target.
std::vector<std::string> section_position_list(const LinkResult& result) {
  std::vector<std::string> positions;
  positions.reserve(result.targets.size());
  for (const TargetResult& t : result.targets) positions.push_back(format_target_storey_prefix(t) + t.name);
  return positions;
}

// Grows an inverted infinite box over the outside rings; holes lie within them and cannot widen
// it. Corner points are enough for section rings, since ring_path builds them from straight lines.
// With no ring at all the box stays inverted and the result is none.
std::optional<geometriekern::Bounds> section_ring_bounds(const std::vector<geometriekern::Profile>& shown,
                                                         const std::vector<geometriekern::Profile>& tool) {
  geometriekern::Bounds b{std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  auto grow = [&](geometriekern::Point q) {
    b.min_x = std::min(b.min_x, q.x);
    b.min_y = std::min(b.min_y, q.y);
    b.max_x = std::max(b.max_x, q.x);
    b.max_y = std::max(b.max_y, q.y);
  };
  for (const auto* set : {&shown, &tool})
    for (const auto& profile : *set) {
      grow(profile.outside.start);
      for (const auto& edge : profile.outside.edges) grow(geometriekern::edge_end(edge));
    }
  if (!(b.min_x <= b.max_x)) return std::nullopt;
  return b;
}

// Fits the box into the area, the tighter direction deciding. At 546 by 394 px in mode 1, a
// section of 2 m by 1.5 m gives 500 / 2 = 250 and 300 / 1.5 = 200, so 200 px per metre at zoom 1.
// An infinite or inverted box gives 0, which the callers' tests for a positive scale then exclude.
double cut_view_scale(const plan::ScreenRect& area, const geometriekern::Bounds& b, double zoom,
                      std::uint8_t mode, float width) {
  const double w = b.max_x - b.min_x, h = b.max_y - b.min_y;
  if (!std::isfinite(w) || !std::isfinite(h)) return 0;
  // A wide vertical view holds back more room at the sides, where show_tool_in_cut writes the
  // storeys and heights.
  const double margin = mode == 2 && width > 528 ? 112 : 46;
  const double across = std::max(double(area.max_x - area.min_x) - margin, 56.0) / std::max(w, 1e-8);
  const double down = std::max(double(area.max_y - area.min_y) - 94, 32.0) / std::max(h, 1e-8);
  return zoom * std::min(across, down);
}

// Cuts the tool at z and puts the loops back into space at that height. If the cut fails the list
// is empty, and the 3D view simply shows no trace.
std::vector<std::vector<geometriekern::Point3>> tool_contours_at_height(const geometriekern::Solid& tool,
                                                                        double z) {
  std::vector<std::vector<geometriekern::Point3>> out;
  auto section = vs::compute_solid_section(tool, z);
  if (!section) return out;
  for (const vs::SectionLoop& loop : section->loops) {
    std::vector<geometriekern::Point3> line;
    for (const geometriekern::Point& q : loop.points) line.push_back({q.x, q.y, z});
    // Repeating the first point closes the line.
    if (!line.empty()) line.push_back(line.front());
    out.push_back(std::move(line));
  }
  return out;
}

// Runs the control rows first, since they can change mode, content, target and height, and then
// draws the canvas from the settled values. Without a link it shows the placeholder; without a
// usable result it stops after the second row.
void show_link_cut_view(LinkEditorState& e, float width, float height) {
  LinkPreview& p = e.preview;
  if (!p.link) {
    show_link_cut_placeholder(width);
    return;
  }
  show_link_cut_view_toolbar(e, width);
  // Two tests in one: whether there is an evaluation at all, and whether it succeeded. The pointer
  // refers into p.evaluation, so it must not be kept beyond this call.
  const LinkResult* result = p.evaluation && *p.evaluation ? &**p.evaluation : nullptr;
  if (!show_link_cut_content_bar(p, result, width)) return;

  // The height is one of the keys of a plan section. A vertical section depends neither on it nor
  // on the chosen target, so in mode 2 the kept cut stays in use while the slider moves.
  const double z = show_link_cut_position_bar(e, *result, width);

  // The canvas.
  if (p.mode != 0 && (!p.plan_cut || p.plan_cut->mode != p.mode || p.plan_cut->display != p.display ||
                      (p.mode == 1 && (p.plan_cut->z != z || p.plan_cut->target != p.selected_target))))
    p.plan_cut = compute_plan_cut(e, *result, z);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float canvas_h = std::max(height - (ImGui::GetCursorPosY() - ImGui::GetCursorStartPos().y), 46.0f);
  // The invisible button gives the canvas its mouse state. The item tests below refer to the last
  // widget submitted, so no other widget may come between them and this line.
  ImGui::InvisibleButton("##Schnittansicht", ImVec2(std::max(width - 2, 1.0f), canvas_h));
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const float inset = std::min(0.06f * canvas_h, 21.0f);
  const ImVec2 min{origin.x + 8, origin.y + inset}, max{origin.x + width - 10, origin.y + canvas_h - inset};
  const ImGuiIO& io = ImGui::GetIO();
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) reset_cut_camera(p);
  // The toolkit counts wheel notches; one notch is taken as 100 units of scrolling.
  if (ImGui::IsItemHovered())
    zoom_cut_view(p,
                  io.MousePos.x - (min.x + max.x) / 2,
                  io.MousePos.y - (min.y + max.y) / 2,
                  plattform::gui::wheel_points(io.MouseWheel));
  // Records the mouse position, scale and offset at the start, so that later moves are measured
  // from there and rounding does not add up. The scale comes from an earlier paint and must be
  // positive. With Shift held, or with inputs that give no link, no drag begins and the same
  // movement pans the view.
  if (ImGui::IsItemActivated() && p.dragging && p.mode == 1 && !io.KeyShift && p.scale > 0)
    if (auto link = build_link_from_inputs(e.link, e.offset_texts))
      p.drag = LinkPreview::Drag{io.MousePos.x, io.MousePos.y, p.scale, link->offset[0], link->offset[1]};
  if (ImGui::IsItemActive()) {
    if (p.drag) {
      if (auto link = build_link_from_inputs(e.link, e.offset_texts)) {
        // Only the texts for x and y are replaced; the third stays as typed. show_body_link_frame
        // notices the new texts and asks for another frame.
        const OffsetTexts texts =
            format_offset_mm(dragged_tool_offset(*p.drag, io.MousePos.x, io.MousePos.y, link->offset[2]));
        e.offset_texts[0] = texts[0];
        e.offset_texts[1] = texts[1];
      }
    } else if (p.mode == 0 && !io.KeyShift) {
      // 100 px of movement turn the view by 0.9 rad. The pitch is held above zero and just under a
      // quarter turn, so the view cannot tip over.
      p.yaw += io.MouseDelta.x * 0.009f;
      p.pitch = std::clamp(p.pitch + io.MouseDelta.y * 0.009f, 0.06f, 1.57f);
    } else {
      p.pan_x += io.MouseDelta.x;
      p.pan_y += io.MouseDelta.y;
    }
  } else {
    // Letting go ends the current drag, while p.dragging stays on for the next one.
    p.drag.reset();
  }
  painter->AddRectFilled(origin, ImVec2(origin.x + width - 2, origin.y + canvas_h), look::col32(look::white));
  const ImVec2 corner{origin.x + width - 2, origin.y + canvas_h};
  greifen::draw_background_grid(painter, origin, corner);
  if (p.mode == 0) {
    // One target is singled out only when the result is shown with an edge and there is more than
    // one target to choose from.
    const std::optional<std::size_t> single = p.display == 1 && p.shown_edge && result->targets.size() > 1
                                                  ? find_target_with_edge(result->targets, *p.shown_edge)
                                                  : std::nullopt;
    if (!p.scene || p.scene->display != p.display || p.scene->single != single)
      p.scene = std::make_shared<LinkPreview::Scene>(build_cut_scene(e, *result, single));
    const std::shared_ptr<LinkPreview::Scene> scene = p.scene;  // held while it is painted
    if (!scene->preview) {
      greifen::draw_centred_hint(painter, min, max, "Kein Material in dieser Lage.");
      return;
    }
    // The tool's trace and the shown edge go to the body painter as 3D lines, so they follow the
    // same camera as the body.
    std::vector<std::vector<geometriekern::Point3>> lines;
    if (p.tool_trace)
      if (auto tool = placed_solid(place_link_tool(*p.link, e.model)))
        lines = tool_contours_at_height(*tool, z);
    if (p.display == 1 && p.shown_edge) lines.push_back({p.shown_edge->start, p.shown_edge->end});
    const float iw = std::max(max.x - min.x, 1.0f), ih = std::max(max.y - min.y, 1.0f);
    painter->PushClipRect(min, max, true);
    // The pan is kept in pixels but passed as a share of the view: 50 px in a view 500 px wide is
    // 0.1. The scale that comes back serves the scale bar below.
    p.scale = werkstueck::paint_body_preview(*scene->preview,
                                             painter,
                                             {min.x, min.y, max.x, max.y},
                                             {p.yaw, p.pitch, float(p.zoom), p.pan_x / iw, p.pan_y / ih},
                                             lines);
    painter->PopClipRect();
    if (canvas_h > 156) greifen::draw_axis_cross(painter, origin, corner, p.yaw, p.pitch);
    if (width > 292 && canvas_h > 136) {
      std::string caption;
      if (p.display == 2) {
        caption = result->tool_name;
      } else if (p.display == 1 && p.shown_edge) {
        caption = (single ? format_target_storey_prefix(result->targets[*single]) : std::string()) +
                  "Kante · " + format_metres(geometriekern::norm(p.shown_edge->end - p.shown_edge->start));
      } else {
        caption = std::to_string(result->targets.size()) + " · " +
                  (result->targets.size() == 1 ? "Zielkörper" : "Zielkörper gesamt");
      }
      const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
      painter->AddText(ImVec2(origin.x + width - 2 - 8 - size.x, origin.y + 3), kNavyU, caption.c_str());
    }
    if (max.y - min.y > 124 && p.scale > 0) greifen::draw_scale_bar(painter, origin, corner, p.scale);
    return;
  }
  // Has a value here, because the check ahead of the canvas fills it in for both flat modes.
  const LinkPlanCut& cut = *p.plan_cut;
  if (!cut.message.empty()) {
    greifen::draw_centred_hint(painter, min, max, cut.message);
    return;
  }
  // Without rings the painter frames nothing; an empty box keeps its former behaviour.
  const geometriekern::Bounds b =
      section_ring_bounds(cut.shown, cut.tool)
          .value_or(geometriekern::Bounds{std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()});
  const plan::ScreenRect rect{min.x, min.y, max.x, max.y};
  // Targets first, the tool over them translucently so that the material under it stays visible; the tool
  // alone in its own colours.
  const plan::ScreenPoint pan{p.pan_x, p.pan_y};
  // Stored rather than kept local, because a drag that begins in the next frame takes its scale
  // from here.
  p.scale = cut_view_scale(rect, b, p.zoom, p.mode, width);
  const plan::PlanView view{{(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2}, p.scale, rect, pan};
  if (p.display == 2) {
    plan::paint_section_faces(painter, view, cut.shown, kToolFillU, kToolInkU, 1.7f);
  } else {
    plan::paint_section_faces(painter, view, cut.shown, kTargetFillU, kPetrolU, 1.7f);
    if (!cut.tool.empty()) plan::paint_section_faces(painter, view, cut.tool, kToolOverU, kToolInkU, 1.7f);
  }
  // A plan section without an offset in x or y has no marks, and show_tool_in_cut reads them
  // unchecked.
  if (cut.marks) show_tool_in_cut(painter, cut, view, p.mode, p.dragging, max, width);
  if (canvas_h > 142) painter->AddText(ImVec2(min.x, origin.y + 3), kNavyU, cut.caption.c_str());
  if (width > 414) {
    const char* label = p.dragging ? "Ziehen · 1 mm" : p.mode == 2 ? "Werkzeug im Schnitt" : "Werkzeug";
    const ImVec2 size = ImGui::CalcTextSize(label);
    painter->AddText(ImVec2(max.x - size.x, max.y - size.y), look::col32(look::dimension_brown), label);
  }
  if (max.y - min.y > 124 && p.scale > 0) greifen::draw_scale_bar(painter, origin, corner, p.scale);
}

namespace {

// The stored links of the model copy under "Neue Verknüpfung", each with its summary as hover text.
void show_link_chooser_list(LinkEditorState& e, app::EditorState& s) {
  // Copied into the list: a carried-out request replaces the model copy.
  std::vector<rahmen::KeyedName> links;
  for (const auto& [key, link] : e.model.cuts) links.push_back({key, link.name, format_link_summary(link)});
  std::optional<rahmen::PendingChoice> pending;
  rahmen::body_link_pick_list(links, std::optional<std::string>(e.key), !e.added.bodies.empty(), pending);
  // A choice with a key opens that link, one without a key starts a new link, and no choice leaves
  // the page as it is.
  if (pending && pending->key)
    request_link_page_change(e, s, {LinkPageChange::Kind::open_link, *pending->key});
  else if (pending)
    request_link_page_change(e, s, {LinkPageChange::Kind::new_link, {}});
}

void show_link_header_end(LinkEditorState& e, const LinkWindowLayout& l) {
  kopfzeilen::body_link_title_switches(
      l.narrow, e.narrow_page, e.proposal.has_value(), e.order_stage, e.generation);
}

// Header row 2: the example and order buttons while editing, else the before/after choice or the link's name.
void show_link_examples(LinkEditorState& e, app::EditorState& s, const LinkWindowLayout& l, bool editing) {
  if (editing) {
    if (button("Zwei Decken")) request_link_page_change(e, s, {LinkPageChange::Kind::shaft_example, {}});
    tooltip("Schrägen Schacht und zwei Geschossdecken als Entwurf anlegen");
    ImGui::SameLine();
    if (button("Profilkörper")) request_link_page_change(e, s, {LinkPageChange::Kind::new_body, {}});
    ImGui::SameLine();
    // An order needs a tool and at least one target. Entering it clears old messages, ends tool
    // dragging and turns a narrow window to the page.
    if (button(l.narrow ? "Auftrag" : "Auftrag eingeben", !e.link.tool.empty() && !e.link.targets.empty())) {
      e.status.clear();
      e.hint.clear();
      e.show_previous = false;
      e.order_stage = true;
      e.narrow_page = true;
      e.preview.dragging = false;
    }
    if (!l.narrow) show_link_net_volume(e.preview.evaluation);
  } else if (e.pending_order || (e.proposal && e.proposal->proposed && e.proposal->current)) {
    // Either choice brings up the result and, in a narrow window, the view. While the earlier
    // state is shown, the footer keeps its confirming button disabled.
    if (look::selectable("Bisher", e.show_previous, 0, ImGui::CalcTextSize("Bisher"))) {
      e.show_previous = true;
      e.narrow_page = false;
      e.preview.display = 1;
    }
    ImGui::SameLine();
    if (look::selectable("Vorschlag", !e.show_previous, 0, ImGui::CalcTextSize("Vorschlag"))) {
      e.show_previous = false;
      e.narrow_page = false;
      e.preview.display = 1;
    }
    ImGui::SameLine();
    sized_text(e.link.name, 14, kGreyU);
  } else if (e.proposal && !e.proposal->proposed) {
    // A proposal with nothing proposed stands for removing the link; the footer picks its button
    // text by the same test.
    sized_text("Verknüpfung lösen", 14, kNavyU);
  } else {
    sized_text(e.link.name, 14, kNavyU);
  }
}

void show_header(LinkEditorState& e, app::EditorState& s, const LinkWindowLayout& l) {
  sized_text(l.narrow ? "Verschneiden" : "Körper verschneiden", 17, kNavyU);
  ImGui::SameLine();
  const bool editing = link_window_stage(e) == LinkWindowStage::editing;
  if (editing) {
    const auto stored = e.model.cuts.find(e.key);
    // The name comes from the stored link, so an edited e.link.name does not appear here. A key
    // that is not stored falls back to the example's or the new link's caption.
    const std::string closed = stored != e.model.cuts.end() ? stored->second.name
                               : !e.added.bodies.empty()    ? "Beispiel · Decken"
                                                            : "Neue Verknüpfung";
    // 393 px are held back for the rest of the row: a layout 600 px wide leaves 207 px for the
    // list.
    ImGui::SetNextItemWidth(std::clamp(l.width - 393, 115.0f, 276.0f));
    if (look::begin_combo("##Aufbau · Verknüpfungen", closed.c_str())) {
      show_link_chooser_list(e, s);
      ImGui::EndCombo();
    }
  } else {
    sized_text(e.proposal ? "Freigabe" : "Auftrag", 15, kPetrolU);
  }
  ImGui::SameLine();
  show_link_header_end(e, l);
  ImGui::Separator();
  show_link_examples(e, s, l, editing);
  ImGui::Separator();
}

void show_link_status_line(const LinkEditorState& e, const app::EditorState& s,
                           const std::optional<std::string>& problem, float width) {
  const StatusLine line = link_status_line(e, s, problem);
  const std::uint32_t colour = line.tone == Tone::red ? kRedU : line.tone == Tone::petrol ? kPetrolU : kGreyU;
  // The wrap position counts from the window's edge, hence the cursor's x is added to the width.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 5);
  sized_text(line.text, 13.3f, colour);
  ImGui::PopTextWrapPos();
}

// Draws the buttons for the current stage, the step back at the left and the step forward, where
// there is one, at the right. A forward step that fails writes its text to e.status; the status
// line has already been drawn by then, so the text appears with the next frame.
void show_link_window_footer(LinkEditorState& e, app::EditorState& s, bool problem,
                             const LinkSaveDialog& save_dialog) {
  const bool valid = link_dialog_still_valid(e, s);
  const float right = ImGui::GetContentRegionMax().x;
  auto primary = [&](const char* label, float width, bool enabled) {
    // Sets the button against the right edge, but no further left than the cursor when the row is
    // too narrow.
    ImGui::SameLine(std::max(right - width, ImGui::GetCursorPosX()));
    return button(label, enabled, width);
  };
  auto report = [&](const grundlage::Result<void>& ok) {
    if (!ok) e.status = ok.error().text;
  };
  switch (link_window_stage(e)) {
    case LinkWindowStage::confirmation:
      // Clearing the pending action drops the requested change and keeps the draft.
      if (button("Weiterarbeiten", true, 157)) e.pending_action.reset();
      ImGui::SameLine(std::max(right - 183, ImGui::GetCursorPosX()));
      show_discard_draft_button(e, s);
      break;
    case LinkWindowStage::order: {
      // An open outside check takes over the row, so the order's own buttons are not drawn until
      // it has ended.
      if (outside_check_open(e)) {
        if (button(e.outside.job ? "Abbrechen" : "Nicht senden", true, 180)) step_back_body_link_window(e, s);
        if (e.narrow && !e.narrow_page) {
          ImGui::SameLine();
          if (look::small_button("Zur Freigabe")) e.narrow_page = true;
        }
        break;
      }
      const char* left = e.order_job ? "Abbrechen" : e.pending_order ? "Verwerfen" : "Zurück";
      if (button(left, !e.dictation)) step_back_body_link_window(e, s);
      const bool enabled = valid && !e.dictation && !e.order_job && !e.show_previous;
      // The same place first has the typed order checked and, once an order is pending, takes it
      // into the draft.
      if (e.pending_order) {
        if (primary("In den Entwurf", 185, enabled)) report(take_order_into_link(e));
      } else if (primary("Auftrag prüfen", 185, enabled)) {
        report(run_typed_order(e));
      }
      break;
    }
    case LinkWindowStage::editing:
      if (button("Schließen", true, 114)) request_link_page_change(e, s, {LinkPageChange::Kind::close, {}});
      ImGui::SameLine();
      // Without a save dialog from the caller the button stays visible but disabled.
      if (button("Ausgeben …", valid && !problem && save_dialog != nullptr))
        export_current_link(e, s, save_dialog);
      if (primary("Form prüfen", 172, valid && !problem)) report(propose_link_change(e, s, false));
      break;
    case LinkWindowStage::review:
      if (button("Korrigieren", true, 128)) step_back_body_link_window(e, s);
      if (primary(
              e.proposal->proposed ? "Form übernehmen" : "Verknüpfung lösen", 211, valid && !e.show_previous))
        report(adopt_link_approval(e, s));
      break;
  }
}

}  // namespace

void show_discard_draft_button(LinkEditorState& e, app::EditorState& s) {
  // Warning style: this button throws the unsaved work away.
  ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(look::warning_red));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, look::vec4(look::warning_red, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::white));
  const bool discard = button("Entwurf verwerfen", true, 183);
  // The count has to match the three colours pushed above, or the warning style would spread to
  // later widgets.
  ImGui::PopStyleColor(3);
  if (discard && e.pending_action) {
    // Copied out first, because the call also receives e and could replace the pending action
    // while the change is still being read.
    LinkPageChange change = *e.pending_action;
    perform_link_page_change(e, s, std::move(change));
  }
}

void show_link_page_scroll(LinkEditorState& e, app::EditorState& s, const app::WindowCalls& calls,
                           const konto::AccountState* account, float width, float height) {
  // Named by the open link, so that another link starts at the top of its page.
  const std::string id = "##Seite" + e.key;
  // EndChild has to follow even when BeginChild returns false.
  if (ImGui::BeginChild(id.c_str(), ImVec2(width, height))) show_body_link_page(e, s, calls, account);
  ImGui::EndChild();
}

// Draws one frame and returns whether the window should stay open. The backdrop is a window of its
// own and comes first. Requests to step back are gathered in one flag and carried out after the
// last End, when no widget of this frame reads the state any more.
bool show_body_link_frame(LinkEditorState& e, app::EditorState& s, const app::WindowCalls& calls,
                          const LinkSaveDialog& save_dialog, const konto::AccountState* account) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const LinkWindowLayout l = link_window_layout(screen.x, screen.y);
  e.narrow = l.narrow;
  // The window is modal over a dimmed backdrop: a click on the backdrop, or Escape while the window has the
  // keyboard and no pop-up is open, steps back once, as the window's own back buttons do. Windows opened from
  // it later (the file chooser) stand above both.
  bool step_back = false;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(screen);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look::col32(look::dark_ink, 90));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  const bool backdrop_shown = ImGui::Begin("##verschneiden-hintergrund",
                                           nullptr,
                                           ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                               ImGuiWindowFlags_NoBringToFrontOnFocus);
  // The pushed colour and sizes take effect at Begin, so they are removed at once and do not reach
  // the main window.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
  // Raised when it appears, to cover the windows already there. The main window is raised after it
  // and so stands on top.
  if (ImGui::IsWindowAppearing()) ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  // A click on the backdrop gives it the focus. This is remembered so that the main window can be
  // raised and focused again further down.
  const bool backdrop_focused = ImGui::IsWindowFocused();
  if (backdrop_shown && ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
    step_back = true;
  ImGui::End();
  // Room for the two header rows, the status line and the button row around the body.
  rahmen::fit_next_window(kLinkWindowTitle, {l.width + 16, l.height + 205});
  bool open = true;
  const bool shown =
      ImGui::Begin(kLinkWindowTitle, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  if (ImGui::IsWindowAppearing() || backdrop_focused) {
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::SetWindowFocus();
  }
  // Text fields and pop-ups use Escape themselves. The last argument of the key test turns repeat
  // off, so holding the key down counts once.
  if ((backdrop_focused || ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) &&
      !ImGui::GetIO().WantTextInput && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    step_back = true;
  if (shown) {
    show_header(e, s, l);
    // Taken after the header, so a link opened there does not count as an edit. The comparison
    // further down catches changes from the page and from dragging in the view.
    const profil::Link link_before = e.link;
    const OffsetTexts texts_before = e.offset_texts;
    const auto shown = current_editor_link(e);
    // Comes before view and page so that both and the status line work from the same evaluation.
    refresh_link_preview(e.preview, e.model, shown);
    const std::optional<std::string> problem = shown_link_problem(e.preview, shown);

    auto page = [&](float width) { show_link_page_scroll(e, s, calls, account, width, l.height); };
    auto view = [&](float width) {
      if (ImGui::BeginChild("##Ansicht", ImVec2(width, l.height), false, ImGuiWindowFlags_NoScrollbar))
        show_link_cut_view(e, width, l.height);
      ImGui::EndChild();
    };
    if (l.narrow) {
      if (e.narrow_page)
        page(l.width);
      else
        view(l.width);
    } else {
      view(l.view);
      ImGui::SameLine();
      // A line on the draw list takes up no room in the layout, so the Dummy reserves its 1 px
      // column.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::GetWindowDrawList()->AddLine(at, ImVec2(at.x, at.y + l.height), kDividerU);
      ImGui::Dummy(ImVec2(1, l.height));
      ImGui::SameLine();
      page(l.page);
    }
    // After an edit the old messages no longer apply, and the preview still shows the state before
    // it, so the next frame is asked for without delay.
    if (!(e.link == link_before) || e.offset_texts != texts_before) {
      e.status.clear();
      e.hint.clear();
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    }
    ImGui::Separator();
    show_link_status_line(e, s, problem, l.width);
    show_link_window_footer(e, s, problem.has_value(), save_dialog);
  }
  // End belongs to Begin even when the window's content was not shown.
  ImGui::End();
  // A footer button may already have finished the window in this frame, and then no step back may
  // follow.
  if ((!open || step_back) && !e.finished) step_back_body_link_window(e, s);
  return !e.finished;
}

}  // namespace ortval::profilbau
