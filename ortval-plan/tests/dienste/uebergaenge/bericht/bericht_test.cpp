// The transition report package of the example network: its files in order, the summary, the rows of
// observations, deviations and point origins, the PLY, the JSON record; a network with gaps; refusals.
#include <gtest/gtest.h>

#include <string>

#include "Duzurazoruz/src/uebergang/network.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/bericht.hpp"

namespace {
using namespace ortval::uebergaenge;
namespace uebergang = duzurazoruz::uebergang;

// `available` runs parallel to `draft.nodes`, one flag for each area. The check is an EXPECT
// because ASSERT_TRUE returns without a value and so does not compile in a function that has a
// result.
uebergang::TransitionNetwork solve(const Atlas& draft, std::vector<bool> available) {
  auto net = uebergang::check_transition_network(draft.nodes, available);
  EXPECT_TRUE(net);
  return *net;
}

std::vector<std::string> names(const std::vector<ReportFile>& files) {
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.name);
  return out;
}

// The returned reference points into `files`, so the vector has to outlive it. A name that isn't
// in the package fails the test but lets it run on with empty bytes.
const std::string& file(const std::vector<ReportFile>& files, const std::string& name) {
  for (const auto& f : files)
    if (f.name == name) return f.bytes;
  // Static, because a reference to an ordinary local would dangle once the function returns.
  static const std::string none;
  ADD_FAILURE() << "no " << name;
  return none;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TransitionReport, CleanExampleWithDerivedPoints) {
  const Atlas draft = example_transition_atlas();
  const auto net = solve(draft, std::vector<bool>(4, true));
  // The point is given in area 2's own coordinates, here those of its first mark. The package has
  // to carry it into project coordinates and keep its number 17 and colour 1 2 3.
  const std::vector<DerivedPoint> derived{{"Scan", 2, 17, draft.nodes[2].ties[0].point, {1, 2, 3}}};
  auto files = assemble_transition_report(draft, net, derived, grundlage::new_cancel_flag());
  ASSERT_TRUE(files) << files.error().text;
  EXPECT_EQ(names(*files),
            (std::vector<std::string>{"Arbeitsstand.ply",
                                      "Punktherkunft.csv",
                                      "Punktliste.csv",
                                      "Aufnahmebereiche.json",
                                      "Uebergaenge.txt",
                                      "Abweichungen.csv",
                                      "Beobachtungen.csv"}));
  const std::string& summary = file(*files, "Uebergaenge.txt");
  // Six comparisons match the number of pairs among four areas, 4 · 3 / 2.
  EXPECT_TRUE(summary.starts_with(
      "Gemeinsamer Bezug · 4 von 4 Bereichen · 6 von 6 Kontrollvergleichen bis 20 mm\nLage im lokalen"));
  EXPECT_TRUE(has(summary, "Keine offenen Übergänge. Keine Freigabe zur Ausführung.\n\n"));
  EXPECT_TRUE(has(summary,
                  "Projektachsen · Projektachsen · X rechts · Y oben im Plan · Z Höhe · über Ursprung · "
                  "1.000000000 m je Einheit · größter Passfehler 0.000 mm\n"));
  EXPECT_TRUE(has(summary,
                  "Fassade · Bildserie · Synthetische Messreihe · über Projektachsen · 0.360000000 m je "
                  "Einheit"));
  // The leading line break pins the whole number: 138 would not match.
  EXPECT_TRUE(has(summary, "\n38 Punkte in einer gemeinsamen PLY."));  // 37 marks and the scan point

  const std::string& ply = file(*files, "Arbeitsstand.ply");
  EXPECT_TRUE(
      ply.starts_with("ply\nformat ascii 1.0\ncomment ORTVAL project axes Z up metres working sample\n"
                      "element vertex 38\nproperty double x\n"));
  // The text runs on from the header, so this is the first vertex, a mark in the marks' colour.
  // Derived points follow the marks and keep their own colour.
  EXPECT_TRUE(has(ply, "end_header\n0.000000000 0.000000000 0.000000000 17 182 182\n"));
  EXPECT_TRUE(ply.ends_with("4.000000000 0.000000000 0.000000000 1 2 3\n"));  // T01 through the staircase

  const std::string& origins = file(*files, "Punktherkunft.csv");
  // The leading number is the one-based position of the vertex in the PLY, which ties each point
  // to its origin: row 38 below belongs to the last vertex.
  EXPECT_TRUE(has(origins, "\r\n5;Projektachsen;Marke;F05;7.000000000;0.000000000;1.100000000\r\n"));
  EXPECT_TRUE(origins.ends_with("\r\n38;Treppenhaus;Scan;17;4.000000000;0.000000000;0.000000000\r\n"));

  const std::string& observations = file(*files, "Beobachtungen.csv");
  EXPECT_TRUE(observations.starts_with("Bereich;Bezug;Einheit;Nummer;Marke;Rolle;X;Y;Z;Projekt_X_m;"));
  // The same mark in both systems: 0.52, 3.64, -1.18 as measured in the area, then 1.5, 6.8, -2.88
  // in the project. The field before the code is empty because this mark has no point number.
  EXPECT_TRUE(has(observations,
                  "\r\nKeller;Synthetische Messreihe;m;;K07;Passpunkt;0.52;3.64;-1.18;"
                  "1.500000000;6.800000000;-2.880000000\r\n"));
  EXPECT_TRUE(has(observations, "\r\nFassade · Bildserie;Synthetische Messreihe;rel;;F01;Passpunkt;"));

  const std::string& deviations = file(*files, "Abweichungen.csv");
  EXPECT_TRUE(has(deviations, "\r\nProjektachsen;Fassade · Bildserie;Einpassung;F05;Kontrolle;3.000000;"));
  // The last column holds a message and stays empty where the comparison succeeded; the test with
  // gaps shows it filled.
  EXPECT_TRUE(has(deviations, ";5.000000;\r\n"));

  auto record = grundlage::json::parse_value(file(*files, "Aufnahmebereiche.json"));
  ASSERT_TRUE(record);
  // Key order and indentation are part of the expected output, and parsing would not show them, so
  // they are checked on the raw text.
  const std::string json = file(*files, "Aufnahmebereiche.json");
  EXPECT_LT(json.find("\"ausgabe\""), json.find("\"eingabe\""));
  EXPECT_LT(json.find("\"bindings\""), json.find("\"nodes\""));
  EXPECT_LT(json.find("\"lage\""), json.find("\"ohne_warnung\": true"));
  EXPECT_TRUE(has(json, "\n  \"ausgabe\": 1,"));
}

// One missing area costs the whole package its PLY and point origins, even though a derived point
// is handed in. The text, JSON and CSV tables of the areas are still written.
TEST(TransitionReport, GapsBlockThePointSample) {
  Atlas draft = example_transition_atlas();
  draft.bindings[3] = Scan{std::string(64, 'a'), ortval::laserscan::Unit::metre};
  // Numbers the marks from 1 by their position, so K07, the seventh, gets the 7 expected in its
  // observation row below.
  for (auto& t : draft.nodes[3].ties) t.at = static_cast<std::uint32_t>(&t - draft.nodes[3].ties.data() + 1);
  ASSERT_TRUE(check_transition_sources(draft));
  // Only area 2, the staircase, is unavailable. The cellar's own flag is true, yet it ends up
  // without a position as well.
  const auto net = solve(draft, {true, true, false, true});
  const std::vector<DerivedPoint> derived{{"Scan", 3, 1, {0, 0, 0}, {1, 2, 3}}};
  auto files = assemble_transition_report(draft, net, derived, nullptr);
  ASSERT_TRUE(files) << files.error().text;
  // A scan area gives no point list.
  EXPECT_EQ(names(*files),
            (std::vector<std::string>{
                "Aufnahmebereiche.json", "Uebergaenge.txt", "Abweichungen.csv", "Beobachtungen.csv"}));
  const std::string& summary = file(*files, "Uebergaenge.txt");
  EXPECT_TRUE(has(summary, "Arbeitsstand mit Lücken oder Warnungen. Gemeinsame Punktwolke gesperrt.\n\n"));
  EXPECT_TRUE(has(summary, "Treppenhaus · Synthetische Messreihe · Keine Lage im Projekt\n"));
  EXPECT_TRUE(has(summary, "Keller · Scan in m · aaaaaaaaaaaa … · Keine Lage im Projekt\n"));
  EXPECT_TRUE(has(summary, "Fassade · Bildserie → Treppenhaus · Aufnahme fehlt oder wurde verändert.\n"));
  // Without a position the three project columns stay empty, while the area's own coordinates are
  // still reported.
  EXPECT_TRUE(has(file(*files, "Beobachtungen.csv"),
                  "\r\nKeller;Scan in m · aaaaaaaaaaaa …;m;7;K07;Passpunkt;"
                  "0.52;3.64;-1.18;;;\r\n"));
  EXPECT_TRUE(has(file(*files, "Abweichungen.csv"),
                  "\r\nTreppenhaus;Keller;Vergleich;;;;;;;Aufnahme fehlt oder wurde verändert.\r\n"));
  EXPECT_TRUE(has(file(*files, "Aufnahmebereiche.json"), "\"ohne_warnung\": false"));
}

TEST(TransitionReport, Refusals) {
  const Atlas draft = example_transition_atlas();
  const auto net = solve(draft, std::vector<bool>(4, true));
  const std::vector<DerivedPoint> beyond{{"Tiefenkarte", 1, 1, {1e9, 0, 0}, {0, 0, 0}}};
  EXPECT_EQ(assemble_transition_report(draft, net, beyond, nullptr).error().text,
            "Punkt außerhalb des Projektbereichs.");
  // Valid area indices are 0 to 3 here. An index beyond them is refused with the same text as a
  // point too far out.
  const std::vector<DerivedPoint> no_area{{"Scan", 9, 1, {0, 0, 0}, {0, 0, 0}}};
  EXPECT_EQ(assemble_transition_report(draft, net, no_area, nullptr).error().text,
            "Punkt außerhalb des Projektbereichs.");
  auto cancel = grundlage::new_cancel_flag();
  // The flag is set before the call and no derived points are passed, so cancellation is the only
  // reason left for a refusal.
  cancel->cancel();
  EXPECT_EQ(assemble_transition_report(draft, net, {}, cancel).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

}  // namespace
