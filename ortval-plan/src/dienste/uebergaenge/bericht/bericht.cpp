/*
 * Turns a draft, its computed network and the sampled capture points into the report files, built
 * as strings in memory. One pass over the areas fills the summary, the observations and the marks
 * of the point sample, a second over the links fills the deviations, and derived points join the
 * sample last. Whether the network is complete decides if the PLY and its origin table are handed
 * out and how the summary is worded. The origin table numbers the PLY vertices, so both have to
 * grow together.
 */
#include "ortval-plan/src/dienste/uebergaenge/bericht/bericht.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/uebergaenge/check.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"

namespace ortval::uebergaenge {

namespace {

using duzurazoruz::uebergang::AreaState;
using duzurazoruz::uebergang::TransitionNetwork;

constexpr Rgb8 kAnchorColour{17, 182, 182}, kCheckColour{244, 165, 73};

std::string role_word(TieRole role) {
  return role == TieRole::anchor ? "Passpunkt" : "Kontrolle";
}

// Fills three CSV cells at once; a row without a position needs two bare semicolons in its place
// to keep the columns aligned.
std::string position_text(const std::array<double, 3>& p) {
  return fixed_number(p[0], 9) + ';' + fixed_number(p[1], 9) + ';' + fixed_number(p[2], 9);
}

// Areas bound this way have no capture behind them, so their own marks enter the point sample.
// Marks of capture areas stay out, because those areas contribute through the derived points. The
// alternatives have to match needs_no_capture in quellen.cpp.
bool own_points(const Binding& b) {
  return std::holds_alternative<Project>(b) || std::holds_alternative<std::string>(b) ||
         std::holds_alternative<Example>(b);
}

}  // namespace

std::string write_transition_ply(const std::vector<PlyPoint>& points) {
  // The vertex count stands in the header before the data, so the loop below must write exactly
  // one line per point and may not skip any.
  std::string out =
      "ply\nformat ascii 1.0\ncomment ORTVAL project axes Z up metres working sample\nelement vertex " +
      std::to_string(points.size()) +
      "\nproperty double x\nproperty double y\nproperty double z\nproperty uchar red\nproperty uchar green\n"
      "property uchar blue\nend_header\n";
  // std::to_string widens the colour bytes to int, so 17 is written as the digits "17" and not as
  // a character.
  for (const PlyPoint& p : points)
    out += fixed_number(p.point[0], 9) + ' ' + fixed_number(p.point[1], 9) + ' ' +
           fixed_number(p.point[2], 9) + ' ' + std::to_string(p.colour[0]) + ' ' +
           std::to_string(p.colour[1]) + ' ' + std::to_string(p.colour[2]) + '\n';
  return out;
}

grundlage::Result<std::vector<ReportFile>> assemble_transition_report(
    const Atlas& draft, const TransitionNetwork& network, const std::vector<DerivedPoint>& derived,
    const grundlage::CancelFlag& cancel) {
  const std::size_t areas = std::min(draft.nodes.size(), draft.bindings.size());
  // The passes below index the transforms by area number, so a network of another size is refused
  // before the first access.
  if (network.transforms.size() != areas)
    return grundlage::fail("Bereiche und Belege stimmen nicht überein.");
  const bool clean = duzurazoruz::uebergang::network_is_complete(network);
  const auto located = [&](std::size_t a) { return network.transforms[a].state != AreaState::open; };

  // Rows have to fill the columns of their header. Here that is twelve cells, the last three of
  // which come from pos_text.
  std::string observations =
      "Bereich;Bezug;Einheit;Nummer;Marke;Rolle;X;Y;Z;Projekt_X_m;Projekt_Y_m;Projekt_Z_m\r\n";
  std::string deviations = "Von;Nach;Weg;Marke;Rolle;dX_mm;dY_mm;dZ_mm;Abstand_mm;Hinweis\r\n";
  std::string origins =
      "Nr;Bereich;Herkunft;Originalzeile_oder_Zelle;Projekt_X_m;Projekt_Y_m;Projekt_Z_m\r\n";
  std::vector<PlyPoint> ply;

  std::string summary = "Gemeinsamer Bezug · " + std::to_string(network.placed) + " von " +
                        std::to_string(areas) + " Bereichen · " + std::to_string(network.checks_ok) +
                        " von " + std::to_string(network.checks) + " Kontrollvergleichen bis 20 mm\n";
  summary +=
      "Lage im lokalen Achsensystem des Projekts in Metern. X nach rechts, Y nach oben im Grundriss, Z Höhe. "
      "Für "
      "die Zeichenfläche Y spiegeln. Keine Umrechnung in ein amtliches Koordinatensystem.\n"
      "Die Kontrollpunkte sind von der Einpassung ausgeschlossen. Ein Übergang ohne Kontrollpunkt bleibt "
      "offen. "
      "Kontrolle und Genauigkeit der Aufnahmen sind getrennt zu prüfen.\n";
  summary += clean ? "Keine offenen Übergänge. Keine Freigabe zur Ausführung.\n\n"
                   : "Arbeitsstand mit Lücken oder Warnungen. Gemeinsame Punktwolke gesperrt.\n\n";

  for (std::size_t i = 0; i < areas; ++i) {
    const Station& area = draft.nodes[i];
    const auto& t = network.transforms[i];
    std::string placement = "Keine Lage im Projekt";
    if (located(i)) {
      // An area without a usable predecessor index is described as placed from the origin.
      const std::string via = t.via && *t.via < areas ? draft.nodes[*t.via].label : "Ursprung";
      // The summary is a file: its numbers keep the decimal point of the other report files.
      placement = "über " + via + " · " + fixed_number(t.scale, 9) + " m je Einheit · größter Passfehler " +
                  fixed_number(t.max_mm, 3) + " mm";
    }
    const std::string beleg = describe_binding(draft.bindings[i]);
    summary += area.label + " · " + beleg + " · " + placement + "\n";
    const std::string unit = area.relative ? "rel" : "m";
    for (const Tie& tie : area.ties) {
      const std::string number = tie.at ? std::to_string(*tie.at) : std::string();
      const auto position = duzurazoruz::uebergang::apply_transition(network.transforms, i, tie.point);
      const std::string pos_text = position ? position_text(*position) : ";;";
      if (position && own_points(draft.bindings[i])) {
        // Pushing before taking the size numbers the vertices from 1: after three marks, the first
        // derived point becomes row 4 of the origin table and vertex 4 of the PLY.
        ply.push_back({*position, tie.role == TieRole::anchor ? kAnchorColour : kCheckColour});
        origins +=
            std::to_string(ply.size()) + ';' + area.label + ";Marke;" + tie.code + ';' + pos_text + "\r\n";
      }
      observations += area.label + ';' + beleg + ';' + unit + ';' + number + ';' + tie.code + ';' +
                      role_word(tie.role) + ';' + plain_number(tie.point[0]) + ';' +
                      plain_number(tie.point[1]) + ';' + plain_number(tie.point[2]) + ';' + pos_text + "\r\n";
    }
  }

  for (const auto& link : network.links) {
    if (link.from >= areas || link.to >= areas)
      return grundlage::fail("Bereiche und Belege stimmen nicht überein.");
    const std::string& left = draft.nodes[link.from].label;
    const std::string& right = draft.nodes[link.to].label;
    const std::string way = link.tree ? "Einpassung" : "Vergleich";
    const std::string warning = link.message.value_or("");
    if (!warning.empty()) summary += left + " → " + right + " · " + warning + "\n";
    if (link.deviations.empty()) {
      // A link without compared marks still gets a row. The seven semicolons skip Marke, Rolle,
      // the three differences and Abstand, so the warning lands in the tenth column, Hinweis.
      deviations += left + ';' + right + ';' + way + ";;;;;;;" + warning + "\r\n";
      continue;
    }
    for (const auto& d : link.deviations)
      deviations += left + ';' + right + ';' + way + ';' + d.code + ';' + role_word(d.role) + ';' +
                    fixed_number(d.dx_mm, 6) + ';' + fixed_number(d.dy_mm, 6) + ';' +
                    fixed_number(d.dz_mm, 6) + ';' + fixed_number(d.distance_mm, 6) + ';' + warning + "\r\n";
  }

  // With an incomplete network the derived points are ignored, since no common sample is written.
  // They follow the marks, so the marks keep the lowest vertex numbers.
  if (clean)
    for (const DerivedPoint& d : derived) {
      const auto mapped = duzurazoruz::uebergang::apply_transition(network.transforms, d.area, d.point);
      if (!mapped || d.area >= areas) return grundlage::fail("Punkt außerhalb des Projektbereichs.");
      ply.push_back({*mapped, d.colour});
      origins += std::to_string(ply.size()) + ';' + draft.nodes[d.area].label + ';' + d.origin + ';' +
                 std::to_string(d.number) + ';' + position_text(*mapped) + "\r\n";
    }

  std::vector<ReportFile> files;
  if (clean && !ply.empty()) {
    // This has to be appended before the summary is moved into the file list further down.
    summary += "\n" + std::to_string(ply.size()) +
               " Punkte in einer gemeinsamen PLY. Abgeleitete und gemessene Punkte sind in der Zeilenliste "
               "getrennt. Bis zu 49.152 Originalpunkte pro Scan. Bildspuren in Blau, dichte Bildpunkte mit "
               "Originalfarbe. Stationsmarken aus manuellen Listen können doppelt vorkommen.\n";
    files.push_back({"Arbeitsstand.ply", write_transition_ply(ply)});
    files.push_back({"Punktherkunft.csv", std::move(origins)});
  }
  // A draft that yields no list leaves this file out without failing the report.
  if (auto list = write_transition_point_list(draft)) files.push_back({"Punktliste.csv", std::move(*list)});

  namespace json = grundlage::json;
  json::Object record;
  record.emplace("ausgabe", json::Value(std::uint64_t{1}));
  record.emplace("eingabe", json::to_value(draft));
  record.emplace("lage", json::to_value(network_report(network)));
  record.emplace("ohne_warnung", json::Value(clean));
  files.push_back({"Aufnahmebereiche.json", json::write_pretty(json::Value(std::move(record)))});
  files.push_back({"Uebergaenge.txt", std::move(summary)});
  files.push_back({"Abweichungen.csv", std::move(deviations)});
  files.push_back({"Beobachtungen.csv", std::move(observations)});

  // The flag is read after everything is assembled; a cancelled run returns the error and drops
  // the finished files.
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  return files;
}

}  // namespace ortval::uebergaenge
