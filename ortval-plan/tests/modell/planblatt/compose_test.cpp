/*
 * Tests the composed floor plan sheet, from the refusals and the fit on paper to the title column,
 * the room schedule and the finished PDF. Fixtures supply a house model together with the working
 * items of its active storey, and compose_floor_plan_sheet turns both into a page whose texts and
 * paths are searched directly. The room schedule is also tested alone through
 * draw_floor_plan_sheet. The last test renders the PDF and compares pixels with the drawing list,
 * which needs qpdf and the poppler tools.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planblatt {
namespace {

using papier::SheetPath;
using papier::SheetText;

// The defaults are German, A3 and 1:100. Languages count German, Italian, English, French from 0,
// and formats A3, A2, A1.
ausgabe::Meta meta(std::size_t lang = 0, std::size_t format = 0, std::uint32_t scale = 100) {
  ausgabe::Meta m;
  m.lang = lang;
  m.format = format;
  m.scale = scale;
  return m;
}

// The whole string of a single text item must match, so a label split over two items or drawn with
// a suffix is not found.
bool has_text(const papier::DrawingList& list, const std::string& text) {
  for (const auto& item : list)
    if (const auto* t = std::get_if<SheetText>(&item); t && t->text == text) return true;
  return false;
}

// Standard error is merged in, and a failing command gets "exit N: " in front, so a missing tool
// shows up in the text the expectations search.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = ::pclose(p);
  if (WEXITSTATUS(status) != 0) out = "exit " + std::to_string(WEXITSTATUS(status)) + ": " + out;
  return out;
}

// Leaves a storey with neither slab outline nor items. The active storey's items are held in
// working and those of the others in their level, so the plan has to be cleared in the place that
// belongs to the storey.
fixtures::HouseFixture emptied_storey(std::size_t storeys, std::size_t empty) {
  fixtures::HouseFixture f = fixtures::house_of(storeys);
  auto& level = f.model.house->levels[empty];
  level.plate.outline.clear();
  if (empty == f.model.house->active)
    f.working.clear();
  else
    gebaeude::store_plan(level, {});
  return f;
}

TEST(FloorPlanSheet, RefusalsInTheirOrder) {
  const fixtures::HouseFixture two = fixtures::house_of(2);
  const fixtures::HouseFixture empty = emptied_storey(1, 0);
  // The rows fix which refusal wins when several apply: a bad scale is reported before a missing
  // storey, as in the third row. The missing storey is reported in German even for language 2, and
  // a language beyond the last, here 7, falls back to French.
  struct Case {
    const fixtures::HouseFixture& house;
    ausgabe::Meta meta;
    std::size_t storey;
    std::string message;
  } cases[] = {
      {two, meta(0, 3), 0, "Format A3, A2 oder A1 wählen."},
      {two, meta(0, 0, 75), 0, "Maßstab 1:20, 1:50, 1:100 oder 1:200 wählen."},
      {empty, meta(0, 0, 75), 4, "Maßstab 1:20, 1:50, 1:100 oder 1:200 wählen."},
      {two, meta(2), 2, "Geschoss fehlt."},
      {empty, meta(7, 0, 20), 0, "Le plan est vide."},
      {empty, meta(1), 0, "La pianta è vuota."},
      {two, meta(0, 0, 20), 1, "1. Obergeschoss · A3 · 1:20 · Größeres Blatt oder kleineren Maßstab wählen."},
      {two, meta(2, 1, 20), 0, "Ground floor · A2 · 1:20 · Choose a larger sheet or a smaller scale."},
  };
  for (const Case& c : cases) {
    auto page = compose_floor_plan_sheet(c.house.working, c.house.model, c.meta, c.storey);
    ASSERT_FALSE(page) << c.message;
    EXPECT_EQ(page.error().text, c.message);
  }
  // Without a house the given items are drawn whatever the index, named by the index's default name.
  auto lone = compose_floor_plan_sheet(fixtures::four_walls(1), projekt::Book{}, meta(0, 0, 20), 5);
  EXPECT_EQ(lone.error().text,
            gebaeude::default_storey_name(5, 0, 0, true) +
                " · A3 · 1:20 · Größeres Blatt oder kleineren Maßstab wählen.");
  EXPECT_TRUE(compose_floor_plan_sheet(fixtures::four_walls(1), projekt::Book{}, meta(), 5));
  // Even A1, the largest format, refuses at 1:20, and the message still asks for a larger sheet or
  // a smaller scale.
  auto wide = compose_floor_plan_sheet(fixtures::four_walls(1, 40), projekt::Book{}, meta(3, 2, 20), 0);
  EXPECT_EQ(wide.error().text,
            "Rez-de-chaussée · A1 · 1:20 · Choisissez une feuille plus grande ou une échelle plus petite.");
}

TEST(FloorPlanSheet, FitLimitsAndPlateOnly) {
  // A plate alone (0.2 mm line, no walls, no chains) spans its outline plus the line width.
  struct Case {
    double x, y;
    bool fits;
  } cases[] = {{30.179, 10, true}, {30.181, 10, false}, {10, 22.579, true}, {10, 22.581, false}};
  // On A3 the plan may use 302 × 226 mm: x from 20 to 322 and y from 36 to 262. At 1:100 a plate
  // of 30.179 m takes 301.79 + 0.2 = 301.99 mm and fits, while 30.181 m takes 302.01 and does not.
  // In height 22.579 m gives 225.99 and 22.581 m gives 226.01.
  for (const Case& c : cases) {
    fixtures::HouseFixture f = emptied_storey(1, 0);
    f.model.house->levels[0].plate.outline = {{0, 0}, {c.x, 0}, {c.x, c.y}, {0, c.y}};
    auto page = compose_floor_plan_sheet(f.working, f.model, meta(), 0);
    EXPECT_EQ(page.has_value(), c.fits) << c.x << " × " << c.y;
  }
}

TEST(FloorPlanSheet, CentredPlanWithTitleColumn) {
  fixtures::HouseFixture f = fixtures::house_of(2);
  // One stair from storey 0 to storey 1 serves both passes of the loop: the lower sheet labels it
  // as a stair, the upper one as an opening in the slab.
  f.model.house->stairs.push_back(
      stufen::Stair{.lower = 0, .start = {2, 2}, .end = {2, 6}, .width = 1.0, .rises = 16, .covered = 10});
  for (const std::size_t storey : {0u, 1u}) {
    auto page = compose_floor_plan_sheet(f.working, f.model, meta(), storey);
    ASSERT_TRUE(page) << page.error().text;
    EXPECT_EQ(page->width, 420);
    EXPECT_EQ(page->height, 297);
    std::size_t frame = 0;
    // The sheet frame is recognised by its 0.35 mm line and its first point (10, 10). Items before
    // it belong to the plan, so this split relies on the plan being drawn before the frame and
    // title column.
    while (frame < page->items.size()) {
      const auto* p = std::get_if<SheetPath>(&page->items[frame]);
      if (p && p->width == 0.35f && p->points.front() == papier::SheetPoint{10, 10}) break;
      ++frame;
    }
    // Without this check a frame that is not found would put the title column into the plan's
    // bounds, and the limits below would fail for a misleading reason.
    ASSERT_LT(frame, page->items.size());
    const papier::DrawingList plan(page->items.begin(), page->items.begin() + static_cast<long>(frame));
    const papier::Bounds b = papier::drawing_bounds(plan);
    EXPECT_GE(b.min_x, 20);
    EXPECT_LE(b.max_x, 332 - 10);
    EXPECT_GE(b.min_y, 36);
    EXPECT_LE(b.max_y, 297 - 35);
    // 171 is the middle of the plan area between 20 and 322; 332 is where the title column begins.
    EXPECT_NEAR((b.min_x + b.max_x) / 2, 171, 1e-3);
    EXPECT_TRUE(has_text(page->items, "R 01")) << storey;
    EXPECT_TRUE(has_text(page->items, storey == 0 ? "Treppe" : "Deckenöffnung"));
  }
  auto upper = compose_floor_plan_sheet(f.working, f.model, meta(), 1);
  EXPECT_TRUE(has_text(upper->items, "Grundriss   /   1. Obergeschoss"));
  // The sheet number counts from 1, so storey index 1 of two reads "02 / 02".
  EXPECT_TRUE(has_text(upper->items, "02 / 02"));
  EXPECT_TRUE(has_text(upper->items, "1 : 100"));
  EXPECT_TRUE(has_text(upper->items, "A3"));
  EXPECT_TRUE(has_text(upper->items, "ENTWURF"));
  auto lower = compose_floor_plan_sheet(f.working, f.model, meta(), 0);
  // The storey height is divided by the 16 rises. The run of 4 m has one tread fewer than rises,
  // so each is 4 / 15 = 0.267 m, the 26,7 cm expected below.
  const double rise =
      (bezug::storey_elevation(*f.model.house, 1) - bezug::storey_elevation(*f.model.house, 0)) / 16;
  EXPECT_TRUE(
      has_text(lower->items, "16 × " + papier::format_number_localized({}, rise * 100, 1) + " / 26,7 cm"));
}

TEST(FloorPlanSheet, LevelTextsAndStatusBand) {
  struct Case {
    double offset;
    std::size_t lang;
    std::string text;
  } cases[] = {{-0.0003, 0, "OK Fertigboden  ±0,000 m"},
               {3.0, 0, "OK Fertigboden  +3,000 m"},
               {3.0, 2, "Finished floor  +3.000 m"},
               {-2.8, 3, "Sol fini  -2,800 m"}};
  for (const Case& c : cases) {
    fixtures::HouseFixture f = fixtures::house_of(1);
    f.model.house->datum.offset = c.offset;
    auto page = compose_floor_plan_sheet(f.working, f.model, meta(c.lang), 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(has_text(page->items, c.text)) << c.text;
  }
  const fixtures::HouseFixture five = fixtures::house_of(5);
  auto fourth = compose_floor_plan_sheet(five.working, five.model, meta(), 3);
  ASSERT_TRUE(fourth);
  EXPECT_TRUE(has_text(fourth->items, "04 / 05"));
  // Items without a house count as the only storey, and with no house there is no stair to label.
  auto lone = compose_floor_plan_sheet(fixtures::four_walls(1), projekt::Book{}, meta(), 0);
  EXPECT_TRUE(has_text(lone->items, "01 / 01"));
  EXPECT_FALSE(has_text(lone->items, "Treppe"));
}

TEST(FloorPlanSheet, RoomScheduleLimitsAndTotals) {
  const fixtures::HouseFixture f = fixtures::house_of(1);
  // One detected room is enough; the cases below copy it, so only the number of rows changes.
  const StoreyRooms found = storey_rooms(f.model, f.working, 0);
  ASSERT_EQ(found.rooms.size(), 1u);
  struct Case {
    std::size_t format, rooms, lang;
    // The limits come in pairs, the last count that fits and the first that does not: 28 and 29 on
    // A3, 60 and 61 on A2, 159 and 160 on A1. A change in row height or in the blocks around the
    // schedule shifts them.
    bool fits;
  } cases[] = {{0, 28, 0, true},
               {0, 29, 0, false},
               {0, 29, 1, false},
               {1, 60, 0, true},
               {1, 61, 0, false},
               {2, 159, 0, true},
               {2, 160, 2, false}};
  const char* refusals[] = {"Raumliste zu lang für dieses Blatt.",
                            "Elenco vani troppo lungo per il foglio.",
                            "Room schedule exceeds the sheet size."};
  for (const Case& c : cases) {
    const SheetFormat format = sheet_format(c.format);
    papier::SheetPage page{{}, format.width, format.height};
    std::vector<raeume::DetectedRoom> rooms(c.rooms, found.rooms[0]);
    // The page holds no plan here, so a refusal can only come from the title column and its
    // schedule. The last argument is the column's left edge, 332 on A3.
    auto done = draw_floor_plan_sheet(
        page, f.model, meta(c.lang, c.format), 0, rooms, format.width - 10 - format.title_column);
    EXPECT_EQ(done.has_value(), c.fits) << c.format << " " << c.rooms;
    if (!c.fits) {
      EXPECT_EQ(done.error().text, refusals[c.lang]);
    }
  }
  std::vector<raeume::DetectedRoom> rooms{found.rooms[0], found.rooms[0]};
  rooms[0].area = 12.5;
  rooms[1].area = 7.25;
  // With both rooms measured to their inner faces the areas may be added: 12.5 + 7.25 = 19.75.
  rooms[0].inner = rooms[1].inner = true;
  papier::SheetPage net{{}, 420, 297};
  ASSERT_TRUE(draw_floor_plan_sheet(net, f.model, meta(), 0, rooms, 332));
  EXPECT_TRUE(has_text(net.items, "Summe"));
  EXPECT_TRUE(has_text(net.items, "19,75 m²"));
  EXPECT_TRUE(has_text(net.items, "R 02"));
  // One room measured to the wall centre line is enough to drop the total, since the two kinds of
  // area do not add up to a net area. The room gets an asterisk and the schedule a note that
  // explains it.
  rooms[1].inner = false;
  papier::SheetPage axis{{}, 420, 297};
  ASSERT_TRUE(draw_floor_plan_sheet(axis, f.model, meta(2), 0, rooms, 332));
  EXPECT_FALSE(has_text(axis.items, "Total"));
  EXPECT_TRUE(has_text(axis.items, "* To wall centre line"));
  EXPECT_TRUE(has_text(axis.items, "7.25 m²*"));
  // An empty room list is not a refusal; the schedule prints a sentence in place of the rows.
  papier::SheetPage none{{}, 420, 297};
  ASSERT_TRUE(draw_floor_plan_sheet(none, f.model, meta(), 0, {}, 332));
  EXPECT_TRUE(has_text(none.items, "Keine geschlossenen Räume"));
}

// The PPM image pdftoppm renders of a page.
struct Image {
  int width{}, height{};
  std::string pixels;
  // Mean of the three colour bytes, from 0 for black to 255 for white. Rows follow each other from
  // the top without padding, so in an image 1191 wide pixel (2, 1) starts at byte 3 × 1193 = 3579.
  // The position is not checked, so callers must stay inside the image.
  int grey(int x, int y) const {
    const std::size_t at =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return (static_cast<unsigned char>(pixels[at]) + static_cast<unsigned char>(pixels[at + 1]) +
            static_cast<unsigned char>(pixels[at + 2])) /
           3;
  }
};

// Expects a binary PPM with one byte per channel. A file that cannot be read leaves the sizes at
// 0, which the width check in the caller catches.
Image read_ppm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Image image;
  in >> magic >> image.width >> image.height >> max;
  // Exactly one whitespace byte separates the header from the pixels. Left unread, it would shift
  // every channel by one byte.
  in.get();
  // The raw stream iterator is needed because pixel bytes can have the values of whitespace, which
  // a formatted read would skip.
  image.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return image;
}

TEST(FloorPlanSheet, AllStoreysAsOnePdf) {
  const auto dir = ortval::test_files::make_temp_folder("ortval-planblatt");
  fixtures::HouseFixture f = fixtures::house_of(2);
  auto pdf = write_all_storeys_pdf(f.working, f.model, meta());
  ASSERT_TRUE(pdf) << pdf.error().text;
  const auto path = dir / "Grundrisse.pdf";
  std::ofstream(path, std::ios::binary) << *pdf;
  EXPECT_NE(shell("qpdf --check '" + path.string() + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = shell("pdfinfo '" + path.string() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string text = shell("pdftotext -layout '" + path.string() + "' -");
  for (const char* expected : {"Erdgeschoss", "1. Obergeschoss", "R 01", "m²", "Nettofläche", "Maße in m"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  // The wall pixels of the rendered first page lie where the drawing list puts the walls.
  auto page = compose_floor_plan_sheet(f.working, f.model, meta(), 0);
  ASSERT_TRUE(page);
  // At 72 dpi one pixel is one point, so the 1190.55 points of A3 round up to 1191 pixels. With
  // -singlefile the name carries no page number and is just seite.ppm.
  shell("pdftoppm -r 72 -f 1 -l 1 -singlefile '" + path.string() + "' '" + (dir / "seite").string() + "'");
  const Image image = read_ppm(dir / "seite.ppm");
  ASSERT_EQ(image.width, 1191);
  int walls = 0;
  for (const auto& item : page->items) {
    const auto* p = std::get_if<SheetPath>(&item);
    // Walls are told apart from other paths as filled shapes, line width 0, in the ink colour with
    // four corners. Other items are passed over, and the count after the loop makes sure that the
    // filter did match something.
    if (!p || p->colour != papier::ink || p->width != 0 || p->points.size() != 4) continue;
    // The mean of the four corners is the middle of the wall, where the pixel is least affected by
    // smoothing at the edges.
    float x = 0, y = 0;
    for (const auto& q : p->points) {
      x += q.x / 4;
      y += q.y / 4;
    }
    const auto px = static_cast<int>(x / 25.4f * 72), py = static_cast<int>(y / 25.4f * 72);
    EXPECT_LT(image.grey(px, py), 90) << x << ", " << y;
    ++walls;
  }
  EXPECT_GE(walls, 4);
  // Between the frame and the plan area the sheet is blank.
  EXPECT_GT(image.grey(static_cast<int>(15 / 25.4 * 72), static_cast<int>(150 / 25.4 * 72)), 200);

  // Here storey 1 is the active one, and the PDF must hold that storey alone: one page, with the
  // upper storey's title.
  const fixtures::HouseFixture upper = fixtures::house_of(2, 1);
  auto active = write_active_sheet_pdf(upper.working, upper.model, meta());
  ASSERT_TRUE(active) << active.error().text;
  EXPECT_NE(active->find("/Type /Pages /Count 1 /Kids [5 0 R]"), std::string::npos);
  // The title can be searched in the raw bytes because the page content is written uncompressed.
  EXPECT_NE(active->find("(Grundriss   /   1. Obergeschoss)"), std::string::npos);

  // Storey 1 of four is empty, and this alone refuses the whole document instead of leaving out a
  // page.
  fixtures::HouseFixture broken = emptied_storey(4, 1);
  EXPECT_EQ(write_all_storeys_pdf(broken.working, broken.model, meta()).error().text,
            "Der Grundriss ist leer.");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ortval::planblatt
