/*
 * Draws the site page from the draft being edited and the selected case. show_site_page stacks the
 * key figures, a card with compass and facade arrow, and the zone table, each starting where the
 * one above ends. facade_direction chooses the angle and leaves the conversion from plan to
 * compass to face_azimuth. Angles are degrees clockwise from north throughout, and the plan north
 * comes from the draft, so the arrow follows an edit before it reaches the project. Picking a
 * table row selects that zone and leaves for the rooms page.
 */
#include "ortval-study/src/ui/pages/site_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ortval-study/src/ui/pages/layer_page.hpp"
#include "ortval-study/src/ui/pages/pages.hpp"
#include "ortval-study/src/ui/style/style.hpp"

namespace studie::ui {

using study::StudyState;

namespace {

constexpr double deg = std::numbers::pi / 180;

// The point at a compass angle: 0° lies straight up and 90° to the right, hence the sine on x and
// the negative cosine on y.
ImVec2 towards(ImVec2 p, double angle_deg, float length) {
  return ImVec2(p.x + length * float(std::sin(angle_deg * deg)),
                p.y - length * float(std::cos(angle_deg * deg)));
}

// Compares the place alone; the plan north is left out, so turning the building keeps the weather
// bound.
bool same_place(const records::Site& a, const records::Site& b) {
  // Exact equality on purpose: a site moved by the last bit needs its weather bound again; NaN never matches.
  return a.country == b.country && a.city == b.city && a.lat == b.lat && a.lon == b.lon;
}

}  // namespace

double face_azimuth(const records::Face& f, double north) {
  if (f.azimuth) return *f.azimuth;
  // std::fmod keeps the sign of its first argument: a plan angle of 30 with north at 90 gives -60,
  // which the next line turns into 300.
  double a = std::fmod(f.plan_angle_deg - north, 360.0);
  if (a < 0) a += 360;
  // A remainder a rounding error below 0 lands on (or just under) 360 and would read "360,0 °".
  return a >= 360 - 1e-9 ? 0 : a;
}

FacadeDirection facade_direction(const records::Case& c, std::uint64_t zone, double north, bool it) {
  for (const records::Face& f : c.model.faces) {
    // Skips faces that lead to another zone; the first one left in model order decides, even if
    // the room has several facades.
    if (f.from != zone || f.to) continue;
    // Enough for "W-", the ten digits of the largest 32-bit number and the closing zero.
    char label[16];
    std::snprintf(label, sizeof label, "W-%02u", unsigned(f.wall));
    return {label, face_azimuth(f, north)};
  }
  return {it ? "Esposizione" : "Bewitterung", c.moisture.azimuth};
}

// Keeps the direction letters, drawn at 1.14 times the radius, on the card: 0.42 of the height
// from the middle, and at most 0.498 of the width from the left edge with the centre at 0.27, just
// short of the text column at one half.
float compass_radius(float width, float height) {
  return std::min(0.37f * height, 0.2f * width);
}

std::vector<KeyFigure> site_key_figures(const StudyState& s) {
  const bool it = italian(s);
  const records::Site& e = s.site_draft;
  // Editing the place in the draft shows the weather as open at once, although the project still
  // holds its series.
  const bool bound = !check_weather_ready(s.study) && same_place(e, s.study.project.site);
  return {{it ? "Sito" : "Standort", e.country + " · " + e.city},
          {it ? "Nord del progetto" : "Plan-Nord",
           e.oriented ? format_value_unit(e.north, 1, "°") : (it ? "Aperto" : "Offen")},
          {it ? "Dati meteo" : "Wetterdaten",
           bound ? (it ? "Associati" : "Zugeordnet") : (it ? "Aperto" : "Offen")}};
}

void show_site_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const auto& cases = s.study.project.cases;
  // A selection beyond the list falls back to the first case; without any case the page stays
  // blank.
  const std::uint64_t variant = s.study.selected < cases.size() ? s.study.selected : 0;
  if (cases.empty()) return;
  const records::Case& c = cases[variant];
  const bool it = italian(s);
  const float l = min.x, r = max.x, b = max.y;
  const float t = show_key_figure_strip(min, max, site_key_figures(s));
  // The compass card takes 55 % of the height left under the key figures, the table the rest.
  const float W = r - l, card_bottom = t + 0.55f * (b - t);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(ImVec2(l, t), ImVec2(r, card_bottom), IM_COL32_WHITE, 14);
  painter->AddRect(ImVec2(l, t), ImVec2(r, card_bottom), rule, 14, 0, 1);

  const ImVec2 P(l + 0.27f * W, (t + card_bottom) / 2);
  const float R = compass_radius(W, card_bottom - t);
  if (R > 0) {
    painter->AddCircleFilled(P, R, hover_tint, 64);
    painter->AddCircle(P, R, rule, 64, 1);
    static const char* names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
    for (int k = 0; k < 8; ++k) {
      painter->AddLine(P, towards(P, 45.0 * k, R), rule, 1);
      const ImVec2 at = towards(P, 45.0 * k, 1.14f * R);
      const ImVec2 size = semi->CalcTextSizeA(11, 1e9f, 0, names[k]);
      painter->AddText(semi, 11, ImVec2(at.x - size.x / 2, at.y - size.y / 2), muted, names[k]);
    }
  }
  const FacadeDirection dir = facade_direction(c, s.study.zone, s.site_draft.north, it);
  const double A = dir.azimuth;
  // Unit vectors on the screen: o points out of the facade, f runs along it at a right angle. At
  // 90° they are (1, 0) and (0, 1).
  const ImVec2 o(float(std::sin(A * deg)), float(-std::cos(A * deg))),
      f(float(std::cos(A * deg)), float(std::sin(A * deg)));
  painter->AddLine(ImVec2(P.x - 0.52f * R * f.x, P.y - 0.52f * R * f.y),
                   ImVec2(P.x + 0.52f * R * f.x, P.y + 0.52f * R * f.y),
                   ink,
                   5);
  const ImVec2 Q(P.x + 0.84f * R * o.x, P.y + 0.84f * R * o.y);
  painter->AddLine(P, Q, accent, 3);
  // The arrowhead's strokes are a quarter of the shaft long. Each runs back from the tip along the
  // outward direction turned by 36° to one side.
  const float h = 0.25f * std::hypot(Q.x - P.x, Q.y - P.y);
  for (const double turn : {36.0, -36.0}) {
    const float cs = float(std::cos(turn * deg)), sn = float(std::sin(turn * deg));
    const ImVec2 v(o.x * cs - o.y * sn, o.x * sn + o.y * cs);
    painter->AddLine(Q, ImVec2(Q.x - h * v.x, Q.y - h * v.y), accent, 3);
  }
  painter->AddCircleFilled(P, 4, ink);

  // The text column starts right of the middle, and its width is held at 0 or more on a narrow
  // card.
  const float x0 = (l + r) / 2 + 14, x1 = x0 + std::max(r - x0 - 14, 0.f), y = P.y;
  paint_text_line(painter,
                  ImVec2(x0, y - 75),
                  ImVec2(x1, y - 53),
                  it ? "ORIENTAMENTO FACCIATA" : "FASSADENAUSRICHTUNG",
                  semi_font(),
                  11,
                  accent);
  paint_text_line(painter,
                  ImVec2(x0, y - 45),
                  ImVec2(x1, y - 14),
                  dir.label + " · " + format_value_unit(A, 1, "°"),
                  title_font(),
                  22,
                  ink);
  const char* note =
      it ? "Azimut in senso orario da nord. Le direzioni del disegno hanno precedenza. L’esposizione "
           "alla pioggia si imposta a parte."
         : "Azimut im Uhrzeigersinn ab Nord. Im Plan hinterlegte Richtungen haben Vorrang. Die "
           "Bewitterung ist separat einstellbar.";
  paint_wrapped_text(painter,
                     ImVec2(x0, y),
                     ImVec2(x1, y + std::max(card_bottom - y - 5, 0.f)),
                     note,
                     ImGui::GetFont(),
                     13,
                     muted);

  // The shares of the table width add up to 1.
  const std::vector<std::pair<std::string, float>> columns = {{it ? "Zona" : "Zone", 0.25f},
                                                              {it ? "Utilizzo" : "Nutzung", 0.19f},
                                                              {it ? "Caldo" : "Heizen", 0.18f},
                                                              {it ? "Freddo" : "Kühlen", 0.18f},
                                                              {it ? "Ricambio" : "Luftwechsel", 0.2f}};
  if (auto row = data_table(ImVec2(l, card_bottom + 12),
                            ImVec2(r, b),
                            "site",
                            columns,
                            zone_usage_rows(c.model.zones, c),
                            true,
                            s.study.zone)) {
    // The rows are built from this case's zones, so the row number goes on as the zone index. The
    // dialog is cleared before the page changes.
    study::apply_volume_selection(s.volume_view, s.study, {study::pick_zone, 0, *row});
    s.dialog.reset();
    study::go_to_page(s, study::StudyPage::rooms);
  }
}

}  // namespace studie::ui
