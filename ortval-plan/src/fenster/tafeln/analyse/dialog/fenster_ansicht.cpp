/*
 * Draws the analysis window with Dear ImGui: a header with tabs, a model line with commands, two
 * scrolling columns, and a status line with the action row. `show_analysis_window` is the frame's
 * entry point; the parts it calls share one `AnalysisWindow`, and edits go straight into it. The
 * left column shows results and the right one inputs or details, both chosen by the current tab.
 * What the window does not carry out itself, such as closing, adopting or discarding, goes back to
 * the caller as an `AnalysisRequest`.
 */
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/fenster_ansicht.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/modell_datei.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/plan.hpp"
#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::analyse {
namespace {

constexpr Rgb text_dark = look::rgb_as<Rgb>(look::text_navy);
constexpr Rgb heading_dark = look::rgb_as<Rgb>(look::dark_ink);
constexpr Rgb grey = look::rgb_as<Rgb>(look::muted);
constexpr Rgb petrol = look::rgb_as<Rgb>(look::teal);
constexpr Rgb red = look::rgb_as<Rgb>(look::warning_red);

std::string fixed(double v, std::uint16_t n) {
  return technik::format_fixed_comma(v, n);
}

// A text at the cursor, wrapped to the content width.
void say(const std::string& t, float size = 12, bool semi = false, const Rgb& rgb = text_dark) {
  ImFont* semi_font = plattform::gui::fonts().semi;
  ImFont* font = semi && semi_font ? semi_font : ImGui::GetFont();
  // Kept at 1 or more because ImGui reads a wrap width of 0 as "do not wrap", and the text would
  // run out of a column with no room left.
  const float wrap = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, t.c_str());
  ImGui::GetWindowDrawList()->AddText(
      font, size, p, IM_COL32(rgb[0], rgb[1], rgb[2], 255), t.c_str(), nullptr, wrap);
  // Draw list text does not move the cursor, so the measured area is reserved here; without it the
  // next item would be drawn over the text.
  ImGui::Dummy({std::max(extent.x, 1.0f), extent.y});
}
void note(const std::string& t) {
  say(t, 12, false, grey);
}
void space(float px) {
  ImGui::Dummy({1, px});
}

// The order must match the values of `AnalysisTab`: the window casts the tab to an index into this
// array and the clicked index back to a tab.
const char* tab_titles[] = {"Zonen", "Hülle und Nutzung", "Sonnenlicht", "Luft und Wasser", "Änderungen"};

std::string storey_text(const std::optional<projekt::Book>& project, std::size_t n) {
  if (project) return gebaeude::storey_label(*project, n);
  return gebaeude::default_storey_name(n, 0, gebaeude::german, false);
}

void changes_results(const AnalysisWindow& w) {
  const ModelComparison& c = w.comparison.comparison;
  say("Folgen der Änderungen", 17, true);
  // Two different empty states: no baseline means there is no earlier run to compare with, whereas
  // a baseline without rows means the comparison found no difference.
  if (c.baseline.empty()) {
    note(
        "Zuerst Eingaben und Modell prüfen, berechnen und übernehmen. Der nächste Stand lässt sich danach "
        "mit "
        "diesem Lauf vergleichen.");
    return;
  }
  if (c.rows.empty()) {
    note("Keine Änderung gegenüber dem letzten Rechenlauf.");
    return;
  }
  note(std::to_string(c.rows.size()) + " Änderungen · " +
       (w.comparison.rated ? "Lokaler Vorschlag" : "Modellvergleich") + " · fachlich ungeprüft");
  for (const auto& [number, step] : w.comparison.order) {
    // Row numbers in the order start at 1, so number 3 reads `rows[2]`. The guard keeps 0 from
    // wrapping round in `number - 1` and a number past the end from reading outside the rows.
    if (number == 0 || number > c.rows.size()) continue;
    const ComparisonRow& row = c.rows[number - 1];
    space(6);
    say("#" + std::to_string(number) + "   " + row.object, 15, true, heading_dark);
    say(row.reference + " · " + check_area_name(row.scope), 12, false, petrol);
    for (const std::string& line : row.changes) say(line, 13);
    ImGui::Separator();
  }
}

void heat_results(const HeatResult& h) {
  say("Transmission im Nutzungszeitraum", 17, true);
  space(8);
  const auto& [a, b] = h.variants;
  key_figure_strip({KeyFigure{"Variante A", fixed(a.energy_kwh, 0) + " kWh"},
                    KeyFigure{"Variante B", fixed(b.energy_kwh, 0) + " kWh"},
                    KeyFigure{"Differenz A − B", fixed(a.energy_kwh - b.energy_kwh, 0) + " kWh"}});
  space(12);
  // Both bars share this scale, so their lengths compare directly: 8000 and 6000 kWh fill 1.0 and
  // 0.75 of the width. The lower limit of 0.01 keeps the division below defined when both variants
  // lose nothing.
  const double most = std::max({a.energy_kwh, b.energy_kwh, 0.01});
  for (std::size_t v = 0; v < 2; ++v) {
    const HeatVariant& x = h.variants[v];
    const Rgb& c = v == 0 ? grey : petrol;
    say(std::string(v == 0 ? "A" : "B") + "   " + fixed(x.mm, 1) + " mm Dämmung   ·   U " +
            fixed(x.u_w_m2k, 3) + " W/(m²K)   ·   " + fixed(x.h_w_k, 1) + " W/K",
        13,
        true,
        c);
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, {p.x + width, p.y + 17}, look::col32(look::pale_grey_blue), 4);
    // A negative energy is clamped to 0 and leaves the pale track without a bar.
    const double share = std::clamp(x.energy_kwh / most, 0.0, 1.0);
    if (share > 0)
      dl->AddRectFilled(p, {p.x + float(width * share), p.y + 17}, IM_COL32(c[0], c[1], c[2], 255), 4);
    // The rectangles take no layout space of their own; this moves the cursor past them.
    ImGui::Dummy({width, 17});
    space(7);
  }
  say(fixed(h.degree_hours, 0) + " Kelvin-Stunden · alle Geschosse", 14, true);
  note("Wand netto " + fixed(h.wall, 2) + " m² · Fenster " + fixed(h.window, 2) + " m² · Türen " +
       fixed(h.door, 2) + " m²");
  note("Boden " + fixed(h.floor, 2) + " m² · Dach " + fixed(h.roof, 2) + " m²");
  ImGui::Separator();
  note(
      "U = 1 / (Restwiderstand + Dämmstärke in m / λ). Verlust = Summe aus U × Fläche × Temperaturdifferenz "
      "× "
      "Stunden. Beide Fälle verwenden dasselbe Außenmittel, auch an Boden und Dach.");
  note(
      "Einheitliche Dämmung als Variante für alle Außenwände. Kein Eingriff in Wanddetails. Ohne Lüftung, "
      "Speicher, Wärmebrücken oder Gewinne. Kein Heizbedarfsnachweis.");
}

void sun_results(AnalysisWindow& w, const SunResult& s, float height) {
  // The shadow is held as a vector in the plan and its length is shown: (1.2, 0.9) gives 1.50 m.
  key_figure_strip({KeyFigure{"Sonnenhöhe", fixed(s.altitude_deg, 1) + "°"},
                    KeyFigure{"Azimut ab Nord", fixed(s.azimuth_deg, 1) + "°"},
                    KeyFigure{"Stabschatten", fixed(std::hypot(s.shadow.x, s.shadow.y), 2) + " m"}});
  say("Direkte Sonne am Fenster · " + fixed(s.clear_m2, 2) + " m² ohne / " + fixed(s.site_m2, 2) +
          " m² mit Umgebung",
      13,
      true,
      petrol);
  if (s.reference_triangles == 0) note("Keine sichtbare Standortreferenz. Beide Fälle sind identisch.");
  note(
      "Alle Ebenen. Sonnenstand über Deklination und Zeitgleichung. Je Fensterfeld 3 × 3 Strahlen gegen "
      "opake "
      "Hüllkörper und sichtbare Standortflächen. Keine Lux-Berechnung.");
  // The plan keeps at least 184 pixels however low the column is: a height of 300 would leave 123
  // and is raised to 184.
  paint_analysis_plan(w, std::max(height - 177, 184.0f));
  note("Gold markiert direkt besonnte Öffnungen. Der Pfeil links zeigt die Schattenrichtung.");
  // Only windows whose zone lies on the chosen storey are listed, while the areas above are shown
  // without this filter. The zone index is checked against the model before it is used.
  for (const WindowSun& x : s.windows)
    if (x.zone < w.model.zones.size() && w.model.zones[x.zone].floor == w.storey)
      note("F" + std::to_string(x.id) + " · " + fixed(x.site_m2, 2) + " m² direkt von " +
           fixed(x.area_m2, 2) + " m²");
}

// Failures are handled at two levels. If the whole calculation failed, its error replaces the
// list; if one group failed, its error stands under that group's name and the loop goes on with
// the next.
void flow_results(const grundlage::Result<FlowGroups>& flow) {
  say("Druckverlust je Flussweg", 17, true);
  note(
      "A mit den gezeichneten Maßen, B mit geänderten Abmessungen. Die Entnahmen bleiben gleich. Wege ab "
      "Zentrale, "
      "Werte in Pa.");
  if (!flow) {
    say(flow.error().text, 13, true, red);
  } else {
    for (const auto& [key, group] : *flow) {
      space(8);
      say(key, 14, true, petrol);
      if (!group) {
        say(group.error().text, 13, true, red);
        continue;
      }
      for (const FlowPath& p : *group) {
        // In each pair of figures, index 0 is case A with the drawn dimensions and index 1 is case
        // B with the changed ones.
        say("#" + std::to_string(p.model.id) + "   " + fixed(p.model.length_m, 2) + " m   ·   " +
                fixed(p.model.design, 1) + " " + p.model.unit + "   ·   " +
                fixed(p.computed[0].velocity_m_s, 2) + " / " + fixed(p.computed[1].velocity_m_s, 2) + " m/s",
            13,
            true);
        note("Strecke " + fixed(p.computed[0].section_pa, 2) + " / " + fixed(p.computed[1].section_pa, 2) +
             " Pa    ·    Weg " + fixed(p.computed[0].path_pa, 2) + " / " + fixed(p.computed[1].path_pa, 2) +
             " Pa");
      }
    }
  }
  // Stands outside the branches, so the account of the method is shown after an error as well.
  ImGui::Separator();
  note(
      "Darcy-Weisbach mit hydraulischem Durchmesser. Re unter 2 300 mit 64/Re, ab 4 000 iterativ nach "
      "Colebrook. "
      "Übergangsbereich offen. Feste Entnahmen ohne Netzabgleich, geodätischen Druck oder Geräte. "
      "Gegenrechnung "
      "durch Fachplanung ausstehend.");
}

void zone_details(AnalysisWindow& w) {
  say("Zonengrenzen", 16, true);
  if (w.model.gaps.empty()) {
    note("Die Wandachsen schließen sich. Raum für Details auswählen.");
  } else {
    // The gaps of all storeys are listed here, unlike the zones below; `gap_line` names the storey
    // for that reason.
    for (const EnvelopeGap& g : w.model.gaps) {
      say(gap_line(w, g), 12, true, red);
      note(g.reason);
    }
  }
  ImGui::Separator();
  // A missing zone or an index beyond the model gives an empty name instead of a read past the
  // end.
  auto zone_name = [&](const std::optional<std::uint64_t>& z) -> std::string {
    return z && *z < w.model.zones.size() ? w.model.zones[*z].name : std::string();
  };
  for (std::size_t z = 0; z < w.model.zones.size(); ++z) {
    const EnvelopeZone& zone = w.model.zones[z];
    if (zone.floor != w.storey) continue;
    // ImGui derives an item's identity from its label, so the index is pushed to keep zones of the
    // same name apart. A nameless zone gets a label that shows nothing but still has an identity.
    ImGui::PushID(int(z));
    if (look::selectable(zone.name.empty() ? "##zone" : zone.name.c_str(), z == w.zone)) w.zone = z;
    ImGui::PopID();
    // The click above has already changed `w.zone`, so a newly chosen zone unfolds in the same
    // frame. If the former choice stands earlier in the list, it was already drawn unfolded and
    // closes in the next frame.
    if (z != w.zone) continue;
    // The volume is the model's own value and each figure is rounded by itself, so a line can read
    // 10.00 × 2.50 = 25.05 for an area of 10.004 and a height of 2.504.
    note(fixed(zone.area, 2) + " m² × " + fixed(zone.height, 2) + " m = " + fixed(zone.volume, 2) + " m³");
    // A face is listed under the zone in its `from`; an empty `to` means that outside lies behind
    // it.
    for (const EnvelopeFace& f : w.model.faces) {
      if (f.from != z) continue;
      say("W" + std::to_string(f.wall) + " · " + (f.to ? zone_name(f.to) : std::string("außen")),
          12,
          true,
          petrol);
      note(fixed(f.gross, 2) + " m² brutto · " + fixed(f.opaque, 2) + " m² opak · " +
           fixed(f.plan_angle_deg, 0) + "°");
      for (const EnvelopeOpening& o : f.openings)
        note(std::string(o.kind == gebaeude::Kind::door ? "Tür" : "Fenster") + " " + std::to_string(o.id) +
             " · " + fixed(o.area, 2) + " m²");
    }
    for (const EnvelopeDeck& d : w.model.horizontal) {
      if (d.from != z) continue;
      // A neighbouring zone takes precedence; without one, a junction with a wall is told apart
      // from a surface to the outside.
      const std::string other = d.to ? zone_name(d.to) : d.junction ? "Wandanschluss" : "außen";
      note(std::string(d.top ? "Decke" : "Boden") + " · " + other + " · " + fixed(d.area, 2) + " m²");
    }
    ImGui::Separator();
  }
  note(
      "Winkel ab Planoben im Uhrzeigersinn. Flächen auf Wandachsen, Böden und Decken auf Innenkanten. Die "
      "Höhen "
      "folgen dem Geschoss.");
}

void change_details(const AnalysisWindow& w) {
  const ModelComparison& c = w.comparison.comparison;
  say("Bezug und Prüfung", 16, true);
  auto or_open = [](const std::string& s) { return s.empty() ? std::string("offen") : s; };
  if (!c.baseline.empty()) {
    // The hashes are cut to 12 characters for display; `substr` from position 0 also accepts a
    // shorter or empty string.
    note("Ausgangslauf " + c.baseline.substr(0, 12) + " · Index " + or_open(c.revision));
    note("Modell " + c.model.substr(0, 12) + " · Index " + or_open(w.model.revision));
  }
  if (analysis_draft_unconfirmed(w)) say("Analyseentwurf unbestätigt", 13, true, red);
  if (!c.baseline.empty() && !c.current) say("Ergebnis veraltet", 13, true, red);
  if (c.historical) note("Vergleich der beiden letzten Rechenstände.");
  ImGui::Separator();
  say("Offene Prüfschritte", 15, true);
  // Each scope appears once, at the first row that names it in the order. If the first three rows
  // have scopes X, Y and X, X is listed with the first row's number, Y with the second's, and the
  // third is passed over.
  std::vector<CheckScope> listed;
  for (const auto& [number, step] : w.comparison.order) {
    if (number == 0 || number > c.rows.size()) continue;
    const ComparisonRow& row = c.rows[number - 1];
    if (std::find(listed.begin(), listed.end(), row.scope) != listed.end()) continue;
    listed.push_back(row.scope);
    say(std::string(check_area_name(row.scope)) + " · #" + std::to_string(number), 13, true, petrol);
    // The step picks which of the row's two checks comes first: 2 gives `checks[1]` and then
    // `checks[0]`, and any other value keeps the stored order.
    const std::size_t first = step == 2 ? 1 : 0;
    note("• " + row.checks[first]);
    note("• " + row.checks[1 - first]);
  }
  ImGui::Separator();
  note(
      "Die Liste leitet Prüfvorschläge aus den gespeicherten Werten ab. Nur die zuständige Person kann "
      "fachlich "
      "freigeben.");
  if (w.comparison.rated)
    note(
        "Der lokale Agent hat die Reihenfolge vorgeschlagen. Werte und Prüfschritte stammen aus dem "
        "Modellvergleich.");
  // Ties in with the button "Lokal priorisieren", which is enabled for 1 to 24 rows; from 25 on
  // the user reads here why no ranking is offered.
  if (c.rows.size() >= 25) note("Mehr als 24 Unterschiede. Nur die vollständige Regelliste ist verfügbar.");
  if (!w.comparison.status.empty()) say(w.comparison.status, 13, true, red);
}

bool button(const char* label, bool enabled = true, const char* hover = nullptr) {
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = look::button(label);
  // The hover flag lets a disabled button still show its explanation. The text goes through "%s"
  // so that a percent sign in it is not read as a format.
  if (hover && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover);
  if (!enabled) ImGui::EndDisabled();
  // Keyboard activation reaches disabled items in this imgui version: the condition decides.
  return pressed && enabled;
}

// Right-aligned buttons of one row, placed from the right edge leftwards.
float right_edge_start(std::initializer_list<const char*> labels) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float width = 0;
  for (const char* l : labels)
    width += ImGui::CalcTextSize(l).x + 2 * style.FramePadding.x + style.ItemSpacing.x;
  // Each label was counted with a gap after it, but the last one needs none, so one gap is given
  // back. Three labels of 60 pixels with padding 4 and spacing 8 add up to 228, and the row starts
  // 220 before the edge.
  return ImGui::GetWindowContentRegionMax().x - width + style.ItemSpacing.x;
}

}  // namespace

std::array<std::optional<KeyFigure>, 3> zone_key_figures(const AnalysisWindow& w) {
  std::size_t count = 0;
  double volume = 0, gross = 0;
  for (const EnvelopeZone& z : w.model.zones)
    if (z.floor == w.storey) ++count, volume += z.volume;
  // Only faces with nothing in `to` count as outside wall, so a wall towards another zone is left
  // out. The zone index is checked before it is used to find the storey.
  for (const EnvelopeFace& f : w.model.faces)
    if (!f.to && f.from < w.model.zones.size() && w.model.zones[f.from].floor == w.storey) gross += f.gross;
  return {KeyFigure{"Zonen", std::to_string(count)},
          KeyFigure{"Raumvolumen", fixed(volume, 1) + " m³"},
          KeyFigure{"Außenwand brutto", fixed(gross, 1) + " m²"}};
}

// A gap that is tied to no wall is called "Raum"; the position follows in metres with two
// decimals.
std::string gap_line(const AnalysisWindow& w, const EnvelopeGap& g) {
  return storey_text(w.project, g.floor) + " · " +
         (g.wall ? "W" + std::to_string(*g.wall) : std::string("Raum")) + " (" + fixed(g.position.x, 2) +
         " / " + fixed(g.position.y, 2) + ") m";
}

// The changes tab is served first because it reads the comparison and not the results.
void show_analysis_results(AnalysisWindow& w, float height) {
  const std::size_t tab = std::size_t(w.tab);
  if (w.tab == AnalysisTab::changes) return changes_results(w);
  // The first tab, the zones, draws from the model alone and passes without results. The other
  // cases of the switch dereference `w.results`, so this check must stay ahead of them.
  if (tab != 0 && !analysis_results_shown(w)) {
    // The draft's model hash selects the heading: with one, the draft counts as outdated; without
    // one, the user is asked to check the inputs first.
    if (!w.draft.model_hash.empty())
      say("Ergebnis veraltet", 19, true, red);
    else
      say("Eingaben prüfen", 19, true, heading_dark);
    note(
        "Quelle, Version und Werte rechts eingeben. Alternativ die synthetischen Beispieldaten laden und "
        "danach "
        "berechnen.");
    if (w.tab == AnalysisTab::sun) paint_analysis_plan(w, height - 102);
    return;
  }
  switch (w.tab) {
    case AnalysisTab::zones:
      key_figure_strip(zone_key_figures(w));
      space(9);
      paint_analysis_plan(w, std::max(height - 90, 184.0f));
      note(
          "Petrol markiert die gewählte Zone. Rote Punkte zeigen offene Stellen. Hüllflächen aus dem "
          "Grundriss, "
          "freie Körper nur für Schatten.");
      return;
    case AnalysisTab::envelope:
      if (!w.results->heat) return say(w.results->heat.error().text, 13, true, red);
      return heat_results(*w.results->heat);
    case AnalysisTab::sun:
      if (!w.results->sun) return say(w.results->sun.error().text, 13, true, red);
      return sun_results(w, *w.results->sun, height);
    // The default is the air and water tab, since the changes tab has already returned above.
    default:
      return flow_results(w.results->flow);
  }
}

// Group and row together form the identity, for example "wert_2_0", so fields with the same name
// in different groups or rows do not share their editing state. The row must be drawn between push
// and pop.
void input_row_scope(std::size_t group, std::size_t row, const std::function<void()>& draw_row) {
  ImGui::PushID(("wert_" + std::to_string(group) + "_" + std::to_string(row)).c_str());
  draw_row();
  ImGui::PopID();
}

void show_group_source_fields(Group& group) {
  eingabezeilen::source_version_row(group.source, group.version);
}

void show_sun_date_field(Settings& draft) {
  eingabezeilen::date_row(draft.date);
}

// Whether the group has values is the switch: an empty group offers "Eingeben", a filled one
// "Leeren" and its fields. The second test below runs after the buttons, so a click takes effect
// in the same frame.
void show_input_group(AnalysisWindow& w, std::size_t g) {
  Group& group = w.draft.groups[g];
  ImGui::PushID(int(g));
  say(input_group_title(g), 15, true, heading_dark);
  ImGui::SameLine();
  if (!group.values.empty()) {
    // Replaces the whole group, so source and version go with the values. The sun date belongs to
    // the settings and survives.
    if (button("Leeren")) group = Group{};
  } else if (button("Eingeben")) {
    fill_input_group(w.draft, g, false);
  }
  if (!group.values.empty()) {
    show_group_source_fields(group);
    if (g == 3) show_sun_date_field(w.draft);
    // A fresh table is filled in the same way to learn how many rows the group has. If the draft
    // holds 7 values and the table 5, 5 rows are drawn, so no range is asked for a row the table
    // does not have.
    Settings table;
    fill_input_group(table, g, false);
    const std::size_t rows = std::min(group.values.size(), table.groups[g].values.size());
    for (std::size_t r = 0; r < rows; ++r)
      input_row_scope(g, r, [&] {
        const auto [min, max] = input_value_range(g, r);
        Value& v = group.values[r];
        // The upper limit is passed before the lower one, the reverse of the order in which
        // `input_value_range` returns them.
        rahmen::optional_value_row_end(v.name, v.number, max, min, v.unit);
      });
  } else {
    note("Quelle und Werte offen.");
  }
  ImGui::Separator();
  ImGui::PopID();
}

// The group numbers are fixed positions in the draft: 0 to 2 belong to the envelope, 3 to the sun
// and 4 to air and water. Titles, ranges and defaults are looked up by the same numbers, so a
// reordering has to reach all of them.
void show_analysis_details(AnalysisWindow& w) {
  switch (w.tab) {
    case AnalysisTab::zones:
      return zone_details(w);
    case AnalysisTab::envelope:
      for (std::size_t g : {0u, 1u, 2u}) show_input_group(w, g);
      return;
    case AnalysisTab::sun:
      show_input_group(w, 3);
      note(
          "Nord 0° liegt oben. Bei 90° liegt Norden rechts. Länge östlich von Greenwich positiv. UTC-Versatz "
          "einschließlich Sommerzeit eingeben.");
      return;
    case AnalysisTab::changes:
      return change_details(w);
    default:
      show_input_group(w, 4);
      note(
          "Nur bestätigte Systemgruppen. Luftkanäle rechteckig, Rohre rund. Für das Rohr zählt die erste "
          "Maßangabe "
          "als Innendurchmesser.");
  }
}

// Returns one request per frame, and a later part overwrites an earlier one: discard wins over
// adopt, adopt over prioritise, and prioritise over close. Drawing goes on after a click on close.
AnalysisRequest show_analysis_window(AnalysisWindow& w, float width, float height,
                                     const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  AnalysisRequest request = AnalysisRequest::none;
  // Header: heading, tabs, close icon.
  say("Analyse", 21, true, heading_dark);
  for (std::size_t t = 0; t < 5; ++t) {
    ImGui::SameLine();
    if (look::selectable(tab_titles[t], std::size_t(w.tab) == t, 0, ImGui::CalcTextSize(tab_titles[t]))) {
      // Messages do not carry over to another tab; a click on the tab already open clears them
      // too.
      w.tab = AnalysisTab(t);
      w.information.clear();
      w.error.clear();
    }
  }
  ImGui::SameLine(std::max(width - 30 - ImGui::GetStyle().WindowPadding.x, 0.0f));
  bool close = false;
  look::card_close_button(close);
  if (close) request = AnalysisRequest::close;
  stuecke::spaced_separator(6);
  // A running job is followed on each tab, so its result is taken up even if the user has left the
  // changes tab.
  if (w.tab == AnalysisTab::changes || w.comparison.job)
    refresh_model_comparison(w.comparison, w.model, w.draft);
  // Keeps frames coming while the job runs, so that its end is noticed without any input. It
  // stands after the refresh: if that has cleared the job, no further frame is asked for.
  if (w.comparison.job) plattform::fenster::request_repaint_after(std::chrono::milliseconds(300));

  // Model line.
  if (w.tab == AnalysisTab::zones || w.tab == AnalysisTab::sun) {
    // Without a project or a house, one storey is offered.
    const std::size_t storeys = w.project && w.project->house ? w.project->house->levels.size() : 1;
    ImGui::SetNextItemWidth(75);
    if (look::begin_combo("##analyse_geschoss", storey_text(w.project, w.storey).c_str())) {
      show_storey_choice_list(storeys, w.storey, w.zone, w.model, w.project);
      ImGui::EndCombo();
    }
    ImGui::SameLine();
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(look::vec4(look::muted),
                     "Modell %s · %zu Zonen",
                     w.model.fingerprint.substr(0, 8).c_str(),
                     w.model.zones.size());
  if (!w.model.gaps.empty()) {
    ImGui::SameLine();
    ImFont* semi = plattform::gui::fonts().semi;
    if (semi) ImGui::PushFont(semi);
    // The semibold face is loaded at 13 points; the count stands at 12.
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    ImGui::TextColored(look::vec4(look::warning_red), "%zu offen", w.model.gaps.size());
    ImGui::SetWindowFontScale(1);
    if (semi) ImGui::PopFont();
  }
  // Placed from the right edge leftwards: "JSON exportieren", the rating controls, "Beispieldaten einsetzen",
  // "Zurücksetzen".
  const bool changes = w.tab == AnalysisTab::changes;
  constexpr float spinner_radius = 7;
  const float spinner_width = 2 * spinner_radius + ImGui::GetStyle().ItemSpacing.x;
  // The labels must match the buttons drawn below, since the width of the row is worked out before
  // any of them is placed. While a job runs, the spinner's diameter and one gap are added: 22
  // pixels at a spacing of 8.
  const float start =
      changes && w.comparison.job
          ? right_edge_start(
                {"Zurücksetzen", "Beispieldaten einsetzen", "Vorschlag verwerfen", "JSON exportieren"}) -
                spinner_width
      : changes ? right_edge_start(
                      {"Zurücksetzen", "Beispieldaten einsetzen", "Lokal priorisieren", "JSON exportieren"})
                : right_edge_start({"Zurücksetzen", "Beispieldaten einsetzen", "JSON exportieren"});
  // If the window is too narrow, the row starts right after the model line instead of running over
  // it.
  ImGui::SameLine(std::max(start, ImGui::GetCursorPosX()));
  // Leaves the frame at once, so nothing more is drawn from the state just reset. No child, group
  // or pushed identity is open at this point, so ImGui's stacks stay balanced, and a close request
  // noted above is still returned.
  if (button("Zurücksetzen", true, "Eingaben auf den bestätigten Stand zurücksetzen")) {
    reset_analysis_window(w);
    return request;
  }
  ImGui::SameLine();
  if (button("Beispieldaten einsetzen",
             true,
             "Ersetzt alle Eingaben im Entwurf. Das Gebäudemodell bleibt unverändert."))
    insert_example_inputs(w);
  ImGui::SameLine();
  if (changes && w.comparison.job) {
    if (button("Vorschlag verwerfen")) drop_change_rating(w.comparison);
    ImGui::SameLine();
    stuecke::spinner(spinner_radius);
    ImGui::SameLine();
  } else if (changes) {
    const std::size_t rows = w.comparison.comparison.rows.size();
    // Pressing it only sets the request; starting the ranking is left to the caller.
    if (button("Lokal priorisieren",
               rows >= 1 && rows <= 24,
               "Lokaler Agent ordnet bis zu 24 Änderungen. Keine Modelländerung."))
      request = AnalysisRequest::prioritise;
    ImGui::SameLine();
  }
  // The readiness check runs only after a click, because `&&` stops at an unpressed button.
  // Without a dialog function, an empty path is passed on.
  if (button("JSON exportieren") && analysis_model_file_ready(w))
    save_analysis_model_file(
        w, save_dialog ? save_dialog("JSON", "json", analysis_model_file_name) : std::nullopt);

  // The two columns.
  space(6);
  // A width of 1000 leaves 634 for the left column. The lower limit matters because `BeginChild`
  // reads zero and negative sizes as "fill the remaining space".
  const float left = std::max(width - 366, 100.0f);
  // Each column keeps its width; inside it the scroll area keyed by tab and column.
  const auto page = static_cast<std::uint8_t>(w.tab);
  // The outer child has no scrollbar because the scroll area inside does the scrolling. `EndChild`
  // has to follow whatever `BeginChild` returned.
  ImGui::BeginChild("analyse_links", {left, height}, false, ImGuiWindowFlags_NoScrollbar);
  // The left column's content goes in as the second callable and the right one's as the first
  // further down; the one not needed stays empty.
  rahmen::analysis_scroll(
      page, false, left, height, {}, [&] { show_analysis_column(w, false, left, height); });
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("analyse_rechts", {354, height}, false, ImGuiWindowFlags_NoScrollbar);
  rahmen::analysis_scroll(page, true, 354, height, [&] { show_analysis_column(w, true, 354, height); }, {});
  ImGui::EndChild();

  // Status line and bottom bar.
  ImGui::Separator();
  // Asked for after the columns, so the line already reflects what was edited in this frame.
  const StatusLine status = analysis_status_line(w);
  say(status.text, 12, false, status.rgb);
  note("Entwurfsrechnung · kein Nachweis");
  bool adopt = false, discard = false;
  show_analysis_actions(w, adopt, discard);
  if (adopt) request = AnalysisRequest::adopt;
  if (discard) request = AnalysisRequest::discard;
  return request;
}

// Sets the default width of the fields 20 pixels below the column's; push and pop must stay
// paired. The height matters on the left alone, where the plan is sized by it.
void show_analysis_column(AnalysisWindow& w, bool right, float width, float height) {
  ImGui::PushItemWidth(width - 20);
  if (right)
    show_analysis_details(w);
  else
    show_analysis_results(w, height);
  ImGui::PopItemWidth();
}

void show_storey_choice_list(std::size_t storey_count, std::size_t& storey, std::size_t& zone,
                             const EnvelopeModel& model, const std::optional<projekt::Book>& project) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < storey_count; ++i) names.push_back(storey_text(project, i));
  // Zone indices run over all storeys, so a new storey needs a new zone: the old index would still
  // point to a zone on another floor, and the details would unfold nothing.
  rahmen::storey_pick_list(names, storey, [&](std::size_t i) { zone = first_zone_of_storey(model, i); });
}

// `adopt` and `discard` are set to true on a click and otherwise left as they are, so the caller
// must start them at false.
void show_analysis_actions(AnalysisWindow& w, bool& adopt, bool& discard) {
  const bool unconfirmed = analysis_draft_unconfirmed(w);
  // The row stands at the bar's right edge; its width is the one measured on the frame before, kept with
  // the window.
  ImGuiStorage& kept = *ImGui::GetStateStorage();
  const ImGuiID width_key = ImGui::GetID("##aktionen-breite");
  // 380 pixels stand in until a width has been measured. With the content edge at 1000 the row
  // first starts at 620; if it then measures 300, it starts at 700 in the next frame.
  const float start = ImGui::GetWindowContentRegionMax().x - kept.GetFloat(width_key, 380);
  ImGui::SameLine(std::max(start, ImGui::GetCursorPosX()));
  const float left = ImGui::GetCursorScreenPos().x;
  ImGui::BeginGroup();
  bool apply = false, leave = false;
  // The row gets the calculation as a callback on the same window and the window's error text by
  // name; its two answers come back through the flags.
  stuecke::analysis_apply_row(
      unconfirmed, w.project.has_value(), [&w] { return calculate_analysis(w); }, w.error, apply, leave);
  ImGui::EndGroup();
  // `EndGroup` makes the whole group the last item, so this is the right edge of the complete row.
  // Measuring from the real start keeps the width correct even when the row had to begin further
  // right than intended.
  kept.SetFloat(width_key, ImGui::GetItemRectMax().x - left);
  if (apply) adopt = true;
  if (leave) discard = true;
}

}  // namespace ortval::analyse
