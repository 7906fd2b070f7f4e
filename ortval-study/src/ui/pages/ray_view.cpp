/*
 * Lays a room and its sound paths out as screen shapes first and paints them second. ray_scene
 * picks a scale that fits the room into the rect, projects each shape and returns them as a
 * RayScene without drawing; show_acoustic_ray_view then paints that scene from the floor up to the
 * labels. The two share the order of back walls and openings, and the scene refers to faces and
 * paths by index, so both must work on the same case and sound record. Later strokes cover earlier
 * ones, which makes the sequence of the painting blocks part of the picture.
 */
#include "ortval-study/src/ui/pages/ray_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/building/polygon.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

constexpr ImU32 orange = rgb(203, 109, 33);

// A dashed polyline: the dash pattern runs on across the corners.
void dashed(ImDrawList* painter, std::initializer_list<ImVec2> points, ImU32 colour, float width, float on,
            float off) {
  const ImVec2* p = points.begin();
  // Kept across the legs. With 5 on and 5 off, a 12-point leg draws 0–5 and 10–12 and leaves a
  // phase of 2, so the next leg begins with the missing 3 points of the dash. The period on + off
  // must be above 0, or d would not advance.
  float phase = 0;  // distance into the current on + off period
  for (std::size_t i = 1; i < points.size(); ++i) {
    const ImVec2 a = p[i - 1], b = p[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Skips coinciding points, which would divide by zero below, and a NaN length.
    if (!(len > 0)) continue;
    float d = 0;
    while (d < len) {
      const bool drawing = phase < on;
      const float step = std::min(len - d, drawing ? on - phase : on + off - phase);
      if (drawing) {
        const float t0 = d / len, t1 = (d + step) / len;
        painter->AddLine(ImVec2(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0),
                         ImVec2(a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1),
                         colour,
                         width);
      }
      d += step;
      phase += step;
      if (phase >= on + off) phase = 0;
    }
  }
}

// The corners run round the perimeter; a stroke of 0 leaves the outline away.
void quad(ImDrawList* painter, const std::array<ImVec2, 4>& q, ImU32 fill, ImU32 stroke, float width) {
  painter->AddQuadFilled(q[0], q[1], q[2], q[3], fill);
  if (stroke) painter->AddQuad(q[0], q[1], q[2], q[3], stroke, width);
}

ImVec2 lerp(ImVec2 a, ImVec2 b, float t) {
  return ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

void ringed_dot(ImDrawList* painter, ImVec2 at, float radius, ImU32 fill, float ring) {
  painter->AddCircleFilled(at, radius + ring, IM_COL32_WHITE);
  painter->AddCircleFilled(at, radius, fill);
}

// The box is a fixed 86 by 23 points whatever the text; the label clamps in the view are built on
// that half width of 43.
void label_box(ImDrawList* painter, ImVec2 centre, ImU32 fill, const char* text) {
  painter->AddRectFilled(
      ImVec2(centre.x - 43, centre.y - 11.5f), ImVec2(centre.x + 43, centre.y + 11.5f), fill, 6);
  ImFont* font = semi_font();
  const ImVec2 size = font->CalcTextSizeA(11, FLT_MAX, 0, text);
  painter->AddText(font, 11, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), IM_COL32_WHITE, text);
}

}  // namespace

std::size_t ceiling_panel_count(double fraction) {
  // Written as a negated comparison so that NaN also ends here and is not cast to an integer. A
  // share of 0.4 gives ⌈1.2⌉ = 2 panels, a share of 0 gives none.
  if (!(fraction >= 0)) return 0;
  return std::size_t(std::ceil(3 * std::min(fraction, 1.0)));
}

RayScene ray_scene(ImVec2 min, ImVec2 max, const records::Sound& sound, const records::Case& c,
                   std::size_t zone) {
  RayScene out;
  if (zone >= c.model.zones.size()) return out;
  const records::Zone& z = c.model.zones[zone];
  const std::span<const records::Pt> outline = zone_outline(z);
  if (outline.size() < 3) return out;
  double lo_x = outline[0].x, hi_x = lo_x, lo_y = outline[0].y, hi_y = lo_y;
  for (const records::Pt& p : outline) {
    lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
  }
  const double W = hi_x - lo_x, D = hi_y - lo_y, H = z.height;
  // The projected room is W + 0.52·D wide and 0.82·H + 0.45·D high, and the tighter direction sets
  // the scale after 96 and 131 points of margin. A room of 5 × 4 × 2.5 m in a rect of 804 × 516
  // gives 708 / 7.08 and 385 / 3.85, both 100 points per metre.
  const double s =
      std::min((max.x - min.x - 96) / (W + 0.52 * D), (max.y - min.y - 131) / (0.82 * H + 0.45 * D));
  // A rect smaller than the margins gives a scale of 0 or less; the scene then goes back with
  // `valid` still false.
  if (!(s > 0) || !std::isfinite(s)) return out;
  out.valid = true;
  out.scale = float(s);
  // The drawing sits 15 points below the middle, which leaves more of the margin at the top, where
  // the card's heading is.
  const double mid_x = (min.x + max.x) / 2.0, mid_y = (min.y + max.y) / 2.0 + 15;
  // Measures from the middle of the bounding box. At 100 points per metre, one metre of plan y
  // moves a point 52 right and 45 up, one metre of height 82 up; the minus signs are there because
  // screen y grows downwards.
  auto project = [&](double x, double y, double zz) {
    const double u = x - lo_x - W / 2, v = y - lo_y - D / 2, w = zz - H / 2;
    return ImVec2(float((u + 0.52 * v) * s + mid_x), float((-0.45 * v - 0.82 * w) * s + mid_y));
  };
  auto at = [&](const records::Pt& p, double zz) { return project(p.x, p.y, zz); };

  for (const records::Pt& p : outline) out.floor.push_back(at(p, 0));

  // Hatch along plan x: the outline's crossings at each line, taken in pairs.
  for (int k = 1;; ++k) {
    // Multiplied out from k, so rounding errors do not add up from line to line.
    const double x = lo_x + 0.22 * k;
    if (!(x < hi_x)) break;
    std::vector<double> ys;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const records::Pt& P = outline[i];
      const records::Pt& Q = outline[(i + 1) % outline.size()];
      // The one-sided test counts a corner lying on the line once and skips edges parallel to it,
      // so the crossings come in an even number and Q.x - P.x is not 0.
      if ((P.x <= x) != (Q.x <= x)) ys.push_back(P.y + (x - P.x) * (Q.y - P.y) / (Q.x - P.x));
    }
    // Sorting makes neighbours the ends of one stretch of floor, so a recess in the outline stays
    // without hatch.
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 1 < ys.size(); i += 2)
      out.hatch.push_back({project(x, ys[i], 0), project(x, ys[i + 1], 0)});
  }

  for (std::size_t f = 0; f < c.model.faces.size(); ++f) {
    const records::Face& face = c.model.faces[f];
    // The normal as seen from this room: a face stored from the neighbour's side is turned round,
    // and faces that do not touch the zone are skipped.
    records::Pt n;
    if (face.from == zone)
      n = face.outward;
    else if (face.to && *face.to == zone)
      n = {-face.outward.x, -face.outward.y};
    else
      continue;
    // The view runs into the plan along (-0.52, 1), and a wall is at the back when its normal has
    // a positive share in that direction. A normal of (-1, 0) gives 0 > -0.52, a back wall; (1, 0)
    // gives 0 > 0.52, a front wall.
    if (n.y > 0.52 * n.x) {
      out.back_walls.push_back({f,
                                {at(face.a, 0), at(face.b, 0), at(face.b, H), at(face.a, H)},
                                std::abs(face.a.x - face.b.x) < 0.001});
      // Only back walls add openings, in face order and then in the face's own order; the painter
      // counts through this list in the same order.
      for (const records::Opening& o : face.openings)
        out.openings.push_back(
            {{at(o.a, o.sill), at(o.b, o.sill), at(o.b, o.sill + o.height), at(o.a, o.sill + o.height)},
             o.kind == "window"});
    } else {
      // A front wall becomes a band 8 points high below its floor edge, as its full height would
      // hide the room.
      const ImVec2 a = at(face.a, 0), b = at(face.b, 0);
      out.front_walls.push_back({f, {a, b, ImVec2(b.x, b.y + 8), ImVec2(a.x, a.y + 8)}, false});
    }
  }

  // Each corner adds its upright and the ceiling edge to the next corner, so the whole ceiling
  // outline is drawn once.
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const records::Pt& p = outline[i];
    const records::Pt& q = outline[(i + 1) % outline.size()];
    out.edges.push_back({at(p, 0), at(p, H), at(q, H)});
  }

  const double fraction = c.sound.ceiling_fraction;
  if (const std::size_t n = ceiling_panel_count(fraction)) {
    // Each panel is 0.88·P of its slot wide and P·D deep, so together they cover 0.88·P² of the
    // bounding box. A share of 0.22 gives P = 0.5 and one panel of 0.44·W by 0.5·D, again 0.22.
    // The limit of 0.96 keeps a rim free, so the drawn area stops growing at about 0.81.
    const double P = std::min(std::sqrt(std::min(fraction, 0.9) / 0.88), 0.96);
    // Half the free width of a slot, which centres the panel in it.
    const double m = (1 - 0.88 * P) / 2;
    const double y0 = lo_y + (1 - P) * D / 2, y1 = y0 + P * D;
    for (std::size_t i = 0; i < n; ++i) {
      const double x0 = lo_x + (double(i) + m) * W / double(n), x1 = x0 + 0.88 * P * W / double(n);
      // A panel with a corner outside the outline is dropped, so a room that is not rectangular
      // can show fewer panels than the count.
      const bool inside = point_in_outline(outline, x0, y0) && point_in_outline(outline, x1, y0) &&
                          point_in_outline(outline, x1, y1) && point_in_outline(outline, x0, y1);
      if (inside)
        out.panels.push_back(
            {project(x0, y0, H), project(x1, y0, H), project(x1, y1, H), project(x0, y1, H)});
    }
  }

  for (std::size_t i = 0; i < sound.paths.size(); ++i) {
    // A path without a reflection point is the direct one. The others keep their index in the
    // whole list, by which the tooltip finds their figures.
    const auto& via = sound.paths[i].via;
    if (via)
      out.bounces.push_back({i, project((*via)[0], (*via)[1], (*via)[2])});
    else
      out.direct = true;
  }
  out.source = project(sound.source[0], sound.source[1], sound.source[2]);
  out.receiver = project(sound.receiver[0], sound.receiver[1], sound.receiver[2]);
  return out;
}

void show_acoustic_ray_view(ImVec2 min, ImVec2 max, const records::Sound& sound, const records::Case& c,
                            std::size_t zone, bool it) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  begin_view_card(painter, min, max);
  const char* title =
      it ? "Percorso diretto e prime riflessioni · 500 Hz" : "Direktweg und erste Reflexionen · 500 Hz";
  ImFont* semi = semi_font();
  const std::string heading = fit_text(semi, 14, title, std::max(max.x - min.x - 36, 0.f));
  painter->AddText(semi, 14, ImVec2(min.x + 18, min.y + 11 + (24 - 14) / 2.f), ink, heading.c_str());

  const RayScene scene = ray_scene(min, max, sound, c, zone);
  // The card is closed on this way out too, with only the heading in it.
  if (!scene.valid) {
    end_view_card(painter);
    return;
  }
  fill_polygon(painter, scene.floor, rgb(237, 226, 209));
  for (const auto& h : scene.hatch) painter->AddLine(h[0], h[1], rgb(211, 194, 171), 0.75f);
  for (const auto& w : scene.front_walls) quad(painter, w.quad, rgb(185, 201, 204), rgb(82, 98, 120), 1.05f);

  // Back walls with their openings, in face order.
  std::size_t next_opening = 0;
  for (const auto& w : scene.back_walls) {
    quad(painter, w.quad, w.parallel_y ? rgb(213, 226, 231) : rgb(237, 240, 243), rgb(129, 150, 166), 1.05f);
    painter->AddLine(
        ImVec2(w.quad[0].x, w.quad[0].y - 2), ImVec2(w.quad[1].x, w.quad[1].y - 2), rgb(136, 157, 167), 4);
    // The count comes from the case and the shapes from the scene; next_opening runs on across the
    // walls and must advance once per opening, even if one is not painted.
    const std::size_t count = c.model.faces[w.face].openings.size();
    for (std::size_t k = 0; k < count; ++k) {
      const auto& o = scene.openings[next_opening++];
      const auto& [A0, B0, B1, A1] = o.quad;
      const ImU32 frame = rgb(82, 98, 120);
      if (o.window) {
        quad(painter, o.quad, rgb(198, 226, 234), frame, 1.05f);
        // A slanted reflection on the glass, from 12–24 % of the height at one side to 36–50 % at
        // the other. The frame is drawn again after it, heavier.
        painter->AddQuadFilled(lerp(A0, A1, 0.12f),
                               lerp(B0, B1, 0.36f),
                               lerp(B0, B1, 0.5f),
                               lerp(A0, A1, 0.24f),
                               rgb(225, 242, 246));
        painter->AddQuad(A0, B0, B1, A1, rgb(86, 114, 128), 2.7f);
        painter->AddLine(lerp(A0, B0, 0.5f), lerp(A1, B1, 0.5f), frame, 2.2f);
      } else {
        quad(painter, o.quad, rgb(213, 181, 144), frame, 1.05f);
        const ImVec2 knob = lerp(A0, B0, 0.18f);
        painter->AddCircleFilled(ImVec2(knob.x, knob.y - 0.35f * std::abs(B0.y - B1.y)), 2.8f, frame);
      }
    }
  }

  for (const auto& e : scene.edges) dashed(painter, {e[0], e[1], e[2]}, rgb(163, 188, 198), 0.9f, 5, 5);

  for (const auto& p : scene.panels) {
    const ImU32 edge = rgb(0, 120, 140);
    // The same panel 4 points lower, painted first so that only its lower rim shows as thickness.
    std::array<ImVec2, 4> shadow = p;
    for (ImVec2& v : shadow) v.y += 4;
    quad(painter, shadow, rgb(68, 139, 145), edge, 1.05f);
    quad(painter, p, rgb(154, 212, 210), edge, 1.05f);
    // Dots at tenths from 1 to 9 in both directions, 81 in all, with none on the edge.
    for (int k = 1; k <= 9; ++k)
      for (int m = 1; m <= 9; ++m) {
        const ImVec2 front = lerp(p[0], p[1], float(k) / 10), back = lerp(p[3], p[2], float(k) / 10);
        painter->AddCircleFilled(lerp(front, back, float(m) / 10), 0.65f, edge);
      }
  }

  for (const auto& bounce : scene.bounces) {
    ImGui::PushID("bounce");
    ImGui::PushID(int(bounce.index));
    // An invisible 23-point square around the reflection point takes the mouse, as the dot itself
    // is small. The hover state is read straight after the button, because ImGui answers for the
    // last item, and before painting, so the highlight shows in the same frame.
    ImGui::SetCursorScreenPos(ImVec2(bounce.via.x - 11.5f, bounce.via.y - 11.5f));
    ImGui::InvisibleButton("##hover", ImVec2(23, 23));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    ImGui::PopID();
    note_item_place("bounce:" + std::to_string(bounce.index));
    dashed(painter,
           {scene.source, bounce.via, scene.receiver},
           hovered ? ink : orange,
           hovered ? 2.6f : 1.35f,
           6,
           4);
    painter->AddCircleFilled(bounce.via, 3.8f + 1.4f, IM_COL32_WHITE);
    painter->AddCircleFilled(bounce.via, 3.8f, hovered ? ink : orange);
    if (hovered) {
      const records::Reflection& r = sound.paths[bounce.index];
      ImGui::SetTooltip("%s m · %s ms · %s dB",
                        model::format_decimal(r.length, 3).c_str(),
                        model::format_decimal(r.arrival_ms, 2).c_str(),
                        model::format_decimal(r.strength_db, 1).c_str());
    }
  }
  if (scene.direct) {
    // A wider white line underneath sets the direct path off from the reflections it crosses.
    painter->AddLine(scene.source, scene.receiver, IM_COL32_WHITE, 4);
    painter->AddLine(scene.source, scene.receiver, accent, 2.7f);
  }
  ringed_dot(painter, scene.source, 6, accent, 2);

  // Below 90 points the labels have no place between the clamps; the legend is left out with them.
  const float l = min.x, r = max.x, b = max.y;
  if (r - l >= 90) {
    // 94 points to the left and 36 below the dot, held inside the card. The lower limit of b - 41
    // ends the box at b - 29.5, clear of the legend row at b - 17.
    const ImVec2 sc(std::clamp(scene.source.x - 94, l + 45, r - 45), std::min(scene.source.y + 36, b - 41));
    painter->AddLine(scene.source, sc, accent, 1);
    label_box(painter, sc, accent, it ? "Sorgente" : "Quelle");
  }
  ringed_dot(painter, scene.receiver, 6, ink, 2);
  if (r - l >= 90) {
    const ImVec2 rc(std::clamp(scene.receiver.x + 94, l + 45, r - 45),
                    std::min(scene.receiver.y + 36, b - 41));
    painter->AddLine(scene.receiver, rc, ink, 1);
    label_box(painter, rc, ink, it ? "Ricevitore" : "Empfänger");

    const float y = b - 17;
    ImFont* body = ImGui::GetFont();
    auto text_at = [&](float x, const std::string& t) {
      const ImVec2 size = body->CalcTextSizeA(11, FLT_MAX, 0, t.c_str());
      painter->AddText(body, 11, ImVec2(x, y - size.y / 2), muted, t.c_str());
      return size.x;
    };
    painter->AddLine(ImVec2(l + 19, y), ImVec2(l + 39, y), accent, 2);
    text_at(l + 46, it ? "Via diretta" : "Direktweg");
    dashed(painter, {ImVec2(l + 131, y), ImVec2(l + 154, y)}, orange, 1.5f, 5, 3);
    text_at(l + 161, it ? "Riflessioni" : "Reflexionen");
    // Right-aligned, so its width is measured first; on a narrower card it would come too close to
    // the other legend entries.
    if (r - l > 480) {
      const std::string t = std::string(it ? "Assorbitore" : "Deckenabsorber") + " · " +
                            model::format_decimal(100 * c.sound.ceiling_fraction, 0) + " %";
      text_at(r - 18 - body->CalcTextSizeA(11, FLT_MAX, 0, t.c_str()).x, t);
    }
  }
  end_view_card(painter);
}

}  // namespace studie::ui
