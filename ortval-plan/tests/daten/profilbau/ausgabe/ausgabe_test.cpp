// Profile body exports: the OBJ mesh read back as a closed solid of the CSV volume, the CSV rows, the JSON
// calculation path, the cut heights, and new files that never replace one and never stay half written.
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include "Grundlage/text/decimal.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace {
using namespace ortval;
using namespace ortval::profilbau;
namespace fs = std::filesystem;

// Built once by a lambda called on the spot, so the map can be const and shared by the tests. Its
// key "K-t" is the one terrace() refers to.
const Sketches drawings = [] {
  profil::Drawing d;
  d.title = "Terrassenkontur";
  d.floor = "storey-0";
  d.shape = profil::skizze::example_niche_profile();
  return Sketches{{"K-t", d}};
}();

// The sketch's storey floor at a fixed project height.
SketchElevation at(double elevation) {
  // The height is captured by value because the returned function outlives this call.
  return [elevation](const profil::Drawing&) -> grundlage::Result<double> { return elevation; };
}

// Lower edge 0.1 m above the storey floor and 0.24 m high. With the floor at 3.0 m the body
// reaches from 3.10 m to 3.34 m, which the expected export texts rely on.
profil::Body terrace() {
  profil::Body b;
  b.name = "Terrasse";
  b.sketch = "K-t";
  b.form = {0.1, geometriekern::Extrude{0.24, {}}};
  return b;
}

// The destructor removes the folder even when a failed ASSERT leaves the test early.
struct TempDir {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-profilbau");
  TempDir() { fs::create_directories(dir); }
  ~TempDir() { fs::remove_all(dir); }
};

// Reads an OBJ back: its vertices, faces and groups; the volume of the faces by the divergence theorem and
// whether every directed edge is met once in each direction.
struct ObjRead {
  std::vector<std::array<double, 3>> v;
  // Vertex indices counted from 0, already converted from the file's counting from 1.
  std::vector<std::array<std::size_t, 3>> f;
  std::vector<std::string> groups;
  // Sums a · (b × c) over the triangles, six times the signed volume of the tetrahedron each one
  // forms with the origin. For (1,0,0), (0,1,0), (0,0,1) the sum is 1 and the volume 1/6. Faces
  // turned inward would make the result negative.
  double volume() const {
    double sum = 0;
    for (const auto& t : f) {
      const auto &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
      sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
             a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6;
  }
  // Counts directed edges. A count above 1 means two faces run along an edge in the same
  // direction, and a missing reverse edge means a hole. A mesh without faces does not count as
  // closed.
  bool closed() const {
    std::map<std::pair<std::size_t, std::size_t>, int> edges;
    for (const auto& t : f)
      for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    for (const auto& [e, n] : edges)
      if (n != 1 || edges.count({e.second, e.first}) != 1) return false;
    return !f.empty();
  }
};

// Handles only the v, f and g lines and skips the rest, such as comments and the object name.
// Faces must be triangles given by plain vertex numbers without slashes.
ObjRead read_obj(const std::string& text) {
  ObjRead r;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string tag;
    l >> tag;
    if (tag == "v") {
      std::array<double, 3> p{};
      l >> p[0] >> p[1] >> p[2];
      r.v.push_back(p);
    } else if (tag == "f") {
      std::array<std::size_t, 3> t{};
      l >> t[0] >> t[1] >> t[2];
      r.f.push_back({t[0] - 1, t[1] - 1, t[2] - 1});
    } else if (tag == "g") {
      std::string name;
      l >> name;
      r.groups.push_back(name);
    }
  }
  return r;
}

TEST(BodyExport, ObjCsvAndJsonAgree) {
  // The arguments after the drawings are the storey height, the cut position as a fraction of the
  // body height, and the permitted chord deviation in metres.
  auto e = prepare_profile_body_export(terrace(), drawings, at(3.0), 0.5, 0.002);
  ASSERT_TRUE(e) << e.error().text;
  EXPECT_FALSE(e->guide);
  // Measured from the storey floor: 0.1 + 0.5 · 0.24 = 0.22. Adding the storey's 3.0 m gives the
  // 3.22 m seen in the exports.
  EXPECT_DOUBLE_EQ(e->cut_z, 0.22);
  const double volume = e->solid.checked.quantities.volume;

  auto obj = write_profile_body_quantities(*e, "obj");
  ASSERT_TRUE(obj);
  EXPECT_TRUE(
      obj->starts_with("# ORTVAL.plan · Profilkörper\n# Einheit m · Projekt X, -Y, Z · Sehnenabweichung "
                       "0.002000000 m\no Profilkoerper\n"));
  // The contour's origin at the lower edge, 3.0 + 0.1 = 3.1. The minus before the zero comes from
  // negating Y and is part of the expected text.
  EXPECT_NE(obj->find("v 0.000000000000 -0.000000000000 3.100000000000\n"), std::string::npos);
  const ObjRead read = read_obj(*obj);
  EXPECT_TRUE(read.closed());
  // Chords cut the arcs a little short; the sign shows the faces keep their outward sense under the negated
  // Y.
  EXPECT_NEAR(read.volume(), volume, 1e-4 * volume);
  // The set drops repeats, so only the group names count, not how often or in which order they
  // appear. The drawing's single hole supplies "Innen_1".
  EXPECT_EQ(std::set<std::string>(read.groups.begin(), read.groups.end()),
            (std::set<std::string>{"Beginn", "Ende", "Mantel", "Innen_1"}));

  auto csv = write_profile_body_quantities(*e, "csv");
  ASSERT_TRUE(csv);
  // The table opens with a UTF-8 byte order mark and uses semicolons, decimal commas and CRLF line
  // ends. The two heights are project heights, 3.0 + 0.1 and 3.0 + 0.34.
  EXPECT_TRUE(csv->starts_with(
      "\xEF\xBB\xBFGröße;Wert;Einheit\r\nUnterkante_Projekt;3,100000;m\r\nOberkante_Projekt;3,340000;m\r\n"))
      << *csv;
  EXPECT_NE(csv->find("Schnitthöhe_Projekt;3,220000;m\r\n"), std::string::npos);
  // The net volume is the solid's computed quantity, not the slightly different volume of the
  // chord mesh.
  EXPECT_NE(csv->find("Netto;" + grundlage::text::decimal_comma(volume, 6) + ";m³\r\n"), std::string::npos);

  auto json_text = write_profile_body_quantities(*e, "json");
  ASSERT_TRUE(json_text);
  auto tree = grundlage::json::parse_value(*json_text);
  ASSERT_TRUE(tree);
  const auto& o = *tree->get<grundlage::json::Object>();
  // An extrusion has no guide, but the key is still written, with null as its value.
  EXPECT_TRUE(o.at("leitweg").is_null());
  EXPECT_EQ(o.at("ansicht").get<grundlage::json::Object>()->at("geschlossen"), grundlage::json::Value(true));
  EXPECT_FALSE(o.at("profil").get<grundlage::json::Object>()->contains("z"));
  // The view describes the mesh, so its volume agrees with the OBJ faces to 1e-9. The comparison
  // with the solid's own volume above needs the wider tolerance.
  EXPECT_NEAR(
      *o.at("ansicht").get<grundlage::json::Object>()->at("volumen_m3").get<double>(), read.volume(), 1e-9);
  EXPECT_EQ(*o.at("schnitt").get<grundlage::json::Object>()->at("z_projekt_m").get<double>(), 3.22);

  EXPECT_EQ(write_profile_body_quantities(*e, "txt").error().text,
            "Bitte .obj, .svg, .csv oder .json wählen.");
  // The fractions 1 and 0 cut in the top and bottom faces themselves. Both must succeed and hit
  // the end heights exactly, hence EXPECT_EQ and no tolerance.
  auto top = cut_profile_body(e->solid, 1);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->cut_z, e->solid.checked.quantities.z1);
  auto bottom = cut_profile_body(e->solid, 0);
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->cut_z, 0.1);
  EXPECT_EQ(prepare_profile_body_export(
                [] {
                  auto b = terrace();
                  b.sketch = "K-x";
                  return b;
                }(),
                drawings,
                at(0),
                0.5,
                0.002)
                .error()
                .text,
            "Das Quellprofil fehlt.");
  // A sketch whose storey is gone gives no export at height 0.
  const SketchElevation storey_gone = [](const profil::Drawing&) -> grundlage::Result<double> {
    return grundlage::fail("Das Geschoss des Querschnitts fehlt.");
  };
  EXPECT_EQ(prepare_profile_body_export(terrace(), drawings, storey_gone, 0.5, 0.002).error().text,
            "Das Geschoss des Querschnitts fehlt.");
}

// The section SVG: its frame and one group per contour, rendered by librsvg as the oracle.
TEST(BodyExport, SectionSvgRenders) {
  auto e = prepare_profile_body_export(terrace(), drawings, at(3.0), 0.5, 0.002);
  ASSERT_TRUE(e);
  auto svg = write_profile_body_quantities(*e, "svg");
  ASSERT_TRUE(svg) << svg.error().text;
  EXPECT_TRUE(svg->starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\""));
  EXPECT_NE(svg->find("width=\"1000\" height=\""), std::string::npos);
  // The title shows the project height 3.22 m, while the data attribute checked below keeps 0.22 m
  // above the storey floor.
  EXPECT_NE(svg->find("<title>Schnitt bei 3,22 m · "), std::string::npos);
  EXPECT_NE(svg->find("<title>Terrassenkontur · Schnitt 1</title>"), std::string::npos);
  EXPECT_NE(svg->find("data-uk-m=\"0.22\""), std::string::npos);
  EXPECT_TRUE(svg->ends_with("</g>\n</svg>"));
  EXPECT_TRUE(grundlage::testing::well_formed_svg(*svg));

  TempDir t;
  const std::string in = (t.dir / "Schnitt.svg").string();
  const std::string png = (t.dir / "Schnitt.png").string();
  ASSERT_TRUE(write_export_file(in, *svg));
  // Needs rsvg-convert on the search path, and a non-zero exit status fails the test. The size
  // check after it rules out an empty picture file.
  ASSERT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + in + "'").c_str()), 0);
  EXPECT_GT(fs::file_size(png), 1000u);

  // Clears the contours on a copy, which leaves the prepared export as it was. Without any contour
  // the SVG writer must refuse and not return an empty drawing.
  ProfileBodyExport empty = *e;
  empty.contours.clear();
  EXPECT_EQ(write_profile_body_quantities(empty, "svg").error().text,
            "An dieser Höhe entsteht keine geschlossene Schnittfläche.");
}

TEST(BodyExport, NewFilesOnly) {
  TempDir t;
  const std::string path = (t.dir / "Profilkoerper.csv").string();
  ASSERT_TRUE(write_export_file(path, "eins"));
  EXPECT_EQ(write_export_file(path, "zwei").error().text,
            "Datei bereits vorhanden. Einen freien Namen wählen.");
  // Reads the file back, because the refusal alone would not show that the first content survived.
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "eins");

  // A write that fails half-way leaves no file that could pass for an export.
  const std::string broken = (t.dir / "voll.obj").string();
  // The fault stays armed until it is reset, so it covers just this one write. The reset comes
  // before the assertions because a failing ASSERT would leave the test and carry the fault into
  // later ones.
  plattform::inject_write_fault(0, ENOSPC);
  auto failed = write_export_file(broken, std::string(100'000, 'x'));
  plattform::inject_write_fault(-1, 0);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().text.empty());
  EXPECT_FALSE(fs::exists(broken));
  // A missing folder is an error; the writer does not create it.
  EXPECT_FALSE(write_export_file((t.dir / "fehlt" / "a.obj").string(), "x"));
}

}  // namespace
