/*
 * Draws the inspector content for the site and the weather series, rebuilt from StudyState on each
 * call. site_section writes to s.site_draft and leaves the project's own site alone, while
 * weather_section reads the project's loaded hours and edits the weather binding and the rain
 * exposure of the selected case in place, marking the state dirty. Times pass through civil, which
 * splits UTC seconds into a date and an hour for both the range rows and the heading.
 */
#include "ortval-study/src/ui/inspector/site_sections.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/hygro_panel.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/inspector/rooms_panel.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

// Codes other than AT and IT, an empty one included, show as index 0 (DE). The stored code itself
// changes only when the user picks a country.
std::size_t country_index(std::string_view code) {
  return code == "AT" ? 1 : code == "IT" ? 2 : 0;
}

struct Civil {
  int year, month, day, hour;
};

Civil civil(const grundlage::dates::UtcTime& t) {
  // Division is rounded down so that times before 1970 land on the right day. For -1 second, plain
  // division would give day 0; this gives day -1 with a rest of 86399, which is hour 23.
  const std::int64_t days = t.seconds >= 0 ? t.seconds / 86400 : -((-t.seconds + 86399) / 86400);
  const std::int64_t rest = t.seconds - days * 86400;
  Civil c{};
  grundlage::dates::civil_from_days(days, c.year, c.month, c.day);
  c.hour = int(rest / 3600);
  return c;
}

}  // namespace

std::string hour_text(const grundlage::dates::UtcTime& t) {
  const Civil c = civil(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d h", c.day, c.month, c.year, c.hour);
  return buf;
}

// Returns false even after edits, because they stay in the draft until the user adopts the site.
// The country is handled first, since the rule package, the area list and its label all depend on
// it.
bool site_section(StudyState& s) {
  const bool it = study::italian(s);
  records::Site& d = s.site_draft;
  const bool from_plan = s.study.project.plan_inputs.has_value();
  caption_label(tr(it, "Projektweit", "Intero progetto"));
  section_title(tr(it, "Standort", "Sito"));
  if (from_plan)
    secondary_label(
        tr(it,
           "ORTVAL.plan · Ort, Gebiet und Zeitzone prüfen. Schichtaufbau und Nutzungsprofil ergänzen.",
           "ORTVAL.plan · Verificare comune, territorio e fuso orario. Completare stratigrafia e profilo "
           "d’uso."));
  std::size_t country = country_index(d.country);
  if (segmented_choice({"DE", "AT", "IT"}, country, "country")) {
    constexpr const char* codes[] = {"DE", "AT", "IT"};
    const records::Site fresh = rules::default_site_for_country(codes[country]);
    d.country = fresh.country;
    // Areas belong to the rule package of one country, so a region kept from the previous country
    // would not fit the new list.
    d.region.clear();
    // With plan inputs, the place, coordinates and UTC offset stay as they are and just the
    // country and region change. Otherwise they take the new country's defaults, so the draft does
    // not pair a country with a place in another.
    if (!from_plan) {
      d.city = fresh.city;
      d.lat = fresh.lat;
      d.lon = fresh.lon;
      d.utc_offset = fresh.utc_offset;
    }
  }
  const records::Package& package = rules::rule_package_for_country(d.country);
  const std::size_t li = it ? 1 : 0;
  secondary_label(package.title[li]);
  // Entry 0 is the prompt and stands for an empty region, so package area n sits at index n + 1.
  std::vector<std::string> areas{tr(it, "Bitte auswählen", "Seleziona")};
  areas.insert(areas.end(), package.areas.begin(), package.areas.end());
  // A stored region the package does not list is appended, so it stays visible and selected
  // instead of turning into the prompt.
  if (!d.region.empty() &&
      std::find(package.areas.begin(), package.areas.end(), d.region) == package.areas.end())
    areas.push_back(d.region);
  std::size_t area = 0;
  // The search starts behind the prompt and is sure to succeed, as an unlisted region was appended
  // above. A region that is the package's third area gives index 3.
  if (!d.region.empty())
    area = std::size_t(std::find(areas.begin() + 1, areas.end(), d.region) - areas.begin());
  if (choice_field("area", package.levels[1][li], areas, area))
    d.region = area == 0 ? std::string() : areas[area];
  labelled_text_field(tr(it, "Ort", "Comune"), d.city);
  number_field(tr(it, "Breitengrad", "Latitudine"), d.lat, -90, 90, 0.005, "°");
  number_field(tr(it, "Längengrad", "Longitudine"), d.lon, -180, 180, 0.005, "°");
  number_field(tr(it, "Ortszeit ab UTC", "Ora locale da UTC"), d.utc_offset, -14, 14, 0.5, "h");
  number_field(tr(it, "Nordrichtung im Plan", "Nord in pianta"), d.north, -360, 360, 0.5, "°");
  check_box(tr(it, "Ausrichtung bestätigt", "Orientamento confermato"), d.oriented);
  labelled_text_field(tr(it, "Stichtag · JJJJ-MM-TT", "Data · AAAA-MM-GG"), d.date);
  // The order of these codes must match the index mapping in the next statement and the labels
  // built from them. An unknown kind shows as the first entry, and the stored code is kept until
  // the user picks one.
  constexpr const char* kinds[] = {"new", "renovation", "existing"};
  std::size_t kind = d.kind == "renovation" ? 1 : d.kind == "existing" ? 2 : 0;
  const auto kind_labels = project_kind_labels({kinds[0], kinds[1], kinds[2]}, it);
  if (choice_field("kind", tr(it, "Vorhaben", "Intervento"), {kind_labels.begin(), kind_labels.end()}, kind))
    d.kind = kinds[kind];
  constexpr const char* uses[] = {"residential", "office", "school", "other"};
  // Follows the order of `uses`; a code not tested here falls back to index 0, shown as
  // residential.
  std::size_t use = d.use_case == "office" ? 1 : d.use_case == "school" ? 2 : d.use_case == "other" ? 3 : 0;
  const auto use_labels = building_use_labels({uses[0], uses[1], uses[2], uses[3]}, it);
  if (choice_field("use", tr(it, "Nutzung", "Destinazione"), {use_labels.begin(), use_labels.end()}, use))
    d.use_case = uses[use];
  note_card(
      tr(it,
         "Änderungen mit „Standort übernehmen“ speichern. Ein Ortswechsel erfordert eine neue Zuordnung der "
         "Wetterreihe.",
         "Salvare con «Applica sito». Un cambio di località richiede una nuova associazione dei dati meteo."),
      false);
  nav_link_row(s, StudyPage::rooms, tr(it, "Nutzung je Zone", "Utilizzo per zona"));
  return false;
}

// The return value reports changes to the rain exposure fields. Linking the weather to the site
// sets s.dirty on its own.
bool weather_section(StudyState& s) {
  const bool it = study::italian(s);
  records::Project& p = s.study.project;
  const auto& hours = p.weather.hours;
  caption_label(tr(it, "Stündliche Daten · UTC", "Dati orari · UTC"));
  section_title(p.site.city);
  // Null when the selection is out of range; the hour's weather values are then still shown,
  // without the rain rows.
  const records::Case* c = s.study.selected < p.cases.size() ? &p.cases[s.study.selected] : nullptr;
  if (!hours.empty()) {
    secondary_label(p.weather.source);
    grundlage::dates::UtcTime begin = hours.front().time_utc;
    // Each record is stamped with the end of its hour, so the period begins one hour before the
    // first stamp: a first record at 01:00 gives a beginning of 00:00.
    begin.seconds -= 3600;
    value_row(tr(it, "Beginn", "Inizio"), hour_text(begin));
    value_row(tr(it, "Ende", "Fine"), hour_text(hours.back().time_utc));
    if (auto bound = model::check_weather_assignment(p); !bound) {
      note_card(bound.error().text, true);
      if (pill_row("link", tr(it, "Wetter diesem Ort zuordnen", "Associa dati al sito"), "Check", false)) {
        // Storing the fingerprint of the present site binds the series to it. The warning above
        // was already drawn, so it can disappear on the next draw at the earliest.
        p.weather_site = model::weather_site_fingerprint(p);
        s.dirty = true;
      }
    }
    // The selected hour may lie beyond the end of a shorter series, so it is limited to the last
    // record. The enclosing branch rules out an empty series, for which size() - 1 would wrap
    // around.
    const records::Hour& h = hours[std::min<std::size_t>(s.selected_hour, hours.size() - 1)];
    const Civil when = civil(h.time_utc);
    char heading[48];
    std::snprintf(
        heading, sizeof heading, "%02d.%02d.%04d · %02d UTC", when.day, when.month, when.year, when.hour);
    section_heading(heading);
    value_row(tr(it, "Temperatur", "Temperatura"), format_quantity(h.temperature_c, 1, "°C"));
    value_row("RH", format_quantity(h.rh_pct, 1, "%"));
    value_row(tr(it, "Wind", "Vento"),
              format_quantity(h.wind_ms, 1, "m/s · ") + format_quantity(h.wind_from_deg, 0, "") + "°");
    const auto sun = weather::sun_direction(h, p.site);
    // The third component is the sine of the sun's height: 0.5 gives 30°. Rounding can push it
    // slightly past 1, where asin would return NaN, hence the clamp.
    value_row(tr(it, "Sonnenhöhe", "Altezza solare"),
              format_quantity(std::asin(std::clamp(sun[2], -1.0, 1.0)) * 180 / std::numbers::pi, 1, "°"));
    if (c) {
      // One millimetre of rain on one square metre weighs one kilogram, so the value is shown as
      // kg/m² without conversion. With 0.4 mm and a retained share of 0.7, the second row shows
      // 0.28.
      const double rain = weather::facade_rain_mm(h, c->moisture, c->moisture.azimuth);
      value_row(tr(it, "Schlagregen", "Pioggia battente"), format_quantity(rain, 3, "kg/m²"));
      value_row(tr(it, "Haftend", "Trattenuta"), format_quantity(rain * c->moisture.retained, 3, "kg/m²"));
      if (h.wdr_mm)
        secondary_label(
            tr(it, "Der Fassadenwert stammt aus der CSV.", "Il valore in facciata proviene dal CSV."));
    }
    // 8760 is 365 days of 24 hours; anything shorter is labelled as a partial period.
    if (hours.size() < 8760)
      note_card(tr(it,
                   "Teilzeitraum. Summen gelten für die geladenen Stunden.",
                   "Periodo parziale. Le somme si riferiscono alle ore caricate."),
                false);
  } else {
    note_card(
        tr(it,
           "CSV mit fortlaufenden Stundenenden in UTC laden. Datenquelle und Standort anschließend prüfen.",
           "Caricare un CSV con ore consecutive in UTC e verificare fonte e località."),
        false);
  }
  bool changed = false;
  const bool editable = edit_b(s);
  // edit_b can switch the selected variant, so the case is looked up by index again. The pointer
  // `c` from above may refer to the previous one.
  if (s.study.selected < p.cases.size()) {
    section_heading(tr(it, "Fassadenlast", "Carico di pioggia"));
    if (!editable) ImGui::BeginDisabled();
    changed = show_rain_exposure_fields(it, p.cases[s.study.selected].moisture) && editable;
    if (!editable) ImGui::EndDisabled();
    s.dirty |= changed;
  }
  nav_link_row(s, StudyPage::site, tr(it, "Standort ändern", "Modifica sito"));
  nav_link_row(s, StudyPage::hygro, tr(it, "Feuchtetransport rechnen", "Calcola trasporto di umidità"));
  return changed;
}

}  // namespace studie::ui
