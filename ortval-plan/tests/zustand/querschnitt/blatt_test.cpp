// The section sheet: its refusals, the size and placement of the detail groups, the titles with and
// without a building, the 60-detail limit, a rendering by rsvg-convert and the save through the dialog.
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::querschnitt;
namespace fs = std::filesystem;

// A 10 m square of 365 mm walls with one window in the wall along y = 0; the line runs up at x = 4.5.
app::EditorState square_state() {
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  for (auto& it : state.document.items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  state.document.items.push_back(w);
  state.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
  state.document.project_title = "Haus am Hof";
  return state;
}

std::size_t count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

struct TempDir {
  fs::path path = ortval::test_files::make_temp_folder("ortval-querschnitt");
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

TEST(SectionSheet, Refusals) {
  app::EditorState empty;
  auto none = write_section_svg(empty.document);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Die Schnittlinie trifft keine Wand.");
  // A house whose other storeys hold no stored plan: looked through for walls, not read past the end.
  {
    auto f = fixtures::house_of(3, 1);
    app::EditorState house;
    house.document.model = f.model;
    for (std::size_t n = 0; n < 3; ++n)
      if (n != 1) house.document.model.house->levels[n].plan = nullptr;
    house.document.model.section = gebaeude::Axis{{-5, -5}, {-5, -1}};
    auto no_plan = write_section_svg(house.document);
    ASSERT_FALSE(no_plan);
    EXPECT_EQ(no_plan.error().text, "Die Schnittlinie trifft keine Wand.");
  }
  // Parallel walls across the line: each gives a slab-edge and a base reference (22 with markers), the
  // rest their base; 38 walls make 60 references, 39 one too many.
  for (const auto& [walls, ok] : {std::pair{38, true}, std::pair{39, false}}) {
    app::EditorState state;
    for (int k = 0; k < walls; ++k) {
      auto w = fixtures::wall(std::uint32_t(k + 1), {0, 0.5 * k}, {4, 0.5 * k});
      w.thick = 0.365;
      state.document.items.push_back(w);
    }
    state.document.model.section = gebaeude::Axis{{2, -1}, {2, 0.5 * walls}};
    auto svg = write_section_svg(state.document);
    EXPECT_EQ(svg.has_value(), ok) << walls;
    if (!ok && !svg) {
      EXPECT_EQ(svg.error().text,
                "Bitte für die Ausgabe einen kürzeren Schnitt mit maximal 60 Detailverweisen wählen.");
    }
    if (ok && svg) {
      EXPECT_EQ(count(*svg, "<path d=\"M0 0H490\""), 60u);
    }
  }
}

TEST(SectionSheet, LayoutAndTitles) {
  app::EditorState state = square_state();
  state.document.project_title = "Wohn & Geschäftshaus an der langen Straße Nummer 1";  // 50 characters
  auto svg = write_section_svg(state.document);
  ASSERT_TRUE(svg) << svg.error().text;
  EXPECT_TRUE(grundlage::testing::well_formed_svg(*svg));
  // Window: lintel and sill; wall 3: slab edge and base. Four groups, two rows.
  EXPECT_TRUE(
      svg->starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"2211\" "
                       "viewBox=\"0 0 1060 1465\""));
  EXPECT_EQ(count(*svg, "<path d=\"M0 0H490\""), 4u);
  EXPECT_NE(svg->find("<g transform=\"translate(30 1041)\">"), std::string::npos);
  EXPECT_NE(svg->find(">F-05    /    D 03    Sturz     ·     Vorlage<"), std::string::npos);
  EXPECT_NE(svg->find(">W-03    /    D 04    Sockel     ·     Vorlage<"), std::string::npos);
  EXPECT_NE(svg->find(">Wohn &amp; Geschäftshaus an der langen Straß</text>"), std::string::npos);
  EXPECT_NE(svg->find("Schnitt A–A     /     EG</text>"), std::string::npos);
  EXPECT_NE(svg->find(">Boden und Decke schematisch    ·    Entwurf ohne festen Maßstab<"),
            std::string::npos);
  EXPECT_NE(svg->find(">A (4.50 / -1.00)  →  A (4.50 / 11.00) m    ·    Modellstand und Vorlagen<"),
            std::string::npos);
  // A stored build-up of the wall and the window turns the window's origin to the model.
  state.document.model.walls[1] = detail::Spec{};
  state.document.model.walls[1].insulation = 165;
  state.document.model.windows[5] = detail::Spec{};
  auto stored = write_section_svg(state.document);
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->find(">F-05    /    D 03    Sturz     ·     Modellstand<"), std::string::npos);

  // With a building of three storeys.
  auto f = fixtures::house_of(3, 1);
  app::EditorState house;
  house.document.model = f.model;
  house.document.items = f.working;
  auto in_house = write_section_svg(house.document);  // default line through the middle of the walls
  ASSERT_TRUE(in_house) << in_house.error().text;
  EXPECT_NE(in_house->find("Schnitt A–A     /     Details 1. OG</text>"), std::string::npos);
  EXPECT_NE(in_house->find(">3 Geschosse mit Platten    ·    Entwurf ohne festen Maßstab<"),
            std::string::npos);
}

TEST(SectionSheet, SampleHouse) {
  app::EditorState state;
  ASSERT_TRUE(app::load_example_house(state));
  const gebaeude::Axis line = state.document.model.section ? *state.document.model.section
                                                           : default_section_line(state.document.items);
  const auto cut = kontrolle::compute_section_cut(state.document.items, line.a, line.b);
  const auto picture =
      schnittbild::draw_building_section(state.document.items, state.document.model, cut, std::nullopt);
  // Two storeys and the roof; the ground storey's two cut windows carry lintel and sill markers.
  std::vector<std::string> texts;
  for (const auto& item : picture.items)
    if (const auto* t = std::get_if<detail_ui::Text>(&item)) texts.push_back(t->text);
  for (const char* s : {"EG  ·  FFB", "1. OG  ·  FFB", "OK Dach", "EG   ·   FFB ±0,000 m", "3,00 m"})
    EXPECT_NE(std::ranges::find(texts, std::string(s)), texts.end()) << s;
  ASSERT_EQ(picture.markers.size(), 4u);
  EXPECT_EQ(std::ranges::count_if(picture.markers,
                                  [](const auto& m) { return m.kind == schnittbild::DetailKind::sill; }),
            2);
  auto svg = write_section_svg(state.document);
  ASSERT_TRUE(svg) << svg.error().text;
  EXPECT_EQ(count(*svg, "<path d=\"M0 0H490\""), 4u);
  EXPECT_NE(svg->find("Schnitt A–A     /     Details EG</text>"), std::string::npos);
  EXPECT_NE(svg->find(">2 Geschosse mit Platten"), std::string::npos);
}

TEST(SectionSheet, RendersWithRsvg) {
  if (!fs::exists("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert fehlt";
  auto svg = write_section_svg(square_state().document);
  ASSERT_TRUE(svg);
  TempDir dir;
  { std::ofstream(dir.path / "blatt.svg", std::ios::binary) << *svg; }
  const std::string command = "/usr/bin/rsvg-convert -o '" + (dir.path / "blatt.png").string() + "' '" +
                              (dir.path / "blatt.svg").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir.path / "blatt.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto image = plattform::bild::decode_png(bytes);
  ASSERT_TRUE(image) << image.error().text;
  EXPECT_EQ(image->width, 1600);
  EXPECT_EQ(image->height, 2211);
  // Teal marker ink in the section band, white paper below the last detail row.
  std::size_t teal = 0;
  for (int y = 90; y < 880; ++y)
    for (int x = 0; x < 1600; ++x) {
      const std::size_t at = (std::size_t(y) * image->width + x) * 4;
      teal += image->rgba[at] < 40 && image->rgba[at + 1] > 100 && image->rgba[at + 2] > 120;
    }
  EXPECT_GT(teal, 200u);
  const std::size_t corner = (std::size_t(2200) * image->width + 800) * 4;
  EXPECT_EQ(image->rgba[corner], 255);
}

TEST(SectionSheet, SaveThroughTheDialog) {
  TempDir dir;
  app::EditorState state = square_state();
  std::string proposed;
  const fs::path target = dir.path / "blatt.svg";
  { std::ofstream(target) << "alt"; }
  save_building_section(state, [&](std::string_view filter, std::string_view ext, std::string_view name) {
    EXPECT_EQ(filter, "Gebäudeschnitt");
    EXPECT_EQ(ext, "svg");
    proposed = name;
    return std::optional<std::string>(target.string());
  });
  EXPECT_EQ(proposed, "Haus am Hof - Schnitt A-A.svg");
  ASSERT_TRUE(state.project_view.status_notice);
  EXPECT_EQ(state.project_view.status_notice->text,
            "Schnitt und verknüpfte Details gespeichert · " + target.string());
  std::ifstream in(target);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, *write_section_svg(state.document)) << "the existing sheet is replaced";

  // Cancelled: nothing reported. A folder that does not exist: the writer's message, nothing left.
  app::EditorState cancelled = square_state();
  save_building_section(cancelled, [](auto, auto, auto) { return std::optional<std::string>(); });
  EXPECT_FALSE(cancelled.project_view.status_notice);
  app::EditorState failing = square_state();
  save_building_section(failing, [&](auto, auto, auto) {
    return std::optional<std::string>((dir.path / "fehlt" / "blatt.svg").string());
  });
  ASSERT_TRUE(failing.project_view.status_notice);
  EXPECT_FALSE(
      failing.project_view.status_notice->text.starts_with("Schnitt und verknüpfte Details gespeichert"));
  EXPECT_FALSE(fs::exists(dir.path / "fehlt"));
  // Refused before the dialog: the sheet's own message.
  app::EditorState empty;
  bool asked = false;
  save_building_section(empty, [&](auto, auto, auto) {
    asked = true;
    return std::optional<std::string>();
  });
  EXPECT_FALSE(asked);
  ASSERT_TRUE(empty.project_view.status_notice);
  EXPECT_EQ(empty.project_view.status_notice->text, "Die Schnittlinie trifft keine Wand.");
}

}  // namespace
