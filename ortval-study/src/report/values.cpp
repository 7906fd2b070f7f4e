/*
 * Collects the figures of a report for one case as a fixed list of rows, each with an optional
 * topic number, a label, an optional value, decimals and a unit. Values come from the current
 * calculation results and from the building model; where a result is missing, the row stays and
 * its value is empty. Because the order and number of rows do not depend on the results, rows of
 * two cases can be paired by position and passed to `row_delta`. The other functions filter rows
 * by topic and supply names in German or Italian.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::report {

namespace {

using records::CalculationKind;
using records::Lang;

// Null both when there is no current record and when the record holds another result type, so
// callers need a single test. The pointer refers into the study and must not be kept across
// changes to its records.
template <class T>
const T* current(const records::Study& s, CalculationKind kind, std::uint64_t variant) {
  const records::Record* r = study::find_current_record(s, kind, variant, s.zone);
  return r ? std::get_if<T>(&r->result) : nullptr;
}

records::ReportRow row(std::optional<std::uint64_t> topic, std::string name, std::optional<double> value,
                       std::uint64_t decimals, std::string unit) {
  return {topic, std::move(name), value, decimals, std::move(unit)};
}

// Running maximum that starts empty and skips NaN. Without the skip a NaN seen first would stay,
// because `std::max(NaN, 5.0)` returns its first argument. If no usable number arrives, the result
// stays empty.
std::optional<double> largest(std::optional<double> a, double v) {
  if (std::isnan(v)) return a;
  return a ? std::max(*a, v) : v;
}

}  // namespace

// The order must agree with the topic numbers given to `row` below. Numbers above 12 are clamped
// to the last name, so 40 yields the window topic.
std::string_view topic_name(std::uint64_t topic, Lang lang) {
  constexpr std::string_view names[][2] = {{"Wärmeschutz", "Isolamento termico"},
                                           {"Wärmebrücken", "Ponti termici"},
                                           {"Feuchteschutz", "Protezione dall’umidità"},
                                           {"Energiebedarf", "Fabbisogno energetico"},
                                           {"Sommerkomfort", "Comfort estivo"},
                                           {"Lüftung und Luftqualität", "Ventilazione e qualità dell’aria"},
                                           {"Tageslicht", "Luce naturale"},
                                           {"Raumakustik", "Acustica degli ambienti"},
                                           {"Luftschall", "Rumore aereo"},
                                           {"Trittschall", "Calpestio"},
                                           {"Anlagengeräusche", "Rumore degli impianti"},
                                           {"Außenlärm", "Rumore esterno"},
                                           {"Fensterprüfung", "Prestazioni delle finestre"}};
  return names[std::min<std::uint64_t>(topic, 12)][lang == Lang::it ? 1 : 0];
}

// The caller must pass an existing case index: `at` throws `std::out_of_range` otherwise. The
// language affects labels and the overheating unit, not the numbers.
std::vector<records::ReportRow> report_values(const records::Study& s, std::uint64_t variant, Lang lang) {
  const bool it = lang == Lang::it;
  const records::Case& c = s.project.cases.at(variant);
  const auto* heat = current<records::Heat>(s, CalculationKind::heat, variant);
  const auto* bridge = current<records::Bridge>(s, CalculationKind::bridge, variant);
  const auto* hygro = current<records::Run>(s, CalculationKind::hygro, variant);
  const auto* energy = current<records::Energy>(s, CalculationKind::energy, variant);
  const auto* light = current<records::Light>(s, CalculationKind::light, variant);
  const auto* sound = current<records::Sound>(s, CalculationKind::sound, variant);

  std::string suffix;
  std::optional<double> opening_area, facade;
  // The selected opening gives the label suffix and two areas. A window with id 3 gives " F-03"
  // and so "Öffnungsfläche F-03"; other kinds get T in German and P in Italian. An id that this
  // case does not contain still gets a suffix, but both areas stay empty.
  if (s.opening) {
    const records::Face* holder = nullptr;
    const records::Opening* found = nullptr;
    // The first opening with the id wins, and its face is remembered because the facade sum needs
    // that face's wall.
    for (const auto& f : c.model.faces)
      for (const auto& o : f.openings)
        if (!found && o.id == *s.opening) found = &o, holder = &f;
    const bool window = found && found->kind == "window";
    char buf[32];
    std::snprintf(buf, sizeof buf, " %s-%02u", window ? "F" : it ? "P" : "T", *s.opening);
    suffix = buf;
    if (found) {
      opening_area = found->area;
      // Adds the opaque area of the faces on the same wall whose `to` is not set. Faces of 12 and
      // 8 m² on that wall give 20 m², whichever of them holds the opening.
      double sum = 0;
      for (const auto& f : c.model.faces)
        if (f.wall == holder->wall && !f.to) sum += f.opaque;
      facade = sum;
    }
  }
  // Plus zero, so that a model without windows reports 0 and not −0.
  const double frame = model::window_perimeter(c.model) + 0.0;

  std::optional<double> water, humidity, operative, co2, daylight;
  // Water and humidity describe the last frame only, not the maximum over the whole run. A run
  // without frames leaves both empty.
  if (hygro && !hygro->result.frames.empty()) {
    const auto& last = hygro->result.frames.back();
    // The water mass is related to the outdoor area; with an area of zero the value stays empty
    // and no division takes place.
    if (hygro->result.outdoor_area_m2 > 0) water = last.water_kg / hygro->result.outdoor_area_m2;
    for (const auto& cell : last.fields)
      if (cell) humidity = largest(humidity, cell->rh);
  }
  // The zone is checked against this result's own zone list, since indexing past its end would be
  // undefined. Both maxima run over all entries of the selected zone.
  if (energy && s.zone < energy->zones.size())
    for (const auto& h : energy->zones[s.zone]) {
      operative = largest(operative, h.operative);
      co2 = largest(co2, h.co2);
    }
  if (light) {
    double sum = 0;
    std::size_t n = 0;
    for (const auto& v : light->total.values)
      if (v) sum += *v, ++n;
    // Mean over the points that have a value: 200, none and 400 give 300, not 200. A light result
    // without any values reports 0, whereas no light result at all leaves the row empty.
    daylight = n ? sum / static_cast<double>(n) : 0.0;
  }
  // Index 3 is the band that the rows below label 500 Hz, so at least four bands are required. A
  // change in band order would make those labels wrong.
  const records::Band* band = sound && sound->bands.size() > 3 ? &sound->bands[3] : nullptr;
  auto at_500 = [&](std::uint64_t topic) { return std::string(topic_name(topic, lang)) + " · 500 Hz"; };
  // Takes a pointer to member, so one null test covers the reverberation row and the five level
  // rows. A band can also lack a single figure, which is passed on as empty.
  auto of_band = [&](std::optional<double> records::Band::*m) -> std::optional<double> {
    return band ? band->*m : std::nullopt;
  };
  // Calls `get` only for a result that exists, which lets the row lines below read fields without
  // testing for null.
  auto of = [](const auto* r, auto get) -> std::optional<double> {
    if (!r) return std::nullopt;
    return get(*r);
  };

  // The first three rows describe geometry and have no topic, so `keep_component_rows` drops them.
  // Rows are added unconditionally to keep positions the same for every case and language.
  std::vector<records::ReportRow> rows;
  rows.push_back(row({}, (it ? "Area apertura" : "Öffnungsfläche") + suffix, opening_area, 2, "m²"));
  rows.push_back(row({}, it ? "Parete opaca di facciata" : "Restwand der Fassade", facade, 2, "m²"));
  rows.push_back(row({}, it ? "Perimetro delle finestre" : "Anschlusslänge aller Fenster", frame, 2, "m"));
  rows.push_back(
      row(0, it ? "Parete esterna U" : "Außenwand U", of(heat, [](auto& h) { return h.u; }), 4, "W/(m²K)"));
  rows.push_back(
      row(0, it ? "Trasmissione H" : "Transmission H", of(heat, [](auto& h) { return h.h; }), 2, "W/K"));
  rows.push_back(row(1, "ψ", of(bridge, [](auto& b) { return b.psi; }), 5, "W/(mK)"));
  // `chi` is itself optional: a bridge result can exist and still have none.
  rows.push_back(row(1, "χ", bridge ? bridge->chi : std::nullopt, 5, "W/K"));
  rows.push_back(row(1,
                     it ? "Superficie interna min." : "Innenoberfläche min.",
                     of(bridge, [](auto& b) { return b.field.surface_min; }),
                     2,
                     "°C"));
  rows.push_back(row(2, it ? "Acqua per superficie esterna" : "Wasser je Außenfläche", water, 5, "kg/m²"));
  rows.push_back(row(2, it ? "Umidità finale max." : "Feuchte am Ende max.", humidity, 2, "%"));
  rows.push_back(
      row(3, it ? "Riscaldamento" : "Heizwärme", of(energy, [](auto& e) { return e.heat; }), 2, "kWh"));
  rows.push_back(
      row(3, it ? "Raffrescamento" : "Kühlenergie", of(energy, [](auto& e) { return e.cool; }), 2, "kWh"));
  rows.push_back(
      row(3, it ? "Picco termico" : "Heizspitze", of(energy, [](auto& e) { return e.peak_heat; }), 2, "kW"));
  rows.push_back(row(4,
                     it ? "Surriscaldamento" : "Übertemperatur",
                     of(energy, [](auto& e) { return static_cast<double>(e.summer_hours); }),
                     0,
                     it ? "ore-zona" : "Zonen-h"));
  rows.push_back(row(4, it ? "Operante max." : "Operativ max.", operative, 2, "°C"));
  rows.push_back(row(5, "CO₂ max.", co2, 0, "ppm"));
  rows.push_back(row(6, it ? "Luce naturale · media" : "Tageslicht · Mittel", daylight, 0, "lx"));
  rows.push_back(row(7, "T₃₀ · 500 Hz", of_band(&records::Band::rt), 3, "s"));
  rows.push_back(row(8, at_500(8), of_band(&records::Band::air), 2, "dB"));
  rows.push_back(row(9, at_500(9), of_band(&records::Band::impact), 2, "dB"));
  rows.push_back(row(10, at_500(10), of_band(&records::Band::plant), 2, "dB"));
  rows.push_back(row(11, at_500(11), of_band(&records::Band::outdoor), 2, "dB"));
  rows.push_back(row(12, at_500(12), of_band(&records::Band::glass), 2, "dB"));
  return rows;
}

// Difference of the selected row minus the comparison row: 0.21 against 0.24 gives -0.03. For
// moisture rows the comparison is taken to be case 0, whose run is looked up here, so `a` should
// come from that case. An empty value on either side gives no difference, not zero.
std::optional<double> row_delta(const records::Study& s, std::uint64_t variant,
                                const records::ReportRow& selected, const records::ReportRow& a) {
  if (selected.subject == 2u) {
    const auto* ours = current<records::Run>(s, CalculationKind::hygro, variant);
    const auto* theirs = current<records::Run>(s, CalculationKind::hygro, 0);
    // Two runs are comparable only over the same weather series; every run has an id of its own.
    if (!ours || !theirs || ours->result.weather_source != theirs->result.weather_source) return std::nullopt;
  }
  if (!selected.value || !a.value) return std::nullopt;
  return *selected.value - *a.value;
}

// Keeps topics 0 to 2, that is thermal insulation, thermal bridges and moisture. Rows without a
// topic go too; testing `!r.subject` first also keeps the dereference valid.
void keep_component_rows(std::vector<records::ReportRow>& rows) {
  std::erase_if(rows, [](const records::ReportRow& r) { return !r.subject || *r.subject > 2; });
}

// An unknown key is returned unchanged, so it stays visible in the report. Matching is exact, and
// the four known keys are the ones `rule_topic_status` accepts.
std::string use_case_label(Lang lang, std::string_view key) {
  const bool it = lang == Lang::it;
  if (key == "residential") return it ? "Residenziale" : "Wohnen";
  if (key == "office") return it ? "Uffici" : "Büro";
  if (key == "school") return it ? "Scuola" : "Schule";
  if (key == "other") return it ? "Altro" : "Andere";
  return std::string(key);
}

}  // namespace studie::report
