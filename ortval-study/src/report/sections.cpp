/*
 * Lays out the printed report in three sections and returns it as PDF bytes. write_report_pdf
 * loads the fonts, then draws onto one canvas from top to bottom: key values beside case 0, inputs
 * with the current runs, and checks with sources, open points and fingerprints. Since the canvas
 * carries the drawing position, the order of the calls is the order on paper. The small helpers
 * turn numbers, times and patterns into text, with a dash for a missing value. The study is only
 * read, and results come from records that find_current_record accepts for the selected case and
 * zone.
 */
#include <cstdio>
#include <ctime>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/pdf/pdf.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/report/status.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::report {

namespace {

using model::format_decimal;
using records::CalculationKind;
using records::Lang;
namespace palette = pdf::palette;

// Each "{}" of the pattern takes the next item; the search goes on behind the inserted item, so a name that
// holds "{}" itself is printed as it stands.
std::string fill(std::string pattern, std::initializer_list<std::string> items) {
  // With the pattern "{} · {}" and the items "A{}" and "B", the search resumes at position 3,
  // behind the inserted text, and the result is "A{} · B". Surplus items are ignored and surplus
  // placeholders stay visible, so pattern and list must have the same count.
  std::size_t from = 0;
  for (const std::string& item : items) {
    auto at = pattern.find("{}", from);
    if (at == std::string::npos) break;
    pattern.replace(at, 2, item);
    from = at + item.size();
  }
  return pattern;
}

std::string value_text(std::optional<double> v, std::uint64_t decimals) {
  return v ? format_decimal(*v, static_cast<int>(decimals)) : "–";
}

// Seconds since 1970 in UTC, whatever the time zone of the machine: 0 gives "01.01.1970 00:00".
// gmtime_r fills the local tm, so no static buffer is shared between threads.
std::string utc_text(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M", &utc);
  return buf;
}

// The balances keep the solver's own notation: three decimals with a decimal point.
std::string point3(double v) {
  // snprintf never writes past the buffer; a text longer than 63 characters is cut. The point as
  // separator holds as long as the numeric locale is "C".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

grundlage::Result<std::string> write_report_pdf(const records::Study& s, bool italian) {
  // Fonts come first because nothing can be drawn without them; a failure ends here with the font
  // error and no canvas has been set up.
  auto fonts = pdf::report_fonts();
  if (!fonts) return std::unexpected(fonts.error());
  const Lang lang = italian ? Lang::it : Lang::de;
  auto pick = [&](const char* de, const char* it) { return std::string(italian ? it : de); };
  const records::Project& p = s.project;
  const records::Case& c = p.cases.at(s.selected);
  // A zone index beyond the model's zones gives no room instead of an error. The name then prints
  // as a dash and the paragraph on room use is left out.
  const records::Zone* room = s.zone < c.model.zones.size() ? &c.model.zones[s.zone] : nullptr;
  const std::string room_name = room ? room->name : "–";
  const records::Package& package = rules::rule_package_for_country(p.site.country);
  // Picks the language column in the package texts and in the models table below: 0 is German, 1
  // Italian.
  const int li = italian ? 1 : 0;

  // The fonts are moved into the canvas, so the local result must not be used for them after this
  // line.
  pdf::ReportCanvas canvas{std::move(*fonts), {}, {}, {}, {}, 136, italian};
  canvas.header_line =
      fill("{}  /  {}  /  REV. {}  /  {} {}  /  {}  /  {}",
           {p.name, p.sheet, c.model.revision, "VARIANTE", c.name, p.site.country, p.site.date});
  // A kind other than these three is printed as it is stored, so an unknown value stays visible in
  // the report.
  const std::string kind_label = p.site.kind == "new"          ? pick("Neubau", "Nuova costruzione")
                                 : p.site.kind == "renovation" ? pick("Sanierung", "Riqualificazione")
                                 : p.site.kind == "existing"   ? pick("Bestand", "Edificio esistente")
                                                               : p.site.kind;
  const std::string use_label = use_case_label(lang, p.site.use_case);
  const std::string data_label = p.sample
                                     ? pick("Muster mit angenommenen Eingaben", "Esempio con dati ipotetici")
                                     : pick("Eigene Eingaben", "Dati di progetto");

  // Section 1: the key values beside variant A.
  pdf::start_page(canvas, pick("Ergebnisse im Vergleich", "Confronto dei risultati"));
  pdf::draw_paragraph(canvas,
                      fill("{} · {} · {} · {} · {} · {}",
                           {p.site.city, package.title[li], kind_label, use_label, room_name, data_label}),
                      palette::body);
  // One width for each of the five cells. They add up to 517, as do those of the layer, run and
  // topic tables, so a wider column has to take its space from another.
  const std::vector<float> compare_widths{203, 82, 76, 82, 74};
  pdf::draw_table_row(canvas,
                      {pick("Kennwert", "Grandezza"),
                       pick("Einheit", "Unità"),
                       "A",
                       pick("Auswahl", "Scelta") + " " + c.name,
                       "Δ"},
                      compare_widths,
                      true);
  auto selected_rows = report_values(s, s.selected, lang);
  auto a_rows = report_values(s, 0, lang);
  // Both lists are filtered with the same function. Filtering only one would shift the rows
  // against each other, and the loop below would subtract unrelated values.
  if (p.component) {
    keep_component_rows(selected_rows);
    keep_component_rows(a_rows);
  }
  // Stops at the shorter list. Column A keeps its own row's precision, while the difference is
  // written with that of the selected row.
  for (std::size_t i = 0; i < std::min(selected_rows.size(), a_rows.size()); ++i) {
    const auto& r = selected_rows[i];
    pdf::draw_table_row(canvas,
                        {r.name,
                         r.unit,
                         value_text(a_rows[i].value, a_rows[i].precision),
                         value_text(r.value, r.precision),
                         value_text(row_delta(s, s.selected, r, a_rows[i]), r.precision)},
                        compare_widths,
                        false);
  }
  canvas.y += 9;
  pdf::draw_paragraph(
      canvas,
      pick("Der Strich steht für einen fehlenden, veralteten oder nicht anwendbaren Wert. Energie "
           "umfasst den Wetterzeitraum. Licht und Schall gelten für den gewählten Raum. Die "
           "Oktavbandwerte sind unbewertet.",
           "Il trattino indica un dato assente, superato o non applicabile. L’energia riguarda il "
           "periodo meteo. Luce e acustica si riferiscono al locale scelto. Livelli in ottava non "
           "ponderati."),
      palette::body);
  // front() and back() need at least one hour. A time stamp marks the end of its hour, so the
  // start is taken 3600 s earlier: 24 hours stamped 01:00 to 00:00 of the next day print as 00:00
  // to 00:00. The hours must be in time order for this to be the true span.
  if (!p.weather.hours.empty())
    pdf::draw_paragraph(canvas,
                        fill("{}  ·  {} h  ·  {} – {} UTC",
                             {p.weather.source,
                              std::to_string(p.weather.hours.size()),
                              utc_text(p.weather.hours.front().time_utc.seconds - 3600),
                              utc_text(p.weather.hours.back().time_utc.seconds)}),
                        palette::accent);

  // Section 2: inputs and methods.
  pdf::start_page(canvas, pick("Eingaben und Rechenverfahren", "Dati e metodi di calcolo"));
  pdf::draw_heading(canvas,
                    pick("Wandaufbau von außen nach innen", "Strati della parete dall’esterno all’interno"));
  const std::vector<float> layer_widths{159, 63, 90, 76, 74, 55};
  pdf::draw_table_row(
      canvas,
      {pick("Material", "Materiale"), "d · mm", "λ · W/(mK)", "ρ · kg/m³", "c · J/(kgK)", "μ"},
      layer_widths,
      true);
  // Printed in stored order, which has to be from outside to inside for the heading to hold.
  // compare_variants relies on the same order when it takes the last layer as the inner one.
  for (const auto& l : c.fabric.layers)
    pdf::draw_table_row(canvas,
                        {model::pick_language(l.name, italian),
                         format_decimal(l.mm, 2),
                         format_decimal(l.conductivity, 5),
                         format_decimal(l.density, 2),
                         format_decimal(l.capacity, 2),
                         format_decimal(l.mu, 2)},
                        layer_widths,
                        false);
  canvas.y += 7;
  const auto& f = c.fabric;
  pdf::draw_paragraph(canvas,
                      fill("Rsi {} m²K/W · Rse {} m²K/W · Ti {} °C · Te {} °C · Uw {} W/(m²K)",
                           {format_decimal(f.rsi, 3),
                            format_decimal(f.rse, 3),
                            format_decimal(f.inside, 1),
                            format_decimal(f.outside, 1),
                            format_decimal(f.uw, 3)}),
                      palette::body);
  const auto& d = c.detail;
  // The anchor is printed as 0 unless the detail is three-dimensional, even if anchor_mm holds a
  // value, because a flat detail does not use it.
  pdf::draw_paragraph(canvas,
                      fill("{} · {} × {} m · {} {} mm · {} {} mm · N = {}",
                           {pick("Anschluss", "Nodo"),
                            format_decimal(d.width, 3),
                            format_decimal(d.height, 3),
                            pick("Fuge", "Giunto"),
                            format_decimal(d.strip_mm, 1),
                            pick("Anker", "Ancoraggio"),
                            format_decimal(d.three_d ? d.anchor_mm : 0, 1),
                            std::to_string(d.resolution)}),
                      palette::body);
  if (!p.component && room) {
    // Usage set for this room, found by its id, goes before the usage of the whole case. The air
    // change, temperatures and hours printed therefore all come from one and the same set.
    auto zone_usage = c.per_zone.find(room->id);
    const records::Usage& u = zone_usage != c.per_zone.end() ? zone_usage->second : c.usage;
    pdf::draw_paragraph(canvas,
                        fill("{} · {} m² · {} m³ · {}–{} h · {}–{} °C · {} 1/h · {} {}",
                             {room->name,
                              format_decimal(room->area, 2),
                              format_decimal(room->volume, 2),
                              std::to_string(u.start_hour),
                              std::to_string(u.end_hour),
                              format_decimal(u.heat, 1),
                              format_decimal(u.cool, 1),
                              format_decimal(u.air_change, 2),
                              format_decimal(u.occupancy, 1),
                              pick("Personen", "persone")}),
                        palette::body);
  }
  pdf::draw_heading(canvas, pick("Aktuelle Läufe der Auswahl", "Calcoli aggiornati della selezione"));
  const std::vector<float> run_widths{126, 199, 69, 123};
  pdf::draw_table_row(
      canvas,
      {pick("Fachbereich", "Ambito"), pick("Ansatz", "Modello"), pick("Dauer", "Durata"), "SHA-256 · 16"},
      run_widths,
      true);
  // Rows are picked by the numeric value of CalculationKind, so they must follow the order of its
  // enumerators. A new kind needs its row here at the same time, or the lookup would read beyond
  // the table.
  const char* models[][2] = {{"Stationäres Schichtmodell", "Modello a strati stazionario"},
                             {"Finite Volumen · stationär", "Volumi finiti stazionari"},
                             {"Mehrzonenmodell · stündlich", "Modello multizona orario"},
                             {"Rückwärtige Strahlverfolgung", "Tracciamento inverso dei raggi"},
                             {"Strahlen und Spiegelquellen", "Raggi e sorgenti immagine"},
                             {"Vapris · instationär", "Vapris · transitorio"}};
  for (CalculationKind k : records::calculation_kinds) {
    if (p.component && study::needs_room(k)) continue;
    // A kind without a current run keeps its row, with dashes for time and stamp. Otherwise the
    // first 16 characters of the stamp are shown, as the column title says; a shorter stamp is
    // printed whole.
    const records::Record* r = study::find_current_record(s, k, s.selected, s.zone);
    const auto index = static_cast<std::size_t>(k);
    pdf::draw_table_row(canvas,
                        {std::string(study::method_label(k, lang)),
                         std::string(models[index][li]) + " · " + std::string(records::engine_version(k)),
                         r ? std::to_string(r->elapsed_ms) + " ms" : "–",
                         r ? r->stamp.substr(0, 16) : "–"},
                        run_widths,
                        false);
  }
  canvas.y += 6;
  if (const auto* r = study::find_current_record(s, CalculationKind::bridge, s.selected, s.zone)) {
    const auto& b = std::get<records::Bridge>(r->result);
    std::size_t n[3];
    // An axis lists the cell borders, so 41 coordinates make 40 cells. The empty test keeps 0 − 1
    // from wrapping round to a huge unsigned number.
    for (int i = 0; i < 3; ++i) n[i] = b.field.axes[i].empty() ? 0 : b.field.axes[i].size() - 1;
    // With a single cell along the third axis the heat flow is given per metre, in W/m; with more
    // cells it is a total in W. ΔQ is the absolute difference between outer and inner flow, so its
    // sign is not shown.
    pdf::draw_paragraph(canvas,
                        fill("{}  {} × {} × {} · fRsi {} · ΔQ {} {}",
                             {pick("Netz", "Griglia"),
                              std::to_string(n[0]),
                              std::to_string(n[1]),
                              std::to_string(n[2]),
                              format_decimal(b.factor, 4),
                              point3(std::abs(b.field.q_outer - b.field.q_inner)),
                              n[2] == 1 ? "W/m" : "W"}),
                        palette::body);
  }
  // Unlike the run table, this line prints the run's digest in full, so that it can be compared
  // character by character. The two balances use point3 and keep their sign.
  if (const auto* r = study::find_current_record(s, CalculationKind::hygro, s.selected, s.zone)) {
    const auto& run = std::get<records::Run>(r->result);
    pdf::draw_paragraph(canvas,
                        fill("Vapris · {} h · Δm {} kg · ΔQ {} J · SHA-256 {}",
                             {std::to_string(run.result.weather_hours),
                              point3(run.result.water_balance_kg),
                              point3(run.result.heat_balance_j),
                              run.digest}),
                        palette::body);
  }
  if (const auto* r = study::find_current_record(s, CalculationKind::light, s.selected, s.zone)) {
    const auto& l = std::get<records::Light>(r->result);
    // Points, rays and bounces are read from the stored result, but the two lux values come from
    // the case's present inputs.
    pdf::draw_paragraph(canvas,
                        fill("{} · {} {} · {} {} · {} {} · {} lx / {} lx",
                             {pick("Licht", "Luce"),
                              std::to_string(l.points),
                              pick("Messpunkte", "punti"),
                              std::to_string(l.rays),
                              pick("Strahlen je Punkt", "raggi per punto"),
                              std::to_string(l.bounces),
                              pick("Reflexionen", "riflessioni"),
                              format_decimal(c.optics.sky_lux, 0),
                              format_decimal(c.optics.sun_lux, 0)}),
                        palette::body);
  }
  // The whole part, heading included, is left out without a current sound run, which is also what
  // happens for a zone that has not been calculated.
  if (const auto* r = study::find_current_record(s, CalculationKind::sound, s.selected, s.zone)) {
    const auto& snd = std::get<records::Sound>(r->result);
    pdf::draw_heading(canvas, pick("Schall · Oktavbänder", "Acustica · Bande d’ottava"));
    const std::vector<float> band_widths{56, 63, 65, 74, 80, 89, 70};
    pdf::draw_table_row(canvas,
                        {"Hz",
                         "T₃₀ · s",
                         "D · dB",
                         "L · dB",
                         pick("Anlage · dB", "Impianto · dB"),
                         pick("Innen · dB", "Interno · dB"),
                         "R · dB"},
                        band_widths,
                        true);
    // Values are optional band by band, so one missing quantity leaves a dash in its cell and the
    // rest of the row stands.
    auto v = [](std::optional<double> x, int dec) { return x ? format_decimal(*x, dec) : "–"; };
    for (const auto& b : snd.bands)
      pdf::draw_table_row(canvas,
                          {std::to_string(b.hz),
                           v(b.rt, 3),
                           v(b.air, 1),
                           v(b.impact, 1),
                           v(b.plant, 1),
                           v(b.outdoor, 1),
                           v(b.glass, 1)},
                          band_widths,
                          false);
    canvas.y += 4;
    // Printed as entered, even if blank; compare_variants lists a blank source among the open
    // points.
    pdf::draw_paragraph(canvas, pick("Datenquelle", "Fonte") + " · " + c.sound.provenance, palette::body);
  }

  // Section 3: checks, sources, open points and data fingerprints.
  pdf::start_page(canvas, pick("Prüfstand und Quellen", "Controlli e fonti"));
  pdf::draw_paragraph(
      canvas,
      fill("{} · {} · {} · {} · {} · {}",
           {package.title[li],
            p.site.region.empty() ? pick("Region offen", "Regione da definire") : p.site.region,
            p.site.city,
            p.site.date,
            use_label,
            package.edition}),
      palette::accent);
  pdf::draw_paragraph(
      canvas,
      fill("{} · {} · {}", {package.levels[0][li], package.levels[1][li], package.levels[2][li]}),
      palette::body);
  const std::vector<float> topic_widths{184, 117, 216};
  pdf::draw_table_row(
      canvas,
      {pick("Thema", "Ambito"), pick("Status", "Stato"), pick("Formelle Freigabe", "Approvazione formale")},
      topic_widths,
      true);
  const std::string site_key = rules::scope_key_of_site(p.site);
  const auto notes = p.notes.find(site_key);
  // Topics 0 to 12 give 13 rows, the number named in the last remark of compare_variants. Each
  // topic is listed, with or without a note, and for a single component too.
  for (std::uint64_t t = 0; t <= 12; ++t) {
    // Stays null if the site has no notes, the topic has none or its note is not marked for
    // inclusion. The status is then worked out without a note, so a note left out of the report
    // does not influence the status shown.
    const records::Note* note = nullptr;
    if (notes != p.notes.end())
      if (auto n = notes->second.find(t); n != notes->second.end() && n->second.include) note = &n->second;
    const int status = rule_topic_status(package, p.site, t, note);
    // The last column holds the same fixed text for each topic; the status found above does not
    // change it.
    pdf::draw_table_row(canvas,
                        {std::string(topic_name(t, lang)),
                         std::string(rule_status_text(status, italian)),
                         pick("Gesperrt", "Non disponibile")},
                        topic_widths,
                        false);
    if (note) {
      canvas.y += 3;
      std::string text;
      // Empty parts are skipped and the separator is set only between filled ones: a source "A"
      // and a clause "3" alone give "A · 3". The pointers avoid copying the six strings.
      for (const std::string* part :
           {&note->source, &note->edition, &note->clause, &note->reference, &note->contact, &note->question})
        if (!part->empty()) text += (text.empty() ? "" : " · ") + *part;
      pdf::draw_paragraph(canvas, text, palette::body);
    }
  }
  pdf::draw_heading(canvas, pick("Offene Punkte und Grenzen", "Questioni aperte e limiti"));
  // Uses the default decimal comma to match the other numbers in print; the exported JSON asks for
  // the same remarks with a point.
  for (const std::string& open : compare_variants(s, lang))
    pdf::draw_paragraph(canvas, open, palette::warning);
  pdf::draw_paragraph(
      canvas,
      pick("Die Modellgeometrie des Details ist separat festgelegt. Netz, Materialwerte, Eingabedaten "
           "und Modellannahmen sind vor einer Verwendung zu prüfen. Vollständige Eingaben und aktuelle "
           "Rechenstände stehen in der zugehörigen JSON-Datei.",
           "La geometria del dettaglio è definita separatamente. Prima dell’uso verificare griglia, "
           "materiali, dati e ipotesi di modello. Il file JSON allegato contiene dati e calcoli "
           "aggiornati."),
      palette::body);
  pdf::draw_heading(canvas, pick("Datenstand · SHA-256", "Impronte dei dati · SHA-256"));
  // The hash is taken over the canonical JSON of the selected case's model only, so a change to
  // materials or usage outside the model leaves it as it is.
  pdf::draw_paragraph(
      canvas, pick("Geometrie", "Geometria") + " · " + store::hash_canonical_json(c.model), palette::body);
  // Without a stored digest the line is left out, so no label stands without a value.
  if (!p.weather.digest.empty())
    pdf::draw_paragraph(canvas, pick("Wetter", "Meteo") + " · " + p.weather.digest, palette::body);
  // Comes last because the canvas must hold all pages by then. An error from here goes to the
  // caller, and the export then drops its staging folder.
  return pdf::assemble_pdf(canvas);
}

}  // namespace studie::report
