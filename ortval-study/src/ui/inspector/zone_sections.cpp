/*
 * Draws the zone, energy and daylight content of the inspector along with the input panels these
 * use. Each section runs zone_picker before it reads the selection, shows results where a current
 * record exists, and then offers the inputs of the selected case. The picked hour, cell, zone and
 * case are indices shared through StudyState and can outlast the data they refer to, so they are
 * checked or limited before use. Edits go straight into the project's case and are recorded in
 * s.dirty.
 */
#include "ortval-study/src/ui/inspector/zone_sections.hpp"

#include <algorithm>
#include <cstdio>

#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/element_section.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/style/pickers.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

// Null if either the case or the zone index is out of range. The pointer refers to the project's
// own storage, so it should not be held across a call that may change the selection or the lists.
const records::Zone* selected_zone(const StudyState& s) {
  const auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return nullptr;
  const auto& zones = cases[s.study.selected].model.zones;
  return s.study.zone < zones.size() ? &zones[s.study.zone] : nullptr;
}

std::string utc_hour_heading(const grundlage::dates::UtcTime& t) {
  // Rounds down for times before 1970 so that the hour does not turn negative. For -3600 seconds
  // this gives day -1 and a rest of 82800, which is 23 UTC on 31.12.1969.
  const std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
  int y = 0, m = 0, d = 0;
  grundlage::dates::civil_from_days(days, y, m, d);
  char buf[48];
  std::snprintf(
      buf, sizeof buf, "%02d.%02d.%04d · %02d UTC", d, m, y, int((t.seconds - days * 86400) / 3600));
  return buf;
}

}  // namespace

void show_energy_step_choice(bool editable, std::uint64_t& steps, bool it, bool& dirty) {
  if (!editable) ImGui::BeginDisabled();
  // The index is the position in `options`: 1, 2, 4 and 8 steps per hour give 60, 30, 15 and 7.5
  // minutes.
  std::size_t shown = steps == 2 ? 1 : steps == 4 ? 2 : steps == 8 ? 3 : 0;
  const bool listed = steps == 1 || steps == 2 || steps == 4 || steps == 8;
  const std::vector<std::string> options{"60 min", "30 min", "15 min", "7,5 min"};
  bool picked = false;
  // A stored count without an option shows as 60 min, and picking 60 min then sets it too.
  choice_field("substeps", tr(it, "Rechenschritt", "Passo di calcolo"), options, shown, [&](std::size_t& at) {
    // For an unlisted count the list opens with an index past its end, so no entry is the current
    // one and picking 60 min counts as a change. A stored 3 shows as 60 min and becomes 1 when
    // that entry is picked.
    std::size_t choice = listed ? at : options.size();
    if (text_picker_entries(choice, options)) at = choice, picked = true;
  });
  if (picked && editable) {
    constexpr std::uint64_t values[] = {1, 2, 4, 8};
    // `shown` holds the picked index here, as the lambda assigns it through `at`. The values must
    // stay in the same order as the options.
    steps = values[shown];
    dirty = true;
  }
  if (!editable) ImGui::EndDisabled();
}

namespace {

// Lets whole numbers of different widths share one 64-bit field. Both limits must fit into Whole,
// because the clamped value is cast back to it; the stored value stays untouched when the field
// reports no change.
template <class Whole>
bool whole_field(std::string_view label, Whole& value, std::uint64_t lo, std::uint64_t hi) {
  std::uint64_t v = value;
  if (!show_integer_field(label, v, lo, hi)) return false;
  value = static_cast<Whole>(std::clamp(v, lo, hi));
  return true;
}

}  // namespace

// `changed` is only ever raised, so the caller can pass one flag through several panels. The
// return value covers this panel alone, which is why the edits are collected in `here` first.
bool daylight_inputs_panel(bool editable, bool it, bool& changed, records::Optics& o, double zone_height,
                           const records::Finish* finish) {
  bool here = false;
  if (!editable) ImGui::BeginDisabled();
  section_heading(tr(it, "Himmel und Sonne", "Cielo e sole"));
  here |= whole_field(tr(it, "Tag im Jahr", "Giorno dell’anno"), o.day, 1, 366);
  here |= number_field(tr(it, "Ortszeit", "Ora locale"), o.hour, 0, 24, 0.1, "h");
  here |= number_field(tr(it, "Himmel · horizontal", "Cielo · orizzontale"), o.sky_lux, 0, 250000, 100, "lx");
  here |= number_field(tr(it, "Sonne · normal", "Sole · normale"), o.sun_lux, 0, 250000, 100, "lx");
  // The work plane stays 1 cm below the zone height, e.g. at most 2.69 m in a zone of 2.70 m. The
  // inner limit keeps the upper bound from falling below the lower one when the height is 0, as
  // passed for a missing zone.
  here |= number_field(tr(it, "Nutzebene", "Piano di lavoro"),
                       o.workplane,
                       0.01,
                       std::max(zone_height - 0.01, 0.01),
                       0.01,
                       "m");
  here |= number_field(tr(it, "Lichttransmission", "Trasmissione"), o.transmittance, 0, 1, 0.005, "");
  // With a finish, the wall reflectance is shown read-only from the material together with its
  // source. o.wall is not touched then and appears again as an input once the finish is gone.
  if (finish) {
    value_row(tr(it, "Reflexion aus Material", "Riflessione materiale"),
              model::format_decimal(finish->reflectance, 3));
    secondary_label(finish->source);
  } else {
    here |= number_field(tr(it, "Reflexion Wand", "Riflessione parete"), o.wall, 0, 1, 0.005, "");
  }
  here |= number_field(tr(it, "Reflexion Decke", "Riflessione soffitto"), o.ceiling, 0, 1, 0.005, "");
  here |= number_field(tr(it, "Reflexion Boden", "Riflessione pavimento"), o.floor, 0, 1, 0.005, "");
  section_heading(tr(it, "Strahlverfolgung", "Tracciamento dei raggi"));
  here |= whole_field(tr(it, "Rasterweite · Anzahl", "Risoluzione"), o.resolution, 2, 64);
  here |= whole_field(tr(it, "Strahlen pro Punkt", "Raggi per punto"), o.rays, 8, 8192);
  here |= whole_field(tr(it, "Reflexionen", "Riflessioni"), o.bounces, 0, 16);
  if (!editable) ImGui::EndDisabled();
  // A panel drawn disabled must not report a change, whatever its fields returned.
  here = here && editable;
  changed |= here;
  return here;
}

// Turns a row-by-row index into a column and row counted from 1. With 20 points in 5 columns,
// index 7 gives "X 3 · Y 2", and index 99 is limited to 19 and gives "X 5 · Y 4".
std::string daylight_point_text(std::uint64_t picked, std::uint64_t points, std::uint64_t cols) {
  // An empty map has no point to name, and going on would wrap points - 1 around or divide by
  // zero.
  if (points == 0 || cols == 0) return {};
  const std::uint64_t point = std::min(picked, points - 1);
  return "X " + std::to_string(point % cols + 1) + " · Y " + std::to_string(point / cols + 1);
}

bool zone_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "Thermische Zone", "Zona termica"));
  // Runs before the lookup so that a zone picked in this frame is the one shown below.
  zone_picker(s);
  const records::Zone* z = selected_zone(s);
  if (!z) return false;
  value_row(tr(it, "Fläche", "Area"), format_quantity(z->area, 2, "m²"));
  value_row(tr(it, "Luftvolumen", "Volume d’aria"), format_quantity(z->volume, 2, "m³"));
  // `z` must not be used after this call.
  const bool editable = edit_b(s);
  // edit-b may have switched the variant: the zone is looked up again in the case now selected.
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size() || s.study.zone >= cases[s.study.selected].model.zones.size())
    return false;
  records::Case& c = cases[s.study.selected];
  section_heading(tr(it, "Nutzung und Betrieb", "Uso e gestione"));
  // The panel receives references into the case, so its edits are already stored when it returns
  // and only the dirty flag remains to be set.
  const bool changed = show_rooms_panel({editable, it, c.model.zones[s.study.zone], c.usage, c.per_zone});
  s.dirty |= changed;
  return changed;
}

// Serves both the energy and the air page; the page decides which hourly values appear and which
// of the two the last link leads to. Returns false even after a new time step was picked, as that
// is reported through s.dirty.
bool energy_section(StudyState& s) {
  const bool it = study::italian(s);
  const bool climate = s.page == StudyPage::air;
  caption_label(tr(it, "Mehrzonensimulation", "Simulazione multizona"));
  zone_picker(s);
  // Without a current energy record `out` is null and the result rows are left out; get_if also
  // gives null if the record holds another kind of output.
  const records::Output* out = study::current_record_for_selection(s.study, records::CalculationKind::energy);
  const records::Energy* e = out ? std::get_if<records::Energy>(out) : nullptr;
  if (e) {
    if (e->hours > 0) {
      // The hour selection is shared with the weather section, whose series can be longer than
      // this result, so it is limited to the last computed hour. The check above keeps hours - 1
      // from wrapping at 0.
      const std::uint64_t hour = std::min<std::uint64_t>(s.selected_hour, e->hours - 1);
      grundlage::dates::UtcTime t = e->start;
      // Results carry no time stamps of their own: index 0 is the start time and index 5 lies five
      // hours later.
      t.seconds += std::int64_t(hour) * 3600;
      section_heading(utc_hour_heading(t));
      // The zone may be missing from the result or have fewer hours than the total, so both
      // indices are checked. The building totals below do not depend on this and are shown either
      // way.
      if (s.study.zone < e->zones.size() && hour < e->zones[s.study.zone].size()) {
        const records::ZoneHour& h = e->zones[s.study.zone][hour];
        if (climate) {
          value_row(tr(it, "Luft", "Aria"), format_quantity(h.air, 2, "°C"));
          value_row(tr(it, "Oberfläche · Mittel", "Superficie · media"), format_quantity(h.surface, 2, "°C"));
          value_row(tr(it, "Operativ", "Operante"), format_quantity(h.operative, 2, "°C"));
          value_row("CO₂", format_quantity(h.co2, 0, "ppm"));
          value_row("RH", format_quantity(h.rh, 1, "%"));
        } else {
          value_row(tr(it, "Heizen", "Riscaldamento"), format_quantity(h.heat, 3, "kW"));
          value_row(tr(it, "Kühlen", "Raffrescamento"), format_quantity(h.cool, 3, "kW"));
          value_row(tr(it, "Solarer Gewinn", "Apporto solare"), format_quantity(h.solar, 3, "kW"));
        }
      }
    }
    section_heading(tr(it, "Gebäude · gesamter Zeitraum", "Edificio · intero periodo"));
    value_row(tr(it, "Wetterstunden", "Ore meteo"), std::to_string(e->hours));
    value_row(tr(it, "Kühlspitze", "Picco frigorifero"), format_quantity(e->peak_cool, 3, "kW"));
    value_row(tr(it, "Übertemperatur", "Surriscaldamento"),
              std::to_string(e->summer_hours) + " " + tr(it, "Zonen-h", "ore-zona"));
    value_row(tr(it, "Bilanzfehler", "Residuo bilancio"), model::format_decimal(e->imbalance_wh, 2) + " Wh");
    if (!e->solar_available)
      note_card(tr(it,
                   "Die Wetterreihe hat unvollständige Strahlungsdaten. Fehlende solare Gewinne sind null.",
                   "Dati di radiazione incompleti. Gli apporti solari mancanti sono pari a zero."),
                true);
    if (e->hours < 8760)
      note_card(tr(it, "Teilzeitraum ohne Hochrechnung.", "Periodo parziale senza estrapolazione."), false);
  } else if (auto weather = model::check_weather_assignment(s.study.project); !weather) {
    // Reached when there is no energy result; a failed check of the weather assignment is then
    // shown to the user.
    note_card(weather.error().text, true);
  }
  auto& cases = s.study.project.cases;
  // The first case shows its step disabled, the others can be edited. This section does not call
  // edit_b, so opening it does not switch the variant.
  if (s.study.selected < cases.size())
    show_energy_step_choice(s.study.selected != 0, cases[s.study.selected].energy_steps, it, s.dirty);
  secondary_label(tr(it,
                     "Stündliche Wetterwerte bleiben während der Teilschritte konstant.",
                     "Dati meteo orari costanti durante i sottopassi."));
  nav_link_row(s, StudyPage::rooms, tr(it, "Nutzung und Lüftung", "Utilizzo e ricambi"));
  nav_link_row(s, StudyPage::weather, tr(it, "Wetterzeitraum", "Periodo meteo"));
  if (climate)
    nav_link_row(s, StudyPage::energy, tr(it, "Energiebilanz", "Bilancio energetico"));
  else
    nav_link_row(s, StudyPage::air, tr(it, "Raumklima ansehen", "Vedi clima interno"));
  return false;
}

bool daylight_section(StudyState& s) {
  const bool it = study::italian(s);
  caption_label(tr(it, "3D · Lichttransport", "3D · Trasporto della luce"));
  zone_picker(s);
  const records::Output* out = study::current_record_for_selection(s.study, records::CalculationKind::light);
  if (const records::Light* l = out ? std::get_if<records::Light>(out) : nullptr) {
    // Counts the cells of the total map, which the picked cell refers to. The row for measuring
    // points further down uses the record's own count.
    const std::uint64_t points = l->total.values.size();
    const std::string where = daylight_point_text(s.selected_cell, points, l->total.cols);
    if (!where.empty()) {
      // Limited in the same way as in daylight_point_text, so the heading and the values belong to
      // the same point. A non-empty text implies at least one point.
      const std::uint64_t point = std::min<std::uint64_t>(s.selected_cell, points - 1);
      section_heading(std::string(tr(it, "Messpunkt", "Punto")) + "  " + where);
      // Each map is checked by its own size, since the index was limited to the total map. A cell
      // that is absent or holds no value is passed on as empty instead of as 0 lx.
      const auto at = [&](const records::Map& m) -> std::optional<double> {
        return point < m.values.size() ? m.values[point] : std::nullopt;
      };
      value_row(tr(it, "Direkt", "Diretta"), optional_quantity(it, at(l->direct), 1, "lx"));
      value_row(tr(it, "Diffus", "Diffusa"), optional_quantity(it, at(l->diffuse), 1, "lx"));
      value_row(tr(it, "Reflektiert", "Riflessa"), optional_quantity(it, at(l->reflected), 1, "lx"));
    }
    value_row(tr(it, "Sonnenhöhe", "Altezza solare"), format_quantity(l->altitude, 1, "°"));
    value_row(tr(it, "Messpunkte", "Punti di misura"), std::to_string(l->points));
  }
  if (!s.study.project.site.oriented) {
    note_card(tr(it, "Nordrichtung bestätigen.", "Confermare il nord."), true);
    nav_link_row(s, StudyPage::site, tr(it, "Zum Standort", "Vai al sito"));
  }
  // The case is fetched after this call, because edit_b may select another variant; the results
  // above belong to the earlier selection.
  const bool editable = edit_b(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected < cases.size()) {
    records::Case& c = cases[s.study.selected];
    // A zone index out of range gives a height of 0, which the panel's work plane limits allow
    // for.
    const double height = s.study.zone < c.model.zones.size() ? c.model.zones[s.study.zone].height : 0;
    // The last layer of the build-up supplies the finish. The pointer refers to the fabric of this
    // case and stays valid during the panel, which edits the optics alone.
    const records::Finish* finish =
        !c.fabric.layers.empty() && c.fabric.layers.back().finish ? &*c.fabric.layers.back().finish : nullptr;
    bool changed = false;
    daylight_inputs_panel(editable, it, changed, c.optics, height, finish);
    s.dirty |= changed;
  }
  nav_link_row(s, StudyPage::rooms, tr(it, "Verschattung im Profil", "Ombreggiamento del profilo"));
  return false;
}

}  // namespace studie::ui
