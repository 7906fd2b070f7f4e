#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::ifc {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr const char* wall_names[] = {"Wand", "Parete", "Wall", "Mur"};
constexpr const char* opening_names[] = {"Öffnung", "Apertura", "Opening", "Ouverture"};
constexpr const char* window_names[] = {"Fenster", "Finestra", "Window", "Fenêtre"};
constexpr const char* door_names[] = {"Tür", "Porta", "Door", "Porte"};

constexpr std::uint32_t wall_colour = 0xEBE9E1, window_frame = 0x466270, door_frame = 0x9D7350,
                        pane_colour = 0x9DCAD3, leaf_colour = 0xDBAF7D;

std::string named(const char* const* table, std::size_t lang, std::uint32_t id) {
  return std::string(table[lang]) + " " + two_digits(id);
}

float layer_sum(const detail::Spec& s) {
  return s.outside + s.insulation + s.core + s.inside;
}

// The wall's consistent build-up for a window frame, or none.
std::optional<detail::Spec> consistent_buildup(const Item& wall, const projekt::Book& model, double length) {
  if (!(length > 1e-7 && wall.thick > 1e-7 && wall.height > 1e-7)) return std::nullopt;
  auto it = model.walls.find(wall.id);
  detail::Spec spec = it != model.walls.end()
                          ? it->second
                          : detail::template_spec_for_thickness(static_cast<float>(wall.thick * 1000));
  if (std::fabs(static_cast<double>(layer_sum(spec)) - wall.thick * 1000) >= 0.05) return std::nullopt;
  if (!detail::check_detail_dimensions(spec)) return std::nullopt;
  return spec;
}

// The wall's body in its own frame: the box of its band, or where its ends are joined to other walls the
// joined outline extruded (local x along u, local y towards −n, as the box's frame runs).
Id write_wall_body(IfcWriter& w, const Item& wall, const std::array<Pt, 4>& outline, double length, Vec2 u,
                   std::uint32_t colour) {
  const double t = wall.thick, h = wall.height;
  const Pt n{-u[1], u[0]};
  const Pt band[4] = {{wall.a.x + n.x * t / 2, wall.a.y + n.y * t / 2},
                      {wall.b.x + n.x * t / 2, wall.b.y + n.y * t / 2},
                      {wall.b.x - n.x * t / 2, wall.b.y - n.y * t / 2},
                      {wall.a.x - n.x * t / 2, wall.a.y - n.y * t / 2}};
  bool joined = false;
  for (std::size_t k = 0; k < 4; ++k)
    joined = joined || std::hypot(outline[k].x - band[k].x, outline[k].y - band[k].y) > 1e-9;
  if (!joined) return write_box_solid(w, {0, -t / 2, 0}, {length, t, h}, colour);
  // write_profile_def turns plan y (downwards) into profile y: hand it the offset along +n.
  std::vector<Vec2> local;
  local.reserve(4);
  for (const Pt& p : outline) {
    const double dx = p.x - wall.a.x, dy = p.y - wall.a.y;
    local.push_back({dx * u[0] + dy * u[1], dx * n.x + dy * n.y});
  }
  const Id profile = write_profile_def(w, local, std::nullopt);
  return write_extruded_solid(w, profile, write_axis_placement(w, 0, 0, 0, std::nullopt), h, colour);
}

}  // namespace

Id write_ifc_walls_and_openings(IfcWriter& w, Id storey_placement, std::size_t lang, const Item& wall,
                                const std::array<Pt, 4>& outline, const std::vector<const Item*>& openings,
                                const projekt::Book& model, std::vector<Id>& contained) {
  if (lang >= 4) lang = 0;
  const std::string key = "item/" + std::to_string(wall.id);
  const std::string id_text = std::to_string(wall.id);
  double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y;
  double length = std::hypot(dx, dy);
  Vec2 u = length > 0 ? Vec2{dx / length, dy / length} : Vec2{1, 0};
  double h = wall.height, t = wall.thick;

  Id placement = write_local_placement(w, storey_placement, wall.a.x, -wall.a.y, 0, u);
  Id solid = write_wall_body(w, wall, outline, length, u, wall_colour);

  auto spec_it = model.walls.find(wall.id);
  bool matched = spec_it != model.walls.end() &&
                 std::fabs(static_cast<double>(layer_sum(spec_it->second)) / 1000 - t) < 1e-5;
  Id shape;
  if (matched) {
    Id p0 = append_entity(w, "IFCCARTESIANPOINT((0.,0.))");
    Id p1 = append_entity(w, "IFCCARTESIANPOINT((" + step_real(length) + ",0.))");
    Id line = append_entity(w, "IFCPOLYLINE((" + ref(p0) + "," + ref(p1) + "))");
    Id axis = append_entity(
        w, "IFCSHAPEREPRESENTATION(" + ref(w.axis_context) + ",'Axis','Curve2D',(" + ref(line) + "))");
    Id body = append_entity(
        w, "IFCSHAPEREPRESENTATION(" + ref(w.body_context) + ",'Body','SweptSolid',(" + ref(solid) + "))");
    shape = append_entity(w, "IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(axis) + "," + ref(body) + "))");
  } else {
    shape = write_product_shape(w, {solid});
  }
  Id wall_id =
      write_rooted_entity(w,
                          "WALL",
                          key,
                          named(wall_names, lang, wall.id),
                          "$," + ref(placement) + "," + ref(shape) + ",'" + id_text + "',.NOTDEFINED.");
  contained.push_back(wall_id);

  double net_area = length * h;
  const detail::Spec fallback = detail::template_spec_for_thickness(static_cast<float>(t * 1000));
  std::optional<detail::Spec> resolved;
  bool resolved_done = false;
  for (const Item* op : openings) {
    const Item& o = *op;
    bool window = o.kind == Kind::window;
    double width = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
    double ho = o.height, sill = o.sill;
    double x = ((o.a.x + o.b.x) / 2 - wall.a.x) * u[0] + ((o.a.y + o.b.y) / 2 - wall.a.y) * u[1];
    Id op_placement = write_local_placement(w, placement, x, 0, sill, std::nullopt);
    Id op_solid = write_box_solid(w, {-width / 2, -t / 2 - 0.005, 0}, {width, t + 0.01, ho}, 0);
    Id op_shape = write_product_shape(w, {op_solid});
    std::string cut_key = "cut/" + std::to_string(o.id);
    Id opening = write_rooted_entity(
        w,
        "OPENINGELEMENT",
        cut_key,
        named(opening_names, lang, o.id),
        "$," + ref(op_placement) + "," + ref(op_shape) + ",'O-" + std::to_string(o.id) + "',.OPENING.");
    write_rooted_entity(w, "RELVOIDSELEMENT", cut_key, "", ref(wall_id) + "," + ref(opening));
    write_ifc_id_property_set(
        w, opening, cut_key, "O-" + std::to_string(o.id), {{"Host", step_identifier_value(id_text)}});

    auto win_it = model.windows.find(o.id);
    const detail::Spec& values = win_it != model.windows.end()  ? win_it->second
                                 : spec_it != model.walls.end() ? spec_it->second
                                                                : fallback;
    bool fit = false;
    double depth = std::min(t, 0.11), gap = 0, offset = 0;
    if (window) {
      if (!resolved_done) {
        resolved = consistent_buildup(wall, model, length);
        resolved_done = true;
      }
      if (resolved) {
        const detail::Spec& fr = win_it != model.windows.end() ? win_it->second : *resolved;
        double F = fr.frame / 1000.0, R = fr.recess / 1000.0, G = fr.gap / 1000.0;
        if (R + F <= t - 1e-7 && 2 * (G + 0.065) < width && 2 * (G + 0.065) < ho) {
          fit = true;
          depth = F;
          gap = G;
          offset = -(R + (F - t) / 2);
        }
      }
    }
    Id fill_placement = write_local_placement(w, op_placement, 0, offset, gap, std::nullopt);
    double wf = width - 2 * gap, hf = ho - 2 * gap;
    double f = std::min({0.2 * wf, 0.065, 0.19 * hf});
    std::uint32_t frame = window ? window_frame : door_frame;
    std::vector<Id> solids;
    solids.push_back(write_box_solid(w, {-wf / 2, -depth / 2, 0}, {f, depth, hf}, frame));
    solids.push_back(write_box_solid(w, {wf / 2 - f, -depth / 2, 0}, {f, depth, hf}, frame));
    solids.push_back(write_box_solid(w, {-wf / 2 + f, -depth / 2, hf - f}, {wf - 2 * f, depth, f}, frame));
    if (window) {
      solids.push_back(
          write_box_solid(w, {-wf / 2 + f, -depth / 2, 0}, {wf - 2 * f, depth, f}, window_frame));
      double panes_d = std::ceil(wf / 1.3);
      int n = std::isfinite(panes_d) ? static_cast<int>(std::clamp(panes_d, 1.0, 20.0)) : 1;
      double fa = 0.86 * f;
      double fb = (wf - 2 * f - (n - 1) * fa) / n;
      double gt = std::min(depth, values.glass / 1000.0);
      double hc = hf - 2 * f;
      for (int m = 0; m < n; ++m) {
        double xm = -wf / 2 + f + m * (fb + fa);
        solids.push_back(write_box_solid(w, {xm, -gt / 2, f}, {fb, gt, hc}, pane_colour));
        if (m + 1 < n)
          solids.push_back(write_box_solid(w, {xm + fb, -depth / 2, f}, {fa, depth, hc}, window_frame));
      }
    } else {
      double l = std::min(depth, 0.048);
      solids.push_back(write_box_solid(w, {-wf / 2 + f, -l / 2, 0}, {wf - 2 * f, l, ho - f}, leaf_colour));
    }
    Id fill_shape = write_product_shape(w, solids);
    std::string fill_key = "item/" + std::to_string(o.id);
    std::string rest = "$," + ref(fill_placement) + "," + ref(fill_shape) + ",'" + std::to_string(o.id) +
                       "'," + step_real(ho) + "," + step_real(width) + "," +
                       (window ? ".WINDOW.,.NOTDEFINED.,$" : ".DOOR.,.NOTDEFINED.,$");
    Id fill = write_rooted_entity(
        w, window ? "WINDOW" : "DOOR", fill_key, named(window ? window_names : door_names, lang, o.id), rest);
    write_rooted_entity(w, "RELFILLSELEMENT", fill_key, "", ref(opening) + "," + ref(fill));
    Properties props = {{"Host", step_identifier_value(id_text)},
                        {"SillHeight", step_measure("LENGTH", sill)},
                        {"Width", step_measure("LENGTH", width)},
                        {"Height", step_measure("LENGTH", ho)},
                        {"FrameDepth", step_measure("LENGTH", depth)}};
    if (window) {
      props.push_back({"FrameRecess", step_measure("LENGTH", values.recess / 1000.0)});
      props.push_back({"InstallationGap", step_measure("LENGTH", values.gap / 1000.0)});
      props.push_back({"ModeledInstallationGap", step_measure("LENGTH", gap)});
      props.push_back({"FrameOuterWidth", step_measure("LENGTH", wf)});
      props.push_back({"FrameOuterHeight", step_measure("LENGTH", hf)});
      props.push_back({"FrameBottom", step_measure("LENGTH", sill + gap)});
      props.push_back({"InstallationDetailAvailable", step_boolean(fit)});
      props.push_back({"Overlap", step_measure("LENGTH", values.overlap / 1000.0)});
      props.push_back({"ConnectionOverride", step_boolean(win_it != model.windows.end())});
    } else {
      double along = (o.b.x - o.a.x) * u[0] + (o.b.y - o.a.y) * u[1];
      props.push_back({"HingeTowardHostStart", step_boolean(along > 0)});
      props.push_back({"OpensAgainstPlanNormal", step_boolean(o.back_swing)});
    }
    write_ifc_id_property_set(w, fill, fill_key, std::to_string(o.id), props);
    contained.push_back(fill);
    net_area -= width * ho;
  }

  double area = std::max(net_area, 0.0);
  Properties props = {{"Length", step_measure("LENGTH", length)},
                      {"Height", step_measure("LENGTH", h)},
                      {"Thickness", step_measure("LENGTH", t)},
                      {"NetSideArea", step_measure("AREA", area)},
                      {"NetVolume", step_measure("VOLUME", area * t)}};
  const typen::Link* link = nullptr;
  const typen::Definition* definition = nullptr;
  if (auto l = model.types.links.find(wall.id); l != model.types.links.end()) {
    link = &l->second;
    if (auto d = model.types.definitions.find(link->source); d != model.types.definitions.end())
      definition = &d->second;
  }
  if (link && definition && definition->assembly) {
    props.push_back({"ConstructionType", step_identifier_value("W-T" + two_digits(link->source))});
    props.push_back({"ConstructionName", step_identifier_value(definition->name)});
    props.push_back({"AssemblyOverride", step_boolean(link->local != 0)});
  }
  if (matched) {
    const detail::Spec& s = spec_it->second;
    write_wall_material_association(w, wall_id, key, wall.id, s, t, link, definition);
    bool envelope = s.system && (*s.system == detail::CoreSystem::steel_frame ||
                                 *s.system == detail::CoreSystem::timber_composite);
    props.push_back({"CoreMaterial", step_identifier_value(core_category(s))});
    props.push_back(
        {"QuantityBasis", step_identifier_value(envelope ? "ASSEMBLY_ENVELOPE" : "LAYER_VOLUME")});
    props.push_back({"DefaultFrameRecess", step_measure("LENGTH", s.recess / 1000.0)});
    props.push_back({"DefaultInstallationGap", step_measure("LENGTH", s.gap / 1000.0)});
    props.push_back({"DefaultOverlap", step_measure("LENGTH", s.overlap / 1000.0)});
    props.push_back({"Core", step_measure("LENGTH", s.core / 1000.0)});
    props.push_back({"Insulation", step_measure("LENGTH", s.insulation / 1000.0)});
    props.push_back({"InteriorFinish", step_measure("LENGTH", s.inside / 1000.0)});
    props.push_back({"ExteriorFinish", step_measure("LENGTH", s.outside / 1000.0)});
  }
  write_ifc_id_property_set(w, wall_id, key, id_text, props);
  return wall_id;
}

}  // namespace ortval::ifc
