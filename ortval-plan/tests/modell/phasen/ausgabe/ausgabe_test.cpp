// The phase comparison's files: the CSV's exact lines, the file set over storeys, and the overview's
// shapes: scale, widths, the remaining existing walls under demolition and the dashed wall work.
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"
#include "Grundlage/tests/support/svg_check.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <gtest/gtest.h>

namespace ortval::phasen {
namespace {

using gebaeude::Kind;

PhaseRow row(Kind kind, std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, std::uint8_t phase,
             std::string action, std::size_t storey = 0) {
  PhaseRow r;
  r.token = "t" + std::to_string(id);
  r.item.kind = kind;
  r.item.id = id;
  r.item.a = a;
  r.item.b = b;
  r.item.thick = kind == Kind::wall ? 0.365 : 0.1;
  r.item.height = kind == Kind::window ? 1.5 : 2.5;
  r.item.sill = kind == Kind::window ? 0.9 : 0;
  r.phase = phase;
  r.action = std::move(action);
  r.storey = storey;
  return r;
}

// A 10 m wall that stays, one demolished beside it, a new window in the staying wall as wall work, a light.
PhaseComparison small_comparison() {
  PhaseComparison c;
  c.storeys = 1;
  c.rows.push_back(row(Kind::wall, 1, {0, 0}, {10, 0}, 0, "bleibt"));
  c.rows.back().volume = 1.5;
  c.rows.push_back(row(Kind::window, 5, {2, 0}, {3, 0}, 2, "Durchbruch"));
  c.rows.back().wall_work = true;
  c.rows.back().wall = 1;
  c.rows.push_back(row(Kind::wall, 2, {0, 0}, {0, 6}, 1, "entfernt"));
  c.rows.push_back(row(Kind::light, 9, {5, 3}, {5, 3}, 2, "neu"));
  return c;
}

TEST(PhaseOutputs, CsvLinesAndFileSet) {
  projekt::Book model;
  const PhaseComparison c = small_comparison();
  const std::vector<OutputFile> files = write_phase_outputs(c, model);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].name, "Phasen.csv");
  EXPECT_EQ(files[1].name, "Hinweise.txt");
  EXPECT_TRUE(files[1].bytes.ends_with("SVG ist eine Übersicht ohne Druckmaßstab."));
  EXPECT_EQ(files[2].name, "00-Bestand.svg");
  EXPECT_EQ(files[3].name, "00-Rückbau.svg");
  EXPECT_EQ(files[4].name, "00-Neubau.svg");

  const std::string& csv = files[0].bytes;
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBFPhase;Ebene;Objektschlüssel;Nr.;Art;Vorgang;Wand;Stück;Wandvolumen_m3;"
                      "X1_m;Y1_m;X2_m;Y2_m;Breite_m;Höhe_m;Brüstung_m\r\n"));
  EXPECT_NE(csv.find("\r\nBestand;\"EG\";t1;1;Wand;bleibt;;1;1,500000;0,000000;0,000000;10,000000;0,000000;"
                     "10,000000;2,500000;0,000000\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nNeubau;\"EG\";t5;5;Wandarbeit;Durchbruch;1;0;0,000000;2,000000;0,000000;3,000000;"
                     "0,000000;1,000000;1,500000;0,900000\r\n"),
            std::string::npos);

  // Storey names come from the height reference and are quoted cells; without a name the default one.
  model.house.emplace();
  model.house->levels.resize(13);
  model.house->datum.names[0] = "Keller; \"alt\"";
  PhaseComparison tall = c;
  tall.storeys = 13;
  const auto many = write_phase_outputs(tall, model);
  ASSERT_EQ(many.size(), 2u + 3 * 13);
  EXPECT_EQ(many[2 + 3 * 3].name, "03-Bestand.svg");
  EXPECT_EQ(many[2 + 3 * 12 + 2].name, "12-Neubau.svg");
  EXPECT_NE(many[0].bytes.find(";\"Keller; \"\"alt\"\"\";"), std::string::npos);
  EXPECT_NE(many[2].bytes.find("ORTVAL   /   Keller; &quot;alt&quot;   ·   Bestand"), std::string::npos);
  // A storey without rows: title and legend, no shapes.
  const std::string& empty = many[2 + 3 * 5].bytes;
  EXPECT_NE(empty.find("Gestrichelt = Wandarbeit"), std::string::npos);
  EXPECT_EQ(empty.find("<line"), std::string::npos);
  EXPECT_TRUE(empty.ends_with("</svg>"));
  for (const auto& file : many) {
    if (file.name.ends_with(".svg")) {
      EXPECT_TRUE(grundlage::testing::well_formed_svg(file.bytes)) << file.name;
    }
  }
}

TEST(PhaseOutputs, OverviewScaleWidthsAndLayers) {
  const PhaseComparison c = small_comparison();
  // Box 10 × 6 m plus a metre: scale min(670 / 7, 1056 / 11) = 95.71…; the 0.365 m wall is 34.9 wide.
  const std::vector<PlanEntry> demolition = layout_phase_plan(c.rows, 0, 1);
  ASSERT_EQ(demolition.size(), 2u);
  EXPECT_EQ(demolition[0].row, 0u) << "the staying wall under the demolished one";
  EXPECT_EQ(demolition[1].row, 2u);
  const float scale = 670.0f / 7;
  EXPECT_NEAR(demolition[0].width, 0.365f * scale, 1e-3);
  EXPECT_NEAR(demolition[0].x1, (0 - 5) * scale + 560, 1e-3);
  EXPECT_NEAR(demolition[0].y1, (0 - 3) * scale + 405, 1e-3);

  const std::vector<PlanEntry> new_work = layout_phase_plan(c.rows, 0, 2);
  ASSERT_EQ(new_work.size(), 3u);
  EXPECT_EQ(new_work[0].row, 0u);  // walls first
  EXPECT_EQ(new_work[1].row, 3u);  // then ordinary rows before wall work
  EXPECT_EQ(new_work[2].row, 1u);
  EXPECT_EQ(new_work[1].x1, new_work[1].x2);
  EXPECT_FLOAT_EQ(new_work[2].width, 3);
  EXPECT_TRUE(layout_phase_plan(c.rows, 4, 0).empty());

  // Widths stay within 2 … 40 however large the plan.
  PhaseComparison wide;
  wide.storeys = 1;
  wide.rows.push_back(row(Kind::wall, 1, {0, 0}, {0.5, 0}, 0, "neu"));
  wide.rows.back().item.thick = 2;
  wide.rows.push_back(row(Kind::wall, 2, {0, 0}, {0, 0.5}, 0, "neu"));
  wide.rows.back().item.thick = 0.001;
  const auto clamped = layout_phase_plan(wide.rows, 0, 0);
  EXPECT_FLOAT_EQ(clamped[0].width, 40);
  EXPECT_FLOAT_EQ(clamped[1].width, 2);

  const std::string svg = write_phase_outputs(c, projekt::Book{})[4].bytes;
  EXPECT_NE(svg.find("stroke-dasharray=\"6 4\"><title>Durchbruch · W1 / Nr. 5</title></line>"),
            std::string::npos);
  EXPECT_EQ(svg.find("stroke=\"white\""), std::string::npos) << "no underlay below wall work";
  EXPECT_NE(svg.find("r=\"6\" fill=\"#007489\"><title>Leuchte 9 · neu</title></circle>"), std::string::npos);
  EXPECT_NE(
      svg.find(
          "</g>\n<line x1=\"81.42856\" y1=\"117.85715\" x2=\"1038.5714\" y2=\"117.85715\" stroke=\"#344456\" "
          "stroke-width=\"34.935715\"><title>Wand 1 · bleibt</title></line><circle cx=\"560\""),
      std::string::npos);
}

}  // namespace
}  // namespace ortval::phasen
