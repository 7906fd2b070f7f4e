/*
 * Collects the remarks that go with a comparison of the selected case and case 0, as finished
 * lines of text in the chosen language. compare_variants goes through build-up, hygrothermal runs,
 * geometry, weather, site, acoustics and missing runs in a fixed order and appends a line for what
 * it finds; the PDF and the exported report both take this list. check_note_lines starts from the
 * same list and adds questions, gaps and a closing project line. The study is only read, and
 * several remarks depend on which calculation records count as current.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::report {

namespace {

using records::CalculationKind;
using records::Lang;

}  // namespace

std::vector<std::string> compare_variants(const records::Study& s, Lang lang, Decimals decimals) {
  const bool it = lang == Lang::it;
  auto pick = [&](const char* de, const char* itn) { return std::string(it ? itn : de); };
  const records::Project& p = s.project;
  const records::Case& c = p.cases.at(s.selected);
  std::vector<std::string> out;
  // A null wall means that no catalogue entry stands for this build-up. That earns a remark only
  // if c.catalogue is set or a layer still carries an origin; a build-up with neither passes
  // without one.
  const records::Entry* wall = catalog::representative_build_up(c);
  bool origin = false;
  for (const auto& l : c.fabric.layers) origin = origin || l.origin.has_value();
  if (!wall && (c.catalogue || origin))
    out.push_back(pick("Aufbau geändert · Fassade ohne R", "Parete modificata · facciata senza R"));
  if (catalog::has_different_exterior_walls(p))
    out.push_back(pick("Mehrere Außenwände · nur repräsentativer Aufbau",
                       "Pareti diverse · solo parete rappresentativa"));
  if (wall) {
    // The wall type's own thickness text, so that it reads as everywhere else (10,2 mm, not the digits a
    // 64-bit sum of 32-bit thicknesses would bring); the report file writes it with a point.
    std::string mm = catalog::wall_type_thickness_text(*wall);
    // Done on the thickness alone, before the line is joined: "10,2" becomes "10.2", while commas
    // in the wall's name and source stay.
    if (decimals == Decimals::point) std::replace(mm.begin(), mm.end(), ',', '.');
    out.push_back(wall->wall.id + " · v" + std::to_string(wall->wall.revision) + " · " + mm + " mm · " +
                  wall->wall.name + " · " + wall->wall.source);
    out.push_back(wall->wall.r_source ? "R · " + *wall->wall.r_source
                                      : pick("Fassade · R fehlt", "Facciata · R assente"));
  }
  // check_note_lines appends the same questions when plan_inputs is not set. The two conditions
  // must stay opposite, or the questions would appear twice or not at all.
  if (p.plan_inputs) out.insert(out.end(), c.model.questions.begin(), c.model.questions.end());
  const records::Record* ha = study::find_current_record(s, CalculationKind::hygro, 0, s.zone);
  const records::Record* hb = study::find_current_record(s, CalculationKind::hygro, s.selected, s.zone);
  // Without a current run on both sides there is nothing to compare. The area test is a negated
  // <=, so a NaN area brings the remark too, where a plain > would let it pass. Areas of 12.0 and
  // 12.5 m² differ by 0.5 and are reported.
  if (ha && hb) {
    const auto& a = std::get<records::Run>(ha->result).result;
    const auto& b = std::get<records::Run>(hb->result).result;
    // The echoed input's third axis counted as every reader of a grid counts it.
    if (model::grid_cells_from_axes(a.project)[2] != model::grid_cells_from_axes(b.project)[2] ||
        a.weather_source != b.weather_source || !(std::abs(a.outdoor_area_m2 - b.outdoor_area_m2) <= 1e-8))
      out.push_back(
          pick("Hygrothermik mit abweichender Ausdehnung oder Wetterreihe. Vergleich nur bei gleicher "
               "Zeitreihe und je m² Außenfläche.",
               "Igrotermia con geometria o serie meteo diversa. Confronto solo per periodi identici e "
               "per m² di superficie esterna."));
  }
  if (c.fabric.strip)
    out.push_back(
        pick("Inhomogene Schicht mit zwei parallelen Wärmepfaden. Das Profil folgt dem Grundmaterial.",
             "Strato eterogeneo con due percorsi termici paralleli. Il profilo segue il materiale di base."));
  // The empty test has to come first because back() needs an element. Layers run from outside to
  // inside, so the last one faces the room.
  if (!c.fabric.layers.empty() && c.fabric.layers.back().finish)
    out.push_back(pick("Wandreflexion und Schallabsorption aus der innersten Schicht",
                       "Riflessione e assorbimento dallo strato interno") +
                  " · " + c.fabric.layers.back().finish->source);
  if (p.sample)
    out.push_back(pick("Beispielprojekt mit angenommenen Material-, Nutzungs- und Produktdaten.",
                       "Esempio con valori ipotetici per materiali, uso e prodotti."));
  // Only the first state that applies is named: a stale plan hides open gaps, and gaps hide a
  // model without zones. These lines carry both languages and ignore lang.
  if (c.model.stale)
    out.push_back("Planstand veraltet / Revisione superata");
  else if (!c.model.gaps.empty())
    out.push_back("Offene Geometrie / Geometria incompleta");
  else if (c.model.zones.empty())
    out.push_back("Keine Wand / Nessuna parete");
  // The length of the series is looked at only after the assignment check has passed. 8759 hours
  // bring the remark; 8760 (365 × 24) or more do not.
  if (auto ready = model::check_weather_assignment(p); !ready)
    out.push_back(ready.error().text);
  else if (p.weather.hours.size() < 8760)
    out.push_back(std::to_string(p.weather.hours.size()) + " h · " +
                  pick("Teilzeitraum ohne Hochrechnung.", "Periodo parziale senza estrapolazione."));
  if (!p.site.oriented)
    out.push_back(pick("Die Nordrichtung ist offen.", "Orientamento nord da confermare."));
  if (p.site.region.empty())
    out.push_back(pick("Region für die Prüfung ergänzen.", "Completare l’ambito regionale."));
  if (!p.component) {
    bool all = true;
    for (bool b : c.sound.present) all = all && b;
    if (!all)
      out.push_back(pick("Akustikdaten sind unvollständig. Betroffene Wege bleiben gesperrt.",
                         "Dati acustici incompleti. I percorsi interessati restano esclusi."));
    // Blank as the acoustics run judges it: a pasted no-break space names no source there either.
    if (grundlage::text::trim_white_space(c.sound.provenance).empty())
      out.push_back(pick("Quelle der Akustikdaten fehlt.", "Manca la fonte dei dati acustici."));
  }
  // This remark needs a current energy run. Without one nothing is said here, and the loop over
  // the kinds below deals with the missing run.
  if (const auto* e = study::find_current_record(s, CalculationKind::energy, s.selected, s.zone))
    if (!std::get<records::Energy>(e->result).solar_available)
      out.push_back(
          pick("Strahlungslücken mit null angesetzt.", "Dati di radiazione mancanti posti a zero."));
  if (hb && std::get<records::Run>(hb->result).result.curve_overshoot_kg_m3 > 1e-5)
    out.push_back(
        pick("Bereich der Materialkurven überschritten.", "Superato il campo delle curve dei materiali."));
  // A single component has no room, so the kinds that need one are skipped instead of being listed
  // as missing.
  for (CalculationKind k : records::calculation_kinds) {
    if (p.component && study::needs_room(k)) continue;
    if (!study::find_current_record(s, k, s.selected, s.zone))
      out.push_back(std::string(study::method_label(k, lang)) + " · " +
                    pick("Aktueller Lauf fehlt.", "Manca un calcolo aggiornato."));
  }
  // Added without a condition, so the list is never empty and the PDF's heading for open points
  // always has a line below it.
  out.push_back(pick("Alle 13 Verfahrensthemen sind fachlich offen. Der Bericht ist ein Arbeitsstand.",
                     "I 13 temi sono in attesa di verifica tecnica. La relazione è una bozza."));
  return out;
}

}  // namespace studie::report

namespace studie::report {

std::vector<std::string> check_note_lines(const records::Study& s, records::Lang lang) {
  std::vector<std::string> out = compare_variants(s, lang);
  const records::Project& p = s.project;
  const records::Model& m = p.cases.at(s.selected).model;
  if (!p.plan_inputs) out.insert(out.end(), m.questions.begin(), m.questions.end());
  for (const grundlage::json::Value& gap : m.gaps) {
    // A gap is kept as the plan wrote it: a text as it reads, anything else in its compact form.
    const auto* text = gap.get<std::string>();
    out.push_back(text ? *text : grundlage::json::write(gap));
  }
  out.push_back(p.sheet + " · " + p.uid);
  return out;
}

}  // namespace studie::report
