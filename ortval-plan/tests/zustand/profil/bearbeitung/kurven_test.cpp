// A profile leaves as exact curves inside the plan writers' frame: read back by ezdxf (entities, layers,
// arcs in metres, the region's area by shapely), rendered by rsvg-convert, refused when broken, and written
// by the export command into new files only.
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using geometriekern::Arc;
using geometriekern::Line;
namespace fs = std::filesystem;

// 6 m × 5 m with a round shaft of radius 0.65 m at (2, 2), as two half arcs.
profil::Drawing niche() {
  profil::Drawing d;
  d.title = "Nische";
  d.z = 0.25;
  d.shape.outside = {{0, 0}, {Line{{6, 0}}, Line{{6, 5}}, Line{{0, 5}}, Line{{0, 0}}}};
  d.shape.holes.push_back({{2.65, 2}, {Arc{{2, 2.65}, {1.35, 2}}, Arc{{2, 1.35}, {2.65, 2}}}});
  return d;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path fresh_folder(const char* name) {
  return ortval::test_files::make_temp_folder(name);
}

TEST(ProfileCurveFile, DxfReadsBackAsCurvesInMetresWithTheRegionsArea) {
  auto dxf = build_profile_export(niche(), CurveFormat::dxf);
  ASSERT_TRUE(dxf) << dxf.error().text;
  // The plan writer's frame: its header, its line ends, and the profile handles from 256 on.
  EXPECT_NE(dxf->find("$INSUNITS\r\n70\r\n6\r\n"), std::string::npos);
  EXPECT_NE(dxf->find("LINE\r\n5\r\n100\r\n"), std::string::npos);
  EXPECT_EQ(dxf->find("\n"), dxf->find("\r\n") + 1);
  EXPECT_EQ(dxf->substr(dxf->size() - 5), "EOF\r\n");

  if (std::system("/usr/bin/python3 -c 'import ezdxf, shapely' 2>/dev/null") != 0) GTEST_SKIP() << "no ezdxf";
  const fs::path folder = fresh_folder("profil_dxf");
  std::ofstream(folder / "Nische.dxf", std::ios::binary) << *dxf;
  const std::string script =
      "import sys, math, ezdxf\n"
      "from shapely.geometry import Polygon\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "assert doc.header['$INSUNITS'] == 6\n"
      "assert doc.layers.get('ORTVAL_PROFILE').color == 4 and doc.layers.get('ORTVAL_CUT').color == 5\n"
      "msp = doc.modelspace()\n"
      "lines = [e for e in msp if e.dxftype() == 'LINE']\n"
      "arcs = [e for e in msp if e.dxftype() == 'ARC']\n"
      "assert len(lines) == 4 and all(e.dxf.layer == 'ORTVAL_PROFILE' for e in lines)\n"
      "assert len(arcs) == 2 and all(e.dxf.layer == 'ORTVAL_CUT' for e in arcs)\n"
      "assert all(abs(a.dxf.radius - 0.65) < 1e-12 and abs(a.dxf.center.z - 0.25) < 1e-12 for a in arcs)\n"
      "outside = [(e.dxf.start.x, e.dxf.start.y) for e in lines]\n"
      "hole = [(p.x, p.y) for a in arcs for p in a.flattening(1e-5)]\n"
      "area = Polygon(outside, [hole]).area\n"
      "want = 30 - math.pi * 0.65 ** 2\n"
      "sys.exit(0 if abs(area - want) < 1e-4 else print(area, want) or 1)\n";
  std::ofstream(folder / "lesen.py") << script;
  EXPECT_EQ(std::system(("/usr/bin/python3 " + (folder / "lesen.py").string() + " " +
                         (folder / "Nische.dxf").string())
                            .c_str()),
            0);
}

TEST(ProfileCurveFile, SvgFramesTheProfileAndRenders) {
  auto svg = build_profile_export(niche(), CurveFormat::svg);
  ASSERT_TRUE(svg) << svg.error().text;
  EXPECT_EQ(svg->rfind("<svg ", 0), 0u);
  // The view box holds the profile (widened by the plan's 0.25 m), not the empty plan's 10 × 7.
  EXPECT_NE(svg->find("viewBox=\"-0.25 -0.25 6.5 5.5\""), std::string::npos);
  EXPECT_NE(svg->find("<g class=\"ORTVAL_PROFILE\" data-uk-m=\"0.25\"><title>Nische</title>"),
            std::string::npos);
  EXPECT_EQ(svg->substr(svg->size() - 7), "</svg>\n");
  if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert fehlt";
  const fs::path folder = fresh_folder("profil_svg");
  std::ofstream(folder / "Nische.svg", std::ios::binary) << *svg;
  EXPECT_EQ(std::system(("rsvg-convert -w 400 -o '" + (folder / "Nische.png").string() + "' '" +
                         (folder / "Nische.svg").string() + "'")
                            .c_str()),
            0);
  EXPECT_GT(fs::file_size(folder / "Nische.png"), 100u);
}

TEST(ProfileCurveFile, ABrokenProfileIsRefusedAndAnOpenPathExports) {
  profil::Drawing crossing = niche();
  crossing.shape.outside = {{0, 0}, {Line{{6, 5}}, Line{{6, 0}}, Line{{0, 5}}, Line{{0, 0}}}};
  const auto refused = build_profile_export(crossing, CurveFormat::svg);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().text.empty());

  profil::Drawing guide;
  guide.title = "Leitweg";
  guide.shape.outside = {{0, 0}, {Line{{4, 0}}, Arc{{5, 1}, {4, 2}}}};
  auto svg = build_profile_export(guide, CurveFormat::svg);
  ASSERT_TRUE(svg) << svg.error().text;
  EXPECT_NE(svg->find("fill=\"none\""), std::string::npos);
  EXPECT_EQ(svg->find(" Z\""), std::string::npos);
}

TEST(ProfileCurveFile, ExportCommandChoosesByExtensionAndReplacesOnlyWhole) {
  const fs::path folder = fresh_folder("profil_export");
  std::vector<std::string> asked;
  auto choose = [&](fs::path answer) {
    return [&asked, answer](std::string_view title, std::string_view filter, std::string_view proposed) {
      asked.push_back(std::string(title) + "|" + std::string(filter) + "|" + std::string(proposed));
      return std::optional<fs::path>(answer);
    };
  };
  EXPECT_FALSE(export_profile_curves(niche(), [](auto, auto, auto) { return std::optional<fs::path>(); }));

  auto plain = export_profile_curves(niche(), choose(folder / "Nische"));
  ASSERT_TRUE(plain && *plain) << (*plain).error().text;
  EXPECT_EQ(**plain, "Profil in Metern gespeichert · " + (folder / "Nische.svg").string());
  EXPECT_EQ(asked.front(), "Profil als Kurven ausgeben|SVG oder DXF in Metern|Profil.svg");
  EXPECT_EQ(read(folder / "Nische.svg").rfind("<svg ", 0), 0u);

  auto upper = export_profile_curves(niche(), choose(folder / "Nische.DXF"));
  ASSERT_TRUE(upper && *upper);
  EXPECT_EQ(read(folder / "Nische.DXF").rfind("0\r\nSECTION", 0), 0u);

  auto pdf = export_profile_curves(niche(), choose(folder / "Nische.pdf"));
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->error().text, "Dateiname mit .svg oder .dxf wählen.");
  EXPECT_FALSE(fs::exists(folder / "Nische.pdf"));

  // An existing name is never written over: a second export, a read-only file and a folder keep what
  // they held.
  std::ofstream(folder / "Fest.svg") << "fest";
  fs::permissions(folder / "Fest.svg", fs::perms::owner_read);
  fs::create_directory(folder / "Ordner.svg");
  for (const char* target : {"Nische.svg", "Fest.svg", "Ordner.svg"}) {
    SCOPED_TRACE(target);
    auto refused = export_profile_curves(niche(), choose(folder / target));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error().text, "Datei vorhanden. Für den Export einen neuen Namen wählen.");
  }
  EXPECT_EQ(read(folder / "Nische.svg").rfind("<svg ", 0), 0u);
  EXPECT_EQ(read(folder / "Fest.svg"), "fest");
  EXPECT_TRUE(fs::is_empty(folder / "Ordner.svg"));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".ortval-")) << entry.path();
  fs::permissions(folder / "Fest.svg", fs::perms::owner_all);
}

}  // namespace
