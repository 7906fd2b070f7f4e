/*
 * Turns a draft of transitions and its network into plain records, then paints them with Dear
 * ImGui. The computing functions touch no ImGui state: compute_transition_plan is given the view,
 * the pointer and a text-measuring callback, and draw_transition_plan supplies these from the
 * current window and paints the result. The list builders return PanelLine records, which
 * show_line draws as text; those with an area index become clickable rows in transition_plan_list
 * or headings in show_adoption_preview. A click is reported through the caller's selected_area and
 * step.
 */
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/plan/plan.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::uebergaenge {

namespace {

using duzurazoruz::uebergang::AreaState;

// Changes only the bytes a to z, so UTF-8 characters pass through intact: "t01" becomes "T01",
// while "ü" stays and does not match "Ü".
std::string ascii_upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string role_word(TieRole role) {
  return role == TieRole::anchor ? "Passpunkt" : "Kontrolle";
}

// One mark with a known place in the project axes. The pointer refers into the draft given to
// compute_transition_plan and is used only during that call. h and v are the two painted axes; pos
// keeps all three for the hover text.
struct Plotted {
  const Tie* tie;
  std::size_t area;
  double h, v;
  std::array<double, 3> pos;
};

bool overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ImU32 colour(const Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

ImFont* semi_font() {
  return plattform::gui::fonts().semi;
}

void show_line(const PanelLine& line) {
  if (line.space_before > 0) ImGui::Dummy(ImVec2(0, line.space_before));
  ImFont* font = line.semibold ? semi_font() : nullptr;
  if (font) ImGui::PushFont(font);
  // The scale is relative to the current font, so it is set after PushFont: size 12 on a font of
  // size 16 gives 0.75.
  ImGui::SetWindowFontScale(line.size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(line.colour));
  ImGui::TextUnformatted(line.text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

std::string area_heading_text(const Atlas& draft, std::size_t area) {
  return area_number(area) + "   " + (area < draft.nodes.size() ? draft.nodes[area].label : std::string());
}

}  // namespace

std::string area_number(std::size_t area) {
  if (area == 0) return "P";
  return area < 10 ? "0" + std::to_string(area) : std::to_string(area);
}

std::pair<double, int> plan_grid_step(double s) {
  // The power of ten leaves a line spacing g * s between 3 and 30 points, and the factors below
  // raise it to between 15 and 50. At s = 20, g starts as 1 (20 points) and doubles to 2, which is
  // 40 points. At s = 400 it starts as 0.01 (4 points) and becomes 0.05, which is 20 points. s
  // must be positive for the logarithm.
  double g = std::pow(10.0, std::floor(std::log10(30 / s)));
  if (g * s < 10)
    g *= 5;
  else if (g * s < 25)
    g *= 2;
  // Powers of ten are not exact in binary: compare with a little room.
  const int decimals = g >= 1 - 1e-9 ? 0 : g >= 0.1 - 1e-12 ? 1 : 3;
  return {g, decimals};
}

PlanPaint compute_transition_plan(const Atlas& draft, const Transforms& locations, bool section, Rect view,
                                  std::optional<Vec2> pointer, const MeasureText& measure) {
  PlanPaint paint;
  paint.view = view;
  // A mark for which apply_transition yields no position is left out and so has no influence on
  // the scale. v is Z in the section and Y in the plan.
  std::vector<Plotted> points;
  for (std::size_t a = 0; a < draft.nodes.size(); ++a)
    for (const Tie& tie : draft.nodes[a].ties)
      if (auto p = duzurazoruz::uebergang::apply_transition(locations, a, tie.point))
        points.push_back({&tie, a, (*p)[0], section ? (*p)[2] : (*p)[1], *p});

  paint.texts.push_back(
      {section ? "Schnitt   X / Z" : "Grundriss   X / Y", {view.left + 12, view.top + 9}, 0, 13, kPlanWhite});
  paint.texts.push_back({"m", {view.right - 11, view.top + 9}, 1, 12, kPlanAxis});
  // Without marks there is no extent to scale by. The result then holds only title, unit and this
  // notice, and scale and grid_step stay 0.
  if (points.empty()) {
    paint.texts.push_back({"Noch keine Projektpunkte",
                           {(view.left + view.right) / 2, (view.top + view.bottom) / 2},
                           4,
                           14,
                           kPlanAxis});
    return paint;
  }

  const Rect plot{view.left + 49, view.top + 49, view.right - 37, view.bottom - 52};
  const double pw = plot.right - plot.left, ph = plot.bottom - plot.top;
  double hmin = INFINITY, hmax = -INFINITY, vmin = INFINITY, vmax = -INFINITY;
  for (const Plotted& p : points) {
    if (!std::isnan(p.h)) hmin = std::min(hmin, p.h), hmax = std::max(hmax, p.h);
    if (!std::isnan(p.v)) vmin = std::min(vmin, p.v), vmax = std::max(vmax, p.v);
  }
  // One scale serves both axes, so shapes are not distorted, and the tighter axis decides. The
  // minimum extent of 0.5 m prevents a division by zero for a single mark: in a plot of 400 by 300
  // points it gives min(800, 600) = 600 points per metre.
  const double s = std::min(pw / std::max(hmax - hmin, 0.5), ph / std::max(vmax - vmin, 0.5));
  const double mh = (hmin + hmax) / 2, mv = (vmin + vmax) / 2;
  const double pmx = (plot.left + plot.right) / 2, pmy = (plot.top + plot.bottom) / 2;
  const auto sx = [&](double x) { return static_cast<float>((x - mh) * s + pmx); };
  // Screen y grows downwards, so the difference is reversed compared with sx and larger values lie
  // higher.
  const auto sy = [&](double v) { return static_cast<float>((mv - v) * s + pmy); };
  paint.scale = static_cast<float>(s);

  const auto [g, decimals] = plan_grid_step(s);
  paint.grid_step = g;
  const double w = pw / (2 * s), h = ph / (2 * s);
  // Whole multiples k of the step avoid the drift of repeated addition and let k == 0 pick out the
  // axis line. floor and ceil can reach past the plot, hence the test below, which allows 8 points
  // beyond each edge.
  for (auto k = static_cast<long long>(std::floor((mh - w) / g));
       k <= static_cast<long long>(std::ceil((mh + w) / g));
       ++k) {
    const float x = sx(static_cast<double>(k) * g);
    if (x < plot.left - 8 || x > plot.right + 8) continue;
    paint.grid.push_back({{x, plot.top - 10}, {x, plot.bottom + 7}, k == 0 ? kPlanAxis : kPlanGrid});
    // Lines closer than 40 points get a number only at even k, which leaves the numbers room: at a
    // spacing of 25 points they stand 50 apart.
    if (k % 2 == 0 || g * s >= 40)
      paint.texts.push_back({format_decimal_comma(static_cast<double>(k) * g, decimals),
                             {x, plot.bottom + 10},
                             2,
                             10,
                             kPlanAxis});
  }
  for (auto k = static_cast<long long>(std::floor((mv - h) / g));
       k <= static_cast<long long>(std::ceil((mv + h) / g));
       ++k) {
    const float y = sy(static_cast<double>(k) * g);
    if (y < plot.top - 8 || y > plot.bottom + 8) continue;
    paint.grid.push_back({{plot.left - 9, y}, {plot.right + 9, y}, k == 0 ? kPlanAxis : kPlanGrid});
    paint.texts.push_back(
        {format_decimal_comma(static_cast<double>(k) * g, decimals), {plot.left - 14, y}, 3, 10, kPlanAxis});
  }

  // All positions are computed before the first label is placed, because a label must also keep
  // clear of markers that come later in the list.
  std::vector<Vec2> screen;
  for (const Plotted& p : points) screen.push_back({sx(p.h), sy(p.v)});
  const bool over = pointer && pointer->x >= view.left && pointer->x <= view.right &&
                    pointer->y >= view.top && pointer->y <= view.bottom;
  // Codes already handled, in upper case: a mark observed from two areas, or written "t01" and
  // "T01", is considered for a label only once.
  std::set<std::string> labelled;
  std::vector<Rect> boxes;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Plotted& p = points[i];
    const Vec2 at = screen[i];
    const bool check = p.tie->role == TieRole::check;
    if (over && paint.hover.size() < 6 && std::hypot(pointer->x - at.x, pointer->y - at.y) <= 10)
      paint.hover.push_back(p.tie->code + " · " + draft.nodes[p.area].label + "\nX " +
                            format_decimal_comma(p.pos[0], 3) + "   Y " + format_decimal_comma(p.pos[1], 3) +
                            "   Z " + format_decimal_comma(p.pos[2], 3) + " m");
    paint.markers.push_back({at, check});
    // Only the label is skipped here; the marker is already recorded. The limit is tested first,
    // so after 120 labels no further code is entered. A code is entered before a place is sought,
    // so if none fits, its later occurrences are not tried either.
    if (boxes.size() >= 120 || !labelled.insert(ascii_upper(p.tie->code)).second) continue;
    const Vec2 size = measure(p.tie->code, 11);
    const float tw = size.x, th = size.y;
    // Top-left corners in order of preference: right of the marker above and below, left of it
    // above and below, then centred above and below. The first one to pass the tests is taken; if
    // none does, the marker stays unlabelled.
    const Vec2 tries[] = {{at.x + 7, at.y - 18},
                          {at.x + 7, at.y + 4},
                          {at.x - tw - 7, at.y - 17},
                          {at.x - tw - 7, at.y + 5},
                          {at.x - tw / 2, at.y - 23},
                          {at.x - tw / 2, at.y + 10}};
    for (const Vec2& t : tries) {
      const Rect box{t.x - 1.5f, t.y - 1.5f, t.x + tw + 1.5f, t.y + th + 1.5f};
      if (!(box.left > plot.left - 5 && box.right < view.right - 4 && box.top > plot.top - 18 &&
            box.bottom < plot.bottom + 8))
        continue;
      if (std::any_of(boxes.begin(), boxes.end(), [&](const Rect& b) { return overlaps(b, box); })) continue;
      // Widened by 3.8 points, the radius of the painted circles, so that no marker reaches into
      // the label. The mark's own marker is tested too and passes: at the first place the left
      // edge is at.x + 7 - 1.5 - 3.8 = at.x + 1.7.
      const Rect wide{box.left - 3.8f, box.top - 3.8f, box.right + 3.8f, box.bottom + 3.8f};
      if (std::any_of(screen.begin(), screen.end(), [&](const Vec2& q) {
            return q.x >= wide.left && q.x <= wide.right && q.y >= wide.top && q.y <= wide.bottom;
          }))
        continue;
      boxes.push_back(box);
      paint.texts.push_back({p.tie->code, t, 0, 11, check ? kCheckInk : kAnchorInk});
      break;
    }
  }
  paint.texts.push_back({"●   Passpunkte", {view.left + 12, view.bottom - 8}, 5, 12, kAnchorInk});
  paint.texts.push_back({"■   Kontrollen", {view.left + 120, view.bottom - 8}, 5, 12, kCheckInk});
  return paint;
}

std::vector<LinkLines> transition_link_lines(const Atlas& draft, const TransitionNetwork& network,
                                             std::optional<PanelLine>& hint) {
  hint.reset();
  std::vector<LinkLines> out;
  if (network.links.empty()) {
    hint = PanelLine{
        "Gleiche Markennummern in zwei Bereichen verbinden. Je Übergang drei verteilte Passpunkte und "
        "getrennte Kontrollen aufnehmen.",
        12,
        kHintInk};
    return out;
  }
  const auto label = [&](std::uint64_t a) {
    return a < draft.nodes.size() ? draft.nodes[a].label : std::string();
  };
  for (const auto& link : network.links) {
    LinkLines l;
    l.pair = {link.from, link.to};
    l.lines.push_back({area_number(link.from) + " → " + area_number(link.to) + "   " +
                           (link.tree ? "Übergang" : "Vergleich"),
                       13,
                       link.message ? kWarning : kTeal,
                       true,
                       6});
    l.lines.push_back(
        {std::to_string(link.anchors) + " Passpunkte · " + std::to_string(link.checks) + " Kontrollen"});
    if (!link.deviations.empty()) {
      // The largest deviation per role, a for anchors and b for checks. A role without deviations
      // stays unset and shows a dash instead of 0: anchors at 3.2 and 7.5 mm without checks give
      // "Max. 7,5 / – mm".
      std::optional<double> a, b;
      for (const auto& d : link.deviations) {
        auto& m = d.role == TieRole::anchor ? a : b;
        m = std::max(m.value_or(0), d.distance_mm);
      }
      const auto text = [](const std::optional<double>& v) { return v ? format_decimal_comma(*v, 1) : "–"; };
      l.lines.push_back({"Max. " + text(a) + " / " + text(b) + " mm"});
    }
    if (link.message) l.lines.push_back({*link.message, 12, kWarning});
    // The caption is set only together with residuals, and show_transition_links opens no section
    // without it. A residual turns red above 20 mm; exactly 20 keeps the normal ink.
    if (!link.deviations.empty()) {
      l.section_caption = label(link.from) + " → " + label(link.to);
      for (const auto& d : link.deviations)
        l.residuals.push_back(
            {d.code + " · " + role_word(d.role) + " · " + format_decimal_comma(d.distance_mm, 2) + " mm",
             12,
             d.distance_mm > 20 ? kWarning : kInk});
    }
    out.push_back(std::move(l));
  }
  return out;
}

// One verdict on the whole network, then two lines per area. Only the line with the area's name
// carries the index, which makes it clickable in transition_plan_list; the status line below it
// stays plain text.
std::vector<PanelLine> overview_lines(const Atlas& draft, const TransitionNetwork& network) {
  std::vector<PanelLine> out;
  out.push_back(
      {duzurazoruz::uebergang::network_is_complete(network) ? "Alle Übergänge belegt" : "Verbindungen prüfen",
       15,
       kInk,
       true});
  for (std::size_t a = 0; a < network.transforms.size() && a < draft.nodes.size(); ++a) {
    const auto& t = network.transforms[a];
    const bool open = t.state == AreaState::open;
    out.push_back({area_number(a) + "  " + draft.nodes[a].label, 13, open ? kWarning : kInk, false, 0, a});
    if (open)
      out.push_back({"Ohne Lage im Projekt"});
    else if (t.via)
      out.push_back(
          {"Über " + area_number(*t.via) + " · " + format_decimal_comma(t.scale, 4) + " m / Einheit"});
    else
      out.push_back({"Metrischer Ursprung"});
  }
  return out;
}

// These are the coordinates in the area's own axes, before apply_transition, unlike those in the
// plan's hover text.
std::string describe_transition_mark(const Tie& tie) {
  return tie.code + "   " + role_word(tie.role) + "   " + format_decimal_comma(tie.point[0], 5) + " / " +
         format_decimal_comma(tie.point[1], 5) + " / " + format_decimal_comma(tie.point[2], 5);
}

bool bindings_equal(const Binding& a, const Binding& b) {
  return a == b;
}

// Areas are matched by label and marks by code, both with case respected, and not by index. A
// renamed area therefore appears as new with a "+" for each mark, and its old name is listed as
// dropped at the end.
std::vector<PanelLine> adoption_preview_lines(const Atlas& draft, const Atlas& stored,
                                              const TransitionNetwork& network) {
  const auto marks = [](const Atlas& a) {
    std::size_t n = 0;
    for (const auto& s : a.nodes) n += s.ties.size();
    return n;
  };
  std::vector<PanelLine> out;
  out.push_back({std::to_string(stored.nodes.size()) + " → " + std::to_string(draft.nodes.size()) +
                     " Bereiche   ·   " + std::to_string(marks(stored)) + " → " +
                     std::to_string(marks(draft)) + " Beobachtungen",
                 17,
                 kInk,
                 true});
  if (!duzurazoruz::uebergang::network_is_complete(network))
    out.emplace_back(
        "Arbeitsstand mit Lücken oder Prüfhinweisen. Keine gemeinsame Punktwolke.", 13, kWarning, true);
  out.emplace_back(
      "Die Übernahme ändert die Zuordnungen. CAD-Bauteile und die Originalaufnahmen bleiben unverändert.",
      13,
      kHintInk);
  const auto find_area = [&](const std::string& label) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < stored.nodes.size(); ++i)
      if (stored.nodes[i].label == label) return i;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < draft.nodes.size(); ++i) {
    const Station& area = draft.nodes[i];
    // show_adoption_preview recognises a heading by the index, the semibold flag and size 14
    // together, so a change here has to be made there too.
    out.push_back({area_heading_text(draft, i), 14, kInk, true, 0, i});
    const auto match = find_area(area.label);
    // The list of bindings may be shorter than the list of areas, so both sides are checked before
    // indexing. Without a binding the source text stays empty.
    const Binding* binding = i < draft.bindings.size() ? &draft.bindings[i] : nullptr;
    std::string source = binding ? describe_binding(*binding) : std::string();
    if (match && binding && *match < stored.bindings.size() &&
        !bindings_equal(stored.bindings[*match], *binding))
      source = describe_binding(stored.bindings[*match]) + " → " + source;
    out.push_back({source + " · " + (area.relative ? "relativ" : "m")});
    const std::vector<Tie>* before = match ? &stored.nodes[*match].ties : nullptr;
    for (const Tie& tie : area.ties) {
      const Tie* old = nullptr;
      if (before)
        for (const Tie& t : *before)
          if (t.code == tie.code) {
            old = &t;
            break;
          }
      if (!old)
        out.push_back({"+  " + describe_transition_mark(tie)});
      else if (!(*old == tie))
        out.push_back({describe_transition_mark(*old) + " → " + describe_transition_mark(tie)});
    }
    if (before)
      for (const Tie& t : *before)
        if (std::none_of(area.ties.begin(), area.ties.end(), [&](const Tie& d) { return d.code == t.code; }))
          out.push_back({"Entfällt   " + describe_transition_mark(t), 12, kWarning});
  }
  for (const Station& s : stored.nodes)
    if (std::none_of(
            draft.nodes.begin(), draft.nodes.end(), [&](const Station& d) { return d.label == s.label; }))
      out.push_back(
          {"Entfällt   " + s.label + " · " + std::to_string(s.ties.size()) + " Beobachtungen", 12, kWarning});
  return out;
}

// Open areas and links with a message are added in 64 bits, and each count is then capped at
// UINT32_MAX instead of wrapping. One open area and two such links give 3 as the first value.
rahmen::TransitionSummary transition_summary(const TransitionNetwork& network) {
  const auto bad_links = std::count_if(
      network.links.begin(), network.links.end(), [](const auto& link) { return link.message.has_value(); });
  const auto clamp32 = [](std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX));
  };
  return {clamp32(network.open.size() + static_cast<std::uint64_t>(bad_links)),
          clamp32(network.placed),
          clamp32(network.checks),
          clamp32(network.checks_ok)};
}

void draw_transition_plan(const Atlas& draft, const Transforms& locations, bool section, float width,
                          float height) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // ImGui does not accept an invisible button of size zero, hence the minimum of 1. The item also
  // reserves the space in the layout and supplies the hover state.
  ImGui::InvisibleButton("##uebergaenge_plan", ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
  const bool hovered = ImGui::IsItemHovered();
  const Rect view{origin.x, origin.y, origin.x + width, origin.y + height};
  ImFont* font = ImGui::GetFont();
  // Measures with the same font that paints the texts below, so the boxes tested for overlap match
  // the drawn labels.
  const auto measure = [font](const std::string& text, float size) {
    const ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    return Vec2{s.x, s.y};
  };
  std::optional<Vec2> pointer;
  if (hovered) pointer = Vec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
  const PlanPaint paint = compute_transition_plan(draft, locations, section, view, pointer, measure);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(view.left, view.top), ImVec2(view.right, view.bottom), colour(kPlanBackground), 6);
  for (const PlanLine& l : paint.grid)
    dl->AddLine(ImVec2(l.from.x, l.from.y), ImVec2(l.to.x, l.to.y), colour(l.colour), 0.8f);
  for (const PlanMarker& m : paint.markers) {
    if (m.check)
      dl->AddRectFilled(
          ImVec2(m.at.x - 3.5f, m.at.y - 3.5f), ImVec2(m.at.x + 3.5f, m.at.y + 3.5f), colour(kCheckInk), 1);
    else
      dl->AddCircleFilled(ImVec2(m.at.x, m.at.y), 3.8f, colour(kAnchorInk));
  }
  // AddText expects the top-left corner, so the anchor shifts the point by the measured size: a
  // text 40 wide and 12 high at (100, 50) with anchor 3 starts at (60, 44).
  for (const PlanText& t : paint.texts) {
    const Vec2 s = measure(t.text, t.size);
    ImVec2 at(t.at.x, t.at.y);
    switch (t.anchor) {
      case 1:
        at.x -= s.x;
        break;
      case 2:
        at.x -= s.x / 2;
        break;
      case 3:
        at.x -= s.x, at.y -= s.y / 2;
        break;
      case 4:
        at.x -= s.x / 2, at.y -= s.y / 2;
        break;
      case 5:
        at.y -= s.y;
        break;
      default:
        break;
    }
    dl->AddText(font, t.size, at, colour(t.colour), t.text.c_str());
  }
  if (!paint.hover.empty()) {
    std::string joined;
    for (const std::string& h : paint.hover) joined += (joined.empty() ? "" : "\n") + h;
    // The text is passed as an argument and not as the format, so a percent sign in a code or
    // label appears unchanged.
    ImGui::SetTooltip("%s", joined.c_str());
  }
}

void show_transition_links(const Atlas& draft, const TransitionNetwork& network) {
  std::optional<PanelLine> hint;
  const auto links = transition_link_lines(draft, network, hint);
  if (hint) show_line(*hint);
  for (const LinkLines& l : links) {
    for (const PanelLine& line : l.lines) show_line(line);
    if (!l.section_caption) continue;
    // Each pair keeps its own open state, although every section bears the same title.
    knoepfe::keyed_residual_section(l.pair.first, l.pair.second, [&] {
      show_line({*l.section_caption});
      for (const PanelLine& r : l.residuals) show_line(r);
    });
  }
}

void show_area_heading(const Atlas& draft, std::size_t area) {
  const std::string text = area_heading_text(draft, area);
  ImFont* font = semi_font();
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kInk));
  // One line, cut at the available width; the whole text on hover.
  const float avail = ImGui::GetContentRegionAvail().x;
  std::string shown = text;
  if (ImGui::CalcTextSize(shown.c_str()).x > avail) {
    while (!shown.empty() && ImGui::CalcTextSize((shown + "…").c_str()).x > avail) {
      shown.pop_back();
      while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
      // A lead byte goes together with its continuation bytes, so the cut never ends inside a
      // UTF-8 character. For a final "ü" (C3 BC) the first pop takes BC and this line takes C3.
      if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    }
    shown += "…";
  }
  ImGui::TextUnformatted(shown.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
  if (shown != text && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
}

void transition_plan_list(const Atlas& draft, const TransitionNetwork& network, std::size_t& selected_area,
                          int& step) {
  for (const PanelLine& line : overview_lines(draft, network)) {
    if (!line.area) {
      show_line(line);
      continue;
    }
    ImGui::PushID(static_cast<int>(*line.area));
    ImGui::SetWindowFontScale(line.size / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(line.colour));
    // The caller's variables change at once, so rows drawn after this one already compare with the
    // new selection, while earlier rows follow on the next frame.
    if (look::selectable(line.text.c_str(), selected_area == *line.area)) {
      selected_area = *line.area;
      step = 2;
    }
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1);
    ImGui::PopID();
  }
  show_transition_links(draft, network);
}

void show_adoption_preview(const Atlas& draft, const Atlas& stored, const TransitionNetwork& network) {
  for (const PanelLine& line : adoption_preview_lines(draft, stored, network)) {
    if (line.area && line.semibold && line.size == 14)
      show_area_heading(draft, *line.area);
    else
      show_line(line);
  }
  show_transition_links(draft, network);
}

}  // namespace ortval::uebergaenge
