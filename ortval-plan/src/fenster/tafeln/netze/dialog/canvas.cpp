/*
 * Fits a network and the building's walls into a rectangle, paints them and turns clicks into
 * selections or new points. network_canvas_layout() projects into metres, takes the extent,
 * derives one scale and offset and stores screen positions. Painting, hit test and click work from
 * that same layout, so what is hit is what is shown. A change made by a click appears with the
 * layout of the next frame.
 */
#include "ortval-plan/src/fenster/tafeln/netze/dialog/canvas.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/dialog.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {

namespace {

struct ViewPt {
  double x{}, y{};
};

// Without levels the base is 0. An index past the top takes the last level, so with 3 levels 7
// counts as 2; the early return keeps size() − 1 from wrapping.
double storey_base(const projekt::Book& model, std::uint64_t ix) {
  if (!model.house || model.house->levels.empty()) return 0.0;
  return bezug::storey_elevation(*model.house, std::min<std::uint64_t>(ix, model.house->levels.size() - 1));
}

// x runs down to the right, y down to the left, and height is subtracted since screen y grows
// downwards: (4, 2, 3) becomes (1.72, −0.3).
ViewPt iso(double x, double y, double z) {
  return {(x - y) * 0.86, (x + y) * 0.45 - z};
}

float distance(ScreenPt a, ScreenPt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// `t` is clamped to the segment, so beyond an end the distance to that end counts: from (130, 40)
// to the line (0, 0)–(100, 0) t is 1 and the result 50. The floor on len2 lets a line of zero
// length act as a point.
float distance_to_line(ScreenPt p, ScreenPt a, ScreenPt b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = std::max(dx * dx + dy * dy, 0.001f);
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

}  // namespace

CanvasLayout network_canvas_layout(const NetworkEditor& editor, ScreenPt origin, float width, float height,
                                   const gebaeude::Items& working, const projekt::Book& model,
                                   const NetworkCheck& check) {
  CanvasLayout out;
  out.iso = editor.view == 1;
  const Network& net = editor.network;
  double x_min = std::numeric_limits<double>::infinity(), y_min = x_min;
  double x_max = -x_min, y_max = -x_min;
  const auto widen = [&](ViewPt v) {
    x_min = std::min(x_min, v.x);
    x_max = std::max(x_max, v.x);
    y_min = std::min(y_min, v.y);
    y_max = std::max(y_max, v.y);
  };
  const auto view_of = [&](const Node& p) {
    return out.iso ? iso(p.p.x, p.p.y, p.z + storey_base(model, p.ix)) : ViewPt{p.p.x, p.p.y};
  };

  struct WallView {
    ViewPt a, b;
    double thick;
  };
  std::vector<WallView> walls;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    if (!out.iso && n != editor.current_storey) continue;
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) continue;
    const double e = storey_base(model, n);
    for (const gebaeude::Item& it : *items) {
      if (it.kind != gebaeude::Kind::wall) continue;
      WallView w{{it.a.x, it.a.y}, {it.b.x, it.b.y}, it.thick};
      if (out.iso) {
        w.a = iso(it.a.x, it.a.y, e);
        w.b = iso(it.b.x, it.b.y, e);
      }
      widen(w.a);
      widen(w.b);
      walls.push_back(w);
    }
  }
  std::vector<std::pair<std::uint32_t, ViewPt>> shown;
  for (const auto& [id, p] : net.points) {
    if (!out.iso && p.ix != editor.current_storey) continue;
    shown.emplace_back(id, view_of(p));
    widen(shown.back().second);
  }
  // Without walls an area of 12 × 8 m joins the extent, which keeps the bounds finite for an empty
  // drawing and stops the first points from filling the view.
  if (walls.empty()) {
    widen({0, 0});
    widen({12, 8});
  }
  // The pixels taken off are the margin, and the added metre keeps a flat extent from dividing by
  // zero. For the empty 12 × 8 m area in 758 × 604 pixels: 550 / 9 = 61.1 and 700 / 13 = 53.85, so
  // the width decides.
  const double by_height = (height - 54) / (y_max - y_min + 1);
  const double by_width = (width - 58) / (x_max - x_min + 1);
  double s = std::isnan(by_height) ? by_width : std::min(by_height, by_width);
  // Written as a negation so that NaN is caught too. An area smaller than the margin gives a
  // negative scale; the click handler divides by this value, so it has to stay positive.
  if (!(s >= 0.0001)) s = 0.0001;
  out.scale = s;
  out.ox = origin.x + width / 2.0 - (x_min + x_max) / 2.0 * s;
  out.oy = origin.y + height / 2.0 - (y_min + y_max) / 2.0 * s;
  const auto screen = [&](ViewPt v) {
    return ScreenPt{static_cast<float>(v.x * s + out.ox), static_cast<float>(v.y * s + out.oy)};
  };

  for (const WallView& w : walls)
    out.walls.push_back(
        {screen(w.a), screen(w.b), out.iso ? 2.0f : static_cast<float>(std::clamp(w.thick * s, 2.0, 24.0))});

  for (const auto& [id, l] : net.links) {
    auto a = net.points.find(l.a);
    auto b = net.points.find(l.b);
    if (a == net.points.end() || b == net.points.end()) continue;  // never passes the check; paint nothing
    const bool a_here = a->second.ix == editor.current_storey, b_here = b->second.ix == editor.current_storey;
    if (!out.iso && !a_here && !b_here) continue;
    CanvasLayout::Segment seg;
    seg.id = id;
    seg.colour = check.findings.contains(id) ? netz::finding_colour : medium_colour(a->second.s);
    if (out.iso || a->second.ix == b->second.ix) {
      seg.line = true;
      seg.a = screen(view_of(a->second));
      seg.b = screen(view_of(b->second));
    } else {
      // Here the ends lie on different storeys and one of them is the current one. Both positions
      // become the same and `line` stays false, which keeps the marker out of the hit test.
      const Node& here = a_here ? a->second : b->second;
      const Node& there = a_here ? b->second : a->second;
      seg.a = seg.b = screen(view_of(here));
      seg.other_storey = gebaeude::storey_label(model, there.ix);
    }
    out.segments.push_back(std::move(seg));
  }
  for (const auto& [id, v] : shown) {
    const Node& p = net.points.at(id);
    out.points.push_back({id,
                          screen(v),
                          check.findings.contains(id) ? netz::finding_colour : medium_colour(p.s),
                          p.role == PointRole::source});
  }
  out.header = out.iso ? "Isometrie · alle Geschosse"
                       : gebaeude::storey_label(model, editor.current_storey) + "  ·  1 cm Raster";
  return out;
}

// Among lines the nearest wins. Points are tested afterwards and overwrite that result; where two
// overlap, the one later in the list wins, which is also painted on top. Points and links must not
// share numbers, as the caller gets just the number.
std::optional<std::uint32_t> network_canvas_hit(const CanvasLayout& layout, ScreenPt pointer) {
  std::optional<std::uint32_t> best;
  float best_d = 13.0f;
  for (const CanvasLayout::Segment& seg : layout.segments) {
    if (!seg.line) continue;
    const float d = distance_to_line(pointer, seg.a, seg.b);
    if (d < best_d) {
      best_d = d;
      best = seg.id;
    }
  }
  for (const CanvasLayout::Point& p : layout.points)
    if (distance(pointer, p.at) < 12.0f) best = p.id;
  return best;
}

// The threshold also keeps the painter's division by the length away from zero.
bool segment_has_arrow(ScreenPt a, ScreenPt b) {
  return distance(a, b) > 45.0f;
}

void network_canvas_click(NetworkEditor& editor, const CanvasLayout& layout, ScreenPt pointer,
                          const projekt::Book& model) {
  const std::optional<std::uint32_t> hit = network_canvas_hit(layout, pointer);
  // A link is selected even while drawing, so past this branch a hit means a point.
  if (layout.iso || !editor.drawing || (hit && editor.network.links.contains(*hit))) {
    if (hit)
      select_network_element(editor, *hit);
    else
      editor.selection.reset();
    return;
  }
  const auto centimetre = [](double v) { return std::round(v * 100.0) / 100.0; };
  // Inverts the layout's mapping, which holds for the plan view, then rounds to centimetres:
  // pointer x 400 with ox 55.9 and scale 53.85 gives 6.39.
  const double x = centimetre((pointer.x - layout.ox) / layout.scale);
  const double y = centimetre((pointer.y - layout.oy) / layout.scale);
  // A refused join or check returns early with its text in the status, and the half-made change
  // goes with the copy, including a point just added.
  Network copy = copy_network(editor.network);
  std::uint32_t d = 0;
  if (hit) {
    d = *hit;
  } else {
    d = push_network_node(copy,
                          editor.current_medium,
                          editor.current_strand,
                          editor.current_role,
                          editor.current_storey,
                          model,
                          x,
                          y,
                          editor.current_height);
  }
  // The selection may be a link, and a click on the selected point itself must not join it to
  // itself.
  if (editor.selection && editor.connect_from_selected && copy.points.contains(*editor.selection) &&
      *editor.selection != d) {
    if (auto joined = connect_network_points(copy, *editor.selection, d, model); !joined) {
      editor.status = joined.error().text;
      return;
    }
  }
  if (auto ok = check_network_integrity(copy); !ok) {
    editor.status = ok.error().text;
    return;
  }
  // A new point exists in the copy alone, so the network is replaced before `d` is selected.
  editor.network = std::move(copy);
  select_network_element(editor, d);
  // Drawing goes on with junctions after a source, also when the click landed on an existing
  // point.
  if (editor.current_role == PointRole::source) editor.current_role = PointRole::junction;
  editor.status = "Punkt " + std::to_string(d) + " gewählt. Weiterzeichnen oder „Auswahl“ wählen.";
}

bool show_network_canvas(NetworkEditor& editor, float height, const gebaeude::Items& working,
                         const projekt::Book& model, const NetworkCheck& check) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // ImGui asserts on an invisible button of zero size, hence the floor of 1.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  height = std::max(height, 1.0f);
  const CanvasLayout layout =
      network_canvas_layout(editor, {at.x, at.y}, width, height, working, model, check);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const auto v = [](ScreenPt p) { return ImVec2(p.x, p.y); };
  draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), netz::im_colour(netz::canvas_colour), 6.0f);

  for (const CanvasLayout::Wall& w : layout.walls)
    draw->AddLine(v(w.a), v(w.b), netz::im_colour(netz::wall_colour), w.width);
  for (const CanvasLayout::Segment& seg : layout.segments) {
    const ImU32 c = netz::im_colour(seg.colour);
    if (seg.line) {
      const bool selected = editor.selection == seg.id;
      draw->AddLine(v(seg.a), v(seg.b), c, selected ? 6.0f : 2.6f);
      if (segment_has_arrow(seg.a, seg.b)) {
        const float len = distance(seg.a, seg.b);
        const float ux = (seg.b.x - seg.a.x) / len, uy = (seg.b.y - seg.a.y) / len;
        const ImVec2 mid((seg.a.x + seg.b.x) / 2, (seg.a.y + seg.b.y) / 2);
        const ImVec2 tail(mid.x - ux * 4.5f, mid.y - uy * 4.5f), tip(mid.x + ux * 4.5f, mid.y + uy * 4.5f);
        draw->AddLine(tail, tip, c, 1.5f);
        const float head = 9.0f / 4.0f, angle = 36.0f * 3.14159265f / 180.0f;
        for (float sign : {1.0f, -1.0f}) {
          // Each barb is the reversed direction turned by ±36° and 2.25 pixels long. For a line to
          // the right they end 1.82 pixels behind the tip and 1.32 above or below it.
          const float ca = std::cos(sign * angle), sa = std::sin(sign * angle);
          const float bx = -(ux * ca - uy * sa), by = -(ux * sa + uy * ca);
          draw->AddLine(tip, ImVec2(tip.x + bx * head, tip.y + by * head), c, 1.5f);
        }
      }
    } else {
      draw->AddCircle(v(seg.a), 11.0f, c, 0, 1.5f);
      const float size = 11.0f;
      draw->AddText(
          ImGui::GetFont(), size, ImVec2(seg.a.x + 12, seg.a.y + 13 - size / 2), c, seg.other_storey.c_str());
    }
  }
  // Points come after the segments and cover their ends. The selected one gets its ring and white
  // disc first, so that its symbol lies on top.
  for (const CanvasLayout::Point& p : layout.points) {
    const ImU32 c = netz::im_colour(p.colour);
    if (editor.selection == p.id) {
      draw->AddCircle(v(p.at), 11.0f, netz::im_colour(netz::selection_colour), 0, 2.0f);
      draw->AddCircleFilled(v(p.at), 8.0f, look::col32(look::white));
    }
    if (p.source)
      draw->AddRectFilled(
          ImVec2(p.at.x - 6.5f, p.at.y - 6.5f), ImVec2(p.at.x + 6.5f, p.at.y + 6.5f), c, 2.0f);
    else
      draw->AddCircleFilled(v(p.at), 6.0f, c);
    draw->AddCircleFilled(v(p.at), 2.0f, look::col32(look::white));
    const std::string number = std::to_string(p.id);
    draw->AddText(ImGui::GetFont(),
                  12.0f,
                  ImVec2(p.at.x + 7, p.at.y - 7 - 12),
                  netz::im_colour(netz::ink_colour),
                  number.c_str());
  }

  // The drawing went to the draw list by coordinates, so the button just claims the area and takes
  // the input.
  ImGui::InvisibleButton("network.canvas", ImVec2(width, height));
  const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  if (editor.drawing && !layout.iso && ImGui::IsItemHovered()) plattform::fenster::show_crosshair_cursor();
  if (clicked) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    if (ImGui::IsMousePosValid(&m)) network_canvas_click(editor, layout, {m.x, m.y}, model);
  }
  draw->AddText(ImGui::GetFont(),
                13.0f,
                ImVec2(at.x + 12, at.y + 10),
                netz::im_colour(netz::ink_colour),
                layout.header.c_str());
  draw->AddText(ImGui::GetFont(),
                12.0f,
                ImVec2(at.x + 12, at.y + height - 10 - 12),
                netz::im_colour(netz::secondary_colour),
                "Quadrat = Zentrale     Kreis = Anschluss     Rot = prüfen oder Abluft");
  // True also for a click that was refused or changed nothing.
  return clicked;
}

}  // namespace ortval::netze
