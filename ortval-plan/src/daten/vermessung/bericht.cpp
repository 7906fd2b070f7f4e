/*
 * Moves survey points between semicolon text and pairs, and builds the texts of a survey
 * reference's report. Reading splits the text into lines and fields, then hands the whole list to
 * check_survey_pairs, so a caller gets either a fully checked list or one message. The report runs
 * normalize_survey_system first and computes nothing for a system that fails. Its JSON, point list
 * and residual table then come from that same system and are returned as names and texts. The
 * example goes through the same reader and fit as entered data.
 */
#include "ortval-plan/src/daten/vermessung/bericht.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/json/writer.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"

namespace ortval::vermessung {
namespace {

using grundlage::fail;
using grundlage::Result;

std::string_view role_text(PairRole role) {
  return role == PairRole::tie ? "Pass" : "Kontrolle";
}

// The shortest digits that read back to the value, without exponent, whole numbers without a point.
std::string shortest_plain(double v) {
  char buf[grundlage::json::plain_f64_size];
  std::string out(buf, grundlage::json::format_f64_plain(buf, v));
  // A whole number ends in ".0" here, so 5.0 is written as "5" while 1.4 stays "1.4".
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

std::string fixed(double v, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

std::string line_message(std::size_t line) {
  return "Zeile " + std::to_string(line) + " · Name, Pass oder Kontrolle und sechs Zahlen in Metern angeben.";
}

}  // namespace

// The shared reader already refuses what is not finite.
std::optional<double> parse_decimal(std::string_view text) {
  return grundlage::text::parse_decimal_text(text);
}

Result<std::vector<Pair>> read_point_list_csv(std::string_view text) {
  // Size is tested on the raw bytes before any parsing, so an oversized text costs no work.
  if (text.size() > max_point_list_bytes) return fail("Die Punktliste ist größer als 1 MiB.");
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Pair> pairs;
  std::size_t number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    // Without a further newline find gives npos, which min turns into the end of the text, so a
    // last line without a line break is still read.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = grundlage::text::trim_white_space(text.substr(start, end - start));
    start = end + 1;
    // Blank lines and the header count too, so the number in a message is the line in the user's
    // own text.
    ++number;
    if (line.empty() || (number == 1 && line == point_list_header)) continue;
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
      const std::size_t semi = line.find(';', from);
      // Trimming each field allows spaces around semicolons. A semicolon at the line's end adds an
      // empty ninth field, so such a line is refused below.
      fields.push_back(grundlage::text::trim_white_space(line.substr(from, semi - from)));
      if (semi == std::string_view::npos) break;
      from = semi + 1;
    }
    if (fields.size() != 8 || pairs.size() >= max_survey_pairs) return fail(line_message(number));
    Pair pair{std::string(fields[0]), PairRole::tie, {}, {}};
    if (fields[1] == "Kontrolle")
      pair.role = PairRole::control;
    else if (fields[1] != "Pass")
      return fail(line_message(number));
    // Fields 2 to 4 fill local and 5 to 7 fill grid: k = 4 reads field 6 into grid[1], the north
    // value.
    for (int k = 0; k < 6; ++k) {
      const auto v = parse_decimal(fields[2 + k]);
      if (!v) return fail(line_message(number));
      (k < 3 ? pair.local : pair.grid)[k % 3] = *v;
    }
    pairs.push_back(std::move(pair));
    if (end == text.size()) break;
  }
  // Duplicates and ranges can be judged only over the finished list, so these messages name a
  // point rather than a line.
  if (auto ok = check_survey_pairs(pairs); !ok) return std::unexpected(ok.error());
  return pairs;
}

// Names go out without quoting, which works because check_survey_text refuses semicolons and
// quotes in them. The system is not checked here; write_survey_reference_json has done so before
// it calls this.
std::string write_point_list_csv(const System& system) {
  std::string out(point_list_header);
  out += "\r\n";
  for (const Pair& p : system.pairs) {
    out += p.name;
    out += ';';
    out += role_text(p.role);
    for (const Triple* t : {&p.local, &p.grid})
      for (double v : *t) out += ";" + shortest_plain(v);
    out += "\r\n";
  }
  return out;
}

std::vector<SurveyResidualRow> survey_residual_rows(const System& system) {
  std::vector<SurveyResidualRow> rows;
  rows.reserve(system.pairs.size());
  for (const Pair& p : system.pairs) {
    // Differences and computed position use the same placement for pass and control points alike;
    // the role is only carried along.
    const Triple d = pair_residual_mm(system.placement, p);
    rows.push_back(
        {p.name, p.role, grid_from_local(system.placement, p.local), d, horizontal_residual_mm(d)});
  }
  return rows;
}

Result<std::vector<ReportFile>> write_survey_reference_json(const System& system) {
  // Must come before the residuals: for a system with source ties it also proves that the
  // placement still fits the pairs, so the table can't describe an outdated fit.
  if (auto ok = normalize_survey_system(system); !ok) return std::unexpected(ok.error());
  std::string residuals =
      "Punkt;Rolle;Ost_berechnet_m;Nord_berechnet_m;Hoehe_berechnet_m;dE_mm;dN_mm;dH_mm;Lage_mm\r\n";
  for (const SurveyResidualRow& row : survey_residual_rows(system)) {
    residuals += row.point + ";" + std::string(role_text(row.role));
    for (double v : row.computed) residuals += ";" + fixed(v, 6);
    for (double v : row.difference_mm) residuals += ";" + fixed(v, 3);
    residuals += ";" + fixed(row.position_mm, 3) + "\r\n";
  }
  namespace json = grundlage::json;
  // Where local zero lands in the grid, which differs from placement.grid unless placement.local
  // is zero too.
  const Triple origin = grid_from_local(system.placement, {0, 0, 0});
  // hoehenfaktor is 1 because grid_from_local adds heights unscaled. ifc4_konversion is true only
  // when the horizontal scale is 1 to within 1e-12.
  const json::Value report = json::Object{
      {"bezug", json::to_value(system)},
      {"differenz", "berechnet minus beobachtet in mm"},
      {"einheit", "m"},
      {"gitter", json::Array{"E", "N", "H"}},
      {"hoehenfaktor", 1},
      {"ifc4_konversion", std::abs(system.placement.scale - 1) <= 1e-12},
      {"konvergenz", "von Gitternord im Uhrzeigersinn nach geografisch Nord in Grad"},
      {"kontrolle", "Unabhängige Vergleichspunkte. Keine Vermessungsfreigabe."},
      {"lokal", json::Array{"X rechts", "Y unten", "Z oben"}},
      {"ursprung", json::Array{origin[0], origin[1], origin[2]}},
      {"version", 1},
      {"winkel", "positive lokale X-Achse, von Gitterost gegen den Uhrzeigersinn in Grad"},
  };
  std::vector<ReportFile> files;
  files.push_back({"Vermessung.json", json::write_pretty(report)});
  files.push_back({"Pass-und-Kontrollpunkte.csv", write_point_list_csv(system)});
  files.push_back({"Abweichungen.csv", std::move(residuals)});
  return files;
}

System example_survey_system() {
  // P1 to P2 is (8, 6) locally and (10, 0) in the grid, so the fit gives scale 1 and about 36.87
  // degrees. K1 is then computed at 670010, 5160010, 262, which makes its differences -3, -4 and
  // -2 mm and its plan distance 5 mm. K2 fits without a difference.
  constexpr std::string_view points =
      "P1;Pass;5;3;1;670000;5160000;262\n"
      "P2;Pass;13;9;1.4;670010;5160000;262.4\n"
      "P3;Pass;11;-5;2;670000;5160010;263\n"
      "K1;Kontrolle;19;1;1;670010.003;5160010.004;262.002\n"
      "K2;Kontrolle;-3;-3;0;669990;5160000;261";
  System system;
  system.crs = "Beispielgitter M1";
  system.height = "Lokale Beispielhöhe";
  system.evidence = "Synthetische Messreihe P1–P3, K1 und K2";
  system.convergence = -2.2;
  // value() throws on a failed result, so a change to the points above has to keep passing the
  // reader and the fit. The fit reads system.pairs and needs them set first.
  system.pairs = read_point_list_csv(points).value();
  system.placement = fit_survey_placement(system.pairs).value();
  // With a source other than ties, normalize_survey_system does not compare the placement with a
  // new fit.
  system.source = SystemSource::example;
  return system;
}

}  // namespace ortval::vermessung
