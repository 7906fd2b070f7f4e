// Link exports: the checks before any format, the OBJ read back (numbering across targets, groups,
// orientation, volume), the CSV quantities, the SVG cut rendered by rsvg-convert, the JSON document, and a
// second export to the same path refused.
#include "ortval-plan/src/modell/profilbau/schnitt/ausgabe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using geometriekern::Extrude;
using geometriekern::Line;
namespace fs = std::filesystem;
namespace json = grundlage::json;

// The outline starts at the lower left corner and runs counterclockwise. Each Line holds only its
// end point, and the fourth returns to the start so that the outline closes: rect(1, 0.5, 1, 1)
// goes from (1, 0.5) over (2, 0.5), (2, 1.5) and (1, 1.5) back to (1, 0.5).
profil::Drawing rect(double x, double y, double w, double h) {
  profil::Drawing d{.title = "R", .floor = "0"};
  d.shape.outside = {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
  return d;
}

// Two 4 × 2 m slabs, the second 3 m higher; a 1 × 1 m shaft through both.
projekt::Book scene() {
  projekt::Book m;
  m.sketches["s-unten"] = rect(0, 0, 4, 2);
  m.sketches["s-oben"] = rect(0, 0, 4, 2);
  m.sketches["s-wzg"] = rect(1, 0.5, 1, 1);
  // Bodies name their sketch by key, so both maps must agree. The lower slab fills z 0 to 0.25 and
  // measures 4 · 2 · 0.25 = 2 m³.
  m.solids["unten"] =
      profil::Body{.name = "Untere Decke", .sketch = "s-unten", .form = {0, Extrude{0.25, {}}}};
  m.solids["oben"] = profil::Body{.name = "Obere Decke", .sketch = "s-oben", .form = {3, Extrude{0.25, {}}}};
  // The shaft runs from z -1 to 4 and so sticks out of both slabs; its ends never lie in a slab
  // face. It takes 1 · 1 · 0.25 = 0.25 m³ from each.
  m.solids["wzg"] = profil::Body{.name = "Schacht", .sketch = "s-wzg", .form = {-1, Extrude{5, {}}}};
  return m;
}

// The order of the targets matters: the exports below pick one by index, 0 for the lower slab and
// 1 for the upper.
const profil::Link kLink{.name = "Durchbruch", .tool = "wzg", .targets = {"unten", "oben"}};

// Turns success into "ok" and failure into its message, so one comparison covers both outcomes.
std::string text_of(const auto& r) {
  return r ? std::string("ok") : r.error().text;
}

TEST(LinkExport, ChecksBeforeAnyFormat) {
  const projekt::Book m = scene();
  const auto result = evaluate_body_link(kLink, m).value();
  // Index 2 is one past the last target. It is refused for csv too, although the height of 0.1 is
  // of no use to a list of quantities.
  EXPECT_EQ(text_of(export_link_result(kLink, result, 2, 0.1, "csv")), "Ein Ziel für den Schnitt wählen.");
  EXPECT_EQ(text_of(export_link_result(kLink, result, 0, 0.1, "pdf")),
            "Bitte OBJ, CSV, SVG oder JSON wählen.");
  // Format names are matched with their case: "OBJ" is refused while "obj" is accepted below.
  EXPECT_EQ(text_of(export_link_result(kLink, result, 0, 0.1, "OBJ")),
            "Bitte OBJ, CSV, SVG oder JSON wählen.");
  profil::Link apart = kLink;
  // The shaft now stands at x 11 to 12, clear of slabs that end at x 4. The evaluation still
  // returns a result; it is the export that refuses it and names the first target.
  apart.offset = {10, 0, 0};
  const auto missed = evaluate_body_link(apart, m).value();
  EXPECT_EQ(text_of(export_link_result(apart, missed, 0, 0.1, "csv")),
            "Untere Decke · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
  // A union needs no common volume, so the same distant tool may be exported. The second target
  // has to go because a union takes exactly one.
  apart.operation = profil::Operation::union_;
  apart.targets = {"unten"};
  EXPECT_EQ(text_of(export_link_result(apart, evaluate_body_link(apart, m).value(), 0, 0.1, "csv")), "ok");
}

TEST(LinkExport, ObjReadBack) {
  const auto result = evaluate_body_link(kLink, scene()).value();
  const std::string obj = export_link_result(kLink, result, 0, 0.1, "obj").value();
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(
      obj.rfind(
          "# ORTVAL.plan · Nettoform\n# Einheit m · Projekt X, -Y, Z · A Ziel, B Werkzeug\no Koerper_unten\n",
          0),
      0u);
  // One list for all objects, since OBJ vertex numbers run on through the whole file and start at
  // 1.
  std::vector<std::array<double, 3>> v;
  std::vector<std::size_t> starts;  // vertex count before each object
  std::vector<double> volumes;
  std::istringstream in(obj);
  std::size_t groups = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string tag;
    l >> tag;
    if (tag == "o") {
      starts.push_back(v.size());
      volumes.push_back(0);
    } else if (tag == "v") {
      double x, y, z;
      l >> x >> y >> z;
      // Undoes the sign the export gave to Y, so the volumes below are computed in project
      // coordinates.
      v.push_back({x, -y, z});
    } else if (tag == "g") {
      ++groups;
    } else if (tag == "f") {
      // Negating Y mirrors the body and would turn its faces inside out; swapping two corners in
      // the file makes up for it. With Y restored here, the swap must be undone as well or the
      // volumes come out negative.
      std::size_t a, c, b;  // written first, third, second
      l >> a >> c >> b;
      // Numbers start at 1, so the first vertex of this object is starts.back() + 1. A triangle
      // still pointing into the previous object stops here, and the upper bound guards the
      // indexing that follows.
      ASSERT_GT(a, starts.back());
      ASSERT_LE(std::max({a, b, c}), v.size());
      const auto &p = v[a - 1], &q = v[b - 1], &r = v[c - 1];
      // Signed volume of the tetrahedron from the origin to the triangle, p · (q × r) / 6. Over a
      // closed surface facing outwards these add up to the body's volume; a single flipped
      // triangle would spoil the sum.
      volumes.back() += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
                         p[2] * (q[0] * r[1] - q[1] * r[0])) /
                        6;
    }
  }
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1], result.targets[0].solid.points.size()) << "the second target numbers on";
  EXPECT_NEAR(volumes[0], result.targets[0].volume_after, 1e-9);
  EXPECT_NEAR(volumes[1], 1.75, 1e-9);
  // A pierced slab has ten faces: top, bottom, four outer sides and four shaft walls. Two of them
  // must give more groups than the twelve of two plain boxes.
  EXPECT_GT(groups, 2u * 6);
  EXPECT_NE(obj.find("\ng A_OK\n"), std::string::npos);
  EXPECT_NE(obj.find("\ng B_R0_K"), std::string::npos);
}

TEST(LinkExport, CsvSvgAndJson) {
  const auto result = evaluate_body_link(kLink, scene()).value();
  const std::string csv = export_link_result(kLink, result, 0, 0.1, "csv").value();
  std::istringstream rows(csv);
  std::string header, first;
  // getline removes only the line feed, so the carriage return stays at the end of both strings
  // and can be checked.
  std::getline(rows, header);
  std::getline(rows, first);
  // Read as UTF-8 by a spreadsheet, numbers as in the other lists, a negative difference left a number.
  EXPECT_EQ(header,
            "\xEF\xBB\xBFKörper;Geschossindex;Volumen_vorher_m³;Gemeinsam_m³;Volumen_nachher_m³;"
            "Differenz_m³;Oberfläche_m²;Hüllanzahl;Kanten\r");
  // Before 2, common 0.25, after 1.75; the difference is after minus before, hence -0.25.
  EXPECT_EQ(first.rfind("K-unten;0;2,000000;0,250000;1,750000;-0,250000;", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 1), "\r");

  const std::string svg = export_link_result(kLink, result, 0, 0.1, "svg").value();
  // The view is the 4 × 2 m slab with 0.2 m added on each side, 4.4 × 2.4, and 1000 · 2.4 / 4.4
  // gives the height of 545.455. The cut area is 4 · 2 - 1 · 1 = 7 m².
  EXPECT_NE(svg.find("height=\"545.455\" viewBox=\"-0.2 -0.2 4.4 2.4\" data-z-m=\"0.100000000000\" "
                     "data-area-m2=\"7.000000000000\" data-target=\"unten\""),
            std::string::npos)
      << svg.substr(0, 300);
  EXPECT_NE(svg.find("<title>Schnitt bei 0,1 m · 7 m²</title>"), std::string::npos);
  EXPECT_TRUE(grundlage::testing::well_formed_svg(svg));
  // Height 2.0 lies above the lower slab, which ends at 0.25, so the chosen target has nothing to
  // show.
  EXPECT_EQ(text_of(export_link_result(kLink, result, 0, 2.0, "svg")),
            "Die Ebene schneidet kein sichtbares Material.");

  // Target 1 is the upper slab, and 3.1 lies within its 3 to 3.25 m.
  const std::string doc = export_link_result(kLink, result, 1, 3.1, "json").value();
  EXPECT_LT(doc.find("\"einheit\""), doc.find("\"ergebnis\""));
  EXPECT_LT(doc.find("\"z_m\""), doc.find("\"ziel\""));
  auto value = json::parse_value(doc);
  ASSERT_TRUE(value);
  const auto& top = *value->get<json::Object>();
  EXPECT_EQ(*top.at("programm").get<std::string>(), "0.9.9");
  // The link remembers no edge, so the key is present but null.
  EXPECT_TRUE(top.at("ergebnis").get<json::Object>()->at("tracked").is_null());
  EXPECT_EQ(*top.at("schnitt").get<json::Object>()->at("ziel").get<std::string>(), "oben");
  // The stored link must read back equal to the one exported.
  EXPECT_EQ(json::read<profil::Link>(json::write(top.at("vorgang"))).value(), kLink);

  // Writing the file, the refusal to overwrite it and the rendering are tried only where
  // rsvg-convert is installed; elsewhere the test ends here and passes.
  if (fs::exists("/usr/bin/rsvg-convert")) {
    const fs::path dir = ortval::test_files::make_temp_folder("ortval-linkexport");
    const std::string path = (dir / "Verschneidung.svg").string();
    ASSERT_TRUE(write_export_file(path, svg));
    EXPECT_EQ(text_of(write_export_file(path, svg)), "Datei bereits vorhanden. Einen freien Namen wählen.");
    const std::string command =
        "/usr/bin/rsvg-convert -o '" + (dir / "cut.png").string() + "' '" + path + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Exit status 0 alone would not show that an image of any substance was written.
    EXPECT_GT(fs::file_size(dir / "cut.png"), 500u);
    fs::remove_all(dir);
  }
}

}  // namespace
