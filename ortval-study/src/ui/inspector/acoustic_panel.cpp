/*
 * Draws the acoustics part of the inspector: first the stored result for one octave band, then the
 * input fields of the selected case. acoustics_section takes topic and band from the state, has
 * acoustic_band_view turn a result into text rows without drawing, and passes references into the
 * case to show_acoustic_inputs. The input functions write straight into the records and report
 * edits through a shared changed flag, which ends in the state's dirty flag.
 */
#include "ortval-study/src/ui/inspector/acoustic_panel.hpp"

#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "ortval-study/src/catalog/wall_types.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/inspector/element_section.hpp"
#include "ortval-study/src/ui/inspector/inspector.hpp"
#include "ortval-study/src/ui/pages/wall_bands.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

using study::StudyState;

namespace {

void band_row(std::string_view label, double& value, bool present, bool it, bool& changed) {
  if (present)
    changed |= number_field(label, value, -120, 250, 0.1, "dB");
  else
    value_row(label, tr(it, "Fehlt", "Assente"));
}

std::string zone_name(const std::vector<records::Zone>& zones, const std::optional<std::uint64_t>& index) {
  return index && *index < zones.size() ? zones[*index].name : "–";
}

// The big reverberation value in the title family at 28 points in the accent colour.
void big_value(std::string_view text) {
  ImFont* font = title_font() ? title_font() : ImGui::GetFont();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 box = font->CalcTextSizeA(28, 1e9f, 0, text.data(), text.data() + text.size());
  ImGui::GetWindowDrawList()->AddText(font, 28, at, accent, text.data(), text.data() + text.size());
  // Text added to the draw list does not move the layout cursor, so this empty item reserves its
  // space. Without it the next row would be drawn over the value. The lower bounds keep a line
  // free even for an empty text.
  ImGui::Dummy(ImVec2(std::max(box.x, 1.f), std::max(box.y, 28.f)));
  note_item_place("rt-value");
}

}  // namespace

bool show_flank_corrections(bool it, bool& changed, std::array<double, 4>& d) {
  bool here = false;
  // Combined with |= rather than ||, since a short-circuit would leave out the remaining fields in
  // the frame in which an earlier one is edited.
  here |= number_field(tr(it, "Links", "Sinistra"), d[0], -100, 100, 0.1, "dB");
  here |= number_field(tr(it, "Rechts", "Destra"), d[1], -100, 100, 0.1, "dB");
  here |= number_field(tr(it, "Decke", "Soffitto"), d[2], -100, 100, 0.1, "dB");
  here |= number_field(tr(it, "Boden", "Pavimento"), d[3], -100, 100, 0.1, "dB");
  changed |= here;
  return here;
}

bool show_source_receiver(bool it, std::array<double, 3>& source, std::array<double, 3>& receiver,
                          std::uint64_t& rays, bool& changed) {
  secondary_label(tr(it,
                     "Anteile der X-, Y- und Z-Ausdehnung des Raumes, jeweils von 0 bis 1.",
                     "Frazione delle dimensioni X, Y e Z del locale, da 0 a 1."));
  bool here = false;
  // Captures here by reference, so both points and the ray count feed one flag. A fraction of 0.4
  // on X means 2 m in a room 5 m long. The range ends short of 0 and 1, which would lie on the
  // room's surfaces.
  const auto point = [&](const char* name, std::array<double, 3>& p) {
    constexpr const char* axes[] = {" X", " Y", " Z"};
    for (std::size_t a = 0; a < 3; ++a)
      here |= number_field(std::string(name) + axes[a], p[a], 0.001, 0.999, 0.005, "");
  };
  point(tr(it, "Quelle", "Sorgente"), source);
  point(tr(it, "Empfänger", "Ricevitore"), receiver);
  here |= count_field(tr(it, "Strahlen", "Raggi"), rays, 64, 50000, "");
  changed |= here;
  return here;
}

// The argument is a copy, but sound and changed inside it are references, so edits land in the
// caller's case and flag. The topic picks the first fields; flanking values appear only for topic
// 1 and the structure-borne path only for topic 3, each when marked present.
bool show_acoustic_inputs(AcousticInputs in) {
  const bool it = in.italian;
  records::Acoustics& a = in.sound;
  const std::size_t b = std::min<std::size_t>(in.band, 6);
  bool changed = false;
  if (!in.editable) ImGui::BeginDisabled();
  section_heading(tr(it, "Eingaben", "Dati di calcolo"));
  switch (in.topic) {
    case 0:
      changed |=
          number_field(tr(it, "Ziel · Nachhall", "Obiettivo · riverbero"), a.target_s, 0.01, 30, 0.005, "s");
      changed |= number_field(
          tr(it, "Absorberanteil Decke", "Frazione assorbente"), a.ceiling_fraction, 0, 1, 0.005, "");
      break;
    case 1:
      changed |= number_field(tr(it, "Vorsatzschale", "Controparete"), a.lining_db, -20, 80, 0.1, "dB");
      break;
    case 2:
      changed |=
          number_field(tr(it, "Bodenauflage ΔL", "Rivestimento ΔL"), a.flooring_db, -20, 80, 0.1, "dB");
      break;
    case 3:
      changed |= number_field(tr(it, "Schalldämpfer", "Silenziatore"), a.silencer_db, 0, 120, 0.1, "dB");
      break;
    default:
      changed |=
          number_field(tr(it, "Verbesserung Fenster", "Miglioria finestra"), a.glass_db, -30, 80, 0.1, "dB");
  }
  if (in.topic == 1 && a.present[5]) {
    // Flanking insulation is held either per band or as a single number. With the per-band array
    // set, only the selected band's entry is offered and flank_db is not shown.
    if (a.flank)
      changed |=
          number_field(tr(it, "Flanke R · Band", "Laterale R · banda"), (*a.flank)[b], 0, 150, 0.1, "dB");
    else
      changed |= number_field(tr(it, "Flanke R", "Laterale R"), a.flank_db, 0, 150, 0.1, "dB");
    collapsible_section(tr(it, "Korrekturen der Flanken", "Correzioni laterali"),
                        [&] { show_flank_corrections(it, changed, a.path_delta); });
  }
  if (in.topic == 3 && a.present[6])
    changed |=
        number_field(tr(it, "Körperweg · Verlust", "Perdita strutturale"), a.structure[b], 0, 150, 0.1, "dB");

  constexpr int hz[] = {63, 125, 250, 500, 1000, 2000, 4000};
  section_heading(std::to_string(hz[b]) + " Hz · " + tr(it, "Banddaten", "Dati in banda"));
  // A finish supplies the wall's absorption, shown read-only with its source. a.absorption keeps
  // its own value meanwhile and is offered for editing when there is no finish.
  if (in.finish) {
    value_row(tr(it, "α aus Material", "α materiale"), model::format_decimal(in.finish->alpha[b], 3));
    secondary_label(in.finish->source);
  } else {
    changed |= number_field(tr(it, "α Wand", "α parete"), a.absorption[b], 0, 1, 0.005, "");
  }
  changed |= number_field(tr(it, "α Deckensegel", "α pannello"), a.ceiling[b], 0, 1, 0.005, "");
  changed |= number_field(tr(it, "α Boden", "α pavimento"), a.floor[b], 0, 1, 0.005, "");
  // The indices of present do not follow the order of these rows: 0 is glass, 1 wall, 2 impact
  // sound, 3 sound power, 4 outside level, 5 flanking and 6 the structure-borne path. A wrong
  // index would offer a missing band for editing or hide a given one.
  band_row(tr(it, "Wand R", "Parete R"), a.partition[b], a.present[1], it, changed);
  band_row(tr(it, "Glas R", "Vetro R"), a.glazing[b], a.present[0], it, changed);
  band_row(tr(it, "Trittschall Ln", "Calpestio Ln"), a.impact[b], a.present[2], it, changed);
  band_row(tr(it, "Schallleistung Lw", "Potenza sonora Lw"), a.power[b], a.present[3], it, changed);
  band_row(tr(it, "Außenpegel", "Livello esterno"), a.outside[b], a.present[4], it, changed);

  secondary_label(tr(it, "Prüfbericht oder Datenquelle", "Rapporto di prova o fonte"));
  changed |= text_field("provenance", a.provenance);
  if (a.provenance.empty()) {
    note_card(tr(it,
                 "Quelle ergänzen oder die Werte ausdrücklich als Annahme kennzeichnen.",
                 "Indicare la fonte o classificare i valori come ipotesi."),
              true);
    // pill_row stands first in the condition so that the button is drawn for a read-only case too;
    // editable then decides whether a press has an effect.
    if (pill_row("hypothesis", tr(it, "Als Annahme verwenden", "Usa come ipotesi"), "Check", false) &&
        in.editable) {
      a.provenance = "Modellannahme / Ipotesi";
      changed = true;
    }
  }
  if (!a.data_hash.empty()) {
    // This panel raises a.changed but never clears it, so imported data counts as edited even
    // after the old number is typed in again. in.changed adds edits the caller had already noted.
    if ((in.changed || changed) && in.editable) a.changed = true;
    const std::string state = a.changed ? tr(it, "Nach Import bearbeitet", "Modificato dopo l’importazione")
                                        : tr(it, "CSV importiert", "CSV importato");
    secondary_label(state + " · SHA-256 " + a.data_hash.substr(0, 17));
  }
  collapsible_section(tr(it, "Quelle und Empfänger", "Sorgente e ricevitore"),
                      [&] { show_source_receiver(it, a.source, a.receiver, a.rays, changed); });
  if (!in.editable) ImGui::EndDisabled();
  changed = changed && in.editable;
  in.changed |= changed;
  return changed;
}

std::optional<AcousticBandView> acoustic_band_view(const records::Sound& sound, std::size_t band,
                                                   std::uint64_t topic, double target_s,
                                                   const std::vector<records::Zone>& zones, bool it) {
  // The length is that of the result, so the index is checked against it and not against the seven
  // bands of the inputs.
  if (band >= sound.bands.size()) return std::nullopt;
  const records::Band& B = sound.bands[band];
  AcousticBandView v;
  const auto row = [&](const char* de, const char* itv, std::string value) {
    v.rows.emplace_back(tr(it, de, itv), std::move(value));
  };
  const auto db = [&](const std::optional<double>& x) { return optional_quantity(it, x, 2, "dB"); };
  switch (topic) {
    case 0: {
      v.heading = "T₃₀ · " + std::to_string(B.hz) + " Hz";
      v.big_value = optional_quantity(it, B.rt, 3, "s");
      row("Absorptionsfläche", "Area assorbente", format_quantity(B.area, 2, "m²"));
      row("Volumen", "Volume", format_quantity(sound.volume, 1, "m³"));
      v.rows.emplace_back("Sabine", format_quantity(B.diffuse_s, 3, "s"));
      row("Frühe Wege", "Percorsi precoci", std::to_string(sound.paths.size()));
      // The Schroeder frequency is 2000·√(T/V), taken from index 3, the 500 Hz octave, whichever
      // band is shown. With T = 0.5 s and V = 50 m³ it is 2000·√0.01 = 200 Hz, so the 63 and 125
      // Hz bands get the warning. Without that reverberation time or a positive volume low_band
      // stays false, and no division by zero can occur.
      if (sound.bands.size() >= 4 && sound.bands[3].rt && sound.volume > 0) {
        const double schroeder = 2000 * std::sqrt(*sound.bands[3].rt / sound.volume);
        v.low_band = B.hz < schroeder;
      }
      // Counted before the deviation is added: the list holds four rows here, so the warning falls
      // between the fourth row and the deviation.
      v.rows_before_note = v.rows.size();
      if (B.rt)
        row("Abweichung vom Ziel", "Scarto dall’obiettivo", format_quantity(*B.rt - target_s, 3, "s"));
      break;
    }
    case 1:
      row("Nachbarzone", "Zona adiacente", zone_name(zones, sound.adjacent));
      v.rows.emplace_back("D", db(B.air));
      // Entry 0 is the share of the direct path, and the flanks are shown as the rest up to 1. A
      // share of 0.7 gives 70 % and 30 %.
      if (B.path_share) {
        const double direct = (*B.path_share)[0];
        row("Direkter Anteil", "Quota diretta", format_quantity(direct * 100, 1, "%"));
        row("Vier Flankenwege", "Quattro percorsi laterali", format_quantity((1 - direct) * 100, 1, "%"));
      }
      v.flank_note = true;
      break;
    case 2:
      row("Raum darüber", "Locale superiore", zone_name(zones, sound.above));
      row("Pegel im Raum", "Livello nel locale", db(B.impact));
      break;
    case 3:
      row("Anlagenpegel", "Livello impianto", db(B.plant));
      row("Luftweg", "Via aerea", db(B.plant_air));
      row("Körperschallweg", "Via strutturale", db(B.plant_solid));
      break;
    default:
      row("Fensterfläche", "Superficie vetrata", format_quantity(sound.window_area, 2, "m²"));
      row("Außenfläche", "Superficie esterna", format_quantity(sound.facade_area, 2, "m²"));
      row("Fassade R", "Facciata R", db(B.composite));
      row("Innenpegel", "Livello interno", db(B.outdoor));
  }
  return v;
}

bool acoustics_section(StudyState& s) {
  const bool it = study::italian(s);
  auto& cases = s.study.project.cases;
  if (s.study.selected >= cases.size()) return false;
  // The acoustic topics 0 to 5 take the places 7 to 12 in the numbering topic_name uses, hence the
  // 7 added below.
  const std::uint64_t topic = std::min<std::uint64_t>(s.acoustic_topic, 5);
  if (const records::Entry* e = catalog::representative_build_up(cases[s.study.selected])) {
    const std::string r =
        e->wall.r_source ? *e->wall.r_source : tr(it, "Fassade · R fehlt", "Facciata · R assente");
    secondary_label(e->wall.name + " · v" + std::to_string(e->wall.revision) + " · " +
                    catalog::wall_type_thickness_text(*e) + " mm · " + r);
  }
  caption_label(tr(it, "Akustik · Oktaven", "Acustica · Ottave"));
  section_title(report::topic_name(7 + topic, it ? records::Lang::it : records::Lang::de));
  zone_picker(s);
  const auto& labels = octave_band_labels();
  std::size_t band = std::min<std::uint64_t>(s.octave_band, 6);
  if (choice_field("frequencies", tr(it, "Frequenz", "Frequenza"), {labels.begin(), labels.end()}, band))
    s.octave_band = band;
  if (link_row("audio-import", "Folder", tr(it, "Prüfdaten aus CSV laden", "Importa dati di prova CSV")))
    study::open_dialog(s, study::DialogKind::load_acoustics);

  const records::Case& shown = cases[s.study.selected];
  const records::Output* out = study::current_record_for_selection(s.study, records::CalculationKind::sound);
  if (const records::Sound* sound = out ? std::get_if<records::Sound>(out) : nullptr)
    if (auto v =
            acoustic_band_view(*sound, s.octave_band, topic, shown.sound.target_s, shown.model.zones, it)) {
      if (v->heading) {
        secondary_label(*v->heading);
        big_value(v->big_value);
      }
      // Topics that set no limit leave rows_before_note at SIZE_MAX, so the minimum is the row
      // count and the second loop has nothing left to draw.
      const std::size_t before = std::min(v->rows_before_note, v->rows.size());
      for (std::size_t i = 0; i < before; ++i) value_row(v->rows[i].first, v->rows[i].second);
      if (v->low_band)
        note_card(
            tr(it,
               "Tiefes Band im Bereich der Raummoden. Geometrische Akustik bildet Welleninterferenz und "
               "Moden "
               "nicht ab.",
               "Banda bassa nel campo dei modi. L’acustica geometrica non rappresenta modi e interferenze."),
            true);
      for (std::size_t i = before; i < v->rows.size(); ++i) value_row(v->rows[i].first, v->rows[i].second);
      if (v->flank_note)
        secondary_label(tr(it,
                           "Größte gemeinsame Wand und vier angesetzte Flankenwege.",
                           "Parete comune principale e quattro percorsi laterali ipotizzati."));
    }

  const bool editable = edit_b(s);
  // edit_b is handed the whole state, so the selection is tested again and the case fetched anew
  // instead of going on with the reference used for the results.
  if (s.study.selected >= cases.size()) return false;
  records::Case& c = cases[s.study.selected];
  const records::Finish* finish = nullptr;
  // The last layer is the innermost one. The pointer leads into the case itself and holds only
  // while its layers are neither added nor removed.
  if (!c.fabric.layers.empty() && c.fabric.layers.back().finish) finish = &*c.fabric.layers.back().finish;
  bool changed = false;
  // The braces fill AcousticInputs by position and must keep the order of its fields. Edits come
  // back through changed, so the return value is not needed.
  show_acoustic_inputs(
      {editable, it, topic, changed, std::min<std::size_t>(s.octave_band, 6), c.sound, finish});
  s.dirty |= changed;
  note_card(tr(it,
               "Unbewertete Oktavpegel. Zielzeiten sind eigene Planungswerte. Einzahlwerte und normative "
               "Beurteilungen sind offen.",
               "Livelli in ottava non ponderati. I tempi obiettivo sono valori di progetto. Indici unici e "
               "valutazione normativa sono aperti."),
            false);
  return changed;
}

}  // namespace studie::ui
