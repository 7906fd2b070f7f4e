// The design run's pure pieces: the assistant's target test at its tolerance edges, the report lines, and
// the three IFC files it reads, which must pass the check and load as what their names say.
#include "ortval-plan/src/programm/kontrolle/szenen/entwurf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "ortval-plan/src/daten/ifc/check/check.hpp"

namespace ortval::kontrolle {
namespace {

// The target is a copy moved by (0, -9), with up as negative y. The rows bracket the tolerance: an
// error of 1e-9 m still passes, while 2e-8 m sideways and 1e-7 m along y fail. A matching offset
// alone is not enough, because a move would take the original away.
TEST(DesignRun, TargetNeedsACopyWithinTheTolerance) {
  struct Case {
    const char* name;
    bool copy;
    double dx, dy;
    bool met;
  };
  const Case cases[] = {
      {"exact copy", true, 0.0, -9.0, true},
      {"a move with the right offset", false, 0.0, -9.0, false},
      {"1e-7 m too far", true, 0.0, -9.0000001, false},
      {"1e-9 m too far", true, 0.0, -9.000000001, true},
      {"sideways by 2e-8 m", true, 2e-8, -9.0, false},
      {"downwards instead of upwards", true, 0.0, 9.0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(design_target_met(c.copy, c.dx, c.dy), c.met) << c.name;
}

// Offsets print in their shortest form: 0.0 becomes 0 and -9.0 becomes -9, yet -9.0000001 keeps
// all its digits, so a near miss stays readable beside its false verdict.
TEST(DesignRun, AssistantReportLines) {
  EXPECT_EQ(design_assistant_report(design_order, {1, 2, 4, 20, 24}, true, 0.0, -9.0, true),
            "Auftrag · Kopiere die Auswahl 9 m nach oben. Der horizontale Abstand bleibt gleich.\n"
            "Auswahl · [1, 2, 4, 20, 24]\n"
            "Kopie · true\n"
            "Versatz in m · X 0 · Y -9\n"
            "Sollwert und Aktion stimmen · true\n");
  EXPECT_EQ(design_assistant_report("x", {7}, false, 0.25, -9.0000001, false),
            "Auftrag · x\nAuswahl · [7]\nKopie · false\nVersatz in m · X 0.25 · Y -9.0000001\n"
            "Sollwert und Aktion stimmen · false\n");
}

// A file that cannot be opened yields an empty string rather than an error, so the caller has to
// test for that. ORTVAL_SOURCE_DIR must expand to a string literal, as it is joined to the path by
// literal concatenation.
std::string fixture(const char* name) {
  std::string path = ORTVAL_SOURCE_DIR "/ortval-plan/tests/data/IFC-02/";
  path += name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DesignRun, IfcFixturesLoadAsTheirNamesSay) {
  struct Case {
    const char* name;
    const char* unit;
    std::size_t bodies;
    std::uint64_t skipped;
    bool scale_warning;
  };
  // A skipped element does not fail the load: the partial model still gives three bodies and
  // counts one left out. The scale warning is expected only for the file whose unit reads as
  // metres.
  const Case cases[] = {
      {"03-Raum-mm-gedreht.ifc", "mm", 5, 0, false},
      {"08-Teilmodell-mm.ifc", "mm", 3, 1, false},
      {"11-mm-als-m.ifc", "m", 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = fixture(c.name);
    ASSERT_FALSE(text.empty());
    auto inventory = ifc::check_ifc_file(text);
    ASSERT_TRUE(inventory) << inventory.error().text;
    ASSERT_TRUE(inventory->length_unit);
    EXPECT_EQ(inventory->length_unit->label, c.unit);
    auto model = ifc::build_ifc_reference_bodies(text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << model.error().text;
    EXPECT_EQ(model->bodies.size(), c.bodies);
    EXPECT_EQ(model->skipped_count, c.skipped);
    EXPECT_EQ(model->scale_warning.has_value(), c.scale_warning);
    // A box has six faces of two triangles each, so five bodies make 60 triangles and three make
    // 36.
    EXPECT_EQ(model->triangle_count, 12 * c.bodies);  // boxes only
  }
  // The room's long wall, 4.4 m by 0.2 m turned by 30°, spans its turned extents in plan.
  auto room =
      ifc::build_ifc_reference_bodies(fixture("03-Raum-mm-gedreht.ifc"), grundlage::new_cancel_flag());
  ASSERT_TRUE(room);
  // The extents below hold only if the long wall is the first body, so this relies on the order in
  // which bodies are built.
  const ifc::IfcBody& wall = room->bodies.front();
  // The turned box spans length · cos + thickness · sin in x, about 3.911 m, and length · sin +
  // thickness · cos in y, about 2.373 m. The height is untouched by a turn in plan.
  EXPECT_NEAR(wall.max[0] - wall.min[0], 4.4 * std::cos(M_PI / 6) + 0.2 * std::sin(M_PI / 6), 1e-6);
  EXPECT_NEAR(wall.max[1] - wall.min[1], 4.4 * std::sin(M_PI / 6) + 0.2 * std::cos(M_PI / 6), 1e-6);
  EXPECT_NEAR(wall.max[2] - wall.min[2], 2.75, 1e-6);
  // The millimetres taken as metres make the same wall a thousand times longer.
  auto scaled = ifc::build_ifc_reference_bodies(fixture("11-mm-als-m.ifc"), grundlage::new_cancel_flag());
  ASSERT_TRUE(scaled);
  // The full 4400 is expected rather than the turned 3910.5, so in this file the wall lies along
  // x. The tolerance is wider because the numbers are a thousand times larger.
  EXPECT_NEAR(scaled->bodies.front().max[0] - scaled->bodies.front().min[0], 4400, 1e-3);
}

// The summary is read from the model's body list and its two counters, so empty bodies suffice
// here. A null model prints None instead of zeros.
TEST(DesignRun, ImportLineNamesTheShownSummary) {
  ifc::IfcModel shown;
  shown.bodies.resize(3);
  shown.triangle_count = 36;
  shown.skipped_count = 1;
  EXPECT_EQ(design_import_line("Teilmodell", &shown),
            "Teilmodell · (Körper, Dreiecke, ausgelassen) Some((3, 36, 1))\n");
  EXPECT_EQ(design_import_line("Massstab", nullptr), "Massstab · (Körper, Dreiecke, ausgelassen) None\n");
}

}  // namespace
}  // namespace ortval::kontrolle
