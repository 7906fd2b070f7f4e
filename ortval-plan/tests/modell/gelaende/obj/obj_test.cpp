// The exchange OBJ file of a free-form reference: written and read back by an independent reader, the
// reader's refusals by line, and faces of more than three corners cut along their outline.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/modell/gelaende/obj/obj.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gelaende;

// Kept as a macro so that it joins the string literals beside it at compile time; the header cases
// below build their JSON this way.
#define IDENTITY "[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]"
#define META_JSON \
  R"({"source":"Dach.obj","unit":"cm","version":3,"matrix":[[1.0,0.0,0.0,0.0],[0.0,1.0,0.0,0.0],[0.0,0.0,1.0,0.0],[0.0,0.0,0.0,1.0]]})"

// Expected where the header's JSON can be read but its content is refused, as with the unit "km".
// Stray text after the JSON gives a different message.
constexpr const char* kHeaderMsg = "Quelle, Einheit, Version und Transformationsmatrix prüfen.";
constexpr const char* kTriangle = "Das Netz enthält ein doppeltes oder leeres Dreieck.";

// A mono-pitch roof of two triangles, as the file below writes it.
Free roof() {
  // The triangles count nodes from 0, while OBJ faces count from 1, so "f 1 2 3" in a file has to
  // come back as {0, 1, 2}.
  return Free{new_free_meta("Pultdach-Nord.obj"),
              {{0, 0, 3}, {10, 0, 3}, {10, 8, 5.5}, {0, 8, 5.5}},
              {{0, 1, 2}, {0, 2, 3}}};
}

TEST(ReferenceObj, WrittenFileReadsBack) {
  Free mesh = roof();
  mesh.meta.unit = "cm";
  mesh.meta.version = 3;
  // A fraction, a negative value and a very small one, so the round trip covers sign, decimals and
  // exponent.
  mesh.nodes[1] = {10.25, -0.5, 1e-7};
  std::string obj = write_free_obj(mesh).value();
  EXPECT_EQ(obj.substr(0, obj.find('\n')), "# ORTVAL-OBJ-1 " + json::write(mesh.meta).value());
  // The name passed here differs from the one stored in the header. Since the result must equal
  // the mesh written, the header's source has to win over the file name.
  auto back = read_free_obj(obj, "anders.obj");
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, mesh);
  const Free sample = sample_roof_free();
  EXPECT_EQ(read_free_obj(write_free_obj(sample).value(), "Pultdach-Nord.obj"), sample);

  // An independent reader counts the vertices and faces and checks the header's JSON.
  const ortval::test_files::TempFolder folder("ortval-obj");
  const auto path = folder / "gelaende.obj";
  ortval::test_files::write_new_file(path, obj);
  // The script sits in double quotes for the shell, so its Python strings use single quotes. It
  // strips the marker, parses the rest of the first line as JSON, and takes field 3 of the second
  // vertex line, which is z because field 0 is the letter v.
  std::string cmd =
      "/usr/bin/python3 -c \"import json,sys\n"
      "t=open(sys.argv[1],encoding='utf-8').read().split('\\n')\n"
      "m=json.loads(t[0][len('# ORTVAL-OBJ-1 '):])\n"
      "v=[l for l in t if l.startswith('v ')]\n"
      "f=[l for l in t if l.startswith('f ')]\n"
      "print(len(v),len(f),m['unit'],m['version'],float(v[1].split()[3]))\" " +
      path.string();
  std::string out;
  // If the command cannot be started, the output stays empty and the comparison below fails, so a
  // missing interpreter does not pass unnoticed.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(out, "4 2 cm 3 1e-07\n");
}

TEST(ReferenceObj, ReaderCases) {
  // The last face mixes the forms v/vt, v/vt/vn and v//vn. Only the number before the first slash
  // counts, giving {0, 2, 3}, and the other references are accepted although the text has no vt or
  // vn lines.
  const std::string body = "v 0 0 3\nv 10 0 3\nv 10 8 5.5\nv 0 8 5.5\nf 1 2 3\nf 1/1 3/3/3 4//4\n";
  auto plain = read_free_obj("\xEF\xBB\xBF# Blender\r\no Dach\r\n" + body, "Pultdach-Nord.obj");
  ASSERT_TRUE(plain) << plain.error().text;
  EXPECT_EQ(*plain, roof());

  // With earlier metadata and no header in the text, the reader keeps the old source name, ignores
  // the new one and raises the version by one, here from 4 to 5.
  Meta old = new_free_meta("alt.obj");
  old.version = 4;
  auto updated = read_free_obj(body, "neu.obj", old);
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->meta.source, "alt.obj");
  EXPECT_EQ(updated->meta.version, 5u);
  // The largest 32-bit version has no successor, so the update must be refused instead of wrapping
  // round to 0.
  old.version = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(read_free_obj(body, "neu.obj", old).error().text, "Ungültige Versionsnummer.");

  const std::string header = "# ORTVAL-OBJ-1 " META_JSON;
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {header + "  \n" + body, ""},
      {header + " x\n" + body, "Metadaten im OBJ sind ungültig."},
      {header + "\n" + header + "\n" + body, "Mehrere ORTVAL-Kopfzeilen im OBJ."},
      {"# ORTVAL-OBJ-1 [\"a\",\"m\",0," IDENTITY "]\n" + body, kHeaderMsg},
      {body + "v 1 2\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "f 1 2\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "f 0 1 2\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "v 1 nan 2\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "bogus 1 2\nvp 0.5\ncstype bspline\n", ""},
      {body + "f 1 2 -9223372036854775808\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "f 1 2 -5\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {body + "f 1 2 9\n", "Ungültiger OBJ-Eintrag in Zeile 7."},
      {"v 0 0 0\nv 1 0 0\n", "Die Referenz braucht 3 bis 25.000 Punkte und bis zu 50.000 Dreiecke."},
  };
  for (const auto& c : cases) {
    auto r = read_free_obj(c.text, "x.obj");
    EXPECT_EQ(r ? std::string() : r.error().text, c.message) << c.text;
  }
  Free broken = roof();
  // This repeats the roof's first triangle, which the writer must refuse as well, so that no such
  // file is produced.
  broken.triangles.push_back({0, 1, 2});
  EXPECT_EQ(write_free_obj(broken).error().text, kTriangle);
}

// Twice the signed area of triangle t in the file's x, y.
double turn_xy(const Free& f, std::size_t t) {
  const auto &a = f.nodes[f.triangles[t][0]], &b = f.nodes[f.triangles[t][1]],
             &c = f.nodes[f.triangles[t][2]];
  // Positive when a, b, c run counter-clockwise. For (0,0), (10,0), (10,8) it is 10 * 8 - 0 * 10 =
  // 80, twice the area of 40.
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

TEST(ReferenceObj, FacesAreCutAlongTheirOutlineAndStatementsReadAsTheFileMeansThem) {
  // An L whose first corner sees not the whole outline: a fan from it would lay a triangle outside the L.
  const std::string ell = "v 4 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\nv 0 0 0\nv 4 0 0\n";
  for (const char* face : {"f 1 2 3 4 5 6\n", "f 6 5 4 3 2 1\n"}) {
    auto mesh = read_free_obj(ell + face, "L.obj");
    ASSERT_TRUE(mesh) << mesh.error().text;
    // Cutting a simple outline of n corners without adding points gives n - 2 triangles, so six
    // corners give four.
    ASSERT_EQ(mesh->triangles.size(), 4u) << face;
    EXPECT_NEAR(free_surface_area(*mesh), 6, 1e-12) << face;
    // Character 2 of the face text is its first corner number: '1' for the outline as listed, '6'
    // for the reversed one. Each triangle must turn the same way as its face, so the side it shows
    // is kept.
    const double sign = face[2] == '1' ? 1 : -1;  // the outline runs counter-clockwise as written first
    for (std::size_t t = 0; t < 4; ++t) EXPECT_GT(sign * turn_xy(*mesh, t), 0) << face << t;
  }
  // A quad standing in the yz plane is cut in its own plane.
  auto wall = read_free_obj("v 0 0 0\nv 0 5 0\nv 0 5 3\nv 0 0 3\nf 1 2 3 4\n", "w.obj");
  ASSERT_TRUE(wall) << wall.error().text;
  EXPECT_NEAR(free_surface_area(*wall), 15, 1e-12);

  const std::string three = "v 0 0 0\nv 4 0 0\nv 0 3 1\n";
  // Negative indices count back from the latest vertex, so -3 -2 -1 after three vertices means 0,
  // 1, 2. Normals, texture points, groups and material statements are passed over.
  auto back =
      read_free_obj(three + "vn 0 0 1\nvt 0 0\ng a\ns 1\nusemtl m\nmtllib m.mtl\nf -3 -2 -1\n", "t.obj");
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->triangles, (std::vector<std::array<json::usize, 3>>{{0, 1, 2}}));
  // Numbers after x, y and z are dropped, a comment may follow a vertex on its line, and an index
  // may carry a plus sign.
  auto extra = read_free_obj("v 0 0 0 1 0.5 0.5\nv 4 0 0 # Ecke\nv 0 3 1\nf +1 2 3\n", "t.obj");
  ASSERT_TRUE(extra) << extra.error().text;
  EXPECT_EQ(extra->nodes[0], (std::array<double, 3>{0, 0, 0}));

  std::string corners129 = "f";
  for (int i = 0; i < 129; ++i) corners129 += " 1";
  std::string many_points;
  // One vertex above the limit of 25.000; the text gets its own message, not the one for too few
  // points.
  for (int i = 0; i < 25001; ++i) many_points += "v " + std::to_string(i) + " 0 0\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "Die Referenz braucht 3 bis 25.000 Punkte und bis zu 50.000 Dreiecke."},
      {"# nur ein Kommentar\n\n", "Die Referenz braucht 3 bis 25.000 Punkte und bis zu 50.000 Dreiecke."},
      {three + "f 1 2 4\n", "Ungültiger OBJ-Eintrag in Zeile 4."},
      {three + "f 1 2 +-3\n", "Ungültiger OBJ-Eintrag in Zeile 4."},
      {three + "v 1 2 inf\n", "Ungültiger OBJ-Eintrag in Zeile 4."},
      {three + corners129 + "\n", "Ungültiger OBJ-Eintrag in Zeile 4."},
      {"v 0 0 0\nv 2 2 0\nv 2 0 0\nv 0 2 0\nf 1 2 3 4\n", "Ungültiger OBJ-Eintrag in Zeile 5."},  // crossing
      {"v 0 0 0\nv 2 0 0\nv 2 0 1\nv 0 2 0\nf 1 2 3 4\n",
       "Ungültiger OBJ-Eintrag in Zeile 5."},  // two on one
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng x\no y\nv 1 1 0\nl 1 2\n",
       "Zeile 7 enthält Kurven, Linien oder Punkte. In Blender nur Flächen des ausgewählten Netzes "
       "exportieren."},
      {three + "curv2 1 2\n",
       "Zeile 4 enthält Kurven, Linien oder Punkte. In Blender nur Flächen des ausgewählten Netzes "
       "exportieren."},
      {three + "# " + std::string(64000, 'x') + "\n", "Ein OBJ-Eintrag ist zu lang."},
      {many_points, "Das Netz ist zu groß."},
      {"# ORTVAL-OBJ-1 {\"source\":\"a.obj\",\"unit\":\"km\",\"version\":1,\"matrix\":" IDENTITY "}\nbogus\n",
       kHeaderMsg},
  };
  for (const auto& c : cases) {
    auto r = read_free_obj(c.text, "x.obj");
    // The printed text is cut to 80 characters because the case with too many points is hundreds
    // of kilobytes long.
    EXPECT_EQ(r ? std::string() : r.error().text, c.message) << c.text.substr(0, 80);
  }
}

}  // namespace
