/*
 * Draws one acoustic topic from top to bottom: the topic tabs, the figures of the picked band, the
 * tabs for the kind of graphic, and below them one graphic or an empty state. The running top edge
 * t moves down past each block that is drawn, so the last block gets what is left. Topic, graphic
 * and band live in StudyState; the tabs and the spectrum write picks back there. The helpers turn
 * optional levels into plain numbers with NaN for a gap, so a missing level can't be mistaken for
 * 0 dB.
 */
#include "ortval-study/src/ui/pages/acoustics_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/ui/pages/ray_view.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/plots/series_chart.hpp"
#include "ortval-study/src/ui/plots/time_strip.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

using study::StudyState;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr ImU32 orange = rgb(203, 109, 33);

// An empty optional means the band has no level for this topic. The default branch takes 5 and
// anything above it, in line with the clamp to 5 in show_acoustics_view.
std::optional<double> level_of(const records::Band& b, std::uint64_t topic) {
  switch (topic) {
    case 0:
      return b.rt;
    case 1:
      return b.air;
    case 2:
      return b.impact;
    case 3:
      return b.plant;
    case 4:
      return b.outdoor;
    default:
      return b.glass;
  }
}

// False for an empty vector too, so a result without bands ends in the same empty state as one
// whose levels are all missing.
bool any_number(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return !std::isnan(x); });
}

}  // namespace

// The flags follow the order given in the header. The room (topic 0) needs no test data, while the
// outdoor path (topic 4) needs glazing, partition, outside and flank together; one missing flag is
// enough to report missing data.
bool topic_has_test_data(const std::array<bool, 7>& p, std::uint64_t topic) {
  switch (topic) {
    case 0:
      return true;
    case 1:
      return p[1] && p[5];
    case 2:
      return p[2];
    case 3:
      return p[3] && p[6];
    case 4:
      return p[0] && p[1] && p[4] && p[5];
    default:
      return p[0];
  }
}

// Gaps are kept as NaN instead of being skipped, so position k in the result is still band k. The
// chart's pick relies on that when it is stored as the octave band.
std::vector<double> band_levels(const std::vector<records::Band>& bands, std::uint64_t topic) {
  std::vector<double> out;
  for (const records::Band& b : bands) {
    const auto v = level_of(b, topic);
    out.push_back(v ? *v : nan);
  }
  return out;
}

// For 0, -30, -59, -70 the first value below -58 is at index 2, so 3 points are drawn. A value of
// exactly -58 does not end the curve, and neither does NaN, because both comparisons are false.
std::size_t decay_point_count(const std::vector<double>& decay) {
  const auto below = std::find_if(decay.begin(), decay.end(), [](double v) { return v < -58; });
  return below == decay.end() ? decay.size() : std::size_t(below - decay.begin()) + 1;
}

void show_acoustics_view(StudyState& s, const records::Sound& sound, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const float l = min.x, r = max.x, b = max.y;
  float t = min.y;
  const std::vector<std::string> topics = {it ? "Ambiente" : "Raum",
                                           it ? "Aereo" : "Luftschall",
                                           it ? "Calpestio" : "Trittschall",
                                           it ? "Impianti" : "Anlagen",
                                           it ? "Esterno" : "Außen",
                                           it ? "Finestre" : "Fenster"};
  // Keeps the index inside the six-entry label and unit arrays below, whatever number is stored.
  std::size_t topic = std::min<std::uint64_t>(s.acoustic_topic, 5);
  const std::size_t before = topic;
  if (show_segment_tabs(
          ImVec2(l, t), ImVec2(l + std::clamp(r - l, 0.f, 740.f), t + 37), "acoustics", topics, topic) &&
      topic != before) {
    // A real change of topic goes back to the first graphic; a click on the current topic leaves
    // the graphic as it is.
    s.acoustic_topic = topic;
    s.view_tab = 0;
  }
  t += 50;
  const std::size_t bands = sound.bands.size();
  // The stored band may come from a result with more bands. With no bands the subtraction would
  // wrap around, so the value is left alone and the later tests of band against bands catch it.
  if (bands > 0) s.octave_band = std::min<std::uint64_t>(s.octave_band, bands - 1);
  const std::size_t band = s.octave_band;
  const char* level_labels[] = {"T₃₀", "D", "L", "Lp", it ? "L interno" : "L innen", "R"};
  const char* units[] = {"s", "dB", "dB", "dB", "dB", "dB"};

  // The room topic has no such strip and starts directly with the graphic tabs. The strip returns
  // the top edge for the next block.
  if (topic != 0 && band < bands) {
    const records::Band& B = sound.bands[band];
    const auto level = level_of(B, topic);
    t = show_key_figure_strip(
        ImVec2(l, t),
        max,
        {{std::string(level_labels[topic]) + " · " + std::to_string(B.hz) + " Hz",
          level ? format_value_unit(*level, 1, "dB") : "–"},
         {it ? "Area assorbente" : "Absorptionsfläche", format_value_unit(B.area, 2, "m²")},
         {it ? "Volume" : "Volumen", format_value_unit(sound.volume, 1, "m³")}});
  }
  // Only the room and plant topics offer the four graphics; the others go straight to the
  // spectrum.
  const bool strip = topic == 0 || topic == 3;
  if (strip) {
    // A stored tab above 3 highlights the first one. It also matches none of the special views
    // below, so the spectrum appears, in agreement with the highlight.
    std::size_t view = s.view_tab <= 3 ? s.view_tab : 0;
    if (show_segment_tabs(ImVec2(l, t),
                          ImVec2(l + std::clamp(r - l, 0.f, 740.f), t + 37),
                          "ac-graphic",
                          {it ? "Ottave" : "Oktavbänder",
                           it ? "Decadimento" : "Abklingen",
                           it ? "Campo sonoro" : "Schallfeld",
                           it ? "Percorsi" : "Schallwege"},
                          view))
      s.view_tab = std::uint8_t(view);
    t += 50;
  }
  // The tabs have already handled their clicks here, so a low window drops the graphic but still
  // lets the user switch.
  if (b - t < 80) return;
  const ImVec2 area_min(l, t), area_max(r, b);
  const records::Case* c =
      s.study.selected < s.study.project.cases.size() ? &s.study.project.cases[s.study.selected] : nullptr;
  // Topics without the graphic tabs ignore the stored tab, which would otherwise open a view the
  // user has no tab to leave.
  const std::uint8_t view = strip ? s.view_tab : 0;
  if (view == 3) {
    if (c) show_acoustic_ray_view(area_min, area_max, sound, *c, s.study.zone, it);
    return;
  }

  if (view == 1) {
    if (band >= bands) return;
    const records::Band& B = sound.bands[band];
    // The count is at most the size of the curve, which keeps the end iterator in the next line
    // valid.
    const std::size_t n = decay_point_count(B.decay);
    const std::vector<double> values(B.decay.begin(), B.decay.begin() + std::ptrdiff_t(n));
    show_series_chart(
        area_min,
        area_max,
        it,
        std::string(it ? "Decadimento energetico" : "Energieabfall") + "  ·  " + std::to_string(B.hz) + " Hz",
        "dB",
        {{"L", values, accent}},
        decay_time_labels(0, n),
        std::nullopt,
        false,
        "decay");
    return;
  }
  if (view == 2) {
    // The flag changes just the title: with power data it names a pressure level, without them the
    // transfer for Lw = 0 dB. The values drawn are the same map.
    const bool power = c && c->sound.present[3];
    const char* title =
        power ? (it ? "Livello di pressione · 500 Hz · senza silenziatore"
                    : "Schalldruckpegel · 500 Hz · ohne Dämpfer")
              : (it ? "Trasferimento · 500 Hz · Lw = 0 dB" : "Raumübertragung · 500 Hz · Lw = 0 dB");
    show_field_map(area_min,
                   area_max,
                   sound.map.values,
                   sound.map.cols,
                   sound.map.rows,
                   s.selected_cell,
                   it,
                   title,
                   "dB",
                   1,
                   "pressure");
    return;
  }

  const std::vector<double> v = band_levels(sound.bands, topic);
  if (!any_number(v)) {
    // Without a selected case the data count as missing. For the room topic the check is true, so
    // with a case it gets the reason about the decay instead.
    const bool data = c ? topic_has_test_data(c->sound.present, topic) : false;
    if (!data) {
      show_empty_state(area_min,
                       area_max,
                       "sound",
                       it ? "Dati mancanti" : "Prüfdaten fehlen",
                       it ? "Caricare le ottave complete per questo percorso."
                          : "Vollständige Oktavbänder für diesen Übertragungsweg laden.");
      return;
    }
    const char* why_de[] = {"Kein stabiler Abfall um 30 dB. Absorption und Strahlzahl prüfen.",
                            "Eine gemeinsame Trennwand mit einer benachbarten Zone fehlt.",
                            "Über diesem Raum liegt keine zugeordnete Zone.",
                            "Eine passende Außenfläche fehlt."};
    const char* why_it[] = {"Decadimento di 30 dB non rilevato. Verificare assorbimento e raggi.",
                            "Manca una parete divisoria con una zona adiacente.",
                            "Nessuna zona è collegata sopra il locale.",
                            "Manca una superficie esterna adatta."};
    // The reason lists have four entries, so topics 4 and 5 must be brought down to index 3.
    const std::size_t k = std::min<std::size_t>(topic, 3);
    show_empty_state(area_min,
                     area_max,
                     "sound",
                     it ? "Nessun percorso valutabile" : "Kein auswertbarer Weg",
                     it ? why_it[k] : why_de[k]);
    return;
  }
  std::vector<Series> series = {{level_labels[topic], v, accent}};
  if (topic == 0 || topic == 5) {
    std::vector<double> other;
    // One comparison value per band, again with NaN for a gap: the diffuse-field time for the
    // room, the composite value for windows. If none is a number, the second curve is left out.
    for (const records::Band& B : sound.bands)
      other.push_back(topic == 0 ? B.diffuse_s : (B.composite ? *B.composite : nan));
    if (any_number(other))
      series.push_back(
          {topic == 0 ? (it ? "Sabine · confronto" : "Sabine · Vergleich") : (it ? "Facciata" : "Fassade"),
           std::move(other),
           orange});
  }
  const std::vector<std::string> labels = {"63", "125", "250", "500", "1000", "2000", "4000"};
  // Topics 0 to 5 ask the report for names 7 to 12.
  const std::string title =
      std::string(report::topic_name(7 + topic, it ? records::Lang::it : records::Lang::de)) + " · Hz";
  // The pick is a position in the spectrum and becomes the band. The figures above were drawn
  // before it, so they follow on the next call.
  if (auto picked = show_series_chart(area_min,
                                      area_max,
                                      it,
                                      title,
                                      units[topic],
                                      series,
                                      labels,
                                      std::optional<std::size_t>(band),
                                      false,
                                      "octaves"))
    s.octave_band = *picked;
}

}  // namespace studie::ui
